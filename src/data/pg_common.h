#pragma once
// What the libpq session shares with the tests' QPSQL session (tests/support): the field
// type of a column type, identifier quoting, the catalogue questions about a table, which
// statements may change a table's shape, and the rule that decides which result columns are
// a table's own.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/field.h"
#include "data/variant.h"

namespace data::pg {

// The field type of a PostgreSQL type OID; ftOther for any type the tool does not know.
// `numeric` is ftBCD: an exact decimal, never a double.
TFieldType TypeOf(int oid);
// A numeric column's precision and scale from its type modifier (numeric(18,2) -> 18, 2);
// an unconstrained numeric (typmod -1) sets neither.
void DescribeDecimal(FieldDef& def, int typmod);
// A numeric column value from the server's text, every digit kept.
Variant DecimalFromText(const char* text, qsizetype length);
// A date, timestamp or timestamptz column value from the server's text form
// ("yyyy-MM-dd[ hh:mm:ss[.ffffff][+zz[:zz]]]"): a zone is turned into local time, a plain
// timestamp is the wall-clock time it holds; the fraction is cut, never rounded, to the
// milliseconds a date-time holds.
Variant DateTimeFromText(const QString& text);
// "name" (a schema-qualified name part by part), inner quotes doubled.
QString QuoteIdentifier(const QString& name);

// A statement's first word, after any leading blanks.
QStringView FirstWord(const QString& sql);
// Whether a statement leaves every table's shape as it was: a read or plain row change
// (select, with, insert, update, delete), or a savepoint set or released, so that a record
// that sets one per child row does not make the session forget what it learnt each time.
// Anything else (DDL, a procedure call that may run DDL) may change a shape.
bool KeepsTableShapes(const QString& sql);

// What a session has learnt about table shapes: each table's primary key and columns,
// asked of the catalogue once; Clear after a statement that may have changed them.
class TableShapes {
public:
    // The first column of each row of a catalogue statement with one "?" bound to the table.
    using FirstColumn = std::function<QStringList(const QString& sql, const QString& table)>;
    explicit TableShapes(FirstColumn firstColumn) : firstColumn_(std::move(firstColumn)) {}
    // Primary-key columns (lower case), in key order; empty when the table has none.
    QStringList PrimaryKey(const QString& table);
    // Lower-case name -> the column's own name.
    const QHash<QString, QString>& Columns(const QString& table);
    void Clear();

private:
    FirstColumn firstColumn_;
    QHash<QString, QHash<QString, QString>> columns_;
    QHash<QString, QStringList> primaryKeys_;
};

// The driver gives the table but not the column: a column counts as the table's own only
// when the table has a column of that name (an alias of an expression does not).
// columnsOf(table) gives the table's columns, lower-case name -> own name.
template <class ColumnsOf>
void ResolveBaseColumns(std::vector<FieldDef>& defs, ColumnsOf&& columnsOf) {
    for (FieldDef& d : defs) {
        if (d.baseTable.isEmpty()) continue;
        const QHash<QString, QString>& columns = columnsOf(d.baseTable);
        auto it = columns.constFind(d.name.toLower());
        if (it == columns.constEnd())
            d.baseTable.clear();
        else
            d.baseColumn = *it;
    }
}

}  // namespace data::pg
