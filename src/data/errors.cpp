/*
 * Copies failures without losing their class and works out which cause, if any, makes a failure
 * concern the whole database. An exception is judged first by its class, then by its lock-wait
 * table, and last by the server's error number and SQLSTATE. A result of None is what ClassOf
 * turns into a failure of one record.
 */
#include "data/errors.h"

#include "data/sql_server_errors.h"

namespace data {

// The tests run from the most derived class to the base: an EConnectionLost also matches
// EDatabaseError, and copying it as that would lose its class and its answered flag.
std::shared_ptr<const Exception> KeptWhole(const Exception& failure) {
    if (const auto* e = dynamic_cast<const ERunEnding*>(&failure)) return std::make_shared<ERunEnding>(*e);
    if (const auto* e = dynamic_cast<const EConnectionLost*>(&failure)) return std::make_shared<EConnectionLost>(*e);
    if (const auto* e = dynamic_cast<const EDatabaseError*>(&failure)) return std::make_shared<EDatabaseError>(*e);
    if (const auto* e = dynamic_cast<const EConvertError*>(&failure)) return std::make_shared<EConvertError>(*e);
    if (const auto* e = dynamic_cast<const EVariantError*>(&failure)) return std::make_shared<EVariantError>(*e);
    return std::make_shared<Exception>(failure);
}

Exception::Exception(const QString& message, const Exception& cause)
    : std::runtime_error(message.toStdString()), message_(message), cause_(KeptWhole(cause)) {}

TSideCause SideCauseOf(const Exception& failure) {
    if (const auto* ending = dynamic_cast<const ERunEnding*>(&failure)) {
        // Whatever it was, it ends the run: a failure of one record's class that ended it did
        // so because its connection went with it.
        const TSideCause cause = SideCauseOf(ending->Wrapped());
        return cause == TSideCause::None ? TSideCause::ConnectionLost : cause;
    }
    if (dynamic_cast<const EConnectionLost*>(&failure)) return TSideCause::ConnectionLost;
    const auto* database = dynamic_cast<const EDatabaseError*>(&failure);
    if (!database) return TSideCause::None;
    // A named lock-wait table decides before the state and number are looked at.
    if (!database->LockWaitTable().isEmpty()) return TSideCause::LockHeld;
    return SideCauseOf(database->SqlState(), database->ServerError());
}

TSideCause SideCauseOf(const QString& state, int serverError) {
    // Any cause found here is final, even None; the SQLSTATE is consulted only when the lookup
    // returns no value.
    if (const std::optional<TSideCause> cause = SqlServerCauseOf(serverError)) return *cause;
    if (state == QLatin1String("55P03")) return TSideCause::LockHeld;
    if (state == QLatin1String("53100")) return TSideCause::DiskFull;
    if (state == QLatin1String("53200")) return TSideCause::OutOfMemory;
    if (state == QLatin1String("53300")) return TSideCause::TooManyConnections;
    if (state == QLatin1String("53400")) return TSideCause::ConfigLimit;
    if (state == QLatin1String("25006")) return TSideCause::ReadOnly;
    if (state == QLatin1String("42501")) return TSideCause::NoPrivilege;
    // 57014: a statement cancelled by its time-out; HYT00/HYT01: the ODBC driver's time-outs.
    if (state == QLatin1String("57014") || state == QLatin1String("HYT00") || state == QLatin1String("HYT01"))
        return TSideCause::TimedOut;
    // 57Pxx: the server ended the session (shut down, or terminated by an administrator).
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return TSideCause::ConnectionLost;
    if (state.startsWith(QLatin1String("58"))) return TSideCause::ServerIo;
    // An empty or unlisted state ends here, so 22003, a number out of range, counts against its
    // record alone.
    return TSideCause::None;
}

}  // namespace data
