#pragma once
// Every field a kind writes from a source column, compared with that source value: the kinds'
// maps of target column to source column are data here, and the sweep compares each mapped
// field of every record both sides hold, in the unchanged pair and in every case, whatever an
// earlier run wrote. Texts and dates equal, flags by the flag rule, amounts at the target
// column's scale, partners by the key their kind maps them by (a store by its name and its
// branch's name).
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/provider.h"

namespace sweep {

enum class Mode;

// Every row of a statement as texts (NULL as a null QString).
QList<QStringList> SqlRows(data::Session& s, const QString& sql);
// Decimal text rounded half away from zero to `scale` places, without a double on the way:
// "1234567890123456.785" at 2 is "1234567890123456.79"; empty for what is no number.
QString RoundDecimal(QString t, int scale);

// One field that does not carry its source value: the record's key (its code, or its header's
// code and item) and what was found.
struct FieldMismatch {
    QString record;  // the key a line names the record by
    QString what;    // "p_order.billto 'NULL' where the source porder.billto holds '东区'"
};

// The target column's type and scale, by table and column.
struct TargetColumnType {
    QString type;
    int scale = 0;
    int precision = 0;
};
using TargetTypes = QMap<QString, QMap<QString, TargetColumnType>>;

// Every mapped field of every record of `mode` on the two databases that does not carry its
// source value, and every record the target holds twice under one key. flagColumns: source
// text columns read as flags.
std::vector<FieldMismatch> FieldMismatches(Mode mode, data::Session& source, data::Session& target, const TargetTypes& types,
                                           const QSet<QString>& flagColumns);

// The target columns (table.column) the maps of `mode` write by a rule over sourceTable's row
// that reads sourceColumn (a bill's kind from its prepayment flag, a figure with its sign
// turned): such a field is judged against its rule, not against the column's value as it stands.
QSet<QString> DerivedByRule(Mode mode, const QString& sourceTable, const QString& sourceColumn);

// Two spellings of one code the kind spells itself (a batch): equal case and width aside, a
// NULL and an empty text both no text.
bool SameSpelling(const QString& a, const QString& b);

// The target columns (table.column) the maps of `mode` write from sourceTable.sourceColumn with
// a value of their own for a NULL (a trader's NULL credit limit is 0): such a field set to that
// value when the source turns NULL carries the source.
QMap<QString, QString> NullWrittenAs(Mode mode, const QString& sourceTable, const QString& sourceColumn);

// The source columns (table.column) the maps of `mode` read, with the target column type each
// is written to: what a figure one digit wider than its column is made from.
QMap<QString, TargetColumnType> MappedSourceColumns(Mode mode, const TargetTypes& types);

// Target columns of the mapped tables that the unchanged run writes a value into that no map
// names and that are not listed as written otherwise, and map entries whose source column no
// record holds a value in.
QStringList UnmappedWrittenColumns(Mode mode, data::Session& source, data::Session& target);

// Gives every text and date column a field reads (its own, or one its rule reads) that no
// record the kind reads holds a value in a value of its own in all those records (a text of
// the column's name, a date apart from every other), so that the fields compared with the
// source are never all empty and a field taken from its neighbour or dropped shows in the
// unchanged pair. Flags, figures, partners and the texts records are matched by (their code,
// name, short and full name, specs, unit name) are left as they are: a value there changes
// what is written.
// Returns the columns given (table.column).
QStringList GiveEmptyColumns(Mode mode, data::Session& source, const QSet<QString>& flagColumns);

}  // namespace sweep
