#pragma once
// The message of an exception as the user reads it.
#include <QRegularExpression>
#include <QString>
#include <exception>

#include "data/errors.h"

namespace core {

inline QString ExceptionText(const std::exception& e) {
    if (auto* ours = dynamic_cast<const data::Exception*>(&e)) return ours->Message();
    return QString::fromUtf8(e.what());
}

// A statement that gave up waiting for another session's lock: the database layer words it
// `relation "name": ` + the server's sentence + "(55P03)"; the user reads which table of the
// target another session holds. Any other text is returned as it is.
inline QString LockWaitText(const QString& text) {
    static const QRegularExpression lockWait(QStringLiteral("relation \"([^\"]+)\": [^\n]*\\(55P03\\)"));
    QString out = text;
    return out.replace(lockWait, QStringLiteral("目标账套的表\\1被另一个会话锁定,等待超时!"));
}

}  // namespace core
