// The statements the distributions, other incomes, expenses and bank transfers send (runs of
// whitespace made one blank, as the servers read them).

#include "cash_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace cashtest {
namespace {

using testsupport::OneBlank;

// The three tests pin the SQL an import sends, not the rows it writes. Each seeds one source bill
// with id 7, runs one import over the period, then compares two recordings: the statements sent to
// the source, and the empty selects sent to the target. Both sides of a comparison go through
// OneBlank, so indentation in the expected text is free, but every word, alias and join order
// counts. A change to an import's SQL has to be repeated here.
class CashStatementTextsTest : public testsupport::RecordingTest<CashBillsTest> {
protected:
    // The tests below never call Map() themselves; they rely on this hook for it.
    void Prepare() override { Map(); }
};

// The range is half open: a bill dated 2024-06-30 18:00 still passes, while one at midnight on
// 2024-07-01 does not. An upper bound written as <= '2024-06-30' would lose the bills of the last
// day that carry a time.
const char* const kPeriod = "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' ";

// The joins go in pairs: the bill's id finds the row in the source's own table, then that row's
// name finds the counterpart in the # table, since ids differ between the two sides. All are left
// joins, so a bill whose shop or project has no counterpart still comes back, with NULL in the
// n... column. Distributions, incomes and expenses share this run; bank transfers join neither
// department nor project and spell out their own.
const char* const kShopToProjectJoins =
    "   left join shop s on m.shopid=s.shopid "
    "   left join #shop ns on s.name = ns.name "
    "   left join operator op on m.opid = op.opid "
    "   left join #operator nop on op.opname = nop.opname "
    "   left join department dep on m.departmentid = dep.id "
    "   left join #department ndep on dep.name = ndep.name "
    "   left join j_project pj on m.projectid = pj.projectid"
    "   left join #project npj on pj.name = npj.name ";

TEST_F(CashStatementTextsTest, Distributions) {
    // The doubled quote is SQL escaping, so the stored code is A'1. The id 7 is what returns in
    // the detail statement's "in (7)"; the code appears in no expected statement.
    Source(QStringLiteral("insert into deliver (deliverid, code, billdate, opid, shopid) values "
                          "(7, 'A''1', '2024-06-10', 1, 1)"));
    import::bills::cash::ImportDistributions(base, kFirstDay, kLastDay);

    // Exactly two statements are expected, header first, because the ids the header returns fill
    // the list of the second. Goods are matched on name and specs together, and isnull on both
    // sides lets goods without specs match, as NULL = NULL is not true in SQL. The unit is sought
    // under ng.goodsid, so a line whose goods have no counterpart gets no unit either.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                                 " s.name as shopname, "
                                 " ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
                                 " nw1.storeid as noutstoreid,w1.name as outstore_name, nw1.shopid as ninshopid, "
                                 " nsw1.shopid as noutstore_shopid, "
                                 " nw2.storeid as ninstoreid,w2.name as instore_name,nw2.shopid as noutshopid, "
                                 " nsw2.shopid as ninstore_shopid "
                                 "  from deliver m "
                                 "   left join employ e on m.exemanid=e.empid "
                                 "   left join #employ ne  on e.name = ne.name ") +
                      QString::fromUtf8(kShopToProjectJoins) +
                      QStringLiteral(
                                 "   left join store w1 on m.outstoreid = w1.storeid"
                                 "   left join #store nw1 on w1.name = nw1.name "
                                 "   left join shop sw1 on w1.shopid = sw1.shopid "
                                 "   left join #shop nsw1 on sw1.name = nsw1.name "
                                 "   left join store w2 on m.instoreid = w2.storeid"
                                 "   left join #store nw2 on w2.name = nw2.name "
                                 "   left join shop sw2 on w2.shopid = sw2.shopid "
                                 "   left join #shop nsw2 on sw2.name = nsw2.name ") +
                      QString::fromUtf8(kPeriod) + QStringLiteral(" order by m.deliverid "),
                  QStringLiteral(
                      " select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
                      " g.unit as goods_unit, "
                      " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,"
                      " dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid   "
                      " from deliverdetail o left join "
                      "   dbo.goods g on o.goodsid = g.goodsid left outer join  "
                      "      dbo.goodsunit u on o.unitid = u.unitid "
                      "  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') "
                      "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and "
                      "nu.unittype = 0 "
                      " where o.deliverid in (7) order by o.deliverid, itemno")})));
    // The condition 1=2 holds for no row, so these selects return only the columns of the tables
    // about to be filled. The filter keeps statements containing "select * from" and drops
    // whatever else went to the target.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from d_distribute where 1=2 "),
                           QStringLiteral("select * from d_distributedetail where 1=2 ")})));
}

