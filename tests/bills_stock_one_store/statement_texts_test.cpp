// The source statements the three kinds send and the target datasets they cache in (runs of
// whitespace made one blank, as the servers read them).

#include "one_store_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace onestoretest {
namespace {

using testsupport::OneBlank;

// Each test seeds one bill in the source, runs one import over the period and compares two ordered
// lists: the statements recorded in source_.queries and the selects sent to the target. Both sides
// go through OneBlank, so the width of the gaps in the literals below is free, but commas, column
// order and whether there is a blank at all still count.
class StatementTextsTest : public testsupport::RecordingTest<StockBillsTest> {
protected:
    void Prepare() override { Map(); }
};

// Each partner is joined twice: the source table by its id, then the table with the # prefix by
// name. That turns a source id into the id the same name has in the # table, such as m.exemanid to
// e.name to ne.empid. The second join reads the alias of the first, so the pairs must keep this
// order. Left joins keep a bill whose partner is missing or has no match; its new id is then null.
const QString kPartners = QStringLiteral(
    "   left join employ e on m.exemanid=e.empid "
    "   left join #employ ne  on e.name = ne.name "
    "   left join shop s on m.shopid=s.shopid "
    "   left join #shop ns on s.name = ns.name "
    "   left join operator op on m.opid = op.opid "
    "   left join #operator nop on op.opname = nop.opname "
    "   left join department dep on m.departmentid = dep.id "
    "   left join #department ndep on dep.name = ndep.name "
    "   left join j_project pj on m.projectid = pj.projectid"
    "   left join #project npj on pj.name = npj.name ");
// The upper bound is exclusive, so a bill stamped 2024-06-30 23:59 is in and one stamped
// 2024-07-01 00:00 is out. The dates are written out by hand and must agree with the kFirstDay and
// kLastDay that the tests pass to the imports.
const QString kPeriod = QStringLiteral("  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' ");

// Builds the expected header query for a kind that names its store on the bill itself. The store
// column is a parameter because the tables differ: balitem uses balsid, askdeliver uses storeid.
// The store gets the same double join as the partners, and the key only sets the order of the
// bills.
QString OneStoreHeader(const QString& table, const QString& storeColumn, const QString& key) {
    return QStringLiteral(
               "select m.*,op.opname,e.name as exeman_name, s.name as shopname,w.name as store_name, "
               " ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,"
               " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid, nw.storeid as nstoreid "
               "  from ") +
           table + QStringLiteral(" m ") + kPartners + QStringLiteral("   left join store w on m.") + storeColumn +
           QStringLiteral(" = w.storeid   left join #store nw on w.name = nw.name ") + kPeriod +
           QStringLiteral(" order by m.") + key + QStringLiteral(" ");
}

// Builds the expected lines query for the one seeded bill, so the in list holds a single id. Goods
// are matched by name and specs, with isnull making a null specs equal to an empty one; without it
// two null specs would not compare as equal and the goods would find no match. The unit join reads
// ng.goodsid, so it has to follow the #goods join.
QString GoodsLines(const QString& table, const QString& key, int id) {
    return QStringLiteral(
               " select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
               " g.unit as goods_unit, "
               " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,"
               " dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid   "
               " from ") +
           table +
           QStringLiteral(
               " o left join "
               "   dbo.goods g on o.goodsid = g.goodsid left outer join  "
               "      dbo.goodsunit u on o.unitid = u.unitid "
               "  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') "
               "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 "
               " where o.") +
           key + QStringLiteral(" in (") + QString::number(id) + QStringLiteral(") order by o.") + key +
           QStringLiteral(", itemno");
}

// Assemblies spell their statements out because they fit neither helper: the store is joined on
// the lines instead of the header, and there are two line tables, combin_o and combin_i.
TEST_F(StatementTextsTest, Assemblies) {
    // The doubled quote stores the code A'1. The expected line queries pick their rows by combinid
    // 5 and never contain the code.
    Source(QStringLiteral("insert into combin (combinid, code, billdate, opid, shopid) values (5, 'A''1', '2024-06-10', 1, 1)"));
    import::bills::stock::ImportAssemblies(base, kFirstDay, kLastDay);

    // The list is ordered: header first, then combin_o, then combin_i. The two line queries place
    // the store columns differently, after ng.skuid in the first and before ng.costtype in the
    // second, so they cannot share one text.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select m.*,op.opname,e.name as exeman_name, s.name as shopname, "
                                 " ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid"
                                 "  from combin m ") +
                      kPartners + kPeriod + QStringLiteral(" order by m.combinid "),
                  QStringLiteral(
                      " select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
                      " g.unit as goods_unit, "
                      " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,"
                      " ng.costtype,ng.skuid ,  "
                      " w.name as store_name, nw.storeid as nstoreid "
                      " from combin_o o left join "
                      "   dbo.goods g on o.goodsid = g.goodsid left outer join  "
                      "      dbo.goodsunit u on o.unitid = u.unitid "
                      "  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') "
                      "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and "
                      "nu.unittype = 0 "
                      "  left join store w on o.storeid = w.storeid "
                      "  left join #store nw on w.name = nw.name "
                      " where o.combinid in (5) order by o.combinid, itemno"),
                  QStringLiteral(
                      " select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
                      " g.unit as goods_unit, "
                      " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,"
                      " w.name as store_name,nw.storeid as nstoreid , "
                      " ng.costtype,ng.skuid   "
                      " from combin_i o left join "
                      "   dbo.goods g on o.goodsid = g.goodsid left outer join  "
                      "      dbo.goodsunit u on o.unitid = u.unitid "
                      "  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') "
                      "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and "
                      "nu.unittype = 0 "
                      "   left join store w on o.storeid = w.storeid"
                      "   left join #store nw on w.name = nw.name "
                      " where o.combinid in (5) order by o.combinid, itemno"),
              })));
    // The condition 1=2 matches no row, so each select brings back the columns of its target table
    // and no records.
    EXPECT_EQ(OneBlank(TargetSelects()), OneBlank((QStringList{QStringLiteral("select * from i_erpcombin where 1=2 "),
                                            QStringLiteral("select * from i_combindetail where 1=2 "),
                                            QStringLiteral("select * from i_discombindetail where 1=2 ")})));
}

