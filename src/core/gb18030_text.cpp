/*
 * Converts text to and from GB18030 with Qt's converters; a Qt build or system may lack that
 * codec, so both directions check isValid and throw before converting anything.
 */
#include "core/gb18030_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "data/errors.h"

namespace core {

QByteArray EncodeGb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    if (!encoder.isValid()) throw data::Exception(QStringLiteral("系统不支持GB18030编码"));
    return encoder.encode(text);
}

QString DecodeGb18030(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030");
    if (!decoder.isValid()) throw data::Exception(QStringLiteral("系统不支持GB18030编码"));
    return decoder.decode(bytes);
}

}  // namespace core
