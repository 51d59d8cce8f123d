#pragma once
// Exceptions of the data layer. Every database failure arrives as an EDatabaseError
// carrying the driver's own message unchanged, and beside it what the tool decides by: the
// SQLSTATE (or ODBC state) the server or driver gave, which side of the migration the
// session serves, and the table of a lock wait given up. The other classes mirror the
// errors the tool's users know from the original product (conversion, variant arithmetic).
#include <QString>
#include <memory>
#include <stdexcept>

namespace data {

// Which database of the migration a session serves; set by whoever opens it.
enum class TSide { Unknown, Source, Target };

// Base of every error the tool raises or reports; Message() is the text shown or logged.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    // Raised for another failure, in words of its own: that failure is kept whole (its class,
    // state, side, number, table and the server's words), as a chained exception keeps the one
    // it wraps, so that nothing a rule or a reader needs of it is lost on the way.
    Exception(const QString& message, const Exception& cause);
    const QString& Message() const { return message_; }
    // The failure this one was raised for; null when it was raised for none.
    const Exception* Cause() const { return cause_.get(); }

private:
    QString message_;
    std::shared_ptr<const Exception> cause_;
};

// What a failed statement said, as one value: the driver's text (Message, its cause), its
// SQLSTATE where the server or driver gave one, the table of a lock wait given up (empty for
// any other failure), and SQL Server's own error number (0: none, or another server).
struct TFailure {
    QString message;
    QString sqlState{};
    QString lockWaitTable{};
    int serverError = 0;
};

class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString& message, const QString& lockWaitTable = QString(),
                            const QString& sqlState = QString(), TSide side = TSide::Unknown, int serverError = 0)
        : Exception(message), lockWaitTable_(lockWaitTable), sqlState_(sqlState), side_(side),
          serverError_(serverError) {}
    EDatabaseError(const TFailure& failure, TSide side)
        : EDatabaseError(failure.message, failure.lockWaitTable, failure.sqlState, side, failure.serverError) {}
    // Raised for `cause` (Exception's chained constructor), with the fields it is judged by.
    EDatabaseError(const QString& message, const QString& lockWaitTable, const QString& sqlState, TSide side,
                   int serverError, const Exception& cause)
        : Exception(message, cause), lockWaitTable_(lockWaitTable), sqlState_(sqlState), side_(side),
          serverError_(serverError) {}
    const QString& LockWaitTable() const { return lockWaitTable_; }
    // Five characters, or empty when the failure came from this program or the driver gave none.
    const QString& SqlState() const { return sqlState_; }
    TSide Side() const { return side_; }
    // SQL Server's number of the error (its "Msg"), as ODBC gives it as the native error; 0
    // when the failure came from another server, the driver or this program.
    int ServerError() const { return serverError_; }

private:
    QString lockWaitTable_;
    QString sqlState_;
    TSide side_;
    int serverError_;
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
    explicit EConnectionLost(const QString& message, bool answered = false, TSide side = TSide::Unknown,
                             const QString& sqlState = QString())
        : EDatabaseError(message, QString(), sqlState, side), answered_(answered) {}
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

// The one rule for what a failure means to a run.
enum class TFailureClass {
    // The record's own data: a value the column cannot hold, a text too long, a constraint,
    // or any failure of one statement that says nothing of the database as a whole. The
    // record is refused with its line; the run goes on.
    Record,
    // The database as a whole cannot take more: a lock another session holds, a full disk or
    // memory, a read-only database, a right the login lacks, a lost or refused connection, a
    // statement time-out. Every later record would fail alike: the run ends, once.
    WholeSide,
};

// The cause of a WholeSide failure, for the sentence that ends the run.
// ConfigLimit: a limit the server's configuration sets was reached (53400, e.g. temp_file_limit).
enum class TSideCause { None, LockHeld, DiskFull, OutOfMemory, TooManyConnections, ConfigLimit, ReadOnly, NoPrivilege,
                        ConnectionLost, TimedOut, ServerIo };

TSideCause SideCauseOf(const Exception& failure);
// The same rule for what a failed statement said: its SQLSTATE, and SQL Server's error number,
// which decides first where it is known (sql_server_errors.h).
TSideCause SideCauseOf(const QString& sqlState, int serverError = 0);
inline TFailureClass ClassOf(const Exception& failure) {
    return SideCauseOf(failure) == TSideCause::None ? TFailureClass::Record : TFailureClass::WholeSide;
}

// A failure that ends the run, met and told where it came (the records it came with named, or
// the records of unknown outcome said), raised again from wherever the run then stands. The
// record being carried there is not its cause: every rule lets it by (ClassOf gives WholeSide,
// and core's FailureEndsRun names no record for it). Its cause is the failure it wraps, kept
// whole (a lost connection stays one); it is judged and told as that failure.
class ERunEnding : public EDatabaseError {
public:
    explicit ERunEnding(const EDatabaseError& failure)
        : EDatabaseError(failure.Message(), failure.LockWaitTable(), failure.SqlState(), failure.Side(),
                         failure.ServerError(), failure) {}
    // The failure it wraps.
    const EDatabaseError& Wrapped() const { return static_cast<const EDatabaseError&>(*Cause()); }
};

// A copy of the failure of its own class, for keeping beyond the handler that caught it: the
// data layer's classes each as they are; any other keeps what every failure has (its words and
// its own cause).
std::shared_ptr<const Exception> KeptWhole(const Exception& failure);

// SQLSTATEs this program gives the failures it finds itself before a value reaches the
// server, as the server would for the same value.
inline const char* const kNumericOutOfRange = "22003";
inline const char* const kStringTooLong = "22001";
inline const char* const kCharacterNotInRepertoire = "22021";

}  // namespace data
