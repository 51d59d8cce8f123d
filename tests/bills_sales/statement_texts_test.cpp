// The statements the sales order, sales bill, return and cash sale kinds send (runs of
// whitespace made one blank, as the servers read them).

#include "sales_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace salestest {
namespace {

using testsupport::OneBlank;

// Adds recording to the sales fixture: source_ and target_ keep the statements sent to each side,
// queries and commands apart. The tests compare statement text, so a change in column order, joins
// or the sequence of statements fails here even if the imported rows would be the same.
class StatementTextsTest : public testsupport::RecordingTest<SalesTest> {
protected:
    // The mapping is done here, so the tests insert one bill and call the import without a Map()
    // of their own.
    void Prepare() override { Map(); }
};

// The text starts at the table name because the statements using it end in "left join". Goods
// match by name and specs, with NULL specs equal to empty ones; the unit is then looked up by name
// among the units of the matched goods, so the #goods join has to come before the #goodsunit join.
// As all are left joins, a line without a match stays in the result with ngoodsid or nunitid NULL
// instead of vanishing.
const char* const kGoodsJoins =
    "   dbo.goods g on o.goodsid = g.goodsid left outer join  "
    "      dbo.goodsunit u on o.unitid = u.unitid "
    "  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') "
    "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 ";

// Shared by invoices, returns and cash sales; orders have a shorter list of their own without
// reference code and costtype. The source's ids arrive through o.*, the target's beside them as
// ngoodsid and nunitid. getreferbillcode turns a line's reference into a bill code, since the
// source's bill id means nothing in the target.
const char* const kBillLineColumns =
    " select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
    " g.unit as goods_unit, "
    " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,"
    " dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid";

// Salesman to project, on the header alias.
QString PartnerJoins(const QString& a) {
    // Each partner takes two joins: the source table by id to get a name, then the # table by that
    // name to get the target's id. Clients are matched by shortname and operators by opname. Left
    // joins keep a header whose partner has no match. arg() replaces every %1, so one call sets
    // the alias throughout: p for orders, m for the other kinds.
    return QStringLiteral(
               "   left join employ e on %1.exemanid=e.empid "
               "   left join #employ ne  on e.name = ne.name "
               "   left join client c on %1.clientid=c.clientid "
               "   left join #trader nc on c.shortname = nc.name "
               "   left join shop s on %1.shopid=s.shopid "
               "   left join #shop ns on s.name = ns.name "
               "   left join operator op on %1.opid = op.opid "
               "   left join #operator nop on op.opname = nop.opname "
               "   left join department dep on %1.departmentid = dep.id "
               "   left join #department ndep on dep.name = ndep.name "
               "   left join j_project pj on %1.projectid = pj.projectid"
               "   left join #project npj on pj.name = npj.name ")
        .arg(a);
}

// Written for the alias m only. Orders use the alias p and their header statement joins no store.
const char* const kStoreJoins =
    "   left join store w on m.storeid = w.storeid"
    "   left join #store nw on w.name = nw.name ";
// Only returns and cash sales join the account; the invoice statement has neither this join nor
// the account columns.
const char* const kAccountJoins =
    "   left join bank b on m.bankid = b.bankid "
    "   left join #account nb on b.name = nb.name ";

// Sale bills, cash sales, returns and consignment settlements all write s_sale: each kind's
// codes are read once to tell a code they share apart from one the target holds.
const QStringList kSaleCodeReads{QStringLiteral("select distinct code from invoice where code is not null"),
                                 QStringLiteral("select distinct code from csale where code is not null"),
                                 QStringLiteral("select distinct code from sreturn where code is not null"),
                                 QStringLiteral("select distinct code from deputesettlement where code is not null")};

// Orders are the one kind here with checks ahead of the header query: first for values of dsorder
// other than 'F' and 'T', then for drop-shipped orders without a status. The header query takes
// orders with dsorder NULL or 'F', and those with 'T' only when billstatus is 1.
TEST_F(StatementTextsTest, SalesOrders) {
    // The doubled quote stores the code as A'1. The lines are fetched by sorderid, so the code
    // does not enter the source statements compared below.
    Source(QStringLiteral("insert into sorder (sorderid, code, billdate, clientid, opid, shopid) "
                          "values (7, 'A''1', '2024-06-10', 3, 1, 1)"));
    import::bills::sales::ImportSalesOrders(base, kFirstDay, kLastDay);

    // OneBlank is applied to both sides, so the number of blanks in the literals is free, but
    // there must be at least one wherever the import sends one. The upper end of the period is the
    // day after the last day with "<", which keeps bills of the last day that carry a time of day.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select p.sorderid, p.code, p.dsorder from sorder p where (p.dsorder is not null and "
                                 "p.dsorder not in ('F', 'T')) and p.billdate >= '2024-06-01' and p.billdate < "
                                 "'2024-07-01' order by p.sorderid"),
                  // A drop-shipped order without its status is named, not left out silently.
                  QStringLiteral("select p.sorderid, p.code, p.billstatus from sorder p where (p.dsorder = 'T' and "
                                 "p.billstatus is null) and p.billdate >= '2024-06-01' and p.billdate < '2024-07-01' "
                                 "order by p.sorderid"),
                  QStringLiteral("select p.*,op.opname,e.name as exeman_name,"
                                 " c.code as client_code, c.shortname as client_shortname, "
                                 " s.name as shopname, lm.name as linkman_name, "
                                 " ne.empid as nempid , nc.traderid  as ntraderid, ns.shopid as nshopid,"
                                 "nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid "
                                 "  from sorder p ") +
                      PartnerJoins(QStringLiteral("p")) +
                      QStringLiteral("   left join crm_linkman lm on p.linkmanid = lm.id "
                                     "  where ((p.dsorder is null or p.dsorder = 'F') or  ( p.dsorder='T' and "
                                     "p.billstatus = 1)) "
                                     " and p.billdate >= '2024-06-01' and p.billdate < '2024-07-01'  order by p.sorderid "),
                  QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
                                 " g.unit as goods_unit, "
                                 " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,ng.skuid  "
                                 " from sorderdetail o left join ") +
                      QString::fromUtf8(kGoodsJoins) + QStringLiteral(" where o.sorderid in (7) order by o.sorderid, itemno")})));
    // A query with 1=2 returns no rows, only the columns of the table. The filter keeps every
    // target query containing this text, so the list also proves that no other table is read this
    // way and that the header comes before the detail.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from s_order where 1=2 "),
                           QStringLiteral("select * from s_orderdetail where 1=2 ")})));
}

