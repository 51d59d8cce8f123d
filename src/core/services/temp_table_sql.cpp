#include "core/services/temp_table_sql.h"

#include <QDateTime>
#include <algorithm>

#include "data/errors.h"

namespace core {

namespace {

// The UTF-16 code units a target text of `chars` characters may take (two for a character
// beyond the basic plane); 0 for a text of any length, or one wider than an nvarchar(n) holds.
int TextUnits(int chars) { return chars > 0 && 2 * chars <= 4000 ? 2 * chars : 0; }

}  // namespace

QString TempTableTextColumn(const QString& name, int chars) {
    // nvarchar: a varchar holds only the source's code page, and a character outside it
    // would arrive as '?'. The account set's collation, not tempdb's: on a server whose
    // default collation differs, a join between the two would fail on the conflict. Names
    // then compare as every other source text does (the account set's rules for case and
    // blanks).
    const int units = TextUnits(chars);
    return name + QStringLiteral(" nvarchar(") + (units > 0 ? QString::number(units) : QStringLiteral("max")) +
           QStringLiteral(") collate database_default ");
}

bool TempTableColumnIndexable(const data::TField& field) {
    // An index key holds at most 900 bytes: a longer value could not be inserted at all, and
    // nvarchar(max) cannot be indexed.
    if (field.DataType() != data::TFieldType::ftString) return true;
    const int units = TextUnits(field.Size());
    return units > 0 && 2 * units <= 900;
}

QString TempTableColumnDefinition(const data::TField& field) {
    const QString& name = field.FieldName();
    switch (field.DataType()) {
        case data::TFieldType::ftString:
            return TempTableTextColumn(name, field.Size());
        case data::TFieldType::ftSmallint:
        case data::TFieldType::ftInteger:
        case data::TFieldType::ftWord:
            return name + QStringLiteral(" int ");
        case data::TFieldType::ftLargeint:
            return name + QStringLiteral(" bigint ");
        case data::TFieldType::ftFloat:
            return name + QStringLiteral(" numeric(38,8) ");
        case data::TFieldType::ftCurrency:
        case data::TFieldType::ftBCD:
            // The column's own digits when it has a limit; room for any amount otherwise.
            if (field.Precision() > 0)
                return name + QStringLiteral(" numeric(%1,%2) ").arg(field.Precision()).arg(field.Scale());
            return name + QStringLiteral(" numeric(38,8) ");
        case data::TFieldType::ftBoolean:
            return name + QStringLiteral(" bit ");
        case data::TFieldType::ftDateTime:
            return name + QStringLiteral(" datetime ");
        case data::TFieldType::ftOther:
        case data::TFieldType::ftMemo:
        case data::TFieldType::ftFmtMemo:
        case data::TFieldType::ftBytes:
        case data::TFieldType::ftGraphic:
        case data::TFieldType::ftDataSet:
            break;
    }
    throw data::EDatabaseError(QStringLiteral("Column '") + name + QStringLiteral("' has a type a mapping table cannot hold"));
}

QString TSqlLiteral(const data::Variant& value) {
    switch (value.type()) {
        case data::Variant::Type::Null:
            return QStringLiteral("NULL");
        case data::Variant::Type::Bool:
            return value.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        case data::Variant::Type::Int:
            return QString::number(value.AsInt64());
        case data::Variant::Type::Float:
            // 17 significant digits give the double back exactly; numeric(38,8) rounds it.
            return QString::number(value.AsFloat(), 'g', 17);
        case data::Variant::Type::Decimal:
            return value.AsDecimal().ToString();
        case data::Variant::Type::DateTime:
            return QStringLiteral("'") + value.AsDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
                   QStringLiteral("'");
        case data::Variant::Type::String:
        case data::Variant::Type::Bytes:
            break;
    }
    return TSqlText(value.AsString());
}

QString TSqlText(const QString& text) {
    // N: a literal without it is read in the server's code page, and a character outside it
    // becomes '?'.
    QString quoted = QStringLiteral("N'");
    bool split = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        quoted += c;
        if (c == u'\'') quoted += u'\'';
        // The server reads a backslash right before a line break inside a literal as a line
        // continuation and drops both: the literal ends after the backslash and goes on in
        // the next one.
        const bool lineBreakNext =
            i + 1 < text.size() && (text[i + 1] == u'\n' || (text[i + 1] == u'\r' && i + 2 < text.size() && text[i + 2] == u'\n'));
        if (c == u'\\' && lineBreakNext) {
            quoted += QStringLiteral("' + N'");
            split = true;
        }
    }
    quoted += u'\'';
    return split ? u'(' + quoted + u')' : quoted;
}

QString DropTempTableSql(const QString& tableName) {
    return QStringLiteral("IF  EXISTS (SELECT * FROM tempdb.sys.objects WHERE object_id = OBJECT_ID(N'tempdb..") +
           tableName + QStringLiteral("') AND type in (N'U'))  DROP TABLE  ") + tableName;
}

TempTableInserter::TempTableInserter(const QString& tableName, const QStringList& columns)
    : head_(QStringLiteral("insert into ") + tableName + QStringLiteral(" (") + columns.join(u',') +
            QStringLiteral(") values ")) {}

bool TempTableInserter::AddRow(const QStringList& literals) {
    sql_ += rows_ == 0 ? head_ : QStringLiteral(",");
    sql_ += u'(' + literals.join(u',') + u')';
    ++rows_;
    return rows_ >= kMaxRows || sql_.size() >= kMaxChars;
}

QString TempTableInserter::Take() {
    QString out;
    out.swap(sql_);
    rows_ = 0;
    return out;
}

}  // namespace core
