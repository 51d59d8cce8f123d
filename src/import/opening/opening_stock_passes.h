#pragma once
// The four source statements of the opening stock, one per way a costing type keeps its
// stock, and what each pass writes besides the stock-flow row.
#include <QString>
#include <vector>

namespace shell::opening {

enum class BatchRows {
    None,           // summed per store and goods only: no batch columns, no batch row
    Always,         // one batch row per position, a NULL batch code included
    WhenCoded,      // a batch row only for a position whose batch code is not empty
};

struct OpeningStockPass {
    QString sql;
    BatchRows batchRows;
};

// In their run order: costing types 1 and 3 without batches, the same with batches,
// costing type 2, costing type 4.
const std::vector<OpeningStockPass>& OpeningStockPasses();

// The source's stock on hand per store and goods whose store or goods the target lacks, so
// that none of it is left out without a word: store_name, goods_name, goods_specs, endqty and
// how many target stores (target_stores) and goods (target_goods) match, in source store and goods order.
QString UnmatchedStockSql();

}  // namespace shell::opening
