#pragma once
// The four source statements of the opening stock, one per way a costing type keeps its
// stock, and what each pass writes besides the stock-flow row.
#include <QString>
#include <QStringList>
#include <vector>

#include "data/variant.h"

namespace import::opening {

enum class BatchRows {
    None,           // summed per store and goods only: no batch columns, no batch row
    Always,         // one batch row per position, a NULL batch code included
    WhenCoded,      // a batch row only for a position whose batch code is not empty
};

struct OpeningStockPass {
    QString sql;            // the positions carried: their sum is above zero
    BatchRows batchRows;
    // The same positions that are not carried though something is in them, named: a quantity
    // below zero, or of zero with an amount left; of costing type 2 also one holding an issue
    // naming no receipt (column unreceipted_issues above 0).
    QString leftOutSql;
};

// The statements that fill #stockunknown in the source session: per source goods and store
// with a flow row of unknown figures (figure 1), or only of an unknown taken quantity, amount
// or receipt row (figure 0). Run before the statements below, which read it.
QStringList UnknownStockTableSql();

// In their run order: costing types 1 and 3 without batches, the same with batches,
// costing type 2, costing type 4.
const std::vector<OpeningStockPass>& OpeningStockPasses();

// Source flow rows that no pass carries, per source store and goods, and per batch (column
// batchcode, else NULL) where the target keeps the goods by batch: rows whose store or goods
// the source does not hold (no_store, no_goods), rows of unknown bill type (field
// "billtype"), and the stock of goods and stores of which a row's quantity or amount is
// unknown (field the first of inqty, outqty, inamt, outamt found NULL; for goods the target
// costs individually also refqty, refamt, or batchrefid where it names no source row, with
// that value in batchrefid); a batch left out with such stock whose own rows are all known
// has field ''. With store_name, goods_name, goods_specs and endqty, in source store, goods
// and batch order. Reads #stockunknown (UnknownStockTableSql).
QString SourceRowsNotCarriedSql();
// The source's stock on hand (above or below zero, or none with an amount left) per store and
// goods, and batch as above, that no pass can carry because of the target: how many target
// stores (target_stores) and goods (target_goods) match, how many of those goods have a base
// unit (base_units) and a costing type the passes carry (carried_costtypes), with the goods'
// costtype and isbatch, in source store, goods and batch order.
QString PositionsNotCarriedSql();
// The target goods with more than one base unit, each base unit a row (goodsid, goods_name,
// goods_specs, unitname), the first (the lowest unit id, the one the passes carry) first.
QString SeveralBaseUnitsSql();

}  // namespace import::opening
