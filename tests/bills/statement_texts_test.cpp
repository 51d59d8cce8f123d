// The statements the purchase orders, receipts and cash purchases send, with runs of
// whitespace made one blank.

#include "bills/bills_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace billtest {
namespace {

// Runs an import against recorded connections and compares the text of what was sent, not the rows
// it produced. A changed column, join or order of statements fails here even when the resulting
// data would be the same.
class StatementTextsTest : public testsupport::RecordingTest<BillsTest> {
protected:
    // The mapping is done here for each test, so the test bodies only insert one bill and run its
    // import.
    void Prepare() override { Map(); }
    // The kind's own source statements, its target datasets and its inserts, as sent.
    void ExpectStatements(const QStringList& source, const QStringList& targetTables, const QStringList& inserts) {
        using testsupport::OneBlank;
        // The lists are compared in order, so the sequence of the reads is checked too. Line
        // breaks and indentation do not matter, but a blank present on one side and absent on the
        // other still counts: "ntraderid ," and "ntraderid," are different texts.
        EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)), OneBlank(source));
        QStringList selects;
        for (const QString& table : targetTables) selects << QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2");
        // Headers and lines are written through datasets opened with a condition that is never
        // true, which yields the columns of the table and no rows. The filter keeps just these
        // statements, and their order shows that the header table is opened before the line table.
        EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))), OneBlank(selects));
        // Rows added through the datasets do not appear as insert commands, so this list holds
        // only what is sent as SQL text. It is empty for orders and has the one payment row for
        // receipts and cash purchases.
        EXPECT_EQ(OneBlank(target_.commands.filter(QStringLiteral("insert"))), OneBlank(inserts));
    }
};

// The supplier's bills: partners from the salesman to the project, on the header alias.
QString PartnerJoins(const QString& a) {
    // The joins go in pairs: the source table is found by id, then the matching # table by name,
    // since ids differ between the two sides. A client is matched by its shortname, an operator by
    // opname. All are left joins, so a bill with an unmatched partner is still read, with NULL in
    // the n... column. The one arg call fills every %1 with the alias.
    return QString::fromUtf8(R"(
        left join employ e on %1.exemanid=e.empid
        left join #employ ne on e.name = ne.name
        left join client v on %1.clientid=v.clientid
        left join #trader nv on v.shortname = nv.name
        left join shop s on %1.shopid=s.shopid
        left join #shop ns on s.name = ns.name
        left join operator op on %1.opid = op.opid
        left join #operator nop on op.opname = nop.opname
        left join department dep on %1.departmentid = dep.id
        left join #department ndep on dep.name = ndep.name
        left join j_project pj on %1.projectid = pj.projectid
        left join #project npj on pj.name = npj.name
    )").arg(a);
}

// The goods and unit joins of a line table and the page of bills it is read for.
QString LineJoins(const QString& table, const QString& key, int id) {
    // Goods match on name and specs together, and isnull makes NULL specs equal to empty ones;
    // without it such goods would never match, as NULL equals nothing in SQL. The unit is looked
    // up under the goods already found in the target, so unmatched goods also leave the unit NULL.
    // The first arg call fills %1 and %2 in one pass, the second puts the bill id into %3.
    return QString::fromUtf8(R"(
        from dbo.%1 o
        left join dbo.goods g on o.goodsid = g.goodsid
        left outer join dbo.goodsunit u on o.unitid = u.unitid
        left join #goods ng on g.name = ng.name and isnull(ng.specs,'') = isnull(g.specs,'')
        left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0
        where o.%2 in (%3) order by o.%2, itemno
    )").arg(table, key).arg(id);
}

// The upper bound is the first day after the period and is excluded, so a bill from any hour of 30
// June is taken and one from midnight on 1 July is not. The text is tied to the alias m; the
// orders use p and spell out their own range.
const char* const kPeriod = "where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'";

