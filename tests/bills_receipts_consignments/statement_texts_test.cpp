// The statements the consignment and receipt kinds send (runs of whitespace made one blank, as
// the servers read them).

#include "receipts_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace billtest {
namespace {

using testsupport::OneBlank;

// Runs each import on the receipt account set while the statements sent to source_ and target_ are
// recorded. The tests compare text and order, so a reordered join or a changed column list fails
// here even when the imported rows stay the same.
class StatementTextsTest : public testsupport::RecordingTest<ReceiptsTest> {
protected:
    // The test bodies below insert one bill and import it; none of them calls Map itself.
    void Prepare() override { Map(); }
};

// Shared by the consignment and settlement line selects, whose text ends in "left join " just
// before it. Goods match on name and specs, with NULL specs equal to empty ones. A unit must
// belong to the matched goods, bear the same name and have unittype 0. Being left joins, they keep
// a line without a match and leave its new ids NULL.
const char* const kGoodsJoins =
    "   dbo.goods g on o.goodsid = g.goodsid left outer join  "
    "      dbo.goodsunit u on o.unitid = u.unitid "
    "  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') "
    "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 ";

// The header columns common to the three charge kinds. The text ends in a comma, so whatever a
// test appends must start with another column; department, account and payment method differ by
// kind and are added there.
const char* const kReceiptColumns =
    "select m.*,op.opname,e.name as exeman_name,"
    " c.code as client_code, c.shortname as client_shortname, "
    " s.name as shopname, "
    " ne.empid as nempid , nc.traderid  as ntraderid, ns.shopid as nshopid,nop.opid as nopid,";

// The caller passes the client join because the kinds write it differently, "m.clientid =
// c.clientid" or "m.clientid=c.clientid". OneBlank shortens runs of blanks but neither adds nor
// removes one, so the two texts stay unequal.
QString ReceiptJoins(const char* clientJoin) {
    // Each source table is joined by id and its # table by name, which is how a source id becomes
    // a target id. The joins are left joins so that a receipt with an unknown partner still comes
    // back and can be refused in the log instead of vanishing.
    return QStringLiteral("   left join employ e on m.exemanid=e.empid "
                          "   left join #employ ne  on e.name = ne.name ") +
           QString::fromUtf8(clientJoin) +
           QStringLiteral("   left join #trader nc on c.shortname = nc.name "
                          "   left join shop s on m.shopid=s.shopid "
                          "   left join #shop ns on s.name = ns.name "
                          "   left join operator op on m.opid = op.opid "
                          "   left join #operator nop on op.opname = nop.opname "
                          "   left join department dep on m.departmentid = dep.id "
                          "   left join #department ndep on dep.name = ndep.name ");
}

// The line select of receipts and advance offsets. It takes the line's own amount back out of the
// settled bill's totals: a line of 600 on a bill with 900 received yields totalrcvd 300, and
// shouldpayamt grows by 600. A line whose bill is not in the view is kept with a NULL
// referbillcode. The 7 is the chargeid those tests insert.
const char* const kReceiptLines =
    " select d.*,"
    " v.billcode as referbillcode,v.billdate,v.recievedate, v.total,v.totalrcvd - d.amount as totalrcvd,"
    " v.shouldpayamt + d.amount as shouldpayamt "
    " from chargedetail d "
    " left outer join v_chargeselectbill v on d.refertype = v.billtypeid and d.referbillid = v.billid "
    " where d.chargeid in (7) order by d.chargeid, itemno";

// A consignment sends three source statements in a fixed order: headers of the period, the
// branches of the stores, then the lines of the headers found.
TEST_F(StatementTextsTest, Consignments) {
    // The doubled quote makes the stored code A'1. Lines are fetched by deputesaleid, so the code
    // does not enter the selects below.
    Source(QStringLiteral("insert into deputesale (deputesaleid, code, billdate, clientid, opid, shopid, storeid) "
                          "values (7, 'A''1', '2024-06-10', 1, 1, 1, 1)"));
    import::bills::sales::ImportConsignments(base, kFirstDay, kLastDay);

    // The upper date bound is the day after kLastDay with "<", so a bill with a time of day on 30
    // June is still selected. The line select is sent for bill 7 although no line was inserted for
    // it.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select p.*,op.opname,e.name as exeman_name,"
                                 " c.code as client_code, c.shortname as client_shortname, lm.name as linkman_name, "
                                 " s.name as shopname,st.name as store_name,  "
                                 " ne.empid as nempid , nc.traderid  as ntraderid, ns.shopid as nshopid,"
                                 "nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
                                 "nst.storeid as nstoreid  "
                                 "  from deputesale p "
                                 "   left join employ e on p.empid=e.empid "
                                 "   left join #employ ne  on e.name = ne.name "
                                 "   left join client c on p.clientid=c.clientid "
                                 "   left join #trader nc on c.shortname = nc.name "
                                 "   left join shop s on p.shopid=s.shopid "
                                 "   left join #shop ns on s.name = ns.name "
                                 "   left join operator op on p.opid = op.opid "
                                 "   left join #operator nop on op.opname = nop.opname "
                                 "   left join department dep on p.departmentid = dep.id "
                                 "   left join #department ndep on dep.name = ndep.name "
                                 "   left join j_project pj on p.projectid = pj.projectid"
                                 "   left join #project npj on pj.name = npj.name "
                                 "   left join store st on p.storeid = st.storeid "
                                 "   left join #store nst on st.name = nst.name "
                                 "   left join crm_linkman lm on p.linkmanid = lm.id "
                                 "  where p.billdate >= '2024-06-01' and p.billdate < '2024-07-01'  order by p.deputesaleid "),
                  // The branches of the source's stores, read once for the bill's store.
                  QStringLiteral("select w.storeid, s.name, ns.shopid, s.code, s.shopid from store w"
                                 " inner join shop s on s.shopid = w.shopid left join #shop ns on s.name = ns.name"),
                  QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
                                 " g.unit as goods_unit, "
                                 " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,ng.skuid  "
                                 " from deputesaledetail o left join ") +
                      QString::fromUtf8(kGoodsJoins) + QStringLiteral(" where o.deputesaleid in (7) order by o.deputesaleid, itemno")})));
    // A condition of 1=2 never holds, so these selects return the columns of a target table and no
    // rows. One is expected for each table the kind fills, header before lines.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from s_deputesale where 1=2 "),
                           QStringLiteral("select * from s_deputesaledetail where 1=2 ")})));
}

