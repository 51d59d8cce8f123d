#pragma once
// The table a statement names first, for a failure that concerns a table the server did not
// name (a lock wait given up): the one it writes or reads first.
#include <QString>

namespace data {

// The first table after INTO, UPDATE, FROM or TABLE, as written (schema kept), without its
// quotes or brackets; empty when the statement names none.
QString FirstTableOf(const QString& sql);

}  // namespace data
