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

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// The connection itself has gone (the server ended the session, the network dropped): not
// one statement's failure but every later one's, so whoever meets it ends the run instead of
// refusing one record. The message is the driver's or server's reason for the loss.
class EConnectionLost : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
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
