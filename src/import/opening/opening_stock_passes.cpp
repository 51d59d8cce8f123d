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
// A flow row whose quantity or amount is unknown leaves its goods' stock in that store
// unknown: the whole of it stays out (and is named by the statement of rows not carried),
// where the sums would quietly skip the row or keep its amount without its quantity.
const QString kUnknownFigure =
    QStringLiteral("(n.inqty is null or n.outqty is null or n.inamt is null or n.outamt is null)");
const QString kNoUnknownFigures =
    QStringLiteral(" and not exists (select 1 from detailbillflow n where n.goodsid = a.goodsid and n.storeid = a.storeid"
                   " and n.billtype <> 12 and ") +
    kUnknownFigure + QStringLiteral(") ");
const QString kRemainingSums =
    QStringLiteral(" min(a.produceddate) as produceddate , max(a.validdate) as validdate, ") +
    QStringLiteral(" sum(a.inqty-a.outqty-a.refqty)  as endqty , sum(a.inamt-a.outamt-a.refamt) as endamt ") + kFrom;

std::vector<OpeningStockPass> BuildPasses() {
    std::vector<OpeningStockPass> passes;

    passes.push_back({kSelectPosition + kSums + kFrom.mid(1) +
                          QStringLiteral(" where  a.goodsid = g.goodsid and g.name = ng.name and ") + kSpecsMatch +
                          kStoreMatch + kBaseUnit + kNoUnknownFigures +
                          QStringLiteral(R"(
                              and (ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 0 and billtype <> 12
                              group by ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid
                              having sum(a.inqty-a.outqty) > 0
                          )"),
                      BatchRows::None});

    passes.push_back({kSelectBatchPosition +
                          QStringLiteral(" min(a.produceddate) as produceddate , max(validdate) as validdate, ") + kSums +
                          kFrom + QStringLiteral(" where a.goodsid = g.goodsid and g.name = ng.name and ") + kSpecsMatch +
                          kStoreMatch + kBaseUnit + kNoUnknownFigures +
                          QStringLiteral(R"(
                              and (ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 1 and billtype <> 12
                              group by ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode
                              having sum(a.inqty-a.outqty) > 0
                          )"),
                      BatchRows::Always});

    // Individually costed goods: only what is left of each receipt row counts; rows that
    // took from another row (batchrefid set) are already in that row's refqty.
    passes.push_back({kSelectBatchPosition + kRemainingSums +
                          QStringLiteral(" where  a.goodsid = g.goodsid and g.name = ng.name and ") + kSpecsMatch +
                          kStoreMatch + kBaseUnit + kNoUnknownFigures + QStringLiteral(R"(
                              and (ng.costtype = 2 and billtype <> 12) and a.inqty - a.outqty - a.refqty > 0 and
                                  a.batchrefid is null
                              group by ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode
                              having sum(a.inqty-a.outqty-a.refqty) > 0
                          )"),
                      BatchRows::Always});

    // Costing type 4 keeps issues without a reference in the sum as well.
    passes.push_back({kSelectBatchPosition + kRemainingSums +
                          QStringLiteral(" where a.goodsid = g.goodsid and g.name = ng.name and ") + kSpecsMatch +
                          QStringLiteral(" and  a.storeid = s.storeid and s.name = ns.name ") + kBaseUnit + kNoUnknownFigures +
                          QStringLiteral(R"(
                              and (ng.costtype = 4 and a.billtype <> 12) and a.inqty + a.outqty - a.refqty > 0
                                  and a.batchrefid is null
                              group by ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode
                              having sum(a.inqty-a.outqty-a.refqty) > 0
                          )"),
                      BatchRows::WhenCoded});
    return passes;
}

}  // namespace

QString SourceRowsNotCarriedSql() {
    const QString names = QStringLiteral("a.storeid,a.goodsid,s.name as store_name,g.name as goods_name,g.specs as goods_specs,"
                                         " sum(a.inqty-a.outqty) as endqty ,");
    const QString groups = QStringLiteral(" group by a.storeid,a.goodsid,s.storeid,s.name,g.goodsid,g.name,g.specs ");
    QString unknownFigure = kUnknownFigure;
    unknownFigure.replace(QStringLiteral("n."), QStringLiteral("a."));
    return QStringLiteral("select * from (") +
           // Rows naming a store or goods the source does not hold (an id NULL, 0, -1 or gone).
           QStringLiteral("select ") + names +
           QStringLiteral(R"(
               case when s.storeid is null then 1 else 0 end as no_store ,
                   case when g.goodsid is null then 1 else 0 end as no_goods , '' as field
               from detailbillflow a
               left join store s on a.storeid = s.storeid
               left join goods g on a.goodsid = g.goodsid
               where (s.storeid is null or g.goodsid is null) and isnull(a.billtype,0) <> 12
           )") + groups +
           // Rows whose bill type is unknown: whether they count cannot be told.
           QStringLiteral(" union all select ") + names + QStringLiteral(R"(
               0 as no_store , 0 as no_goods , 'billtype' as field
               from detailbillflow a , store s , goods g
               where a.storeid = s.storeid and a.goodsid = g.goodsid and a.billtype is null
           )") + groups +
           // Goods and stores with a row of unknown quantity or amount, which the passes leave out.
           QStringLiteral(" union all select ") + names +
           QStringLiteral(R"(
               0 as no_store , 0 as no_goods ,
                   max(case when a.inqty is null then 'inqty' when a.outqty is null then 'outqty' when a.inamt
                   is null then 'inamt' when a.outamt is null then 'outamt' else '' end) as field
               from detailbillflow a , store s , goods g
               where a.storeid = s.storeid and a.goodsid = g.goodsid and a.billtype <> 12
           )") + groups +
           QStringLiteral(" having sum(case when ") + unknownFigure + QStringLiteral(" then 1 else 0 end) > 0 ") +
           // Rows without an id first, as the source server orders NULL.
           QStringLiteral(R"(
               ) x
               order by case when x.storeid is null then 0 else 1 end,x.storeid,
                   case when x.goodsid is null then 0 else 1 end,x.goodsid,x.field
           )");
}

