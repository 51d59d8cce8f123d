#pragma once
// What the opening routines share: the target's start period, the savepoint a record is
// written under and the queries of their own they read and write through.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "import/migration.h"

namespace import::opening {

// The target's local currency, as a balance row's moneyid names it: the trader and cash kinds
// write the local figure only to a row of this currency (made when the target has none) and
// leave a row of any other currency as it is.
constexpr int kLocalCurrency = 0;
// The condition that keeps a balance table's rows of the local currency.
QString LocalCurrencyRows();

// A setting's text as a whole number; any other text raises data::EConvertError.
int SettingInteger(const QString& text);
// The first day of the month; a year and month that make no date raise data::EConvertError.
QDate MonthStart(int year, int month);

struct StartPeriod {
    int year = 0;
    int month = 0;
    QDate firstDay;   // the first day of the start month
};
// StartYear and StartMonth of the target, in that order.
StartPeriod ReadStartPeriod(TMigration& base);

// Whether the source's table has the column: asked once, where sources differ.
bool SourceHasColumn(TMigration& base, const QString& table, const QString& column);

// A source record as a log line names it: by its name, or where it has none by its code
// ("编号" + code), or where it has neither by its id ("ID " + id). A text of blanks is none.
QString RecordName(const QString& name, const QString& code, const QString& id);
// A source record as a line of codes names it: by its code, or where it has none (blanks
// count as none) by its id ("ID " + id).
QString RecordCode(const QString& code, const QString& id);
// A name copied from the source: one of blanks is no name and is written as a missing one
// is (NULL), as the master data writes names.
data::Variant CopiedName(const data::Variant& name);
// An amount that holds no figure: NULL or zero.
bool IsZero(const data::Variant& amount);
// A partner key that names no row of the source's list, e.g. "部门ID 77 在源账套中不存在,不能导入!".
QString MissingInSource(const QString& what, const QString& id);

// Of the partners a row names by source key, the first whose key (column src_<alias>) is set
// (not NULL, not 0) and finds no source row (found_<alias> NULL): a key that would be written
// as no partner at all. Gives (what, key) for the partners given as (alias, what); a partner
// the row does not select is passed over.
std::optional<std::pair<QString, QString>> FirstMissingPartner(
    const data::TDataSet& row, const std::vector<std::pair<const char*, const char*>>& partners);

// Of the partners a row names, the first the source holds (found_<alias> set, or not selected)
// whose name (name_<alias>) finds no target namesake (target_<alias> NULL): a partner that
// would be written as none. Gives (what, name) for the partners given as (alias, what); a
// partner the source does not hold is FirstMissingPartner's.
std::optional<std::pair<QString, QString>> FirstPartnerNotInTarget(
    const data::TDataSet& row, const std::vector<std::pair<const char*, const char*>>& partners);
// A source record's partner the target has no namesake for, e.g. "部门销售部在目标账套中找不到,
// 不能导入!" (tail "不能导入!") or "币种人民币在目标账套中找不到,余额不能导入!".
QString MissingInTarget(const QString& what, const QString& name, const QString& tail);

// Cancels the row `rows` is appending or editing, if any.
void CancelPending(data::TDataSet& rows);

// Sets the figures of the row `rows` is appending or editing (`fill`) and posts it, outside any
// target transaction; empty when written. A text longer than its column, a figure its column
// cannot hold (past its digits, or rounded away whole as it is set), or a row the target
// refuses (a check) is cancelled and its reason returned: the caller refuses the one record
// with a line and goes on. A failure of the whole target ends the run.
QString PostOrRefuse(TMigration& base, data::TDataSet& rows, const std::function<void()>& fill);

// Runs `write` at a savepoint of the open target transaction: when it returns a refusal, or
// the target raises one, discard() cancels what is pending, the transaction goes back to the
// savepoint and the reason is returned; empty when written. The rest of the transaction
// stays. A lost connection, or a session that cannot go back to the savepoint, ends the run.
QString AtSavepoint(TMigration& base, const std::function<QString()>& write, const std::function<void()>& discard);

// Whether the source's month-end table holds any row of the month (column = month, a yyyymm
// text): a month never closed leaves an opening kind nothing to read, and its zero figures
// would replace what the target holds.
bool SourceHoldsMonth(TMigration& base, const QString& table, const QString& column, const QString& month);
// The line of a kind that reads no month-end rows, e.g. "源账套没有202402期间的月结数据(balance),
// 财务初始化不能导入!".
QString NoMonthRowsLine(const QString& month, const QString& table, const QString& kind);

// Runs the body on a source and a target query of its own, which it sets and opens; both
// close however it ends.
void WithOwnQueries(TMigration& base,
                    const std::function<void(data::TADOQuery& source, data::TADOQuery& target)>& body);

// The last lines of an opening kind: the line (a refusal or the count), the end banner, an
// empty line.
void LogOpeningEnd(TMigration& base, const QString& line, const QString& endBanner);

}  // namespace import::opening