// One row of the table that drives the income and expense test. The two kinds differ in their
// tables, id columns and client join; the rest of the header statement is the same and is added by
// the test.
struct IncomeExpenseTexts {
    void (*run)(import::TMigration&, const QDate&, const QDate&);
    const char* seed;
    // A fragment, not a whole statement: it stops after the client join, because incomes find the
    // client by m.clientid and expenses by m.traderid. Everything from the #trader join on is
    // common to both.
    const char* header;
    const char* line;
    // In the order the import opens them: bill, detail, child.
    const char* targets[3];
};

// Used by incomes and expenses only, directly after the project joins and before the period.
// Distributions have no account or pay method, and transfers join the bank twice under other
// aliases.
const char* const kBankPaytypeJoins =
    "   left join bank b on m.bankid = b.bankid "
    "   left join #account nb  on b.name = nb.name "
    "   left join paytype pt on m.paytypeid = pt.paytypeid "
    "   left join #paymethod npt  on pt.name = npt.name ";

TEST_F(CashStatementTextsTest, OtherIncomesAndExpenses) {
    // Unlike the other partners, an income or expense type is matched on what
    // dbo.getietypefullname returns for it, not on its plain name. The plain name is still
    // selected, as ietype_name.
    const IncomeExpenseTexts kinds[] = {
        {&import::bills::cash::ImportOtherIncomes,
         "insert into income (incomeid, code, billdate, opid, shopid) values (7, 'A''1', '2024-06-10', 1, 1)",
         "select m.*,op.opname,e.name as exeman_name,"
         " c.code as client_code, c.shortname as client_shortname, "
         " s.name as shopname, pt.name as paytype_name, b.name as account_name,"
         " ne.empid as nempid , nc.traderid  as ntraderid, ns.shopid as nshopid,nop.opid as nopid,"
         " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nb.accountid as naccountid,"
         "    npt.paymethodid as npaymethodid "
         "  from income m "
         "   left join employ e on m.empid=e.empid "
         "   left join #employ ne  on e.name = ne.name "
         "   left join client c on m.clientid=c.clientid ",
         " select d.*,b.name as ietype_name,nb.ietypeid as nietypeid  "
         "  from incomed d left join ietype b on  d.ietypeid = b.ietypeid "
         " left join #ietype nb on dbo.getietypefullname(b.ietypeid) = nb.ietypefullname "
         " where d.incomeid in (7) order by d.incomeid, itemno",
         {"select * from b_income where 1=2 ", "select * from b_incomedetail where 1=2 ",
          "select * from b_incomechild where 1=2 "}},
        {&import::bills::cash::ImportExpenses,
         "insert into expense (expenseid, code, billdate, opid, shopid) values (7, 'A''1', '2024-06-10', 1, 1)",
         "select m.*,op.opname,e.name as exeman_name,"
         " c.code as client_code, c.shortname as client_shortname, "
         " s.name as shopname, pt.name as paytype_name,b.name as account_name, "
         " ne.empid as nempid , nc.traderid  as ntraderid, ns.shopid as nshopid,nop.opid as nopid,"
         " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nb.accountid as naccountid,"
         "    npt.paymethodid as npaymethodid "
         "  from expense m "
         "   left join employ e on m.empid=e.empid "
         "   left join #employ ne  on e.name = ne.name "
         "   left join client c on m.traderid = c.clientid ",
         " select d.*,b.name as ietype_name,nb.ietypeid as nietypeid  "
         "  from expensed d left join ietype b on  d.ietypeid = b.ietypeid "
         " left join #ietype nb on dbo.getietypefullname(b.ietypeid) = nb.ietypefullname "
         " where d.expenseid in (7) order by d.expenseid, itemno",
         {"select * from b_expense where 1=2 ", "select * from b_expensedetail where 1=2 ",
          "select * from b_expensechild where 1=2 "}},
    };
    for (const IncomeExpenseTexts& k : kinds) {
        Source(QString::fromUtf8(k.seed));
        // Both recordings are emptied after seeding and before the run, so the second pass is not
        // compared with the statements of the first still in the list. The income seeded first
        // stays in the source, which does no harm: the expense statements read other tables.
        source_ = {};
        target_ = {};
        k.run(base, kFirstDay, kLastDay);

        // The sort column is taken from the detail statement: only the income one contains
        // "incomeid". A third kind added to the table would fall into the expense branch.
        const QString order = QString::fromUtf8(k.line).contains(QStringLiteral("incomeid"))
                                  ? QStringLiteral(" order by m.incomeid ")
                                  : QStringLiteral(" order by m.expenseid ");
        // The pieces must be joined in this order, as the comparison ignores the amount of blank
        // space but not the sequence of joins.
        EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
                  OneBlank((QStringList{QString::fromUtf8(k.header) +
                                   QStringLiteral("   left join #trader nc on c.shortname = nc.name ") +
                                   QString::fromUtf8(kShopToProjectJoins) + QString::fromUtf8(kBankPaytypeJoins) +
                                   QString::fromUtf8(kPeriod) + order,
                               QString::fromUtf8(k.line)})));
        EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
                  OneBlank((QStringList{QString::fromUtf8(k.targets[0]), QString::fromUtf8(k.targets[1]),
                               QString::fromUtf8(k.targets[2])})));
    }
}

