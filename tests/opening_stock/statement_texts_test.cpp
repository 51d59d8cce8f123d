// The opening stock's source statements go out byte for byte (goods matched by name and specs,
// a missing specs matching a missing or empty one, no goods and store with a row of unknown
// quantity or amount), and each pass writes the batch rows of its kind.
#include <gtest/gtest.h>

#include "import/opening/opening_stock_passes.h"

namespace openingtest {
namespace {

using shell::opening::BatchRows;

const QString kStatements[] = {
    QStringLiteral(
        "select ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid, sum(a.inqty-a.outqty) as endqty , sum(a"
        ".inamt-a.outamt) as endamt  from detailbillflow a , goods g , #goods ng , store s , #store ns , #goo"
        "dsunit nu  where  a.goodsid = g.goodsid and g.name = ng.name and isnull(ng.specs,'') = isnull(g.spec"
        "s,'')  and a.storeid = s.storeid and s.name = ns.name  and ng.goodsid = nu.goodsid and nu.isbase = 1"
        "   and not exists (select 1 from detailbillflow n where n.goodsid = a.goodsid and n.storeid = a.stor"
        "eid and n.billtype <> 12 and (n.inqty is null or n.outqty is null or n.inamt is null or n.outamt is "
        "null))  and (ng.costtype = 1 or ng.costtype = 3 ) and ng.isbatch = 0 and billtype <> 12   group by n"
        "s.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid   having sum(a.inqty-a.outqty) > 0  "),
    QStringLiteral(
        "select ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode, min(a.produceddate) as prod"
        "uceddate , max(validdate) as validdate,  sum(a.inqty-a.outqty) as endqty , sum(a.inamt-a.outamt) as "
        "endamt   from detailbillflow a , goods g , #goods ng , store s , #store ns , #goodsunit nu  where a."
        "goodsid = g.goodsid and g.name = ng.name and isnull(ng.specs,'') = isnull(g.specs,'')  and a.storeid"
        " = s.storeid and s.name = ns.name  and ng.goodsid = nu.goodsid and nu.isbase = 1   and not exists (s"
        "elect 1 from detailbillflow n where n.goodsid = a.goodsid and n.storeid = a.storeid and n.billtype <"
        "> 12 and (n.inqty is null or n.outqty is null or n.inamt is null or n.outamt is null))  and (ng.cost"
        "type = 1 or ng.costtype = 3 ) and ng.isbatch = 1 and billtype <> 12   group by ns.storeid,ng.goodsid"
        ",ng.skuid,ng.costtype,nu.unitid,a.batchcode   having sum(a.inqty-a.outqty) > 0  "),
    QStringLiteral(
        "select ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode, min(a.produceddate) as prod"
        "uceddate , max(a.validdate) as validdate,  sum(a.inqty-a.outqty-a.refqty)  as endqty , sum(a.inamt-a"
        ".outamt-a.refamt) as endamt   from detailbillflow a , goods g , #goods ng , store s , #store ns , #g"
        "oodsunit nu  where  a.goodsid = g.goodsid and g.name = ng.name and isnull(ng.specs,'') = isnull(g.sp"
        "ecs,'')  and a.storeid = s.storeid and s.name = ns.name  and ng.goodsid = nu.goodsid and nu.isbase ="
        " 1   and not exists (select 1 from detailbillflow n where n.goodsid = a.goodsid and n.storeid = a.st"
        "oreid and n.billtype <> 12 and (n.inqty is null or n.outqty is null or n.inamt is null or n.outamt i"
        "s null))  and (ng.costtype = 2 and billtype <> 12)  and a.inqty - a.outqty - a.refqty > 0 and a.batc"
        "hrefid is null   group by  ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode  having "
        "sum(a.inqty-a.outqty-a.refqty) > 0 "),
    QStringLiteral(
        "select ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode, min(a.produceddate) as prod"
        "uceddate , max(a.validdate) as validdate,  sum(a.inqty-a.outqty-a.refqty)  as endqty , sum(a.inamt-a"
        ".outamt-a.refamt) as endamt   from detailbillflow a , goods g , #goods ng , store s , #store ns , #g"
        "oodsunit nu  where a.goodsid = g.goodsid and g.name = ng.name and isnull(ng.specs,'') = isnull(g.spe"
        "cs,'')  and  a.storeid = s.storeid and s.name = ns.name  and ng.goodsid = nu.goodsid and nu.isbase ="
        " 1   and not exists (select 1 from detailbillflow n where n.goodsid = a.goodsid and n.storeid = a.st"
        "oreid and n.billtype <> 12 and (n.inqty is null or n.outqty is null or n.inamt is null or n.outamt i"
        "s null))  and (ng.costtype = 4 and a.billtype <> 12)   and a.inqty + a.outqty - a.refqty > 0 and a.b"
        "atchrefid is null   group by ns.storeid,ng.goodsid,ng.skuid,ng.costtype,nu.unitid,a.batchcode  havin"
        "g sum(a.inqty-a.outqty-a.refqty) > 0 "),
};

TEST(OpeningStockStatements, AreSentAsWritten) {
    const auto& passes = shell::opening::OpeningStockPasses();
    ASSERT_EQ(passes.size(), std::size(kStatements));
    const BatchRows batchRows[] = {BatchRows::None, BatchRows::Always, BatchRows::Always, BatchRows::WhenCoded};
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(passes[i].sql.toStdString(), kStatements[i].toStdString());
        EXPECT_EQ(passes[i].batchRows, batchRows[i]);
    }
}

}  // namespace
}  // namespace openingtest
