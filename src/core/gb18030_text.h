#pragma once
// The tool's files (config.ini, saved logs) are 8-bit text in the Chinese code page. They are
// written as GB18030: the same bytes as GBK for every character GBK has, and four-byte
// sequences for the rest, so a name with a rare character is kept instead of becoming '?'.
#include <QByteArray>
#include <QString>

namespace core {

QByteArray EncodeGb18030(const QString& text);
QString DecodeGb18030(const QByteArray& bytes);

}  // namespace core