// Settlements are written as sales bills, to s_sale and its line table, and get an instalment row
// in s_salechild too. That is why the codes of other sales kinds are read here.
TEST_F(StatementTextsTest, ConsignmentSettlements) {
    Source(QStringLiteral("insert into deputesettlement (deputesettlementid, code, billdate, clientid, opid, shopid, "
                          "totalamt, settlementtype) values (7, 'S1', '2024-06-15', 1, 1, 1, 500, 0)"));
    import::bills::sales::ImportConsignmentSettlements(base, kFirstDay, kLastDay);

    // The four code lists have no date bound, so a code shared with a bill outside the period is
    // noticed as well. They are read after the headers and before the lines. Compared with
    // consignments, the header select adds the bank account and drops project and linkman, and the
    // line select adds costtype and the code of the bill referred to.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                                 " c.code as client_code, c.shortname as client_shortname, "
                                 " s.name as shopname,w.name as store_name, b.name as account_name,"
                                 " ne.empid as nempid , nc.traderid as ntraderid , ns.shopid as nshopid,"
                                 "nop.opid as nopid,"
                                 " ndep.departmentid as ndepartmentid,nw.storeid as nstoreid,"
                                 "nb.accountid as naccountid "
                                 "  from deputesettlement m "
                                 "   left join employ e on m.empid=e.empid "
                                 "   left join #employ ne  on e.name = ne.name "
                                 "   left join client c on m.clientid=c.clientid "
                                 "   left join #trader nc on c.shortname = nc.name "
                                 "   left join shop s on m.shopid=s.shopid "
                                 "   left join #shop ns on s.name = ns.name "
                                 "   left join operator op on m.opid = op.opid "
                                 "   left join #operator nop on op.opname = nop.opname "
                                 "   left join department dep on m.departmentid = dep.id "
                                 "   left join #department ndep on dep.name = ndep.name "
                                 "   left join store w on m.storeid = w.storeid"
                                 "   left join #store nw on w.name = nw.name "
                                 "   left join bank b on m.bankid = b.bankid "
                                 "   left join #account nb on b.name = nb.name "
                                 "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'  "
                                 "order by m.deputesettlementid "),
                  // The kinds writing s_sale read their codes once, to tell a code they share.
                  QStringLiteral("select distinct code from invoice where code is not null"), QStringLiteral("select distinct code from csale where code is not null"), QStringLiteral("select distinct code from sreturn where code is not null"), QStringLiteral("select distinct code from deputesettlement where code is not null"),
                  QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
                                 " g.unit as goods_unit, "
                                 " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,"
                                 " dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,"
                                 "ng.costtype,ng.skuid  "
                                 " from deputesettlementdetail o left join ") +
                      QString::fromUtf8(kGoodsJoins) + QStringLiteral(" where o.deputesettlementid in (7) order by o.deputesettlementid, itemno")})));
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from s_sale where 1=2 "),
                           QStringLiteral("select * from s_saledetail where 1=2 ")})));
    // The new bill is 702 because the set-up already holds sales 700 and 701. Its one instalment
    // falls due on the bill date over the whole totalamt, and the 500 is sent with two decimals.
    EXPECT_EQ(OneBlank(target_.commands.filter(QStringLiteral("s_salechild"))),
              OneBlank(QStringList{QStringLiteral(
                  "insert into s_salechild(billid,itemno,paydate,amount,lcamount)  values(702,1,'2024-06-15', 500.00,500.00)")}));
}

