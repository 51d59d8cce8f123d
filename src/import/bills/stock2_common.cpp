/*
 * Prepares the settings shared by bill kinds whose header names one store, and supplies the
 * partner columns for their header mapping. SetOneStoreKind fills the kind the caller passes in
 * and runs nothing.
 */
#include "import/bills/stock2_common.h"

namespace shell::stockbills {

void SetOneStoreKind(BillKind& kind, const QString& word, const QString& sourceHeader, const QString& sourceStoreColumn,
                     const QString& sourceLines, const QString& sourceKeyColumn, const QString& targetHeader,
                     const QString& targetLines, const QString& keyName) {
    SetTexts(kind, word);
    kind.headerSql = OneStoreHeaderSql(sourceHeader, QStringLiteral("exemanid"), sourceStoreColumn);
    // SetStockFlow takes the target lines before the source lines, in another order than this
    // function's own parameters. All are QString, so a swapped pair would still compile.
    SetStockFlow(kind, targetHeader, keyName, targetLines, sourceLines, sourceKeyColumn);
    kind.headerChecks = OneStoreChecks();
    kind.lineChecks = GoodsLineChecks(true);
}

ColumnMap PartnerHeaderColumns() {
    // Each pair holds the target column first, then the header query's column.
    return {{QStringLiteral("billcode"), QStringLiteral("code")},
            {QStringLiteral("billdate"), QStringLiteral("billdate")},
            {QStringLiteral("shopid"), QStringLiteral("nshopid")},
            {QStringLiteral("empid"), QStringLiteral("nempid")},
            {QStringLiteral("opid"), QStringLiteral("nopid")},
            {QStringLiteral("departmentid"), QStringLiteral("ndepartmentid")},
            {QStringLiteral("projectid"), QStringLiteral("nprojectid")}};
}

}  // namespace shell::stockbills
