#pragma once
// Connection strings of the form "Key=Value;Key2=Value2". Values may be written plain, in
// double or single quotes (the quote doubled inside) or in braces ("}" doubled inside).
#include <QMap>
#include <QString>

namespace data {

// Keys are folded to lower case and trimmed; values keep their inner blanks but lose the
// blanks around them (as the platform did). A later key replaces an earlier one.
// Raises EDatabaseError on an unterminated quote or brace.
QMap<QString, QString> ParseConnectionString(const QString& text);

// The value as it must be written after "Key=" so that it reads back unchanged: returned
// as is unless it holds ";", a quote or a brace at its start, or blanks at either end,
// in which case it is put into double quotes with inner double quotes doubled.
QString QuoteConnectionValue(const QString& value);

}  // namespace data