// The three charge kinds read the same source table and are told apart by ispc: 0 for receipts, 1
// for advances, 2 for offsets.
TEST_F(StatementTextsTest, ReceivableReceipts) {
    Source(QStringLiteral("insert into charge (chargeid, code, billdate, clientid, opid, shopid, bankid, paytypeid, "
                          "ispc, amount) values (7, 'R1', '2024-06-15', 1, 1, 1, 1, 1, 0, 5)"));
    import::bills::payments::ImportReceivableReceipts(base, kFirstDay, kLastDay);

    // The first select looks for charges of the period whose ispc is NULL or outside 0 to 2, which
    // none of the three kinds would pick up. It goes out before the kind's own header select and
    // is the same text in all three tests.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{QStringLiteral("select m.chargeid, m.code, m.ispc from charge m where (m.ispc is null or m.ispc not in (0, 1, 2)) and m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' order by m.chargeid"), QString::fromUtf8(kReceiptColumns) +
                               QStringLiteral(" ndep.departmentid as ndepartmentid,nb.accountid as naccountid,"
                                              "b.name as account_name,pt.name as paytype_name,  "
                                              " npt.paymethodid as npaymethodid,b.bankname,b.bankcode "
                                              "  from charge m ") +
                               ReceiptJoins("   left join client c on m.clientid = c.clientid ") +
                               QStringLiteral("   left join bank b on m.bankid = b.bankid "
                                              "   left join #account nb  on b.name = nb.name "
                                              "   left join paytype pt on m.paytypeid = pt.paytypeid "
                                              "    left join #paymethod npt on pt.name = npt.name "
                                              "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' "
                                              " and m.ispc = 0  order by m.chargeid "),
                           // Receipts and advances share a_charge: their codes are read once.
                           QStringLiteral("select distinct code from charge where ispc = 0 and code is not null"), QStringLiteral("select distinct code from charge where ispc = 1 and code is not null"),
                           QString::fromUtf8(kReceiptLines)})));
    // Three target tables are described: the receipt, its settled bills and its money row.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from a_charge where 1=2 "),
                           QStringLiteral("select * from a_chargedetail where 1=2 "),
                           QStringLiteral("select * from a_chargechild where 1=2 ")})));
}

