#pragma once
// Exceptions of the data layer. Every database failure arrives as an EDatabaseError
// carrying the driver's own message unchanged; the other classes mirror the errors the
// tool's users know from the original product (conversion, variant arithmetic).
#include <QString>
#include <stdexcept>

namespace data {

// Base of every error the tool raises or reports; Message() is the text shown or logged.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// lockWaitTable: the statement gave up waiting for another session's lock on this table of
// the database (empty for any other failure); the message is the driver's all the same.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString& message, const QString& lockWaitTable = QString())
        : Exception(message), lockWaitTable_(lockWaitTable) {}
    const QString& LockWaitTable() const { return lockWaitTable_; }

private:
    QString lockWaitTable_;
};

// The connection itself has gone (the server ended the session, the network dropped): not
// one statement's failure but every later one's, so whoever meets it ends the run instead of
// refusing one record. The message is the driver's or server's reason for the loss.
//
// answered: the server said, in its answer to the request that failed, that it ends the
// session (its FATAL): that request did not take effect. Otherwise the connection went without
// an answer to it, and whatever the session had sent unanswered may have taken effect or not.
class EConnectionLost : public EDatabaseError {
public:
    explicit EConnectionLost(const QString& message, bool answered = false)
        : EDatabaseError(message), answered_(answered) {}
    bool Answered() const { return answered_; }

private:
    bool answered_;
};

// A text that is not a whole number (or not a float/date) converted as one.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Arithmetic or comparison on a NULL value: "Invalid variant operation".
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace data
