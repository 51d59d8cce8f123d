#pragma once
// The reasons a bill, an opening bill or a source record is refused, worded once for the bill
// kinds, the opening bills and the master data alike. Each is the text after the routine's
// own "...时出错: " or "...发生错误:".
#include <QString>

#include "data/variant.h"

namespace import {

// A line names a record the source itself no longer holds, e.g. "商品ID 99 在源账套中不存在,
// 整单不能导入!": the line cannot be carried, and the bill is not written without it.
QString MissingInSource(const QString& what, const QString& id);
// A partner the source holds without a name (NULL or blanks), e.g. "科目ID 1 名称为空,不带此
// 项导入": the target cannot be asked for it, and the fault is the source's, not a record the
// target lacks. outcome: what becomes of the record ("不能导入!", "不带此项导入", "整单不能导入!").
QString NamelessInSource(const QString& what, const QString& id, const QString& outcome);
// A line's goods, by name and specs, that the target lacks.
QString GoodsNotInTarget(const QString& name, const QString& specs);
// A line's unit of those goods that the target lacks.
QString UnitNotInTarget(const QString& name, const QString& specs, const QString& unit);

// A source record that no statement reads for the value of one of its columns (NULL, or one
// the statements do not know), e.g. "字段dsorder为X,不能导入!": said, so that the gap it
// leaves in the target is not a silent one.
QString RecordLeftOut(const QString& column, const data::Variant& value);

// A source record written without the value of one of its columns, which no rule reads
// (NULL, or one the statements do not know), e.g. "字段clientkind为空,不带此项导入": said, as
// the target then holds less than the source.
QString CarriedWithout(const QString& column, const data::Variant& value);

// A text flag that is neither "T" nor "F", written as "F" (the default its column takes for
// any other value), e.g. "字段sex为X,不是T或F,按F导入": said, as the source meant something
// the target cannot hold.
QString FlagTakenAsNo(const QString& column, const data::Variant& value);
// The one rule for text flags read as 1 or 0: "T" is 1; "F", NULL and blanks are 0 without a
// word; any other value is 0 too, and FlagTakenAsNo is what is said of it (returned here;
// empty for the values the source writes). Letter case and surrounding blanks do not count.
int FlagValue(const data::Variant& value, const QString& column, QString& said);

// A bill without a code ("单据编号为空,不能导入!"): it could not be told from the next one.
QString NoBillCode();
// A later bill of a code the source uses twice ("单据编号在源账套中重复使用,不能导入!").
QString RepeatedBillCode();
// A bill without a date ("单据日期为空,不能导入!"): it falls in no period.
QString NoBillDate();

}  // namespace import
