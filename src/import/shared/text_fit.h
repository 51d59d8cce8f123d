#pragma once
// A text the target would refuse as longer than its column, found before the row is sent, so
// that the one record is refused with the column named instead of the server's bare "value
// too long for type character varying(n)".
#include <QString>

namespace data {
class TDataSet;
}

namespace import::shared {

// The reason the row being appended cannot be written, "字段name超过目标账套的长度100,不能导入!",
// for the first text column whose value is longer than the column allows; empty when every
// text fits. Lengths count characters, and trailing blanks past the length do not count:
// the target drops them without complaint.
QString TextTooLong(const data::TDataSet& row);
// Raises that reason (led by `what`, the part of the record the row holds) as a
// data::Exception, for a record written inside a guard of its own.
void RefuseTextTooLong(const data::TDataSet& row, const QString& what = QString());

}  // namespace import::shared
