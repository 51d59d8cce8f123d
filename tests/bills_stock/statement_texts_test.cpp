// The statements the warehouse bills send (runs of whitespace made one blank, as the servers
// read them).
#include <functional>

#include "stock_env.h"
#include "support/recording_fixture.h"
#include "support/sql_text.h"

namespace stocktest {
namespace {

using testsupport::OneBlank;

// Adds recording to the warehouse fixture: the statements sent to the two databases are collected
// in source_ and target_, and the test compares their text.
class StockStatementTextsTest : public testsupport::RecordingTest<StockBillsTest> {
protected:
    // The mapping is done here, so the test body can seed its bills and run the imports straight
    // away.
    void Prepare() override { Map(); }
};

// Partners are matched by name, through the source's own row to the # table with the target's ids.
// Left joins keep a bill whose partner has no match, so that the import can name it in the log.
// The text starts with a use of e, so the join of employ must stand before it.
const char* const kPartnerJoins =
    "   left join #employ ne  on e.name = ne.name "
    "   left join shop s on m.shopid=s.shopid "
    "   left join #shop ns on s.name = ns.name "
    "   left join operator op on m.opid = op.opid "
    "   left join #operator nop on op.opname = nop.opname "
    "   left join department dep on m.departmentid = dep.id "
    "   left join #department ndep on dep.name = ndep.name "
    "   left join j_project pj on m.projectid = pj.projectid"
    "   left join #project npj on pj.name = npj.name ";

// m.* brings the source ids, and the columns starting with n bring the target's. A source id with
// a NULL beside it is a partner the target lacks, while NULL in both is one the bill left empty.
const char* const kOneStoreColumns =
    "select m.*,op.opname,e.name as exeman_name,"
    " s.name as shopname,w.name as store_name, "
    " ne.empid as nempid , ns.shopid as nshopid,nop.opid as nopid,"
    " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
    " nw.storeid as nstoreid ";

// costtype and skuid come from the target's goods, not the source's. The import needs the first to
// refuse individually costed goods and the second for the line it writes.
const char* const kLineColumns =
    " select o.* ,g.code as goods_code, g.name as goods_name, g.specs as goods_specs, "
    " g.unit as goods_unit, "
    " u.unitname as unit_name,  ng.goodsid as ngoodsid,nu.unitid as nunitid,"
    " dbo.getreferbillcode(o.refertype,o.referbillid) as referbillcode,ng.costtype,ng.skuid   ";

// Goods match on name and specs together, with NULL and empty specs counted as equal. Units match
// by name within the matched goods, and just those of type 0, so a unit the target holds under
// another type is not found. The text begins after the words "left join", which LineQuery
// supplies.
const char* const kLineJoins =
    "   dbo.goods g on o.goodsid = g.goodsid left outer join  "
    "      dbo.goodsunit u on o.unitid = u.unitid "
    "  left join #goods ng on g.name  = ng.name and isnull(ng.specs,'') = isnull(g.specs,'') "
    "  left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 ";

QString U(const char* s) { return QString::fromUtf8(s); }
// The upper bound is the day after the last one, with a plain less-than, so 2024-06-30 18:00 is in
// and 2024-07-01 00:00 is out. A comparison with the last day itself would lose bills that carry a
// time. Sorting by the bill's key fixes the order of keys and log lines.
QString Period(const char* key) {
    return QStringLiteral("  where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01'  order by m.") + U(key) +
           QStringLiteral(" ");
}
// Builds the header query shared by the kinds with a single store. The employee and store columns
// differ by kind: requisitions use drawmanid and outsid, material returns backmanid and insid. The
// employee join goes first because kPartnerJoins refers to it.
QString OneStoreHeader(const char* table, const char* employee, const char* store, const char* key) {
    return U(kOneStoreColumns) + QStringLiteral("  from ") + U(table) + QStringLiteral(" m ") +
           QStringLiteral("   left join employ e on m.") + U(employee) + QStringLiteral("=e.empid ") + U(kPartnerJoins) +
           QStringLiteral("   left join store w on m.") + U(store) + QStringLiteral(" = w.storeid") +
           QStringLiteral("   left join #store nw on w.name = nw.name ") + Period(key);
}
// The 7 is the id that every seed below gives its bill. Lines come sorted by bill and then itemno,
// which decides the line at which a bill is refused.
QString LineQuery(const char* table, const char* key) {
    return U(kLineColumns) + QStringLiteral(" from ") + U(table) + QStringLiteral(" o left join ") + U(kLineJoins) +
           QStringLiteral(" where o.") + U(key) + QStringLiteral(" in (7) order by o.") + U(key) + QStringLiteral(", itemno");
}

// Runs the four kinds one after another on the same migration object and compares what each sends.
// A change to a statement's wording fails here even if the rows it returns stay the same.
TEST_F(StockStatementTextsTest, EachKindSendsItsHeaderLineAndTargetStatements) {
    struct Case {
        const char* name;
        std::function<void(import::TMigration&)> run;
        const char* seed;   // one bill of source id 7 and code A'1, one line
        // Full text expected for the header query; blanks may differ, since both sides go through
        // OneBlank.
        QString header;
        QString lines;
        const char* targetHeader;
        const char* targetLines;
        // Kinds sharing a target table read each one's codes once, after the headers.
        QStringList codeReads = {};
    };
    // Requisitions and material returns both write i_draw.
    const QStringList drawCodes{QStringLiteral("select distinct code from drawitem where code is not null"),
                                QStringLiteral("select distinct code from backdraw where code is not null")};
    // The order matters. Material returns expect no code reads because requisitions, which share
    // i_draw, ran before them. Product receipts must stay last, because the check after the loop
    // looks at the statements of the last run. The quote in the code A'1 appears in none of the
    // expected statements: codes are read as whole lists and not put into the text.
    const Case cases[] = {
        {"transfers", [](import::TMigration& b) { import::bills::stock::ImportTransfers(b, kFirstDay, kLastDay); },
         "insert into allot (allotid, code, billdate, shopid, opid) values (7, 'A''1', '2024-06-10', 1, 1);"
         "insert into dallot (allotid, itemno, goodsid, unitid, unitqty) values (7, 1, 1, 1, 0)",
         QStringLiteral("select m.*,op.opname,e.name as exeman_name,"
                        " s.name as shopname,w1.name as instore_name,w2.name as outstore_name, "
                        " ne.empid as nempid ,ns.shopid as nshopid,nop.opid as nopid,"
                        " npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,"
                        " nw1.storeid as ninstoreid,nw1.shopid as ninshopid, nsw1.shopid as ninstore_shopid, "
                        " nw2.storeid as noutstoreid,"
                        "nw2.shopid as noutshopid  "
                        "  from allot m "
                        "   left join employ e on m.exemanid=e.empid ") +
             U(kPartnerJoins) +
             QStringLiteral("   left join store w1 on m.insid = w1.storeid"
                            "   left join #store nw1 on w1.name = nw1.name "
                            "   left join shop sw1 on w1.shopid = sw1.shopid "
                            "   left join #shop nsw1 on sw1.name = nsw1.name "
                            "   left join store w2 on m.outsid = w2.storeid"
                            "   left join #store nw2 on w2.name = nw2.name ") +
             Period("allotid"),
         LineQuery("dallot", "allotid"), "i_allot", "i_allotdetail"},
        {"requisitions", [](import::TMigration& b) { import::bills::stock::ImportRequisitions(b, kFirstDay, kLastDay); },
         "insert into drawitem (drawitemid, code, billdate, shopid, opid) values (7, 'A''1', '2024-06-10', 1, 1);"
         "insert into drawdetail (drawitemid, itemno, goodsid, unitid, unitqty) values (7, 1, 1, 1, 0)",
         OneStoreHeader("drawitem", "drawmanid", "outsid", "drawitemid"), LineQuery("drawdetail", "drawitemid"),
         "i_draw", "i_drawdetail", drawCodes},
        {"material returns", [](import::TMigration& b) { import::bills::stock::ImportMaterialReturns(b, kFirstDay, kLastDay); },
         "insert into backdraw (backdrawid, code, billdate, shopid, opid) values (7, 'A''1', '2024-06-10', 1, 1);"
         "insert into backdetail (backdrawid, itemno, goodsid, unitid, unitqty) values (7, 1, 1, 1, 0)",
         // The run read i_draw's codes for the requisitions already.
         OneStoreHeader("backdraw", "backmanid", "insid", "backdrawid"), LineQuery("backdetail", "backdrawid"),
         "i_draw", "i_drawdetail"},
        {"product receipts", [](import::TMigration& b) { import::bills::stock::ImportProductReceipts(b, kFirstDay, kLastDay); },
         "insert into inproduct (inproductid, code, billdate, shopid, opid) values (7, 'A''1', '2024-06-10', 1, 1);"
         "insert into indetail (inproductid, itemno, goodsid, unitid, unitqty) values (7, 1, 1, 1, 0)",
         OneStoreHeader("inproduct", "exemanid", "insid", "inproductid"), LineQuery("indetail", "inproductid"),
         "i_otherin", "i_otherindetail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeds stay in place for the later kinds. That does no harm, as each kind reads its own
        // pair of source tables, and so id 7 can be used again.
        Source(U(c.seed));
        // Emptied after seeding and before the run, so that the comparisons below see this kind's
        // statements and not those of the kind before.
        source_ = {};
        target_ = {};

        c.run(base);

        // The whole list is compared, so an extra query, such as one line query per bill, or a
        // changed order fails: headers first, then code reads, then lines.
        EXPECT_EQ(OneBlank(testsupport::KindStatements(source_.queries)), OneBlank(QStringList{c.header} + c.codeReads + QStringList{c.lines}));
        // Exactly one read of the target's codes is expected per run, also for material returns,
        // although requisitions read the same table just before.
        EXPECT_EQ(OneBlank(target_.queries.filter(QStringLiteral("billcode from"))),
                  OneBlank((QStringList{QStringLiteral("select billcode from ") + U(c.targetHeader)})));
        // The condition 1=2 matches no row, so this query brings the table's columns without its
        // data. The check is for presence alone, since the target receives other statements as
        // well.
        EXPECT_TRUE(OneBlank(target_.queries).contains(OneBlank(QStringLiteral("select * from ") + U(c.targetHeader) +
                                             QStringLiteral(" where 1=2 "))));
        EXPECT_TRUE(OneBlank(target_.queries).contains(OneBlank(QStringLiteral("select * from ") + U(c.targetLines) +
                                             QStringLiteral(" where 1=2 "))));
    }
    // The product receipts look their in/out type up before anything else.
    EXPECT_TRUE(OneBlank(target_.queries).contains(OneBlank(QStringLiteral("select * from l_iotype where name ='产品进仓' "))));
}

}  // namespace
}  // namespace stocktest