// An advance settles no bill, so neither the source's chargedetail nor the target's a_chargedetail
// appears in what it sends.
TEST_F(StatementTextsTest, AdvanceReceipts) {
    Source(QStringLiteral("insert into charge (chargeid, code, billdate, clientid, opid, shopid, bankid, paytypeid, "
                          "ispc, amount) values (7, 'A1', '2024-06-15', 1, 1, 1, 1, 1, 1, 5)"));
    import::bills::payments::ImportAdvanceReceipts(base, kFirstDay, kLastDay);

    // The column order after nopid is not that of receipts: here npaymethodid comes before
    // paytype_name. The two selects therefore cannot be built from one shared text. After the code
    // lists nothing more is read.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank(QStringList{QStringLiteral("select m.chargeid, m.code, m.ispc from charge m where (m.ispc is null or m.ispc not in (0, 1, 2)) and m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' order by m.chargeid"), QString::fromUtf8(kReceiptColumns) +
                          QStringLiteral(" ndep.departmentid as ndepartmentid,nb.accountid as naccountid ,"
                                         "b.name as account_name, "
                                         " npt.paymethodid as npaymethodid,pt.name as paytype_name,b.bankname,"
                                         "b.bankcode "
                                         "  from charge m ") +
                          ReceiptJoins("   left join client c on m.clientid=c.clientid ") +
                          QStringLiteral("   left join bank b on m.bankid = b.bankid "
                                         "   left join #account nb  on b.name = nb.name "
                                         "   left join paytype pt on m.paytypeid = pt.paytypeid "
                                         "   left join #paymethod npt on pt.name = npt.name "
                                         "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' "
                                         " and m.ispc = 1  order by m.chargeid "),
                          QStringLiteral("select distinct code from charge where ispc = 0 and code is not null"), QStringLiteral("select distinct code from charge where ispc = 1 and code is not null")}));
    // Without the detail table, the header and the money row are all an advance writes.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from a_charge where 1=2 "),
                           QStringLiteral("select * from a_chargechild where 1=2 ")})));
}

TEST_F(StatementTextsTest, AdvanceOffsets) {
    // No bankid or paytypeid is given: an offset moves no money, and its header select does not
    // join the payment methods at all. The bank is still joined, as a left join, so its missing id
    // does not lose the bill.
    Source(QStringLiteral("insert into charge (chargeid, code, billdate, clientid, opid, shopid, ispc, amount) "
                          "values (7, 'O1', '2024-06-15', 1, 1, 1, 2, 5)"));
    import::bills::payments::ImportAdvanceOffsets(base, kFirstDay, kLastDay);

    // The code lists come from two source tables, pay with ispp 2 and charge with ispc 2, because
    // an offset's code has to be told apart from those of the payment side. The line select is the
    // one receipts use.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{QStringLiteral("select m.chargeid, m.code, m.ispc from charge m where (m.ispc is null or m.ispc not in (0, 1, 2)) and m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' order by m.chargeid"), QString::fromUtf8(kReceiptColumns) +
                               QStringLiteral("  ndep.departmentid as ndepartmentid,nb.accountid as naccountid  "
                                              "  from charge m ") +
                               ReceiptJoins("   left join client c on m.clientid=c.clientid ") +
                               QStringLiteral("   left join bank b on m.bankid = b.bankid "
                                              "   left join #account nb  on b.name = nb.name "
                                              "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' "
                                              " and m.ispc = 2  order by m.chargeid "),
                           // Both offsets write a_counteract: their codes are read once.
                           QStringLiteral("select distinct code from pay where ispp = 2 and code is not null"), QStringLiteral("select distinct code from charge where ispc = 2 and code is not null"),
                           QString::fromUtf8(kReceiptLines)})));
    // Offsets go to tables of their own, a_counteract and its detail, with no child table for
    // money.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from a_counteract where 1=2 "),
                           QStringLiteral("select * from a_counteractdetail where 1=2 ")})));
}

}  // namespace
}  // namespace billtest
