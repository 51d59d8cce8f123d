#include "data/sql_server_errors.h"

namespace data {
namespace {

struct ServerError {
    int number;
    TSideCause cause;
};

// The numbers SQL Server documents for each cause (its list of the database engine's events and
// errors, message texts abridged), and the ODBC driver's own numbers for a link it lost: the
// driver, not the server, tells those, the server being gone. A deadlock victim is one
// statement's failure, as on the target (40P01): its transaction is rolled back and the next runs.
constexpr ServerError kServerErrors[] = {
    {1222, TSideCause::LockHeld},         // Lock request time out period exceeded.
    {1205, TSideCause::None},             // chosen as the deadlock victim
    {1204, TSideCause::OutOfMemory},      // cannot obtain a LOCK resource at this time (lock memory)
    {229, TSideCause::NoPrivilege},       // The %ls permission was denied on the object
    {230, TSideCause::NoPrivilege},       // The %ls permission was denied on the column
    {262, TSideCause::NoPrivilege},       // %ls permission denied in database
    {297, TSideCause::NoPrivilege},       // The user does not have permission to perform this action.
    {300, TSideCause::NoPrivilege},       // %ls permission was denied on object '%.*ls', database '%.*ls'.
    {916, TSideCause::NoPrivilege},       // The server principal is not able to access the database
    {2760, TSideCause::NoPrivilege},      // The specified schema name either does not exist or you do not have permission
    {9002, TSideCause::DiskFull},         // The transaction log for database is full
    {1105, TSideCause::DiskFull},         // Could not allocate space ... the filegroup is full.
    {1101, TSideCause::DiskFull},         // Could not allocate a new page ... because of insufficient disk space
    {701, TSideCause::OutOfMemory},       // There is insufficient system memory
    {802, TSideCause::OutOfMemory},       // There is insufficient memory available in the buffer pool.
    {8645, TSideCause::OutOfMemory},      // A timeout occurred while waiting for memory resources
    {8651, TSideCause::OutOfMemory},      // the requested memory grant was not available
    {3906, TSideCause::ReadOnly},         // Failed to update database because the database is read-only.
    {6005, TSideCause::ConnectionLost},   // SHUTDOWN is in progress.
    {20004, TSideCause::ConnectionLost},  // the driver's: Read from the server failed
    {20006, TSideCause::ConnectionLost},  // the driver's: Write to the server failed
    {20017, TSideCause::ConnectionLost},  // the driver's: Unexpected EOF from the server
    {233, TSideCause::None},              // The column in table cannot be null.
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
