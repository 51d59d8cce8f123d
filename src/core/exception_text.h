#pragma once
// The reason of a failure as the user reads it.
#include <QString>
#include <exception>

#include "data/errors.h"
#include "data/provider.h"

namespace core {

// A statement that gave up waiting for another session's lock: the user reads which table of
// the target another session holds.
inline QString LockWaitText(const QString& table) {
    return QStringLiteral("目标账套的表") + table + QStringLiteral("被另一个会话锁定,等待超时!");
}

// The driver's message, or for a lock wait given up on a table (the database layer says on
// which), the words for it.
inline QString FailureText(const QString& message, const QString& lockWaitTable) {
    return lockWaitTable.isEmpty() ? message : LockWaitText(lockWaitTable);
}

inline QString FailureText(const data::UnitOutcome& outcome) { return FailureText(outcome.error, outcome.lockWaitTable); }

inline QString ExceptionText(const std::exception& e) {
    if (auto* database = dynamic_cast<const data::EDatabaseError*>(&e))
        return FailureText(database->Message(), database->LockWaitTable());
    if (auto* ours = dynamic_cast<const data::Exception*>(&e)) return ours->Message();
    return QString::fromUtf8(e.what());
}

}  // namespace core
