// The opening stock's source statements (runs of whitespace made one blank, as the servers read
// them): goods matched by name and specs, a missing specs matching a missing or empty one, no
// goods and store with a row of unknown quantity or amount; and each pass writes the batch rows
// of its kind.
#include <gtest/gtest.h>

#include "import/opening/opening_stock_passes.h"
#include "support/sql_text.h"

namespace openingtest {
namespace {

using testsupport::OneBlank;
using import::opening::BatchRows;

const QString kUnknown = QStringLiteral("(n.inqty is null or n.outqty is null or n.inamt is null or n.outamt is null)");

// The goods and stores of the target, matched by name (and specs) for each flow row, with the
// target branch of the source store's branch, in which the store is decided; the
// pass's own columns, filter, grouping and having are set in. A store and goods with a row of
// unknown quantity or amount is left out, looked up in #stockunknown; individually costed
// goods also where a row's taken quantity or amount is unknown or its batch reference names
// no row.
QString Pass(const QString& columns, const QString& filter, const QString& group, const QString& having,
             bool costedSingly = false) {
    return QStringLiteral(R"(
        select ns.storeid,nsh.shopid as nshopid,sh.name as src_shop,ng.goodsid,ng.skuid,ng.costtype,nu.unitid%1
          from detailbillflow a , goods g , #goods ng ,
               store s left join shop sh on s.shopid = sh.shopid left join #shop nsh on sh.name = nsh.name ,
               #store ns , (select goodsid, min(unitid) as unitid from #goodsunit where isbase = 1 group by goodsid) nu
         where a.goodsid = g.goodsid and g.name = ng.name and isnull(ng.specs,'') = isnull(g.specs,'')
           and a.storeid = s.storeid and s.name = ns.name
           and ng.goodsid = nu.goodsid
           and not exists (select 1 from #stockunknown u where u.goodsid = a.goodsid and u.storeid = a.storeid%5)
           and %2
         group by ns.storeid,nsh.shopid,sh.name,ng.goodsid,ng.skuid,ng.costtype,nu.unitid%3
        having %4
    )").arg(columns, filter, group, having, costedSingly ? QString() : QStringLiteral(" and u.figure = 1"));
}

// Each pass by its parts; its statement keeps the quantities above zero, its second one (named,
// not carried) those below, those of zero with an amount left, and those holding a row the
// pass refuses (an individually costed issue naming no receipt), counted.
struct PassParts {
    QString columns, filter, group, sum, amount;
    bool costedSingly = false;
    QString refused = {};
    QString Carried() const {
        return Pass(columns, filter, group,
                    sum + QStringLiteral(" > 0") +
                        (refused.isEmpty() ? QString() : QStringLiteral(" and ") + refused + QStringLiteral(" = 0")),
                    costedSingly);
    }
    QString LeftOut() const {
        return Pass(columns + (refused.isEmpty() ? QString() : QStringLiteral(", ") + refused + QStringLiteral(" as unreceipted_issues")),
                    filter, group,
                    QStringLiteral("%1 < 0 or (%1 = 0 and %2 <> 0)").arg(sum, amount) +
                        (refused.isEmpty() ? QString() : QStringLiteral(" or ") + refused + QStringLiteral(" > 0")),
                    costedSingly) +
               QStringLiteral(" order by ns.storeid,nsh.shopid,ng.goodsid") + group;
    }
};

// Individually costed goods: every row read, what is left of each receipt row summed.
const QString kLeft = QStringLiteral("sum(case when a.batchrefid is null then a.inqty-a.outqty-a.refqty else 0 end)");
const QString kLeftAmount =
    QStringLiteral("sum(case when a.batchrefid is null then a.inamt-a.outamt-a.refamt else 0 end)");
// A batch in one spelling: the first by character code.
const QString kBatch = QStringLiteral("min(a.batchcode collate Chinese_PRC_BIN) as batchcode");
const QString kRemaining = QStringLiteral(",") + kBatch + QStringLiteral(R"(, min(case when a.batchrefid is null then a.produceddate end)
    as produceddate , max(case when a.batchrefid is null then a.validdate end) as validdate, )") +
                           kLeft + QStringLiteral(" as endqty , ") + kLeftAmount + QStringLiteral(" as endamt");

const PassParts kPasses[] = {
    {QStringLiteral(", sum(a.inqty-a.outqty) as endqty , sum(a.inamt-a.outamt) as endamt"),
     QStringLiteral("(ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 0 and billtype <> 12"), QString(),
     QStringLiteral("sum(a.inqty-a.outqty)"), QStringLiteral("sum(a.inamt-a.outamt)")},
    {QStringLiteral(",") + kBatch + QStringLiteral(R"(, min(a.produceddate) as produceddate , max(validdate) as validdate,
                       sum(a.inqty-a.outqty) as endqty , sum(a.inamt-a.outamt) as endamt)"),
     QStringLiteral("(ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 1 and billtype <> 12"),
     QStringLiteral(",a.batchcode"), QStringLiteral("sum(a.inqty-a.outqty)"), QStringLiteral("sum(a.inamt-a.outamt)")},
    {kRemaining, QStringLiteral("(ng.costtype = 2 and billtype <> 12)"), QStringLiteral(",a.batchcode"), kLeft,
     kLeftAmount, true,
     QStringLiteral("sum(case when a.batchrefid is null and a.inqty = 0 and a.outqty <> 0 then 1 else 0 end)")},
    {kRemaining, QStringLiteral("(ng.costtype = 4 and a.billtype <> 12)"), QStringLiteral(",a.batchcode"), kLeft,
     kLeftAmount, true},
};

TEST(OpeningStockStatements, AreSentAsWritten) {
    const auto& passes = import::opening::OpeningStockPasses();
    ASSERT_EQ(passes.size(), std::size(kPasses));
    const BatchRows batchRows[] = {BatchRows::None, BatchRows::Always, BatchRows::Always, BatchRows::WhenCoded};
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(OneBlank(passes[i].sql).toStdString(), OneBlank(kPasses[i].Carried()).toStdString());
        EXPECT_EQ(OneBlank(passes[i].leftOutSql).toStdString(), OneBlank(kPasses[i].LeftOut()).toStdString());
        EXPECT_EQ(passes[i].batchRows, batchRows[i]);
    }
}

// The stores and goods with a row of unknown figures, filled once per run into an indexed table
// of the source session: per source goods and store, figure 1 where a quantity or amount is
// unknown, 0 where only what an individually costed row took is.
TEST(OpeningStockStatements, FillTheUnknownStockOnce) {
    const QString taken = QStringLiteral("(%1 or (n.refqty is null or n.refamt is null or (n.batchrefid is not null and"
                                         " not exists (select 1 from detailbillflow r where r.id = n.batchrefid))))")
                              .arg(kUnknown);
    const QString expected[] = {
        QStringLiteral("IF  EXISTS (SELECT * FROM tempdb.sys.objects WHERE object_id = OBJECT_ID(N'tempdb..#stockunknown')"
                       " AND type in (N'U'))  DROP TABLE  #stockunknown"),
        QStringLiteral("create table #stockunknown (goodsid int, storeid int, figure int)"),
        QStringLiteral(R"(insert into #stockunknown (goodsid, storeid, figure)
            select n.goodsid, n.storeid, max(case when %1 then 1 else 0 end)
              from detailbillflow n where n.billtype <> 12 and %2 group by n.goodsid, n.storeid)")
            .arg(kUnknown, taken),
        QStringLiteral("create index idx_stockunknown on #stockunknown(goodsid,storeid)"),
    };
    const QStringList statements = import::opening::UnknownStockTableSql();
    ASSERT_EQ(size_t(statements.size()), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(OneBlank(statements[qsizetype(i)]).toStdString(), OneBlank(expected[i]).toStdString());
}

}  // namespace
}  // namespace openingtest
