#pragma once
// SQL Server's own error numbers, as the ODBC driver gives each diagnostic record's native
// error, sorted into the causes of the one failure rule (errors.h). The server's SQLSTATEs are
// too coarse to decide by: a lock wait given up comes as HY000, a denied right as 42000 beside
// every syntax error, a full log as the state of whatever statement met it.
#include <optional>

#include "data/errors.h"

namespace data {

// The cause of SQL Server's error `number`: None for one that speaks of one statement's or
// record's data; nullopt for a number the table does not hold (0 included), which the
// SQLSTATE then decides.
std::optional<TSideCause> SqlServerCauseOf(int number);

}  // namespace data