TEST_F(StatementTextsTest, Stocktakes) {
    Source(QStringLiteral("insert into balitem (balitemid, code, billdate, opid, shopid) values (7, 'B', '2024-06-10', 1, 1)"));
    import::bills::stock::ImportStocktakes(base, kFirstDay, kLastDay);

    // The 7 is the balitemid seeded above; it must reach the in list of the lines query.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{OneStoreHeader(QStringLiteral("balitem"), QStringLiteral("balsid"), QStringLiteral("balitemid")),
                           GoodsLines(QStringLiteral("baldetail"), QStringLiteral("balitemid"), 7)})));
    EXPECT_EQ(OneBlank(TargetSelects()), OneBlank((QStringList{QStringLiteral("select * from i_balitem where 1=2 "),
                                            QStringLiteral("select * from i_balitemdetail where 1=2 ")})));
}

TEST_F(StatementTextsTest, StockRequests) {
    Source(QStringLiteral("insert into askdeliver (askid, code, billdate, opid, shopid) values (8, 'C', '2024-06-10', 1, 1)"));
    import::bills::stock::ImportStockRequests(base, kFirstDay, kLastDay);

    // Same shapes as for stocktakes, but with the store in storeid and the seeded askid 8 in the
    // in list.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{OneStoreHeader(QStringLiteral("askdeliver"), QStringLiteral("storeid"), QStringLiteral("askid")),
                           GoodsLines(QStringLiteral("askdeliverdetail"), QStringLiteral("askid"), 8)})));
    EXPECT_EQ(OneBlank(TargetSelects()), OneBlank((QStringList{QStringLiteral("select * from d_request where 1=2 "),
                                            QStringLiteral("select * from d_requestdetail where 1=2 ")})));
}

}  // namespace
}  // namespace onestoretest
