#include "data/sql_server_errors.h"

namespace data {
namespace {

struct ServerError {
    int number;
    TSideCause cause;
};

// The numbers the server documents for each cause. A deadlock victim is one statement's
// failure, as on the target (40P01): its transaction is rolled back and the next runs.
constexpr ServerError kServerErrors[] = {
    {1222, TSideCause::LockHeld},         // Lock request time out period exceeded.
    {1205, TSideCause::None},             // chosen as the deadlock victim
    {229, TSideCause::NoPrivilege},       // The %ls permission was denied on the object
    {230, TSideCause::NoPrivilege},       // The %ls permission was denied on the column
    {262, TSideCause::NoPrivilege},       // %ls permission denied in database
    {297, TSideCause::NoPrivilege},       // The user does not have permission to perform this action.
    {916, TSideCause::NoPrivilege},       // The server principal is not able to access the database
    {9002, TSideCause::DiskFull},         // The transaction log for database is full
    {1105, TSideCause::DiskFull},         // Could not allocate space ... the filegroup is full.
    {1101, TSideCause::DiskFull},         // Could not allocate a new page ... because of insufficient disk space
    {701, TSideCause::OutOfMemory},       // There is insufficient system memory
    {3906, TSideCause::ReadOnly},         // Failed to update database because the database is read-only.
    {10054, TSideCause::ConnectionLost},  // An existing connection was forcibly closed by the remote host.
    {10053, TSideCause::ConnectionLost},  // An established connection was aborted by the host.
    {233, TSideCause::ConnectionLost},    // No process is on the other end of the pipe.
    {8152, TSideCause::None},             // String or binary data would be truncated.
    {2628, TSideCause::None},             // String or binary data would be truncated in table
    {8115, TSideCause::None},             // Arithmetic overflow error converting
    {2627, TSideCause::None},             // Violation of constraint. Cannot insert duplicate key
    {2601, TSideCause::None},             // Cannot insert duplicate key row with unique index
};

}  // namespace

std::optional<TSideCause> SqlServerCauseOf(int number) {
    for (const ServerError& e : kServerErrors)
        if (e.number == number) return e.cause;
    return std::nullopt;
}

}  // namespace data
