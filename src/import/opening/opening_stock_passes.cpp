#include "import/opening/opening_stock_passes.h"

namespace shell::opening {

namespace {

// Pieces the statements share. Goods and stores are matched to the target by name (goods
// also by specs) through the mapping tables; the base unit comes from the target goods.
const QString kSelectPosition = QStringLiteral("select ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,");
const QString kSelectBatchPosition = kSelectPosition + QStringLiteral("a.batchcode,");
const QString kFrom = QStringLiteral("  from detailbillflow a , goods g , #goods ng , store s , #store ns , #goodsunit nu ");
// A missing specs matches a missing or empty one, as the bills match their goods.
const QString kSpecsMatch = QStringLiteral("isnull(ng.specs,'') = isnull(g.specs,'') ");
const QString kStoreMatch = QStringLiteral(" and a.storeid = s.storeid and s.name = ns.name ");
const QString kBaseUnit = QStringLiteral(" and ng.goodsid = nu.goodsid and nu.isbase = 1  ");
const QString kSums = QStringLiteral(" sum(a.inqty-a.outqty) as endqty , sum(a.inamt-a.outamt) as endamt ");
const QString kRemainingSums =
    QStringLiteral(" min(a.produceddate) as produceddate , max(a.validdate) as validdate, ") +
    QStringLiteral(" sum(a.inqty-a.outqty-a.refqty)  as endqty , sum(a.inamt-a.outamt-a.refamt) as endamt ") + kFrom;

std::vector<OpeningStockPass> BuildPasses() {
    std::vector<OpeningStockPass> passes;

    passes.push_back({kSelectPosition + kSums + kFrom.mid(1) +
                          QStringLiteral(" where  a.goodsid = g.goodsid and g.name = ng.name and ") + kSpecsMatch +
                          kStoreMatch + kBaseUnit +
                          QStringLiteral(" and (ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 0 and billtype <> 12  ") +
                          QStringLiteral(" group by ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid  ") +
                          QStringLiteral(" having sum(a.inqty-a.outqty) > 0  "),
                      BatchRows::None});

    passes.push_back({kSelectBatchPosition +
                          QStringLiteral(" min(a.produceddate) as produceddate , max(validdate) as validdate, ") + kSums +
                          kFrom + QStringLiteral(" where a.goodsid = g.goodsid and g.name = ng.name and ") + kSpecsMatch +
                          kStoreMatch + kBaseUnit +
                          QStringLiteral(" and (ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 1 and billtype <> 12  ") +
                          QStringLiteral(" group by ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode  ") +
                          QStringLiteral(" having sum(a.inqty-a.outqty) > 0  "),
                      BatchRows::Always});

    // Individually costed goods: only what is left of each receipt row counts; rows that
    // took from another row (batchrefid set) are already in that row's refqty.
    passes.push_back({kSelectBatchPosition + kRemainingSums +
                          QStringLiteral(" where  a.goodsid = g.goodsid and g.name = ng.name and ") + kSpecsMatch +
                          kStoreMatch + kBaseUnit + QStringLiteral(" and (ng.costtype = 2 and billtype <> 12) ") +
                          QStringLiteral(" and a.inqty - a.outqty - a.refqty > 0 and a.batchrefid is null  ") +
                          QStringLiteral(" group by  ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode ") +
                          QStringLiteral(" having sum(a.inqty-a.outqty-a.refqty) > 0 "),
                      BatchRows::Always});

    // Costing type 4 keeps issues without a reference in the sum as well.
    passes.push_back({kSelectBatchPosition + kRemainingSums +
                          QStringLiteral(" where a.goodsid = g.goodsid and g.name = ng.name and ") + kSpecsMatch +
                          QStringLiteral(" and  a.storeid = s.storeid and s.name = ns.name ") + kBaseUnit +
                          QStringLiteral(" and (ng.costtype = 4 and a.billtype <> 12)  ") +
                          QStringLiteral(" and a.inqty + a.outqty - a.refqty > 0 and a.batchrefid is null  ") +
                          QStringLiteral(" group by ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode ") +
                          QStringLiteral(" having sum(a.inqty-a.outqty-a.refqty) > 0 "),
                      BatchRows::WhenCoded});
    return passes;
}

}  // namespace

QString UnmatchedStockSql() {
    return QStringLiteral("select * from (select s.storeid,g.goodsid,s.name as store_name,g.name as goods_name,") +
           QStringLiteral(" g.specs as goods_specs,") +
           QStringLiteral(" sum(a.inqty-a.outqty) as endqty ,") +
           QStringLiteral(" (select count(*) from #store ns where s.name = ns.name) as target_stores ,") +
           QStringLiteral(" (select count(*) from #goods ng where g.name = ng.name and ") + kSpecsMatch +
           QStringLiteral(") as target_goods ") +
           QStringLiteral(" from detailbillflow a , goods g , store s ") +
           QStringLiteral(" where a.goodsid = g.goodsid and a.storeid = s.storeid and a.billtype <> 12 ") +
           QStringLiteral(" group by s.storeid,s.name,g.goodsid,g.name,g.specs ") +
           QStringLiteral(" having sum(a.inqty-a.outqty) > 0 ) x ") +
           QStringLiteral(" where x.target_stores = 0 or x.target_goods = 0 ") +
           QStringLiteral(" order by x.storeid,x.goodsid ");
}

const std::vector<OpeningStockPass>& OpeningStockPasses() {
    static const std::vector<OpeningStockPass> passes = BuildPasses();
    return passes;
}

}  // namespace shell::opening
