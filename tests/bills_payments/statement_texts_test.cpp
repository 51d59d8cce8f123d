// The statements the payment, prepayment, offset and expense allocation imports send (runs of
// whitespace made one blank, as the servers read them).

#include "payments_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace billtest {
namespace {

using testsupport::OneBlank;

// RecordingTest wraps the payments fixture and keeps the statements sent to each side in source_
// and target_, which the tests compare with the expected texts.
class PaymentStatementTextsTest : public testsupport::RecordingTest<PaymentsTest> {
protected:
    // Tests in this file do not call Map() themselves, unlike those that check the imported rows;
    // it is done here.
    void Prepare() override { Map(); }
    // One bill of the kind, its code holding a quote, with one line settling the receipt.
    void PayBill(int ispp) {
        // The payid is fixed at 7, which is why the expected line query reads "in (7)" and why
        // earlier rows must be deleted before the next kind is set up. Bank and pay method are
        // filled in because a prepayment without them is refused at the header. Type 7 with id 1
        // is receipt R-1, which the target holds too.
        Source(QStringLiteral("insert into pay (payid, code, billdate, ispp, clientid, shopid, opid, bankid, paytypeid, "
                              "amount, discamount, factamount) values (7, 'P''1', '2024-06-10', %1, 1, 1, 1, 1, 1, 10, "
                              "0, 10);"
                              "insert into paydetail (payid, itemno, amount, refertype, referbillid) values "
                              "(7, 1, 10, 7, 1)")
                   .arg(ispp));
    }
};

// Ends in a comma because each statement goes on with its own columns: payments add only the shop
// name here, expense allocations the account name as well.
const char* const kOpening =
    "select m.*,op.opname,e.name as exeman_name,"
    " v.code as vendor_code, v.shortname as vendor_shortname, ";
// These ids come from the # tables, reached by left joins. A partner without a counterpart
// therefore gives a NULL id and the bill still comes back, together with the source names selected
// beside it.
const char* const kMappedIds =
    " ne.empid as nempid , nv.traderid  as ntraderid, ns.shopid as nshopid,nop.opid as nopid,";
// Joins go in pairs: the source row by its id, then the mapped row by name, since ids differ
// between the two sides. Clients are the exception in what they match on, shortname against name.
// The employee joins come before this text and the pay method joins after it, so that each kind
// can supply its own.
const char* const kClientToBank =
    "   left join client v on m.clientid=v.clientid "
    "   left join #trader nv on v.shortname = nv.name "
    "   left join shop s on m.shopid=s.shopid "
    "   left join #shop ns on s.name = ns.name "
    "   left join operator op on m.opid = op.opid "
    "   left join #operator nop on op.opname = nop.opname "
    "   left join department dep on m.departmentid = dep.id "
    "   left join #department ndep on dep.name = ndep.name "
    "   left join bank b on m.bankid = b.bankid "
    "   left join #account nb  on b.name = nb.name ";
// The line's own amount is taken back out of the view's totals: for a line of 10, a totalrcvd of
// 30 reads as 20 and a shouldpayamt of 70 as 80. The join needs type and id together, because
// bills of different types can have the same id. A bill the view does not offer leaves the line in
// place with a NULL referbillcode.
const char* const kPayLines =
    " select d.*,"
    " v.billcode as referbillcode,v.billdate,v.recievedate, v.total,v.totalrcvd - d.amount as totalrcvd,"
    " v.shouldpayamt + d.amount as shouldpayamt "
    " from paydetail d "
    " left outer join v_payselectbill v on d.refertype = v.billtypeid and d.referbillid = v.billid "
    " where d.payid in (7) order by d.payid, itemno";

// Two plain char pointers cannot be joined with +, so one side has to become a QString first.
QString Text(const char* text) { return QString::fromUtf8(text); }

TEST_F(PaymentStatementTextsTest, PaymentKinds) {
    // One row per kind, holding just the parts in which the statements differ. The employJoin
    // texts differ only in their blanks, which OneBlank evens out before comparing.
    struct Case {
        int ispp;
        void (*import)(import::TMigration&, const QDate&, const QDate&);
        const char* columns;      // after the mapped partner ids
        const char* employJoin;
        const char* payMethodJoins;
        QStringList targetSelects;
    };
    // Offsets pass an empty text instead, as they read no pay method.
    const char* const payMethodJoins =
        "   left join paytype pt on m.paytypeid = pt.paytypeid "
        "    left join #paymethod npt on pt.name = npt.name ";
    // Payments and prepayments read the same header.
    const char* const payingColumns =
        " ndep.departmentid as ndepartmentid,nb.accountid as naccountid,b.name as account_name, "
        " npt.paymethodid as npaymethodid,pt.name as paytype_name , b.bankname,b.bankcode ";
    // The order matters, because code lists read for one kind are kept for the next: ispp 0 has to
    // run first for the expectations below to hold. Each "where 1=2" select returns no rows, only
    // the columns of a table to be written. Offsets have no settlement table, so they list two
    // selects where the paying kinds list three.
    const Case cases[] = {
        {0, &import::bills::payments::ImportPayablePayments, payingColumns,
         "   left join #employ  ne on e.name = ne.name ", payMethodJoins,
         {QStringLiteral("select * from a_pay where 1=2 "),
          QStringLiteral("select * from a_paydetail where 1=2 "), QStringLiteral("select * from a_paychild where 1=2 ")}},
        {1, &import::bills::payments::ImportPrepayments, payingColumns,
         "   left join #employ ne on e.name = ne.name ", payMethodJoins,
         {QStringLiteral("select * from a_pay where 1=2 "),
          QStringLiteral("select * from a_paydetail where 1=2 "), QStringLiteral("select * from a_paychild where 1=2 ")}},
        {2, &import::bills::payments::ImportPrepaymentOffsets,
         " ndep.departmentid as ndepartmentid,nb.accountid as naccountid  ",
         "   left join #employ ne  on e.name = ne.name ", "",
         {QStringLiteral("select * from a_counteract where 1=2 "),
          QStringLiteral("select * from a_counteractdetail where 1=2 ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ispp);
        Source(QStringLiteral("delete from paydetail; delete from pay"));
        PayBill(c.ispp);
        // Drops what was recorded so far; otherwise the statements of the previous kind would be
        // compared again with this one's.
        source_ = {};
        target_ = {};
        // The upper bound in the expected text is the day after the last one, exclusive, so a bill
        // with a time of day on the last day still falls inside.
        c.import(base, kFirstDay, kLastDay);

        // Payments of an ispp no kind reads are looked for first.
        QStringList expected{QStringLiteral("select m.payid, m.code, m.ispp from pay m where (m.ispp is null "
                                            "or m.ispp not in (0, 1, 2)) and m.billdate >= '2024-06-01' and "
                                            "m.billdate < '2024-07-01' order by m.payid"),
                             Text(kOpening) + " s.name as shopname, " + Text(kMappedIds) + Text(c.columns) +
                                 "  from pay m "
                                 "   left join employ e on m.exemanid=e.empid " +
                                 Text(c.employJoin) + Text(kClientToBank) + Text(c.payMethodJoins) +
                                 "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'  and m.ispp = " +
                                 QString::number(c.ispp) + "  order by m.payid "};
        // The kinds writing the same target table read their codes once for the run, to tell a
        // code they share in the source apart from one the target holds: payments and
        // prepayments share a_pay, both offsets a_counteract.
        if (c.ispp == 0)
            expected << QStringLiteral("select distinct code from pay where ispp = 0 and code is not null")
                     << QStringLiteral("select distinct code from pay where ispp = 1 and code is not null");
        // ispp 1 expects no code queries: the lists for a_pay were read while ispp 0 ran. ispp 2
        // writes to a_counteract and needs its own two, one of them from charge.
        if (c.ispp == 2)
            expected << QStringLiteral("select distinct code from pay where ispp = 2 and code is not null")
                     << QStringLiteral("select distinct code from charge where ispc = 2 and code is not null");
        // The lines are read for every kind, but receipt codes are expected only after those of
        // ispp 0. Prepayments never look their receipt up, and by the time offsets run the lists
        // are already there.
        expected << Text(kPayLines);
        // The first kind to settle a receipt reads the codes the kinds sharing its target table
        // use, once for the run.
        if (c.ispp == 0)
            expected << QStringLiteral("select distinct code from recieved where code is not null")
                     << QStringLiteral("select distinct code from crecieved where code is not null")
                     << QStringLiteral("select distinct code from preturn where code is not null");
        // Whole lists are compared, so an extra, missing or reordered statement fails as well as a
        // changed one.
        EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)), OneBlank(expected));
        EXPECT_EQ(OneBlank(TargetSelects()), OneBlank(c.targetSelects));
    }
}

// Follows one allocation whose lines refer to two bills, one in a store the target has and one in
// a store it lacks, to pin down which lookups are remembered and which are repeated.
TEST_F(PaymentStatementTextsTest, PurchaseExpenseAllocations) {
    Source(QStringLiteral("insert into purchaseapp (purchaseappid, code, billdate, clientid, shopid, opid, appamt, taxamt, "
                          "totalamt, paidamt) values (7, 'A''1', '2024-06-10', 1, 1, 1, 0, 0, 0, 0);"
                          "insert into recieved (recievedid, code, storeid) values (3, 'R''3', 1);"
                          "insert into crecieved (crecievedid, code, storeid) values (1, 'C-1', 2);"
                          "insert into purchaseappdetail (purchaseappid, itemno, goodsid, unitid, refertype, "
                          "referbillid, referitemno, unitqty, goodsamt, appamt) values (7, 1, 1, 1, 7, 3, 1, 0, 0, 0), (7, 2, 1, 1, 7, 3, 1, 0, 0, 0),"
                          "(7, 3, 1, 1, 26, 1, 1, 0, 0, 0), (7, 4, 1, 1, 26, 1, 1, 0, 0, 0)"));
    // Both referenced codes exist in the target, so the lines differ only in whether their store
    // is found there.
    Target(QStringLiteral("insert into p_purchase (billid, billcode) values (503, 'R''3'), (501, 'C-1');"
                          "insert into p_purchasedetail (billid, itemno, goodsid) values (503, 1, 70), (501, 1, 70)"));
    import::bills::payments::ImportPurchaseExpenseAllocations(base, kFirstDay, kLastDay);

    // No search for unknown kinds comes first here, as purchaseapp is read without an ispp filter.
    // The lines get the referenced code from a database function instead of the payable bill view.
    // Goods match on name and specs, with isnull on both sides because NULL never equals NULL in
    // SQL. Traced by line: 1 asks for the store of R'3, 2 asks nothing, 3 and 4 each ask for C-1
    // and then for the name rule.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{Text(kOpening) + " s.name as shopname, b.name as account_name," + Text(kMappedIds) +
                               " ndep.departmentid as ndepartmentid, nb.accountid as naccountid,  "
                               " npt.paymethodid as npaymethodid "
                               "  from purchaseapp  m "
                               "   left join employ e on m.exemanid=e.empid "
                               "   left join #employ ne  on e.name = ne.name " +
                               Text(kClientToBank) +
                               "   left join paytype pt on m.paytypeid = pt.paytypeid "
                               "   left join #paymethod npt on pt.name = npt.name "
                               "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'  order by m.purchaseappid ",
                           QStringLiteral(R"( select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs,
 g.unit as goods_unit, u.unitname as unit_name, ng.goodsid as ngoodsid,nu.unitid as nunitid,
 u.rate as unit_rate, dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.skuid
 from purchaseappdetail o
 left join dbo.goods g on o.goodsid = g.goodsid
 left outer join dbo.goodsunit u on o.unitid = u.unitid
 left join #goods ng on g.name = ng.name and isnull(ng.specs,'') = isnull(g.specs,'')
 left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0
 where o.purchaseappid in (7) order by o.purchaseappid, itemno)"),
                           // The codes the kinds sharing the receipts' target table use, once.
                           QStringLiteral("select distinct code from recieved where code is not null"),
                           QStringLiteral("select distinct code from crecieved where code is not null"),
                           QStringLiteral("select distinct code from preturn where code is not null"),
                           // The referenced code goes as N'...', its quote doubled. A store found
                           // is asked for once; one the target lacks, for every line, and the
                           // source's rule for names is asked whether the target spells it otherwise.
                           QStringLiteral("select s.name as storename, sh.name as src_shop, ns.shopid as nshopid from recieved m"
                                          " join store s on m.storeid = s.storeid left join shop sh on isnull(s.shopid, m.shopid) = sh.shopid"
                                          " left join #shop ns on sh.name = ns.name"
                                          " where m.code =N'R''3'"),
                           QStringLiteral("select s.name as storename, sh.name as src_shop, ns.shopid as nshopid from crecieved m"
                                          " join store s on m.storeid = s.storeid left join shop sh on isnull(s.shopid, m.shopid) = sh.shopid"
                                          " left join #shop ns on sh.name = ns.name"
                                          " where m.code =N'C-1'"),
                           QStringLiteral("select a.n,a.i as id, g.first_id from #name_rule a left join (select n as n, min(i) as first_id "
                                          "from #name_rule group by n) g on g.n = a.n order by a.i"),
                           QStringLiteral("select s.name as storename, sh.name as src_shop, ns.shopid as nshopid from crecieved m"
                                          " join store s on m.storeid = s.storeid left join shop sh on isnull(s.shopid, m.shopid) = sh.shopid"
                                          " left join #shop ns on sh.name = ns.name"
                                          " where m.code =N'C-1'"),
                           QStringLiteral("select a.n,a.i as id, g.first_id from #name_rule a left join (select n as n, min(i) as first_id "
                                          "from #name_rule group by n) g on g.n = a.n order by a.i")})));
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("l_store"))),
              OneBlank((QStringList{QStringLiteral("select storeid from l_store where name = '主仓'"),
                           // The target's stores, read once to take a store from the bill's branch.
                           QStringLiteral("select storeid, name, shopid from l_store"),
                           QStringLiteral("select storeid from l_store where name = '旧仓'"),
                           QStringLiteral("select name as lookup_key, storeid as lookup_result from l_store order by 2"),
                           QStringLiteral("select storeid from l_store where name = '旧仓'"),
                           QStringLiteral("select name as lookup_key, storeid as lookup_result from l_store order by 2")})));
    // The child table is opened before the detail table here, while payments open theirs the other
    // way round; the comparison depends on that order.
    EXPECT_EQ(OneBlank(TargetSelects()), OneBlank((QStringList{QStringLiteral("select * from p_ppurchaseapp where 1=2 "),
                                            QStringLiteral("select * from p_ppurchaseappchild where 1=2"),
                                            QStringLiteral("select * from p_ppurchaseappdetail where 1=2 ")})));
}

}  // namespace
}  // namespace billtest