// A transfer has no lines, so a single source statement and a single target table are expected.
TEST_F(CashStatementTextsTest, BankTransfers) {
    Source(QStringLiteral("insert into movemoney (moveid, code, billdate, opid, shopid, outbankid, inbankid) values "
                          "(7, 'A''1', '2024-06-10', 1, 1, 1, 2)"));
    import::bills::cash::ImportBankTransfers(base, kFirstDay, kLastDay);

    // The aliases run opposite to the seeded ids: b1 is the bank of inbankid, here 2, and b2 the
    // bank of outbankid, here 1. The shops of both sides come from the matched accounts,
    // nb1.shopid and nb2.shopid, while ns.shopid is the shop of the bill itself. Swapping the
    // aliases would turn the transfer round.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank(QStringList{QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                                         " s.name as shopname, "
                                         " ne.empid as nempid , "
                                         " ns.shopid as nshopid,nop.opid as nopid,"
                                         " nb1.accountid as ninaccountid, nb2.accountid as noutaccountid, "
                                         " nb1.shopid as ninshopid, nb2.shopid as noutshopid "
                                         ",b2.name as outaccount_name, b1.name as inaccount_name,"
                                         " b2.name as outshopname, b1.name as inshopname "
                                         "  from movemoney m "
                                         "   left join employ e on m.empid = e.empid "
                                         "   left join #employ ne  on e.name = ne.name "
                                         "   left join shop s on m.shopid=s.shopid "
                                         "   left join #shop ns on s.name = ns.name "
                                         "   left join operator op on m.opid = op.opid "
                                         "   left join #operator nop on op.opname = nop.opname "
                                         "   left join bank b1 on m.inbankid = b1.bankid "
                                         "   left join #account nb1  on b1.name = nb1.name "
                                         "   left join bank b2 on m.outbankid = b2.bankid "
                                         "   left join #account nb2  on b2.name = nb2.name ") +
                          QString::fromUtf8(kPeriod) + QStringLiteral(" order by m.moveid ")}));
    // The list holds b_move alone, so opening any further target table this way fails the test.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank(QStringList{QStringLiteral("select * from b_move where 1=2 ")}));
}

}  // namespace
}  // namespace cashtest
