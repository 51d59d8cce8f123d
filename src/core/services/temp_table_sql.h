#pragma once
// The T-SQL that builds a mapping table on the source session from a target query's
// columns and rows.
#include <QString>
#include <QStringList>

#include "data/field.h"
#include "data/variant.h"

namespace core {

// The statement that drops a temporary table of the source session if the session holds it.
QString DropTempTableSql(const QString& tableName);

// The column definition of a mapping table column for a target column. Raises
// EDatabaseError for a column type a mapping table cannot hold.
QString TempTableColumnDefinition(const data::TField& field);
// The definition of a temporary table's text column that holds a target text of at most
// `chars` characters (0: of any length), every character of it: an nvarchar as wide as that,
// nvarchar(max) when no nvarchar(n) is.
QString TempTableTextColumn(const QString& name, int chars);
// Whether the source server can index the column that TempTableColumnDefinition gives the field.
bool TempTableColumnIndexable(const data::TField& field);

// A value as a T-SQL literal: text as N'...' with inner quotes doubled, numbers in
// decimal with "." whatever the locale, Booleans as 1/0, date-times in ISO 8601, NULL.
QString TSqlLiteral(const data::Variant& value);
// A text as a T-SQL literal that keeps every character: N'...' with inner quotes doubled,
// and a backslash right before a line break kept (split into (N'..\' + N'...')). Every text
// literal sent to the source goes through it.
QString TSqlText(const QString& text);

// Rows collected into multi-row INSERT statements of at most kMaxRows rows each (the
// limit of one VALUES list on the source server).
class TempTableInserter {
public:
    static constexpr int kMaxRows = 1000;
    static constexpr qsizetype kMaxChars = 512 * 1024;

    TempTableInserter(const QString& tableName, const QStringList& columns);
    // Adds one row of literals; returns true when the statement is full and should be sent.
    bool AddRow(const QStringList& literals);
    bool HasRows() const { return rows_ > 0; }
    // The statement for the rows added since the last call; starts a new one.
    QString Take();

private:
    QString head_;
    QString sql_;
    int rows_ = 0;
};

}  // namespace core
