#include "data/file_write.h"

#include <QFileInfo>
#include <QSaveFile>

namespace data {

std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes, bool ownerOnly) {
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    // Unbuffered: a write that the system cuts short (a full disk, a file size limit) shows as
    // fewer bytes written here, where a buffered one would pass the flush as if whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    // Before a byte is written: settings that may hold connection details are nobody else's.
    if (ownerOnly && !existed && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (const qint64 written = file.write(bytes); written != bytes.size()) {
        const QString reason = written < 0 ? file.errorString()
                                           : QStringLiteral("%1 of %2 bytes written").arg(written).arg(bytes.size());
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace data
