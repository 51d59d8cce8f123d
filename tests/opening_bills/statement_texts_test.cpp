// The statements the opening bills send (runs of whitespace made one blank, as the servers
// read them). The line query of a bill is opened, switched to batch updates and opened
// again, so the target sees it twice.

#include "opening_bills_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace opentest {
namespace {

using testsupport::OneBlank;

// Runs an import over one small bill per pass and compares the recorded statements with the
// expected texts. The source list is compared whole, so an extra, missing or reordered statement
// fails the test, while the target list is first filtered down to its "select * from" statements.
class StatementTextsTest : public testsupport::RecordingTest<OpeningBillsTest> {
protected:
    // The import's joins read #shop, #trader and the other temporary tables, so these must be
    // built before an import runs.
    void Prepare() override { Map(); }
    // References, not copies: the lists fill while the import runs, and a copy taken when the
    // fixture is constructed would miss those statements.
    QStringList& sourceQueries = source_.queries;
    QStringList& targetQueries = target_.queries;
};

// The partner joins, as the bills of the period join them, then the store; the employee column
// and the trader (v a supplier, c a customer) differ between the kinds.
QString Joins(const QString& employeeColumn, const QString& trader, bool withProject) {
    // Left joins keep a bill whose partner has no match, with NULL as the target id, so the import
    // can still report it. The two-argument arg() fills each %2 at once: with "v" the trader join
    // reads "left join #trader nv on v.shortname = nv.name".
    QString joins = QStringLiteral(R"(
        left join employ e on m.%1=e.empid left join #employ ne on e.name = ne.name
        left join client %2 on m.clientid=%2.clientid left join #trader n%2 on %2.shortname = n%2.name
        left join shop s on m.shopid=s.shopid
        left join #shop ns on s.name = ns.name
        left join operator op on m.opid = op.opid
        left join #operator nop on op.opname = nop.opname
        left join department dep on m.departmentid = dep.id
        left join #department ndep on dep.name = ndep.name
    )").arg(employeeColumn, trader);
    // The first pass of the consignments goes without these joins, and its select list has no
    // npj.projectid either.
    if (withProject)
        joins += QStringLiteral(R"(
        left join j_project pj on m.projectid = pj.projectid
        left join #project npj on pj.name = npj.name
    )");
    // The store comes after the optional project joins. The servers would not mind another order,
    // but the comparison is by text, so it has to stay last.
    return joins + QStringLiteral(R"(
        left join store w on m.storeid = w.storeid
        left join #store nw on w.name = nw.name
    )");
}

// The partner keys of the bill and the source rows the joins find for them.
QString SourcePartners(const QString& employeeColumn, const QString& trader, bool withProject) {
    // Each src_ and found_ pair separates a bill without a partner (src_ is NULL) from one whose
    // key names no source row (src_ is set, found_ is NULL), as with client id 99. Blanks before a
    // comma count: OneBlank shortens a run of whitespace but does not remove it.
    QString columns = QStringLiteral(R"(
        ,m.shopid as src_shop,s.shopid as found_shop ,s.name as name_shop
        ,m.storeid as src_store,w.storeid as found_store
        ,m.clientid as src_client,%2.clientid as found_client
        ,m.departmentid as src_department,dep.id as found_department ,dep.name as name_department
        ,m.opid as src_operator,op.opid as found_operator ,op.opname as name_operator
        ,m.%1 as src_employee,e.empid as found_employee ,e.name as name_employee
    )").arg(employeeColumn, trader);
    // The flag must agree with the one given to Joins, since the alias pj exists only when the
    // project is joined there.
    if (withProject) columns += QStringLiteral(" ,m.projectid as src_project,pj.projectid as found_project ,pj.name as name_project ");
    return columns;
}

// The lines of a bill as read for the opening: goods and units matched by name, as the bills match them.
QString Lines(const QString& columns, const QString& table, const QString& where) {
    // A line whose goods or unit finds no match stays in the result with NULL ids and its source
    // names. isnull on both sides lets 垫片 match although its specs are NULL, as NULL = NULL is not
    // true in SQL. The unit is looked up under the matched target goods, so 个 gives 80 for goods
    // 70 but 82 for goods 71.
    return QStringLiteral(R"(
        select d.itemno,ng.goodsid,ng.skuid,nu.unitid,%1
              ,d.goodsid as src_goodsid,g.name as goods_name,g.specs as goods_specs,d.unitid as src_unitid,u.unitname as unit_name
              ,d.unitqty as src_unitqty
          from %2 d
          left join dbo.goods g on d.goodsid = g.goodsid
          left outer join dbo.goodsunit u on d.unitid = u.unitid
          left join #goods ng on g.name = ng.name and isnull(ng.specs,'') = isnull(g.specs,'')
          left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0
         where %3
         order by d.itemno
    )").arg(columns, table, where);
}

TEST_F(StatementTextsTest, ValuationReceipts) {
    // One bill with one open line (1 received, 0 returned) gives a single line query, recognisable
    // by its billid=7.
    Source(QStringLiteral("insert into valuedrcvd (billid, code, billdate, billtype, clientid) values "
                          "(7, 'A', '2023-05-01', 0, 1);"
                          "insert into valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty) values "
                          "(7, 1, 1, 1, 1, 0)"));
    import::opening::ImportInitialValuationReceipts(base);

    // The "is null" branches keep lines of unknown quantity and bills without a date or type,
    // because a comparison with NULL is not true and would drop them unseen. The distinct subquery
    // yields one row per bill, so a bill with several open lines is not read several times. The
    // date is the default start, January 2024.
    EXPECT_EQ(OneBlank(sourceQueries),
              OneBlank(QStringList{
                  QStringLiteral(R"(
                      select m.billid,m.code as billcode,m.billdate,ns.shopid,nw.storeid,nv.traderid as ntraderid,
                             ndep.departmentid,nop.opid,ne.empid,npj.projectid,v.shortname as vendor_shortname,m.billtype
                  )") + SourcePartners(QStringLiteral("exemanid"), QStringLiteral("v"), true) + QStringLiteral(R"(
                        from valuedrcvd m
                       inner join ( select distinct billid from valuedrcvddetail
                                     where unitqty is null or unitqty <> isnull(returnqty,0) ) b
                          on m.billid = b.billid
                  )") + Joins(QStringLiteral("exemanid"), QStringLiteral("v"), true) + QStringLiteral(R"(
                       where (m.billdate <'2024-01-01' or m.billdate is null) and (m.billtype is null or m.billtype <> 1)
                       order by m.billid
                  )"),
                  Lines(QStringLiteral(R"(d.unitqty - isnull(d.returnqty,0) as unitnetqty,
                                          nu.rate as unitrate,d.unitprice,d.price)"),
                        QStringLiteral("valuedrcvddetail"),
                        QStringLiteral("billid=7 and (d.unitqty is null or d.unitqty <> isnull(d.returnqty,0))")),
              }));
    // Opening bills take negative ids, so the header query reads just those. The condition 1=2
    // returns the columns and no rows, which is enough for appending lines.
    EXPECT_EQ(OneBlank(targetQueries.filter(QStringLiteral("select * from"))),
              OneBlank(QStringList{QStringLiteral("select * from p_value where billid < 0 order by billid desc"),
                                   QStringLiteral("select * from p_valuedetail where 1=2"),
                                   QStringLiteral("select * from p_valuedetail where 1=2")}));
}

TEST_F(StatementTextsTest, Consignments) {
    // Moves the cut-off so that the bill of 2024-01-01 below falls before it. With the default
    // start that bill would belong to the period and its line query would be missing.
    SetStart(2024, 3);
    Source(QStringLiteral("insert into deputesaleinit (deputesaleinitid, code, billdate, clientid, storeid) values "
                          "(3, 'A', '2023-01-01', 2, 1);"
                          "insert into deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, "
                          "returnqty, settledqty) values (3, 1, 1, 1, 1, 0, 0);"
                          "insert into deputesale (deputesaleid, code, billdate, billtype, clientid, storeid) values "
                          "(4, 'B', '2024-01-01', 0, 2, 1);"
                          "insert into deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, returnqty, "
                          "settledqty) values (4, 1, 1, 1, 1, 0, 0)"));
    import::opening::ImportInitialConsignments(base);

    // isnull counts a missing return or settlement as 0, since one NULL would make the whole
    // difference NULL. An unknown unitqty still gives an unknown net quantity.
    const QString lineColumns = QStringLiteral(R"(d.unitqty - isnull(d.returnqty,0) - isnull(d.settledqty,0) as unitnetqty,
                                                  nu.rate as unitrate,d.unitprice,d.price,d.aprice)");
    // Appended to the bill's own condition, hence the leading "and".
    const QString lineOpen =
        QStringLiteral(" and (d.unitqty is null or d.unitqty <> isnull(d.returnqty,0) + isnull(d.settledqty,0))");
    // The same test as lineOpen without the alias, for the subquery that picks the bills. The two
    // must agree, or a bill could be picked and then show no open line. A line of 4 with 1
    // returned and 3 settled is closed, as 4 <> 1 + 3 is false.
    const QString openLine =
        QStringLiteral("unitqty is null or unitqty <> isnull(returnqty,0) + isnull(settledqty,0)");
    // The first pass runs to its end, lines included, before the second reads its headers. Only
    // the second is bounded by date and bill type; opening consignments are carried whatever their
    // date. The store branches are asked for in the first pass and not again in the second.
    EXPECT_EQ(OneBlank(sourceQueries),
              OneBlank(QStringList{
                  // Whether the consignment-out lines keep an aprice, asked once.
                  QStringLiteral("select * from deputesaledetail where 1=2"),
                  QStringLiteral(R"(
                      select m.deputesaleinitid as billid,m.code as billcode,m.billdate,ns.shopid,nw.storeid,nc.traderid,
                             ndep.departmentid,nop.opid,ne.empid,c.shortname as client_shortname,w.name as store_name
                  )") + SourcePartners(QStringLiteral("empid"), QStringLiteral("c"), false) + QStringLiteral(R"(
                        from deputesaleinit m
                       inner join ( select distinct deputesaleinitid from deputesaleinitdetail where %1 ) b
                          on m.deputesaleinitid = b.deputesaleinitid
                  )").arg(openLine) + Joins(QStringLiteral("empid"), QStringLiteral("c"), false) + QStringLiteral(R"(
                       order by m.deputesaleinitid
                  )"),
                  // The branches of the source's stores, read once for the bills' store.
                  QStringLiteral("select w.storeid, s.name, ns.shopid, s.code, s.shopid from store w"
                                 " inner join shop s on s.shopid = w.shopid left join #shop ns on s.name = ns.name"),
                  Lines(lineColumns, QStringLiteral("deputesaleinitdetail"),
                        QStringLiteral("d.deputesaleinitid = 3") + lineOpen),
                  QStringLiteral(R"(
                      select m.deputesaleid,m.code as billcode,m.billdate,ns.shopid,nw.storeid,nc.traderid,
                             ndep.departmentid,nop.opid,ne.empid,npj.projectid,c.shortname as client_shortname,w.name as store_name
                             ,m.billtype
                  )") + SourcePartners(QStringLiteral("empid"), QStringLiteral("c"), true) + QStringLiteral(R"(
                        from deputesale m
                       inner join ( select distinct deputesaleid from deputesaledetail where %1 ) b
                          on m.deputesaleid = b.deputesaleid
                  )").arg(openLine) + Joins(QStringLiteral("empid"), QStringLiteral("c"), true) + QStringLiteral(R"(
                       where (m.billdate < '2024-03-01' or m.billdate is null) and (m.billtype is null or m.billtype <> 1)
                       order by m.deputesaleid
                  )"),
                  Lines(lineColumns, QStringLiteral("deputesaledetail"), QStringLiteral("d.deputesaleid = 4") + lineOpen),
              }));
    // The single header query serves both passes, whose bills share one run of negative ids. The
    // four line queries are two bills with two openings each.
    EXPECT_EQ(OneBlank(targetQueries.filter(QStringLiteral("select * from"))),
              OneBlank(QStringList{QStringLiteral("select * from s_deputesale where billid < 0 order by billid desc")} +
                       QStringList(4, QStringLiteral("select * from s_deputesaledetail where 1=2"))));
}

}  // namespace
}  // namespace opentest
