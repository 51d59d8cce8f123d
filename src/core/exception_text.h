#pragma once
// The reason of a failure as the user reads it.
#include <QString>
#include <exception>

#include "data/errors.h"
#include "data/provider.h"

namespace core {

// "源账套" or "目标账套": the side a failure came from, as the log names it.
QString SideName(data::TSide side);

// A statement that gave up waiting for another session's lock: the user reads which table of
// which account set another session holds.
QString LockWaitText(const QString& table, data::TSide side = data::TSide::Target);

// A failure of a whole side (data::TFailureClass::WholeSide): one sentence naming the side and
// the cause, the driver's own text after it. Empty for a failure of one record.
QString WholeSideText(const data::Exception& failure);

// The driver's message, or for a lock wait given up on a table (the database layer says on
// which), the words for it.
inline QString FailureText(const QString& message, const QString& lockWaitTable) {
    return lockWaitTable.isEmpty() ? message : LockWaitText(lockWaitTable);
}

QString FailureText(const data::UnitOutcome& outcome);

// The failure as the log and the message box give it: the sentence of a whole side's failure,
// else the driver's (or this program's) own text.
QString ExceptionText(const std::exception& e);

}  // namespace core
