#pragma once
// The tool's files (config.ini, saved logs) are 8-bit text in the Chinese system code page.
#include <QByteArray>
#include <QString>

namespace shell {

QByteArray EncodeGbk(const QString& text);
QString DecodeGbk(const QByteArray& bytes);

}  // namespace shell
