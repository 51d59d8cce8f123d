#pragma once
// The tables a statement names, for a failure that concerns a table the server did not name
// (a lock wait given up): every one it writes or reads, since any of them may be the one.
#include <QString>
#include <QStringList>

namespace data {

// Every table after INTO, UPDATE, FROM, JOIN or TABLE, and those listed after a FROM with
// commas, as written (schema kept), without their quotes or brackets, each once, in the order
// of the statement. A function called in FROM and the session's own temporary tables (#name,
// which no other session can lock) are none of them.
QStringList TablesOf(const QString& sql);

// The tables of a lock wait as one text: the one table, or several joined by "、" (one of
// which was waited for). Empty when the statement names none.
QString LockWaitTablesOf(const QString& sql);

}  // namespace data
