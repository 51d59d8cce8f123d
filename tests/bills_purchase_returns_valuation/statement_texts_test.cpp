// The statements the purchase returns and valuation receipts send (runs of whitespace made one
// blank, as the servers read them).

#include "bills/bills_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace billtest {
namespace {

using testsupport::OneBlank;

// Runs the imports on recorded connections: source_ and target_ keep the text of what was sent,
// and the tests compare that text instead of the rows written.
class StatementTextsTest : public testsupport::RecordingTest<BillsTest> {
protected:
    // The tests below go straight from seeding to the import, so the mapping step that other bill
    // tests call themselves has to come from here.
    void Prepare() override { Map(); }
};

// Each partner is joined twice: the source table by id, then a # table by name, which supplies the
// target's key. Left joins keep a bill whose partner has no match; its n... column comes back NULL
// while the source name stays available for the refusal message. Both kinds must send exactly
// these joins, so a change here affects both tests.
const char* const kPartnerJoins =
    "   left join employ e on m.exemanid=e.empid "
    "   left join #employ ne on e.name = ne.name "
    "   left join client v on m.clientid=v.clientid "
    "   left join #trader nv on v.shortname = nv.name "
    "   left join shop s on m.shopid=s.shopid "
    "   left join #shop ns on s.name = ns.name "
    "   left join operator op on m.opid = op.opid "
    "   left join #operator nop on op.opname = nop.opname "
    "   left join department dep on m.departmentid = dep.id "
    "   left join #department ndep on dep.name = ndep.name "
    "   left join j_project pj on m.projectid = pj.projectid"
    "   left join #project npj on pj.name = npj.name "
    "   left join store w on m.storeid = w.storeid"
    "   left join #store nw on w.name = nw.name ";

// Begins in the middle of a join: the text before it must end in "left join". Goods match on name
// and specs, with NULL specs equal to ''. A unit matches only within the matched goods and only
// with unittype 0, so a unit of the same name but another type yields a NULL nunitid.
const char* const kLineJoins =
    "   dbo.goods g on o.goodsid = g.goodsid left outer join  "
    "      dbo.goodsunit u on o.unitid = u.unitid "
    "  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') "
    "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 ";

// One return with one line is enough to bring out each statement: header query, code reads, line
// query, the two empty selects on the target and the due-date insert.
TEST_F(StatementTextsTest, PurchaseReturns) {
    // backmoney is not set, so the return counts as not refunded and its total of 12.5 has to
    // produce a due-date row. A total of a cent or less would send no such insert.
    Source(QStringLiteral("insert into preturn (preturnid, code, billdate, clientid, opid, shopid, totalamt) values "
                          "(7, 'A''1', '2024-06-10', 1, 1, 1, 12.5);"
                          "insert into prdetail (preturnid, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) values "
                          "(7, 1, 1, 1, 1, 1, 0, 0, 0, 0)"));
    import::bills::purchase::ImportPurchaseReturns(base, kFirstDay, kLastDay);

    // The whole list is compared, so an added, missing or reordered statement fails the test. The
    // period is half open: the upper bound is the day after the last day, which keeps bills
    // stamped with a time on June 30 inside. Lines are fetched by a list of bill keys, here just
    // (7), and sorted by bill and then item.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                                 " v.code as vendor_code, v.shortname as vendor_shortname, "
                                 " s.name as shopname,w.name as store_name, b.name as account_name,"
                                 "lm.name as linkman_name,"
                                 " ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,"
                                 "nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
                                 "nw.storeid as nstoreid,nb.accountid as naccountid "
                                 "  from preturn m ") +
                      QString::fromUtf8(kPartnerJoins) +
                      QStringLiteral("   left join bank b on m.bankid = b.bankid "
                                     "   left join #account nb on b.name = nb.name "
                                     "   left join crm_linkman lm on m.linkmanid = lm.id "
                                     "  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'  order by m.preturnid "),
                  // Receipts, cash purchases and returns share p_purchase: their codes are read
                  // once to tell a code shared in the source from one the target holds.
                  QStringLiteral("select distinct code from recieved where code is not null"),
                  QStringLiteral("select distinct code from crecieved where code is not null"),
                  QStringLiteral("select distinct code from preturn where code is not null"),
                  QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
                                 " g.unit as goods_unit, "
                                 " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,"
                                 " dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,"
                                 "ng.costtype,ng.skuid  "
                                 " from dbo.prdetail o left join ") +
                      QString::fromUtf8(kLineJoins) + QStringLiteral(" where o.preturnid in (7) order by o.preturnid, itemno")})));
    // The condition 1=2 matches no row, so these queries return only the column layout of the
    // tables, header table first.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from p_purchase where 1=2 "),
                           QStringLiteral("select * from p_purchasedetail where 1=2 ")})));
    // The total 12.5 changes sign and is written with two decimals, -12.50, for both amounts. The
    // bill key is 1 because this test puts no purchase bill into the target beforehand; paydate is
    // the bill's own date.
    EXPECT_EQ(OneBlank(target_.commands.filter(QStringLiteral("p_purchasechild"))),
              OneBlank(QStringList{QStringLiteral("insert into p_purchasechild(billid,itemno,paydate,amount,lcamount)  "
                                         "values(1,1,'2024-06-10', -12.50,-12.50)")}));
}

// The receipt has a header and no lines. The line query is expected all the same, because it is
// built from the bill keys before it is known whether lines exist.
TEST_F(StatementTextsTest, ValuationReceipts) {
    Source(QStringLiteral("insert into valuedrcvd (billid, code, billdate, clientid, opid, shopid) values "
                          "(7, 'V1', '2024-06-10', 1, 1, 1)"));
    import::bills::purchase::ImportValuationReceipts(base, kFirstDay, kLastDay);

    // Compared with the returns, the header query has no bank, account or linkman join, and no
    // code reads stand between the header and line queries. The line query also lists its columns
    // in another order, with ng.skuid before the reference code and no costtype, so the two texts
    // can't be merged into one constant.
    EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)),
              OneBlank((QStringList{
                  QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                                 " v.code as vendor_code, v.shortname as vendor_shortname, "
                                 " s.name as shopname,w.name as store_name,"
                                 " ne.empid as nempid , nv.traderid as ntraderid , ns.shopid as nshopid,"
                                 "nop.opid as nopid,"
                                 " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
                                 "nw.storeid as nstoreid "
                                 "  from valuedrcvd m ") +
                      QString::fromUtf8(kPartnerJoins) +
                      QStringLiteral("  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'  order by m.billid "),
                  QStringLiteral(" select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
                                 " g.unit as goods_unit, "
                                 " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,ng.skuid,"
                                 " dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode  "
                                 " from dbo.valuedrcvddetail o left join ") +
                      QString::fromUtf8(kLineJoins) + QStringLiteral(" where o.billid in (7) order by o.billid, itemno")})));
    // The same two layout queries as for returns, but on the tables of this kind.
    EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("select * from"))),
              OneBlank((QStringList{QStringLiteral("select * from p_value where 1=2 "),
                           QStringLiteral("select * from p_valuedetail where 1=2 ")})));
    // A valuation receipt owes no due-date row, the insert that the returns test finds among the
    // commands. No command text may therefore contain "insert"; on failure all commands are
    // printed.
    EXPECT_TRUE(target_.commands.filter(QStringLiteral("insert")).isEmpty()) << target_.commands.join('\n').toStdString();
}

}  // namespace
}  // namespace billtest
