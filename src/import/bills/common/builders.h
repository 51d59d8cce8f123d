#pragma once
// What every family of bills builds the same way, parameterised by what differs between
// them: the joins that map a header's partners, the goods line query, the copies of source
// columns into the target rows and the reference fields of a line.
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "import/bills/engine.h"
#include "import/shared/source_joins.h"

namespace import::bills::common {

using LineSql = BillKind::LineSql;

// The texts of a kind named by its word: "导入" + word + "开始", "导入" + word + " ", ...
void SetTexts(BillKind& kind, const QString& word, const QString& existsText);

// The period's bills in the order of their source key on the header's alias, which their
// headers are paged by and their lines read by; filter (" and ...") follows the period.
void SetSourceKey(BillKind& kind, const QString& sourceKeyColumn,
                  const QString& alias = QStringLiteral("m"), const QString& filter = QString());

// The header's amount less what was paid, as the payment schedule writes it (two decimals, no
// grouping), or nothing when that rest is a cent or less: the one rule of every bill that
// schedules what stays owed (purchase and sales returns, consignment settlements). The rest
// is rounded to the target's cents before it is compared, so that two bills alike in the
// target are alike here too.
std::optional<QString> OwedRest(const BillRun& bill);

// The one payment-schedule row of the bill into table (p_purchasechild, s_salechild): due
// on payDate, for the amount text.
QString PaymentRowSql(const QString& table, const BillRun& bill, const QDate& payDate, const QString& amount);

// The joins that map a header's partners and a bill's store, which the opening bills build
// the same way (import/shared/source_joins.h).
using shared::PartnerJoinSpec;
using shared::PartnerJoins;
using shared::StoreJoins;
using shared::TraderAlias;
// The bank account a bill names in keyColumn (e.g. "m.bankid") as bank <alias> and its mapped
// account as #account n<alias>, by name.
QString AccountJoins(const QString& keyColumn = QStringLiteral("m.bankid"), const QString& alias = QStringLiteral("b"));
// A partner key that names a record: neither NULL nor 0 (the source's "none"); a field that
// is not there names none.
bool KeySet(const data::Variant& key);
bool KeySet(const data::TField* field);
// The pay method of a header on alias m (paytype pt) and its mapped id (#paymethod npt).
QString PayMethodJoins();

using shared::GoodsUnitJoins;

// The source query of a bill's goods lines: every line column, the goods' and unit's names
// and their mapped ids, then extraColumns (which bring their own separating blank), from
// lineTable (alias o) with the goods and unit joins and moreJoins, up to its test of o.<keyColumn>.
LineSql GoodsLineSql(const QString& extraColumns, const QString& lineTable, const QString& keyColumn,
                     const QString& moreJoins = QString());

// A column of the source line as the copies read it. The amounts a goods line books (amount,
// taxamt, goodsamt, appamt) go into the bill's totals and the stock's value, so a NULL one
// refuses the bill like a NULL quantity ("字段amount为空,整单不能导入!"); a batch code is read in
// the one spelling the opening stock writes too (import/shared/batch_code.h); any other
// column's NULL stays NULL.
data::Variant LineValue(const BillRun& bill, const QString& column);

// The batch of the line row being filled in the one spelling of its batch for the line's
// goods and store (the bill's store where the line has none): the target's where it already
// holds that batch, case, width and trailing blanks aside (import/shared/batch_code.h). Every
// goods line passes here before it is posted.
void SpellBatchAsTarget(TMigration& m, BillRun& bill);

// A target column and the source column it takes, e.g. {"productdate", "produceddate"}.
using ColumnMap = std::vector<std::pair<QString, QString>>;
// Copies the source bill's columns into its header row, NULL staying NULL.
void CopyHeader(BillRun& bill, const ColumnMap& columns);
// Copies the source line's columns into the line row, read as LineValue reads them; those in
// negated take the opposite sign (NULL stays NULL).
void CopyLine(BillRun& bill, const ColumnMap& columns, const std::vector<QString>& negated = {});
// userdef1 .. userdef15 from the source row that source reads.
void CopyUserFields(data::TADOQuery& target, const std::function<data::Variant(const QString&)>& source);
void CopyHeaderUserFields(BillRun& bill);
void CopyLineUserFields(BillRun& bill);

// Copies one source column of the bill (FromBill) or of its current line (FromLine) into the
// row the dataset is editing: copy(target column, source column).
struct FromBill {
    data::TADOQuery& row;
    const BillRun& bill;
    void operator()(const QString& target, const QString& source) const { Copy(row, target, bill.Bill(source)); }
};
struct FromLine {
    data::TADOQuery& row;
    const BillRun& bill;
    void operator()(const QString& target, const QString& source) const {
        Copy(row, target, LineValue(bill, source));
    }
};

// A source value with its sign changed, NULL staying NULL.
data::Variant Negated(const data::Variant& value);

// The bill a line refers to, as its reference check found it: type and id, the referred item
// (the source line's referitemno, or 0 where a line settles a bill as a whole) and, when
// asked, the source's code of it. Nothing for a line without a found reference; false then.
enum class ReferredItem { SourceLine, WholeBill };
bool FillReference(BillRun& bill, ReferredItem item, bool withCode);

}  // namespace import::bills::common
