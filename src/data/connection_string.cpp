/*
 * Splits a connection string into its keys and values, and writes a single value so that the split
 * gives it back unchanged. The parser walks the text from left to right, one part per turn; a
 * quoted or braced value goes to ReadEnclosed, so a semicolon inside it does not end the part.
 */
#include "data/connection_string.h"

#include "data/errors.h"

namespace data {

namespace {

[[noreturn]] void RaiseMalformed() {
    // The text itself stays out of the message: it may hold a password.
    throw EDatabaseError(QStringLiteral("Invalid connection string: unterminated quote or brace"));
}

// Reads a quoted or braced value starting at text[pos] (the opening character); `close`
// doubled inside stands for itself. Returns the position after the closing character.
qsizetype ReadEnclosed(const QString& text, qsizetype pos, QChar close, QString& value) {
    // With a single quote as the closing character, 'it''s' gives it's: the doubled quote adds one
    // and the index skips its twin.
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        if (text[i] != close) {
            value += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == close) {
            value += close;
            ++i;
        } else {
            return i + 1;
        }
    }
    RaiseMalformed();
}

}  // namespace

QMap<QString, QString> ParseConnectionString(const QString& text) {
    QMap<QString, QString> result;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), pos);
        // The next "=" may belong to a later part: in abc;X=1 the semicolon at 3 comes before the
        // "=" at 5, so abc is skipped and reading goes on at 4.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=" carries nothing (typically an empty part between ";;").
            if (semi < 0) break;
            pos = semi + 1;
            continue;
        }
        const QString key = text.mid(pos, eq - pos).trimmed().toLower();
        pos = eq + 1;
        while (pos < n && text[pos].isSpace()) ++pos;
        QString value;
        const QChar first = pos < n ? text[pos] : QChar();
        if (first == QLatin1Char('"') || first == QLatin1Char('\'') || first == QLatin1Char('{')) {
            pos = ReadEnclosed(text, pos, first == QLatin1Char('{') ? QLatin1Char('}') : first, value);
            while (pos < n && text[pos].isSpace()) ++pos;
            if (pos < n && text[pos] != QLatin1Char(';'))
                throw EDatabaseError(QStringLiteral("Invalid connection string: text after a quoted value"));
            // Steps over the semicolon; at the end of the text this goes one past it, which just
            // ends the loop.
            ++pos;
        } else {
            qsizetype end = text.indexOf(QLatin1Char(';'), pos);
            if (end < 0) end = n;
            value = text.mid(pos, end - pos).trimmed();
            pos = end + 1;
        }
        if (!key.isEmpty()) result.insert(key, value);
    }
    return result;
}

QString QuoteConnectionValue(const QString& value) {
    // A quote in the middle needs nothing, as the parser looks for one only at the start: a"b
    // stays as it is, while a;"b becomes "a;""b".
    const bool plain = !value.contains(QLatin1Char(';')) && value == value.trimmed() &&
                       !value.startsWith(QLatin1Char('"')) && !value.startsWith(QLatin1Char('\'')) &&
                       !value.startsWith(QLatin1Char('{'));
    if (plain) return value;
    QString inner = value;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

}  // namespace data
