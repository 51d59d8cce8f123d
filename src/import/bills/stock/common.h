#pragma once
// What the warehouse bills (transfers, requisitions and returns, product receipts, assembly,
// stocktakes, stock requests) share on top of the bill loop: their texts, the goods line
// query and checks, the kinds with one store and their header, and the column copies of their
// rows.
#include <QString>
#include <utility>
#include <vector>

#include "import/bills/common/builders.h"
#include "import/bills/kinds.h"

namespace import::bills::stock {

using bills::common::ColumnMap;
using bills::common::CopyHeader;
using bills::common::CopyHeaderUserFields;
using bills::common::CopyLine;
using bills::common::CopyLineUserFields;

// The texts of a kind named by its word ("调拨单"): banners, prefixes, summary, and the
// existence text every warehouse bill uses.
void SetTexts(BillKind& kind, const QString& word);

// The whole goods line query of a bill, up to the bill's source key: the lines of
// sourceLineTable whose keyColumn is the key, with the referenced bill's code, the costing
// method and the SKU.
bills::common::LineSql GoodsLineSql(const QString& sourceLineTable, const QString& keyColumn);

// The period, order and line plumbing of a kind: headers ordered by sourceKeyColumn, lines
// from sourceLineTable into lineTable under headerTable, keys drawn under keyName.
void SetStockFlow(BillKind& kind, const QString& headerTable, const QString& keyName, const QString& lineTable,
                  const QString& sourceLineTable, const QString& sourceKeyColumn);

// The joins that turn a header's salesman (through employeeColumn), branch, operator,
// department and project into names and mapped ids.
QString PartnerJoins(const QString& employeeColumn);
// The header query of a kind with one store: its partners (salesman through employeeColumn,
// the store through storeColumn) turned into names and mapped ids, up to the period.
BillKind::HeaderSql OneStoreHeaderSql(const QString& headerTable, const QString& employeeColumn, const QString& storeColumn);

// Operator, branch and the salesman when named.
std::vector<BillHeaderCheck> PartnerChecks();
// The partner checks and the store when named, under the label " 时出错: 仓库".
std::vector<BillHeaderCheck> OneStoreChecks();

// Goods, unit and, when costing is true, the refusal of individually costed goods.
std::vector<BillKind::LineCheck> GoodsLineChecks(bool costing);

// The user fields, then the memo as remark: how every warehouse header ends.
void CopyHeaderTail(BillRun& bill);
// The header of a kind with one store up to the store: billstate 0, billKind, code, date,
// branch, salesman, operator, department, project and store, as the one-store query maps them.
void FillOneStoreHeader(BillRun& bill, int billKind);
// goodsid, skuid and unitid of the line row from the mapped goods and unit.
void CopyGoodsIds(BillRun& bill);
// What a transfer or requisition line carries between its unit and its user fields: the
// average price as price and aprice, the unit price, quantities, amount, batch and dates;
// a line that takes goods back (returned) turns its quantities and amount negative. A line
// without its quantity in its own unit refuses the bill.
void CopyPricedColumns(BillRun& bill, bool returned = false);
// The whole line of a transfer or requisition: goods ids, the priced columns, user fields.
void FillPricedLine(TMigration& base, BillRun& bill);

// A kind whose header names one store, its goods lines checked for costing, keyed under
// keyName: texts, header statement, flow and checks. sourceStoreColumn is the header's store.
void SetOneStoreKind(BillKind& kind, const QString& word, const QString& sourceHeader, const QString& sourceStoreColumn,
                     const QString& sourceLines, const QString& sourceKeyColumn, const QString& targetHeader,
                     const QString& targetLines, const QString& keyName);

// The bill's code and date and its mapped partners, branch to project, as the header takes them.
ColumnMap PartnerHeaderColumns();

}  // namespace import::bills::stock
