#include "import/opening/opening_stock_passes.h"

#include "core/services/temp_table_sql.h"

namespace import::opening {

namespace {

// A flow row whose quantity or amount is unknown leaves its goods' stock in that store
// unknown: the whole of it stays out (and is named by the statement of rows not carried),
// where the sums would quietly skip the row or keep its amount without its quantity.
const QString kUnknownFigure =
    QStringLiteral("(n.inqty is null or n.outqty is null or n.inamt is null or n.outamt is null)");
// Individually costed goods (costing types 2 and 4) count what is left of each receipt row:
// a row whose taken quantity or amount is unknown, or that names as its receipt a row the
// source does not hold (0, -1, gone), leaves that stock unknown too.
const QString kUnknownTaken = QStringLiteral(
    "(n.refqty is null or n.refamt is null or (n.batchrefid is not null and not exists "
    "(select 1 from detailbillflow r where r.id = n.batchrefid)))");
// A missing specs matches a missing or empty one, as the bills match their goods.
const QString kSameGoods = QStringLiteral("g.name = ng.name and isnull(ng.specs,'') = isnull(g.specs,'')");

// Goods whose stock the target keeps by batch, as passes 2 to 4 carry it: a line about such
// stock not carried names its batch, one line per batch; other stock is named per store and
// goods. The goods of one name and specs are joined once, whatever the target holds twice.
const QString kBatchedGoods = QStringLiteral(
    " left join (select distinct ng.name, isnull(ng.specs,'') as specs from #goods ng"
    " where ng.costtype = 2 or ng.costtype = 4 or ((ng.costtype = 1 or ng.costtype = 3) and ng.isbatch = 1)) bg"
    " on bg.name = g.name and bg.specs = isnull(g.specs,'') ");
const QString kLineBatch = QStringLiteral("case when bg.name is null then null else a.batchcode end");

// One spelling per batch. The source counts a batch's rows as one whatever their letter case,
// character width and trailing blanks ('p5 ', 'P5', 'Ｐ５'), and its grouping returns any of
// them: the batch is written once, in the first of its spellings by character code (half-width
// capitals before small and full-width letters); its trailing blanks are dropped as it is
// written (import/shared/batch_code.h).
QString BatchSpelling(const QString& batch) {
    return QStringLiteral("min(%1 collate Chinese_PRC_BIN)").arg(batch);
}
const QString kLineBatchSpelling = BatchSpelling(
    QStringLiteral("case when bg.name is null then null else a.batchcode end"));

// The unit a position is carried in: the goods' base unit, and of a goods the target holds
// with several base units the first of them (the lowest unit id), so that its stock is carried
// once (the kind names such goods).
const QString kBaseUnit = QStringLiteral(
    "(select goodsid, min(unitid) as unitid from #goodsunit where isbase = 1 group by goodsid) nu");

// Both rules of the individually costed passes.
QString UnknownOrTaken() { return QStringLiteral("(") + kUnknownFigure + QStringLiteral(" or ") + kUnknownTaken + QLatin1Char(')'); }

// The stock a pass leaves out for a row of unknown figures: looked up by store and goods in
// the indexed table the statements of UnknownStockTableSql fill once. Asked of the flow table
// itself for every flow row, it made the passes' time grow with the square of the rows
// where the source keeps no index on the flow's goods and store. `taken` says whether the
// rule of the individually costed passes counts too.
QString UnknownStock(bool taken) {
    return QStringLiteral("not exists (select 1 from #stockunknown u where u.goodsid = a.goodsid and u.storeid = a.storeid%1)")
        .arg(taken ? QString() : QStringLiteral(" and u.figure = 1"));
}

// The stock of a pass: goods and stores matched to the target by name (goods also by specs)
// through the mapping tables, the base unit from the target goods (kBaseUnit), summed by store and goods
// (and batch), and by the source store's branch (src_shop) and its target branch (nshopid), in
// which the store is decided as the bills decide theirs. The pass sets in its columns after the
// position, its condition, the batch in the grouping and its having.
QString PassSql(const QString& columns, const QString& condition, const QString& batch, const QString& having,
                const QString& unknown = UnknownStock(false)) {
    return QStringLiteral(R"(
        select ns.storeid,nsh.shopid as nshopid,sh.name as src_shop,ng.goodsid,ng.skuid,ng.costtype,nu.unitid%1
          from detailbillflow a , goods g , #goods ng ,
               store s left join shop sh on s.shopid = sh.shopid left join #shop nsh on sh.name = nsh.name ,
               #store ns , %7
         where a.goodsid = g.goodsid and %6
           and a.storeid = s.storeid and s.name = ns.name
           and ng.goodsid = nu.goodsid
           and %5
           and %2
         group by ns.storeid,nsh.shopid,sh.name,ng.goodsid,ng.skuid,ng.costtype,nu.unitid%3
        having %4
    )").arg(columns, condition, batch, having, unknown, kSameGoods, kBaseUnit);
}

// A pass with its statement, and the same statement keeping the positions it leaves out with
// something in them: a quantity below zero (stock that went out before it came in, a fault of
// the source), or none with an amount left, which the stock's value would lose without a word;
// and, where `refused` is set, a position holding a row that rule refuses (counted in the
// column unreceipted_issues).
OpeningStockPass MakePass(const QString& columns, const QString& condition, const QString& batch, const QString& sum,
                          const QString& amount, BatchRows batchRows, bool taken = false,
                          const QString& refused = QString()) {
    const QString unknown = UnknownStock(taken);
    const QString refusedCount = QStringLiteral("sum(case when %1 then 1 else 0 end)").arg(refused);
    const QString carried = refused.isEmpty() ? sum + QStringLiteral(" > 0")
                                              : sum + QStringLiteral(" > 0 and ") + refusedCount + QStringLiteral(" = 0");
    QString leftOut = QStringLiteral("%1 < 0 or (%1 = 0 and %2 <> 0)").arg(sum, amount);
    QString leftOutColumns = columns;
    if (!refused.isEmpty()) {
        leftOut += QStringLiteral(" or ") + refusedCount + QStringLiteral(" > 0");
        leftOutColumns += QStringLiteral(", ") + refusedCount + QStringLiteral(" as unreceipted_issues");
    }
    return {PassSql(columns, condition, batch, carried, unknown), batchRows,
            PassSql(leftOutColumns, condition, batch, leftOut, unknown) +
                QStringLiteral(" order by ns.storeid,nsh.shopid,ng.goodsid") + batch};
}

std::vector<OpeningStockPass> BuildPasses() {
    const QString sums = QStringLiteral("sum(a.inqty-a.outqty) as endqty , sum(a.inamt-a.outamt) as endamt");
    const QString batch = QStringLiteral(",a.batchcode");
    const QString onHand = QStringLiteral("sum(a.inqty-a.outqty)");
    const QString onHandAmount = QStringLiteral("sum(a.inamt-a.outamt)");
    // Individually costed goods count what is left of each receipt row, whatever it is: a
    // receipt used up with value left, or taken for more than it received, stays in the sums
    // (and so in the positions named when they come to nothing or below it). Only rows that
    // took from another row (batchrefid set) count for nothing: they are in that row's refqty.
    // Every row of the goods is read, so that such a position is seen at all.
    const QString receiptRow = QStringLiteral("a.batchrefid is null");
    const QString left = QStringLiteral("sum(case when %1 then a.inqty-a.outqty-a.refqty else 0 end)").arg(receiptRow);
    const QString leftAmount = QStringLiteral("sum(case when %1 then a.inamt-a.outamt-a.refamt else 0 end)").arg(receiptRow);
    const QString remaining = QStringLiteral(R"(,%4 as batchcode, min(case when %1 then a.produceddate end) as produceddate ,
        max(case when %1 then a.validdate end) as validdate,
        %2 as endqty , %3 as endamt)").arg(receiptRow, left, leftAmount, BatchSpelling(QStringLiteral("a.batchcode")));
    std::vector<OpeningStockPass> passes;
    passes.push_back(MakePass(QStringLiteral(", ") + sums,
                              QStringLiteral("(ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 0 and billtype <> 12"),
                              QString(), onHand, onHandAmount, BatchRows::None));
    passes.push_back(MakePass(QStringLiteral(",") + BatchSpelling(QStringLiteral("a.batchcode")) +
                                  QStringLiteral(" as batchcode, min(a.produceddate) as produceddate , "
                                                 "max(validdate) as validdate, ") + sums,
                              QStringLiteral("(ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 1 and billtype <> 12"),
                              batch, onHand, onHandAmount, BatchRows::Always));
    // Costing type 2 takes every issue from a receipt: an issue naming none (nothing in,
    // something out, no batchrefid) leaves its position's stock unknown, and the position is
    // refused by name.
    passes.push_back(MakePass(remaining, QStringLiteral("(ng.costtype = 2 and billtype <> 12)"), batch, left, leftAmount,
                              BatchRows::Always, true,
                              QStringLiteral("%1 and a.inqty = 0 and a.outqty <> 0").arg(receiptRow)));
    // Costing type 4 keeps issues without a reference in the sum.
    passes.push_back(MakePass(remaining, QStringLiteral("(ng.costtype = 4 and a.billtype <> 12)"), batch, left, leftAmount,
                              BatchRows::WhenCoded, true));
    return passes;
}

}  // namespace

// In three parts: rows naming a store or goods the source does not hold (an id NULL, 0, -1
// or gone); rows whose bill type is unknown, as whether they count cannot be told; the stock
// of goods and stores with a row of unknown quantity or amount, which the passes leave out
// whole (#stockunknown, filled before). Per batch where the target keeps the goods by batch.
// Rows without an id first, as the source server orders NULL.
QString SourceRowsNotCarriedSql() {
    const QString costedOne =
        QStringLiteral("exists (select 1 from #goods ng where %1 and (ng.costtype = 2 or ng.costtype = 4))").arg(kSameGoods);
    return QStringLiteral(R"(
        select * from (
            select %1
                   case when s.storeid is null then 1 else 0 end as no_store ,
                   case when g.goodsid is null then 1 else 0 end as no_goods , '' as field , max(case when 1 = 0 then a.batchrefid end) as batchrefid
              from detailbillflow a
              left join store s on a.storeid = s.storeid
              left join goods g on a.goodsid = g.goodsid %5
             where (s.storeid is null or g.goodsid is null) and isnull(a.billtype,0) <> 12
            %2
            union all
            select %1
                   0 as no_store , 0 as no_goods , 'billtype' as field , max(case when 1 = 0 then a.batchrefid end) as batchrefid
              from detailbillflow a , store s , goods g %5
             where a.storeid = s.storeid and a.goodsid = g.goodsid and a.billtype is null
            %2
            union all
            select %1
                   0 as no_store , 0 as no_goods ,
                   max(case when a.inqty is null then 'inqty' when a.outqty is null then 'outqty'
                            when a.inamt is null then 'inamt' when a.outamt is null then 'outamt'
                            when %4 and a.refqty is null then 'refqty'
                            when %4 and a.refamt is null then 'refamt'
                            when %4 and %3 then 'batchrefid' else '' end) as field ,
                   max(case when %4 and %3 then a.batchrefid end) as batchrefid
              from detailbillflow a , store s , goods g %5
             where a.storeid = s.storeid and a.goodsid = g.goodsid and a.billtype <> 12
               and exists (select 1 from #stockunknown u where u.goodsid = a.goodsid and u.storeid = a.storeid
                                                          and (u.figure = 1 or %4))
            %2
        ) x
        order by case when x.storeid is null then 0 else 1 end,x.storeid,
                 case when x.goodsid is null then 0 else 1 end,x.goodsid,
                 case when x.batchcode is null then 0 else 1 end,x.batchcode,x.field
    )").arg(QStringLiteral("a.storeid,a.goodsid,s.name as store_name,g.name as goods_name,g.specs as goods_specs, ") +
                kLineBatchSpelling + QStringLiteral(" as batchcode , sum(a.inqty-a.outqty) as endqty ,"),
            QStringLiteral("group by a.storeid,a.goodsid,s.storeid,s.name,g.goodsid,g.name,g.specs,") + kLineBatch,
            QStringLiteral("(a.batchrefid is not null and not exists (select 1 from detailbillflow r where r.id = a.batchrefid))"),
            costedOne, kBatchedGoods);
}

