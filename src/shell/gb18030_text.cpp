/*
 * Converts between QString and GBK bytes through Qt's codecs looked up by name, raising
 * data::Exception when Qt offers no codec of that name.
 */
#include "shell/gbk_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "data/errors.h"

namespace shell {

QByteArray EncodeGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    if (!encoder.isValid()) throw data::Exception(QStringLiteral("系统不支持GBK编码"));
    return encoder.encode(text);
}

QString DecodeGbk(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    if (!decoder.isValid()) throw data::Exception(QStringLiteral("系统不支持GBK编码"));
    return decoder.decode(bytes);
}

}  // namespace shell
