#pragma once
// What the purchase returns, valuation receipts and the other purchase-side bills share on
// top of the bill loop: their header select opening and partner joins, the order of the
// period's bills, the reference fields of a line, user fields and the change of sign.
#include <QString>
#include <functional>

#include "import/bills/engine.h"

namespace shell::purchase2 {

using BillKind = TMigrationBase::BillKind;
using BillRun = TMigrationBase::BillRun;

// The texts of the kind named by word, the existence text of these bills, the period
// condition, the order of the bills by their source key and the one line table.
void SetFamily(BillKind& kind, const QString& word, const QString& sourceKeyColumn, const QString& headerTable,
               const QString& keyName, const QString& lineTable);

// "select m.*,op.opname,e.name as exeman_name," and the supplier's code and short name.
QString HeaderOpening();
// The partner joins (employee to project), then the store and its mapped id.
QString PartnerAndStoreJoins();

// The reference type, bill and item number that the reference check resolved; nothing for a
// line without a resolved reference.
void FillReference(BillRun& bill);

// userdef1 .. userdef15 from the source row that source reads.
void CopyUserFields(data::TADOQuery& target, const std::function<data::Variant(const QString&)>& source);

// A source value with its sign changed, NULL staying NULL.
data::Variant Negated(const data::Variant& value);

}  // namespace shell::purchase2
