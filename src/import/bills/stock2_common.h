#pragma once
// What the assembly and dismantling bills, stocktakes and stock requests share beyond the
// warehouse bills' common pieces.
#include "import/bills/stock_common.h"

namespace shell::stockbills {

// A kind whose header names one store, its goods lines checked for costing, keyed under
// keyName: texts, header statement, flow and checks. sourceStoreColumn is the header's store.
void SetOneStoreKind(BillKind& kind, const QString& word, const QString& sourceHeader, const QString& sourceStoreColumn,
                     const QString& sourceLines, const QString& sourceKeyColumn, const QString& targetHeader,
                     const QString& targetLines, const QString& keyName);

// The bill's code and date and its mapped partners, branch to project, as the header takes them.
ColumnMap PartnerHeaderColumns();

}  // namespace shell::stockbills