QString PositionsNotCarriedSql() {
    const QString sameGoods = QStringLiteral(" g.name = ng.name and ") + kSpecsMatch;
    return QStringLiteral(R"(select *
        from (select s.storeid,g.goodsid,s.name as store_name,g.name as goods_name, g.specs as goods_specs,
            sum(a.inqty-a.outqty) as endqty , (select count(*)
        from #store ns
        where s.name = ns.name) as target_stores , (select count(*)
        from #goods ng
        where)") + sameGoods + QStringLiteral(R"() as target_goods , (select count(*)
               from #goods ng , #goodsunit nu
               where)") + sameGoods +
           QStringLiteral(" and ng.goodsid = nu.goodsid and nu.isbase = 1 ) as base_units ,") +
           // The costing types the passes carry: 2 and 4, and 1 and 3 summed with or without batches.
           QStringLiteral(" (select count(*) from #goods ng where") + sameGoods +
           QStringLiteral(R"(
               and (ng.costtype = 2 or ng.costtype = 4 or ((ng.costtype = 1 or ng.costtype = 3) and (ng.isbatch
                   = 0 or ng.isbatch = 1)))) as carried_costtypes , (select max(ng.costtype)
               from #goods ng
               where)") + sameGoods + QStringLiteral(R"() as costtype , (select max(ng.isbatch)
               from #goods ng
               where)") + sameGoods + QStringLiteral(R"() as isbatch
               from detailbillflow a , goods g , store s
               where a.goodsid = g.goodsid and a.storeid = s.storeid and a.billtype <> 12
               group by s.storeid,s.name,g.goodsid,g.name,g.specs
               having sum(a.inqty-a.outqty) > 0 ) x
               where x.target_stores = 0 or x.target_goods = 0 or x.base_units = 0 or x.carried_costtypes = 0
               order by x.storeid,x.goodsid
           )");
}

const std::vector<OpeningStockPass>& OpeningStockPasses() {
    static const std::vector<OpeningStockPass> passes = BuildPasses();
    return passes;
}

}  // namespace shell::opening
