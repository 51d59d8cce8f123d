/*
 * Builds the log texts for refused or altered records, and reads text flags as 1 or 0. The text
 * functions only join their arguments into a sentence and return it, leaving it to the caller to
 * log or throw it. FlagValue also hands back a text, through its last parameter.
 */
#include "import/line_refusals.h"

namespace import {

QString MissingInSource(const QString& what, const QString& id) {
    return what + QStringLiteral("ID ") + id + QStringLiteral(" 在源账套中不存在,整单不能导入!");
}

QString NamelessInSource(const QString& what, const QString& id, const QString& outcome) {
    return what + QStringLiteral("ID ") + id + QStringLiteral(" 名称为空,") + outcome;
}

QString GoodsNotInTarget(const QString& name, const QString& specs) {
    return name + QLatin1Char(' ') + specs + QStringLiteral(" 在目标账套中找不到!");
}

QString UnitNotInTarget(const QString& name, const QString& specs, const QString& unit) {
    return name + QLatin1Char(' ') + specs + QStringLiteral(" 单位:") + unit + QStringLiteral("在目标账套中找不到!");
}

QString RecordLeftOut(const QString& column, const data::Variant& value) {
    // NULL is written out as 空, so the sentence never shows a gap where the value belongs.
    return QStringLiteral("字段") + column + QStringLiteral("为") +
           (value.IsNull() ? QStringLiteral("空") : value.AsString()) + QStringLiteral(",不能导入!");
}

QString CarriedWithout(const QString& column, const data::Variant& value) {
    return QStringLiteral("字段") + column + QStringLiteral("为") +
           (value.IsNull() ? QStringLiteral("空") : value.AsString()) + QStringLiteral(",不带此项导入");
}

QString FlagTakenAsNo(const QString& column, const data::Variant& value) {
    return QStringLiteral("字段") + column + QStringLiteral("为") + value.AsString() + QStringLiteral(",不是T或F,按F导入");
}

int FlagValue(const data::Variant& value, const QString& column, QString& said) {
    // For "X" in column sex, letter is neither empty, T nor F, so said names the column and value
    // and the result is 0.
    const QString letter = data::FlagLetter(value);
    const bool known = letter.isEmpty() || letter == QLatin1String("T") || letter == QLatin1String("F");
    // said is overwritten on every call, so a text from an earlier flag cannot linger.
    said = known ? QString() : FlagTakenAsNo(column, value);
    return data::FlagFromText(value);
}

QString NoBillCode() { return QStringLiteral("单据编号为空,不能导入!"); }
QString RepeatedBillCode() { return QStringLiteral("单据编号在源账套中重复使用,不能导入!"); }
QString NoBillDate() { return QStringLiteral("单据日期为空,不能导入!"); }

}  // namespace import