// The costing types the passes carry: 2 and 4, and 1 and 3 summed with or without batches.
// Stock with a row of unknown quantity or amount is named by SourceRowsNotCarriedSql already:
// once is enough. Stock below zero, or of none with an amount left, is read too, so that it is
// named for what the target lacks; where the target has all it needs, the passes' own
// statements name it. Per batch where the target keeps the goods by batch.
QString PositionsNotCarriedSql() {
    return QStringLiteral(R"(
        select * from (
            select s.storeid,g.goodsid,s.name as store_name,g.name as goods_name, g.specs as goods_specs,
                   %5 as batchcode , sum(a.inqty-a.outqty) as endqty ,
                   (select count(*) from #store ns where s.name = ns.name) as target_stores ,
                   (select count(*) from #goods ng where %1) as target_goods ,
                   (select count(*) from #goods ng , #goodsunit nu
                     where %1 and ng.goodsid = nu.goodsid and nu.isbase = 1 ) as base_units ,
                   (select count(*) from #goods ng
                     where %1 and (ng.costtype = 2 or ng.costtype = 4
                                   or ((ng.costtype = 1 or ng.costtype = 3) and (ng.isbatch = 0 or ng.isbatch = 1))))
                       as carried_costtypes ,
                   (select max(ng.costtype) from #goods ng where %1) as costtype ,
                   (select max(ng.isbatch) from #goods ng where %1) as isbatch
              from detailbillflow a , goods g %3 , store s
             where a.goodsid = g.goodsid and a.storeid = s.storeid and a.billtype <> 12
               and %2
             group by s.storeid,s.name,g.goodsid,g.name,g.specs,%4
            having sum(a.inqty-a.outqty) <> 0 or sum(a.inamt-a.outamt) <> 0 ) x
         where x.target_stores = 0 or x.target_goods = 0 or x.base_units = 0 or x.carried_costtypes = 0
         order by x.storeid,x.goodsid,case when x.batchcode is null then 0 else 1 end,x.batchcode
    )").arg(kSameGoods, UnknownStock(false), kBatchedGoods, kLineBatch, kLineBatchSpelling);
}

QStringList UnknownStockTableSql() {
    return {
        core::DropTempTableSql(QStringLiteral("#stockunknown")),
        QStringLiteral("create table #stockunknown (goodsid int, storeid int, figure int)"),
        QStringLiteral(R"(
            insert into #stockunknown (goodsid, storeid, figure)
            select n.goodsid, n.storeid, max(case when %1 then 1 else 0 end)
              from detailbillflow n
             where n.billtype <> 12 and %2
             group by n.goodsid, n.storeid)").arg(kUnknownFigure, UnknownOrTaken()),
        QStringLiteral("create index idx_stockunknown on #stockunknown(goodsid,storeid)"),
    };
}

QString SeveralBaseUnitsSql() {
    return QStringLiteral(R"(
        select ng.goodsid, ng.name as goods_name, ng.specs as goods_specs, nu.unitname
          from #goods ng , #goodsunit nu
         where nu.goodsid = ng.goodsid and nu.isbase = 1
           and ng.goodsid in (select goodsid from #goodsunit where isbase = 1 group by goodsid having count(*) > 1)
         order by ng.goodsid, nu.unitid
    )");
}

const std::vector<OpeningStockPass>& OpeningStockPasses() {
    static const std::vector<OpeningStockPass> passes = BuildPasses();
    return passes;
}

}  // namespace import::opening
