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

}  // namespace shell::opening