// The invoice header has a store but no account. Its four code reads come after the header query
// and before the lines, in the order of kSaleCodeReads.
TEST_F(StatementTextsTest, SalesInvoices) {
    // The bill date and termdays are chosen together with the date expected in the schedule:
    // 2024-06-15 plus 30 days is 2024-07-15.
    Source(QStringLiteral("insert into invoice (invoiceid, code, billdate, clientid, opid, shopid, termdays, totalamt) "
                          "values (7, 'I1', '2024-06-15', 3, 1, 1, 30, 1200.5)"));
    import::bills::sales::ImportSalesInvoices(base, kFirstDay, kLastDay);

    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                                 " c.code as client_code, c.shortname as client_shortname, "
                                 " s.name as shopname,w.name as store_name, lm.name as linkman_name,"
                                 " ne.empid as nempid , nc.traderid as ntraderid, ns.shopid as nshopid,"
                                 "nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
                                 "nw.storeid as nstoreid "
                                 "  from invoice m ") +
                      PartnerJoins(QStringLiteral("m")) + QString::fromUtf8(kStoreJoins) +
                      QStringLiteral("   left join crm_linkman lm on m.linkmanid = lm.id "
                                     "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'  "
                                     "order by m.invoiceid "),
                  kSaleCodeReads[0], kSaleCodeReads[1], kSaleCodeReads[2], kSaleCodeReads[3],
                  QString::fromUtf8(kBillLineColumns) + QStringLiteral("   ") +
                      QStringLiteral(" from saledetail o left join ") + QString::fromUtf8(kGoodsJoins) +
                      QStringLiteral(" where o.invoiceid in (7) order by o.invoiceid, itemno")})));
    // Invoices write to the same two tables as returns and cash sales, so the pair of statements
    // is the same in all three tests.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from s_sale where 1=2 "),
                           QStringLiteral("select * from s_saledetail where 1=2 ")})));
    // The amount keeps its sign and is sent as 1200.5, without filling up to two decimals. A
    // return sends -150.00 instead, so the two texts cannot share one expected format.
    EXPECT_EQ(OneBlank(target_.commands.filter(QStringLiteral("s_salechild"))),
              OneBlank(QStringList{QStringLiteral("insert into s_salechild(billid,itemno,paydate,amount,lcamount)  "
                                         "values(1,1,'2024-07-15', 1200.5,1200.5)")}));
}

