#pragma once
// Files the tool writes go whole or not at all: the bytes go to a temporary file beside the
// target, which then takes the target's place. A write that fails part way (a full disk, a
// process that is killed) leaves the old file as it was, the other programs' sections of a
// shared settings file too.
#include <QByteArray>
#include <QString>
#include <optional>

namespace data {

// Writes the file; returns the system's reason when it could not be written, nothing when it
// was. An existing file keeps its permissions; a new one is readable by its owner only when
// ownerOnly is set.
std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

}  // namespace data