// Receipts, cash purchases and returns all write p_purchase: each kind's codes are read once to
// tell a code they share apart from one the target holds.
const QStringList kPurchaseCodeReads{QStringLiteral("select distinct code from recieved where code is not null"),
                                     QStringLiteral("select distinct code from crecieved where code is not null"),
                                     QStringLiteral("select distinct code from preturn where code is not null")};

// Orders are the one kind here with checks ahead of the main read, and they send neither the reads
// of used codes nor a payment insert.
TEST_F(StatementTextsTest, PurchaseOrders) {
    // One order with one line is enough to trigger every read. Its orderid 4 comes back as the id
    // list in the line statement.
    Source(QStringLiteral("insert into porder (orderid, code, billdate, clientid, shopid, opid, amount) values "
                          "(4, 'O1', '2024-06-10', 1, 1, 1, 3);"
                          "insert into orderdetail (orderid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
                          "(4, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    import::bills::purchase::ImportPurchaseOrders(base, kFirstDay, kLastDay);
    // The first two statements look for orders whose dsorder is neither F nor T, and for those
    // with T but no billstatus. The third reads the orders to carry: dsorder NULL or F, or T with
    // billstatus 1. The NULL test has to be written out, because a comparison with NULL is not
    // true and would drop those orders. The line read comes last, as it needs the ids found by the
    // third.
    ExpectStatements(
        {QStringLiteral("select p.orderid, p.code, p.dsorder from porder p where (p.dsorder is not null and "
                        "p.dsorder not in ('F', 'T')) and p.billdate >= '2024-06-01' and p.billdate < '2024-07-01' "
                        "order by p.orderid"),
         // A drop-shipped order without its status is named, not left out silently.
         QStringLiteral("select p.orderid, p.code, p.billstatus from porder p where (p.dsorder = 'T' and "
                        "p.billstatus is null) and p.billdate >= '2024-06-01' and p.billdate < '2024-07-01' "
                        "order by p.orderid"),
         QString::fromUtf8(R"(
             select p.*,op.opname,e.name as exeman_name, v.code as vendor_code, v.shortname as vendor_shortname,
               s.name as shopname,lm.name as linkman_name,
               ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid,
               npj.projectid as nprojectid, ndep.departmentid as ndepartmentid
             from porder p)") +
             PartnerJoins(QStringLiteral("p")) + QString::fromUtf8(R"(
               left join crm_linkman lm on p.linkmanid = lm.id
             where ((p.dsorder is null or p.dsorder = 'F') or ( p.dsorder='T' and p.billstatus = 1))
               and p.billdate >= '2024-06-01' and p.billdate < '2024-07-01' order by p.orderid)"),
         QString::fromUtf8(R"(
             select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, g.unit as goods_unit,
               u.unitname as unit_name, ng.goodsid as ngoodsid,nu.unitid as nunitid,ng.skuid)") +
             LineJoins(QStringLiteral("orderdetail"), QStringLiteral("orderid"), 4)},
        {QStringLiteral("p_order"), QStringLiteral("p_orderdetail")}, {});
}

// Compared with orders, a receipt adds the store joins, the three reads of used codes, the code of
// the referred bill on each line, and a payment insert.
TEST_F(StatementTextsTest, PurchaseReceipts) {
    // termdays is 0, so the expected paydate is the bill date and the insert can be checked
    // without any date arithmetic.
    Source(QStringLiteral("insert into recieved (recievedid, code, billdate, clientid, shopid, opid, termdays, totalamt) "
                          "values (5, 'R1', '2024-06-10', 1, 1, 1, 0, 12.5);"
                          "insert into rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
                          "(5, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    import::bills::purchase::ImportPurchaseReceipts(base, kFirstDay, kLastDay);
    // The codes are read after the headers and before the lines. The referred bill's code is
    // fetched with each line by a function of the source database, because the source id means
    // nothing in the target. The insert has billid 1, the new number in the target, not the 5 of
    // the source. The total 12.5 goes into both amount columns.
    ExpectStatements(
        {QString::fromUtf8(R"(
             select m.*,op.opname,e.name as exeman_name, v.code as vendor_code, v.shortname as vendor_shortname,
               s.name as shopname,w.name as store_name, lm.name as linkman_name,
               ne.empid as nempid , nv.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,
               npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid
             from recieved m)") +
             PartnerJoins(QStringLiteral("m")) + QString::fromUtf8(R"(
               left join store w on m.storeid = w.storeid
               left join #store nw on w.name = nw.name
               left join crm_linkman lm on m.linkmanid = lm.id )") +
             QString::fromUtf8(kPeriod) + QStringLiteral(" order by m.recievedid"),
         kPurchaseCodeReads[0], kPurchaseCodeReads[1], kPurchaseCodeReads[2],
         QString::fromUtf8(R"(
             select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, g.unit as goods_unit,
               u.unitname as unit_name, ng.goodsid as ngoodsid,nu.unitid as nunitid,
               dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.skuid)") +
             LineJoins(QStringLiteral("rcvddetail"), QStringLiteral("recievedid"), 5)},
        {QStringLiteral("p_purchase"), QStringLiteral("p_purchasedetail")},
        {QStringLiteral("insert into p_purchasechild(billid,itemno,paydate,amount,lcamount) "
                        "values(1,1,'2024-06-10', 12.5,12.5)")});
}

// Differs from the receipts in the source tables and in the bank, which is found by id and then
// matched to #account by name, giving naccountid.
TEST_F(StatementTextsTest, CashPurchases) {
    // No bankid or storeid is given. Those tables are left joined, so the bill is still read and
    // its line and payment statements are sent.
    Source(QStringLiteral("insert into crecieved (crecievedid, code, billdate, clientid, shopid, opid, totalamt) "
                          "values (6, 'C1', '2024-06-10', 1, 1, 1, 12.5);"
                          "insert into crcvddetail (crecievedid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
                          "(6, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    import::bills::purchase::ImportCashPurchases(base, kFirstDay, kLastDay);
    // The target tables and the payment insert are the same as for a receipt, as both kinds share
    // p_purchase. The three code reads are the same too, including the one for returns, so a
    // change to them affects both tests.
    ExpectStatements(
        {QString::fromUtf8(R"(
             select m.*,op.opname,e.name as exeman_name, v.code as vendor_code, v.shortname as vendor_shortname,
               s.name as shopname,w.name as store_name, b.name as account_name,lm.name as linkman_name,
               ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,nop.opid as nopid,
               npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nw.storeid as nstoreid,nb.accountid as naccountid
             from crecieved m)") +
             PartnerJoins(QStringLiteral("m")) + QString::fromUtf8(R"(
               left join store w on m.storeid = w.storeid
               left join #store nw on w.name = nw.name
               left join bank b on m.bankid = b.bankid
               left join #account nb on b.name = nb.name
               left join crm_linkman lm on m.linkmanid = lm.id )") +
             QString::fromUtf8(kPeriod) + QStringLiteral(" order by m.crecievedid"),
         kPurchaseCodeReads[0], kPurchaseCodeReads[1], kPurchaseCodeReads[2],
         QString::fromUtf8(R"(
             select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, g.unit as goods_unit,
               u.unitname as unit_name, ng.goodsid as ngoodsid,nu.unitid as nunitid,
               dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.skuid)") +
             LineJoins(QStringLiteral("crcvddetail"), QStringLiteral("crecievedid"), 6)},
        {QStringLiteral("p_purchase"), QStringLiteral("p_purchasedetail")},
        {QStringLiteral("insert into p_purchasechild(billid,itemno,paydate,amount,lcamount) "
                        "values(1,1,'2024-06-10', 12.5,12.5)")});
}

}  // namespace
}  // namespace billtest