// Runs over March instead of June, which shows that the period in the statement follows the
// arguments: the last day 2024-03-31 becomes the bound 2024-04-01, across the end of a month of 31
// days.
TEST_F(StatementTextsTest, SalesReturns) {
    // backmoney is 'F' and the total is well above 0.01, so the return stays open and a schedule
    // row is sent. With 'T' there would be no s_salechild command to compare.
    Source(QStringLiteral("insert into sreturn (returnid, code, billdate, clientid, opid, shopid, totalamt, backmoney) "
                          "values (7, 'R1', '2024-03-05', 3, 1, 1, 150, 'F')"));
    import::bills::sales::ImportSalesReturns(base, QDate(2024, 3, 1), QDate(2024, 3, 31));

    // Against the invoice statement, the header also reads the bank's name and the mapped account,
    // needed when a return has been refunded.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                                 " c.code as client_code, c.shortname as client_shortname, "
                                 " s.name as shopname,w.name as store_name, b.name as account_name, "
                                 "lm.name as linkman_name,"
                                 " ne.empid as nempid , nc.traderid as ntraderid , ns.shopid as nshopid,"
                                 "nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
                                 "nw.storeid as nstoreid,nb.accountid as naccountid "
                                 "  from sreturn m ") +
                      PartnerJoins(QStringLiteral("m")) + QString::fromUtf8(kStoreJoins) +
                      QString::fromUtf8(kAccountJoins) +
                      QStringLiteral("   left join crm_linkman lm on m.linkmanid = lm.id "
                                     "  where m.billdate >= '2024-03-01' and m.billdate < '2024-04-01'  "
                                     "order by m.returnid "),
                  kSaleCodeReads[0], kSaleCodeReads[1], kSaleCodeReads[2], kSaleCodeReads[3],
                  QString::fromUtf8(kBillLineColumns) + QStringLiteral("  ") +
                      QStringLiteral(" from dbo.returndetail o left join ") + QString::fromUtf8(kGoodsJoins) +
                      QStringLiteral(" where o.returnid in (7) order by o.returnid, itemno")})));
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from s_sale where 1=2 "),
                           QStringLiteral("select * from s_saledetail where 1=2 ")})));
    // No termdays are given, so the row is due on the bill date itself. The sign is turned here
    // too: 150 in the source is sent as -150.00.
    EXPECT_EQ(OneBlank(target_.commands.filter(QStringLiteral("s_salechild"))),
              OneBlank(QStringList{QStringLiteral("insert into s_salechild(billid,itemno,paydate,amount,lcamount)  "
                                         "values(1,1,'2024-03-05', -150.00,-150.00)")}));
}

// Reads the same columns and joins as a return; only the header table, the line table and the key
// differ.
TEST_F(StatementTextsTest, CashSales) {
    // The total of 10 is not zero, so the missing schedule row checked at the end is not due to an
    // empty amount.
    Source(QStringLiteral("insert into csale (csaleid, code, billdate, clientid, opid, shopid, totalamt) "
                          "values (7, 'C1', '2024-06-15', 3, 1, 1, 10)"));
    import::bills::sales::ImportCashSales(base, kFirstDay, kLastDay);

    // The code reads cover all four kinds here as well, though only cash sales are being imported,
    // because a code may collide with that of a bill of another kind.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                                 " c.code as client_code, c.shortname as client_shortname, "
                                 " s.name as shopname,w.name as store_name, b.name as account_name, "
                                 "lm.name as linkman_name,"
                                 " ne.empid as nempid , nc.traderid as ntraderid , ns.shopid as nshopid,"
                                 "nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
                                 "nw.storeid as nstoreid,nb.accountid as naccountid "
                                 "  from csale m ") +
                      PartnerJoins(QStringLiteral("m")) + QString::fromUtf8(kStoreJoins) +
                      QString::fromUtf8(kAccountJoins) +
                      QStringLiteral("   left join crm_linkman lm on m.linkmanid = lm.id "
                                     "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'  "
                                     "order by m.csaleid "),
                  kSaleCodeReads[0], kSaleCodeReads[1], kSaleCodeReads[2], kSaleCodeReads[3],
                  QString::fromUtf8(kBillLineColumns) + QStringLiteral("  ") +
                      QStringLiteral(" from dbo.csaledetail o left join ") + QString::fromUtf8(kGoodsJoins) +
                      QStringLiteral(" where o.csaleid in (7) order by o.csaleid, itemno")})));
    // Cash sales land in s_sale and s_saledetail and have no tables of their own in the target.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from s_sale where 1=2 "),
                           QStringLiteral("select * from s_saledetail where 1=2 ")})));
    // A cash sale is settled when made: no payment schedule.
    EXPECT_TRUE(target_.commands.filter(QStringLiteral("s_salechild")).isEmpty());
}

}  // namespace
}  // namespace salestest
