/*
 * Turns PostgreSQL's type OIDs, type modifiers and text values into the program's field types and
 * Variants, and looks up the shapes of tables. TableShapes sends its catalogue queries through
 * firstColumn_ and keeps the answers under the table's lower-case name until Clear.
 * KeepsTableShapes judges from a statement's first word whether it is of a kind that leaves such
 * answers standing.
 */
#include "data/pg_common.h"

#include <QDateTime>
#include <QRegularExpression>

namespace data::pg {

// The view points into sql and must not outlive it. SQL that starts with a comment or a
// parenthesis yields an empty word.
QStringView FirstWord(const QString& sql) {
    qsizetype begin = 0;
    while (begin < sql.size() && sql[begin].isSpace()) ++begin;
    qsizetype end = begin;
    while (end < sql.size() && sql[end].isLetter()) ++end;
    return QStringView(sql).mid(begin, end - begin);
}

// An unlisted word, or none, answers false, so an unknown kind of statement counts as one that may
// change tables.
bool KeepsTableShapes(const QString& sql) {
    const QStringView head = FirstWord(sql);
    for (const char* word : {"select", "with", "insert", "update", "delete", "savepoint", "release"})
        if (head.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0) return true;
    return false;
}

Variant DateTimeFromText(const QString& s) {
    if (s.size() <= 10) return Variant(QDate::fromString(s, Qt::ISODate));
    static const QRegularExpression zoneAtEnd(QStringLiteral("[+-]\\d\\d(:?\\d\\d)?(:\\d\\d)?$"));
    // The search starts at 19, the length of "2024-01-02 03:04:05", past the date's own hyphens.
    const qsizetype zone = s.indexOf(zoneAtEnd, 19);
    QString local = TruncatedToMilliseconds(zone > 0 ? s.left(zone) : s);
    local.replace(10, 1, QLatin1Char('T'));
    QDateTime dt = QDateTime::fromString(local, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(local, Qt::ISODate);
    if (zone > 0) {
        QString offset = s.mid(zone);
        // A bare hour such as +08 is completed to +08:00, and left(6) below cuts an offset's
        // seconds: +08:05:43 is read as +08:05. The moment is then turned into local time.
        if (offset.size() == 3) offset += QStringLiteral(":00");
        dt = QDateTime::fromString(local + offset.left(6), Qt::ISODateWithMs).toLocalTime();
    }
    return Variant(dt);
}

namespace {

// Type OIDs of the PostgreSQL catalogue.
enum PgType : int {
    kBool = 16,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kMoney = 790,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kNumeric = 1700,
};

}  // namespace

TFieldType TypeOf(int oid) {
    static const QHash<int, TFieldType> types = {
        {kVarchar, TFieldType::ftString},     {kText, TFieldType::ftString},       {kBpchar, TFieldType::ftString},
        {kName, TFieldType::ftString},        {kInt2, TFieldType::ftSmallint},     {kInt4, TFieldType::ftInteger},
        {kInt8, TFieldType::ftLargeint},      {kNumeric, TFieldType::ftBCD},       {kFloat4, TFieldType::ftFloat},
        {kFloat8, TFieldType::ftFloat},       {kMoney, TFieldType::ftFloat},       {kBool, TFieldType::ftBoolean},
        {kDate, TFieldType::ftDateTime},      {kTimestamp, TFieldType::ftDateTime}, {kTimestamptz, TFieldType::ftDateTime},
    };
    return types.value(oid, TFieldType::ftOther);
}

// The modifier packs precision and scale as (precision << 16 | scale) + 4. For numeric(10,2) it is
// 655366: less 4, the high half is 10 and the low half 2. A column without declared limits has -1
// and leaves def as it was.
void DescribeDecimal(FieldDef& def, int typmod) {
    if (def.type != TFieldType::ftBCD || typmod < 4) return;
    def.precision = ((typmod - 4) >> 16) & 0xffff;
    def.size = (typmod - 4) & 0xffff;
}

Variant DecimalFromText(const char* text, qsizetype length) {
    Decimal d;
    if (!Decimal::TryFromLatin1(text, length, d)) {
        // 'NaN' and the infinities have no decimal: they stay what the server wrote.
        return Variant(QString::fromLatin1(text, length));
    }
    return Variant(d);
}

// Each dot separates two identifiers, so public.Order becomes "public"."Order". Quoting stops the
// server from folding case, so the name must be spelled as the catalogue has it.
QString QuoteIdentifier(const QString& name) {
    QStringList parts = name.split(QLatin1Char('.'));
    for (QString& p : parts)
        p = QLatin1Char('"') + QString(p).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

QStringList TableShapes::PrimaryKey(const QString& table) {
    const QString key = table.toLower();
    auto it = primaryKeys_.constFind(key);
    if (it != primaryKeys_.constEnd()) return *it;
    // to_regclass gives null for an unknown table, which yields no rows instead of an error.
    // array_position keeps the columns in the key's order, which may differ from the table's.
    const QString sql = QStringLiteral("select a.attname from pg_index i"
                                       " join pg_attribute a on a.attrelid = i.indrelid"
                                       " and a.attnum = any(i.indkey)"
                                       " where i.indrelid = to_regclass(quote_ident(?)) and i.indisprimary"
                                       " order by array_position(i.indkey::int2[], a.attnum)");
    QStringList columns;
    for (const QString& c : firstColumn_(sql, table)) columns << c.toLower();
    // An empty list is kept too, so a table that gains its key later shows it only after Clear.
    primaryKeys_.insert(key, columns);
    return columns;
}

// Maps each lower-case column name to the catalogue's spelling. The reference points into
// columns_, so a lookup of another table or Clear may end its life.
const QHash<QString, QString>& TableShapes::Columns(const QString& table) {
    const QString key = table.toLower();
    auto it = columns_.constFind(key);
    if (it != columns_.constEnd()) return *it;
    // System columns have negative numbers, and dropped columns keep their rows in pg_attribute,
    // so both are filtered out.
    const QString sql = QStringLiteral("select attname from pg_attribute"
                                       " where attrelid = to_regclass(quote_ident(?))"
                                       " and attnum > 0 and not attisdropped");
    QHash<QString, QString> columns;
    for (const QString& name : firstColumn_(sql, table)) columns.insert(name.toLower(), name);
    return *columns_.insert(key, columns);
}

void TableShapes::Clear() {
    columns_.clear();
    primaryKeys_.clear();
}

}  // namespace data::pg
