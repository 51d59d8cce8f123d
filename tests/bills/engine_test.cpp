// The bill loop with a kind of its own: child rows built from the header, tables made in
// one order and sent in another, a header check worded like a line, lines without checks,
// a kind without source lines, and the lines of many bills read in pages.
#include "core/exception_text.h"
#include "bills_env.h"
#include "data/errors.h"
#include "import/bills/engine.h"
#include "core/routine_table.h"
#include "support/cut_connection.h"
#include "support/fixtures.h"
#include "support/recording_providers.h"
#include "support/sql_text.h"

#include <QRegularExpression>
#include <optional>

namespace billtest {
namespace {

using import::bills::BillKind;
using import::bills::BillRun;
using import::bills::Copy;

class BillEngineTest : public BillsTest {
protected:
    // Orders as test bills into p_purchase: one payment row each, made before the lines.
    static BillKind TestKind() {
        BillKind kind;
        kind.startBanner = QStringLiteral("导入测试单开始");
        kind.endBanner = QStringLiteral("导入测试单结束");
        kind.checkPrefix = QStringLiteral("导入测试单 ");
        kind.linePrefix = QStringLiteral("导入测试单");
        kind.existsText = QStringLiteral("单据在目标账套已存在!");
        kind.summaryTail = QStringLiteral("张测试单数据!");
        kind.headerSql = {QStringLiteral("m.*, s.name as shopname, ns.shopid as nshopid"),
                          QStringLiteral("porder m left join shop s on m.shopid = s.shopid "
                                         "left join #shop ns on s.name = ns.name ")};
        kind.sourceKeyColumn = QStringLiteral("orderid");
        kind.keyAlias = QStringLiteral("m");
        kind.lineSql = {QStringLiteral("select o.* from orderdetail o where "), QStringLiteral("o"), QStringLiteral("orderid")};
        kind.headerTable = QStringLiteral("p_purchase");
        kind.keyName = QStringLiteral("P_PURCHASE");
        kind.tables = {QStringLiteral("p_purchasechild"), QStringLiteral("p_purchasedetail")};
        kind.lineTable = QStringLiteral("p_purchasedetail");
        kind.sendOrder = {QStringLiteral("p_purchasedetail"), QStringLiteral("p_purchasechild")};
        kind.headerChecks = {{QStringLiteral("nshopid"), QStringLiteral("shopname"), QStringLiteral("时出错: 分支机构:"),
                              false, QStringLiteral(" 在目标账套中找不到!"), true}};
        kind.fillHeader = [](import::TMigration&, BillRun& bill) {
            Copy(*bill.header, QStringLiteral("billcode"), bill.Bill(QStringLiteral("code")));
            Copy(*bill.header, QStringLiteral("amount"), bill.Bill(QStringLiteral("amount")));
        };
        kind.beforeLines = [](import::TMigration&, BillRun& bill) {
            data::TADOQuery& child = bill.AppendChild(QStringLiteral("p_purchasechild"));
            Copy(child, QStringLiteral("amount"), bill.header->FieldByName(QStringLiteral("amount"))->Value());
            child.Post();
        };
        kind.fillLine = [](import::TMigration&, BillRun& bill) {
            Copy(bill.LineTable(), QStringLiteral("quantity"), bill.Line(QStringLiteral("quantity")));
        };
        return kind;
    }
    QStringList Closing(int count) {
        return {QStringLiteral("成功导入%1张测试单数据!").arg(count), Banner(QStringLiteral("导入测试单结束")), QString()};
    }
};

TEST_F(BillEngineTest, SendsHeaderLinesAndChildRowsTogetherOrNotAtAll) {
    // The child row of a bill of 13 is refused: its header and lines must go back with it.
    Target(QStringLiteral("alter table p_purchasechild add constraint no_thirteen check (amount <> 13)"));
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, shopid, amount) values "
        "  (1, 'A', '2024-06-03', 1, 5), (2, 'B', '2024-06-04', 2, 6), (3, 'C', '2024-06-05', 1, 13),"
        "  (4, 'D', '2024-06-06', 1, 7);"
        "insert into orderdetail (orderid, itemno, goodsid, quantity, unitqty) values "
        "  (1, 1, 3, 2, 2), (1, 2, 42, 3, 3), (3, 1, 1, 1, 1), (4, 1, 1, 4, 4)"));
    Map();

    import::bills::RunBillKind(base, TestKind(), kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入测试单开始")),
                                     QStringLiteral("导入测试单B时出错: 分支机构:分店 在目标账套中找不到!"),
                                     QStringLiteral("导入测试单C时出错: …")} +
                             Closing(2));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, amount from p_purchase order by billid")),
              Rows({{"1", "A", "5"}, {"3", "D", "7"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, amount from p_purchasechild order by billid")),
              Rows({{"1", "1", "5"}, {"3", "1", "7"}}));
    // Lines without checks go over as they are, unmapped goods included.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, quantity from p_purchasedetail order by billid, itemno")),
              Rows({{"1", "1", "2"}, {"1", "2", "3"}, {"3", "1", "4"}}));
}

TEST_F(BillEngineTest, AKindWithoutSourceLinesSendsItsHeaderAndChildRows) {
    BillKind kind = TestKind();
    kind.lineSql = {};
    kind.lineTable.clear();
    kind.tables = {QStringLiteral("p_purchasechild")};
    kind.sendOrder.clear();
    kind.fillLine = nullptr;
    Source(QStringLiteral("insert into porder (orderid, code, billdate, shopid, amount) values "
                          "(1, 'A', '2024-06-03', 1, 5);"
                          "insert into orderdetail (orderid, itemno, goodsid, quantity, unitqty) values (1, 1, 1, 2, 2)"));
    Map();

    import::bills::RunBillKind(base, kind, kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入测试单开始"))} + Closing(1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, amount from p_purchasechild")),
              Rows({{"1", "1", "5"}}));
    EXPECT_TRUE(TargetRows(QStringLiteral("select * from p_purchasedetail")).isEmpty());
}

TEST_F(BillEngineTest, ReadsLinesInPagesOfBillsAndKeepsEachBillWhole) {
    // Pages of two bills, so that bills and their lines meet across page edges; keys drawn
    // two at a time, the next two beside while these go.
    base.childPageSize = 2;
    base.keysAhead = 2;
    BillKind kind = TestKind();
    kind.lineChecks = {[](import::TMigration&, BillRun& bill, QString& message) {
        if (bill.Line(QStringLiteral("quantity")).AsInteger() != 0) return true;
        message = bill.Failure(QStringLiteral("数量为零"));
        return false;
    }};
    // B has no lines; the second A repeats a code of the source before it, and so does the
    // second E, though the first E is refused at its line; F lies outside the period, its
    // line is no one's.
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, shopid, amount) values "
        "  (1, 'A', '2024-06-03', 1, 5), (2, 'B', '2024-06-04', 1, 6), (3, 'C', '2024-06-05', 1, 7),"
        "  (4, 'A', '2024-06-06', 1, 8), (5, 'E', '2024-06-07', 1, 9), (6, 'E', '2024-06-08', 1, 10),"
        "  (7, 'F', '2024-05-31', 1, 11);"
        "insert into orderdetail (orderid, itemno, goodsid, quantity, unitqty) values "
        "  (3, 2, 1, 32, 32), (1, 2, 1, 12, 12), (7, 1, 1, 71, 71), (3, 1, 1, 31, 31), (1, 1, 1, 11, 11), (5, 1, 1, 0, 0), (6, 1, 1, 61, 61),"
        "  (4, 1, 1, 41, 41)"));
    Map();

    import::bills::RunBillKind(base, kind, kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入测试单开始")),
                                     QStringLiteral("导入测试单A时出错: 单据编号在源账套中重复使用,不能导入!"),
                                     QStringLiteral("导入测试单E时出错: 数量为零"),
                                     QStringLiteral("导入测试单E时出错: 单据编号在源账套中重复使用,不能导入!")} +
                             Closing(3));
    // The refused E used its key up; the repeated A and E drew none.
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, amount from p_purchase order by billid")),
              Rows({{"1", "A", "5"}, {"2", "B", "6"}, {"3", "C", "7"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = 'P_PURCHASE'")),
              Rows({{"4"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, amount from p_purchasechild order by billid")),
              Rows({{"1", "1", "5"}, {"2", "1", "6"}, {"3", "1", "7"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, quantity from p_purchasedetail order by billid, itemno")),
              Rows({{"1", "1", "11"}, {"1", "2", "12"}, {"3", "1", "31"}, {"3", "2", "32"}}));
}

// Headers read a page of bills at a time by source key, lines in pages that do not line up
// with them: every bill once, in source order with the serial keys; a code repeated across a
// page edge and a partner key only a later page sets are still refused. A kind laid out
// otherwise (another alias, its own filter before the period, a further one after it, a line
// statement that tests more before the key) is paged alike, for its statements are composed
// from the parts it declares; a kind that declares no key reads its headers whole.
TEST_F(BillEngineTest, ReadsHeadersInPagesOfBillsByTheirSourceKeys) {
    base.headerPageSize = 2;
    base.childPageSize = 3;
    base.keysAhead = 2;
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, shopid, clientid, amount) values "
        "  (1, 'A', '2024-06-03', 1, NULL, 5), (2, 'B', '2024-06-04', 1, NULL, 6), (4, 'A', '2024-06-05', 1, NULL, 7),"
        "  (5, 'D', '2024-06-06', 1, NULL, 8), (7, 'E', '2024-06-07', 1, 99, 9), (8, 'F', '2024-06-08', 1, NULL, 10),"
        "  (9, 'G', '2024-07-01', 1, NULL, 11);"
        "insert into orderdetail (orderid, itemno, goodsid, quantity, unitqty) values "
        "  (1, 1, 1, 11, 11), (2, 1, 1, 21, 21), (4, 1, 1, 41, 41), (5, 1, 1, 51, 51), (5, 2, 1, 52, 52), (7, 1, 1, 71, 71), (8, 1, 1, 81, 81),"
        "  (9, 1, 1, 91, 91)"));
    testsupport::RecordedStatements source;
    testsupport::RecordedStatements target;
    std::optional<testsupport::RecordingProviders> recording;
    recording.emplace(base, &source, &target);
    Map();
    source = {};

    import::bills::RunBillKind(base, TestKind(), kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入测试单开始")),
                                     QStringLiteral("导入测试单A时出错: 单据编号在源账套中重复使用,不能导入!"),
                                     QStringLiteral("导入测试单E时出错: 往来单位ID 99 在源账套中不存在,整单不能导入!")} +
                             Closing(4));
    EXPECT_EQ(TargetRows(QStringLiteral("select h.billid, h.billcode, string_agg(d.quantity::int::text, ',' order by "
                                        "d.itemno) from p_purchase h join p_purchasedetail d on d.billid = h.billid "
                                        "group by h.billid, h.billcode order by h.billid")),
              Rows({{"1", "A", "11"}, {"2", "B", "21"}, {"3", "D", "51,52"}, {"4", "F", "81"}}));
    const QStringList headers = source.queries.filter(QStringLiteral("from porder m"));
    const QString period = QStringLiteral("where m.billdate >= '2024-06-01' and m.billdate < '2024-07-01' ");
    const auto page = [&](const QString& condition) {
        return QStringLiteral("select m.*, s.name as shopname, ns.shopid as nshopid from porder m left join shop s on "
                              "m.shopid = s.shopid left join #shop ns on s.name = ns.name ") +
               period + QStringLiteral("and ") + condition + QStringLiteral(" order by m.orderid");
    };
    EXPECT_EQ(testsupport::OneBlank(headers.filter(QStringLiteral(">= '2024-06-01'"))),
              testsupport::OneBlank(QStringList{
                  QStringLiteral("select m.orderid from porder m left join shop s on m.shopid = s.shopid left join "
                                 "#shop ns on s.name = ns.name ") +
                      period + QStringLiteral("order by m.orderid"),
                  page(QStringLiteral("m.orderid <= 2")), page(QStringLiteral("m.orderid > 2 and m.orderid <= 5")),
                  page(QStringLiteral("m.orderid > 5"))}));

    // Another layout: alias h, the kind's own filter with the period after it, a further
    // filter after the period, a line statement with a test of its own before the key.
    Target(QStringLiteral("delete from p_purchasedetail; delete from p_purchase"));
    BillKind otherLayout = TestKind();
    otherLayout.headerSql = {QStringLiteral("h.*, s.name as shopname, ns.shopid as nshopid"),
                             QStringLiteral("porder h left join shop s on h.shopid = s.shopid left join #shop ns on "
                                            "s.name = ns.name where h.amount <> 10")};
    otherLayout.periodOpening = QStringLiteral(" and ");
    otherLayout.periodColumn = QStringLiteral("h.billdate");
    otherLayout.headerFilter = QStringLiteral(" and h.code <> 'B'");
    otherLayout.keyAlias = QStringLiteral("h");
    otherLayout.lineSql = {QStringLiteral("select d.* from orderdetail d where d.quantity <> 52 and "),
                           QStringLiteral("d"), QStringLiteral("orderid")};
    log.lines.clear();
    source = {};
    import::bills::RunBillKind(base, otherLayout, kFirstDay, kLastDay);
    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入测试单开始")),
                                     QStringLiteral("导入测试单A时出错: 单据编号在源账套中重复使用,不能导入!"),
                                     QStringLiteral("导入测试单E时出错: 往来单位ID 99 在源账套中不存在,整单不能导入!")} +
                             Closing(2));
    EXPECT_EQ(TargetRows(QStringLiteral("select h.billcode, string_agg(d.quantity::int::text, ',' order by d.itemno) "
                                        "from p_purchase h join p_purchasedetail d on d.billid = h.billid "
                                        "group by h.billcode order by h.billcode")),
              Rows({{"A", "11"}, {"D", "51"}}));
    const QString otherFrom = QStringLiteral(
        "from porder h left join shop s on h.shopid = s.shopid left join #shop ns on s.name = ns.name "
        "where h.amount <> 10 and h.billdate >= '2024-06-01' and h.billdate < '2024-07-01' ");
    const auto otherPage = [&](const QString& condition) {
        return QStringLiteral("select h.*, s.name as shopname, ns.shopid as nshopid ") + otherFrom +
               QStringLiteral("and ") + condition + QStringLiteral(" and h.code <> 'B' order by h.orderid");
    };
    EXPECT_EQ(testsupport::OneBlank(source.queries.filter(QStringLiteral("from porder h"))
                                        .filter(QStringLiteral(">= '2024-06-01'"))),
              testsupport::OneBlank(QStringList{
                  QStringLiteral("select h.orderid ") + otherFrom + QStringLiteral("and h.code <> 'B' order by h.orderid"),
                  otherPage(QStringLiteral("h.orderid <= 4")), otherPage(QStringLiteral("h.orderid > 4"))}));
    const QStringList otherLines = source.queries.filter(QStringLiteral("from orderdetail d"));
    ASSERT_FALSE(otherLines.isEmpty());
    EXPECT_EQ(testsupport::OneBlank(otherLines.first()),
              testsupport::OneBlank(QStringLiteral("select d.* from orderdetail d where d.quantity <> 52 and "
                                                   "d.orderid in (1,4,5) order by d.orderid, itemno")));

    // Declaring no key, the headers are one statement, without an order of their own.
    Target(QStringLiteral("delete from p_purchasedetail; delete from p_purchase"));
    BillKind whole = TestKind();
    whole.keyAlias.clear();
    log.lines.clear();
    source = {};
    import::bills::RunBillKind(base, whole, kFirstDay, kLastDay);
    EXPECT_EQ(testsupport::OneBlank(source.queries.filter(QStringLiteral("from porder m"))
                                        .filter(QStringLiteral(">= '2024-06-01'"))),
              testsupport::OneBlank(QStringList{
                  QStringLiteral("select m.*, s.name as shopname, ns.shopid as nshopid from porder m left join shop s on "
                                 "m.shopid = s.shopid left join #shop ns on s.name = ns.name ") +
                  period}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billcode from p_purchase order by billcode")),
              Rows({{"A"}, {"B"}, {"D"}, {"F"}}));
}

// Keys drawn beside the target connection that do not come leave each bill to draw its own:
// the bills take the keys one call per bill gives, in order, and no key is drawn twice over.
TEST_F(BillEngineTest, KeysThatCannotBeDrawnBesideAreDrawnByTheBillsThemselves) {
    base.keysAhead = 2;
    Target(testsupport::KeysForTheFirstSessionOnly());
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, shopid, amount) values "
        "  (1, 'A', '2024-06-03', 1, 5), (2, 'B', '2024-06-04', 1, 6), (3, 'C', '2024-06-05', 1, 7),"
        "  (4, 'D', '2024-06-06', 1, 8), (5, 'E', '2024-06-07', 1, 9), (6, 'F', '2024-06-08', 1, 10);"
        "insert into orderdetail (orderid, itemno, goodsid, quantity, unitqty) values "
        "  (1, 1, 1, 11, 11), (2, 1, 1, 21, 21), (3, 1, 1, 31, 31), (4, 1, 1, 41, 41), (5, 1, 1, 51, 51), (6, 1, 1, 61, 61)"));
    Map();

    import::bills::RunBillKind(base, TestKind(), kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入测试单开始"))} + Closing(6));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode from p_purchase order by billid")),
              Rows({{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}, {"5", "E"}, {"6", "F"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = 'P_PURCHASE'")),
              Rows({{"6"}}));
}

// Bills go to the target without waiting for each other: a bill the target refuses among
// them leaves nothing of itself, takes nothing from the bills around it, and the log keeps
// the order of the bills, a refusal found before sending included.
TEST_F(BillEngineTest, ABillTheTargetRefusesAmongOthersLeavesThemWrittenAndTheLogInOrder) {
    Target(QStringLiteral("alter table p_purchasechild add constraint no_thirteen check (amount <> 13)"));
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, shopid, amount) values "
        "  (1, 'A', '2024-06-03', 1, 5), (2, 'B', '2024-06-04', 1, 6), (3, 'C', '2024-06-05', 1, 13),"
        "  (4, 'D', '2024-06-06', 1, 7), (5, 'E', '2024-06-07', 2, 8), (6, 'F', '2024-06-08', 1, 9);"
        "insert into orderdetail (orderid, itemno, goodsid, quantity, unitqty) values "
        "  (1, 1, 1, 11, 11), (2, 1, 1, 21, 21), (3, 1, 1, 31, 31), (4, 1, 1, 41, 41), (4, 2, 1, 42, 42), (6, 1, 1, 61, 61)"));
    Map();

    import::bills::RunBillKind(base, TestKind(), kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入测试单开始")),
                                     QStringLiteral("导入测试单C时出错: …"),
                                     QStringLiteral("导入测试单E时出错: 分支机构:分店 在目标账套中找不到!")} +
                             Closing(4));
    EXPECT_TRUE(log.lines.at(1).contains(QStringLiteral("no_thirteen")));
    EXPECT_EQ(TargetRows(QStringLiteral("select h.billid, h.billcode, c.amount, count(d.itemno) from p_purchase h "
                                        "join p_purchasechild c on c.billid = h.billid "
                                        "left join p_purchasedetail d on d.billid = h.billid "
                                        "group by h.billid, h.billcode, c.amount order by h.billid")),
              Rows({{"1", "A", "5", "1"}, {"2", "B", "6", "1"}, {"4", "D", "7", "2"}, {"5", "F", "9", "1"}}));
}

// A target connection lost while bills are on their way leaves each bill whole or absent;
// a second run on a new connection carries the rest and finds the written ones.
TEST_F(BillEngineTest, ALostConnectionAmongBillsOnTheirWayLeavesWholeBillsAndARerunCompletes) {
    Target(QStringLiteral(
        "create function kill_own_session() returns trigger language plpgsql as $$ "
        "begin perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
        "create trigger kill_own_session before insert on p_purchasedetail for each row "
        "when (new.quantity = 666) execute function kill_own_session()"));
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, shopid, amount) values "
        "  (1, 'A', '2024-06-03', 1, 5), (2, 'B', '2024-06-04', 1, 6), (3, 'K', '2024-06-05', 1, 7),"
        "  (4, 'D', '2024-06-06', 1, 8), (5, 'E', '2024-06-07', 1, 9);"
        "insert into orderdetail (orderid, itemno, goodsid, quantity, unitqty) values "
        "  (1, 1, 1, 11, 11), (1, 2, 1, 12, 12), (2, 1, 1, 21, 21), (3, 1, 1, 31, 31), (3, 2, 1, 666, 666), (4, 1, 1, 41, 41),"
        "  (5, 1, 1, 51, 51)"));
    Map();
    const QString written = QStringLiteral(
        "select h.billcode, c.amount, string_agg(d.quantity::int::text, ',' order by d.itemno) from p_purchase h "
        "join p_purchasechild c on c.billid = h.billid join p_purchasedetail d on d.billid = h.billid "
        "group by h.billcode, c.amount order by h.billcode");

    QString reason;
    try {
        import::bills::RunBillKind(base, TestKind(), kFirstDay, kLastDay);
        ADD_FAILURE() << "the run went on";
    } catch (const data::EDatabaseError& e) {
        reason = core::ExceptionText(e);  // as the user reads it
    }
    EXPECT_FALSE(reason.trimmed().isEmpty());
    EXPECT_EQ(log.lines, (QStringList{Banner(QStringLiteral("导入测试单开始")),
                                      QStringLiteral("导入测试单K时出错: ") + reason}));
    EXPECT_EQ(TargetRows(written), Rows({{"A", "5", "11,12"}, {"B", "6", "21"}}));

    Target(QStringLiteral("drop trigger kill_own_session on p_purchasedetail"));
    base.adoPG.Close();
    base.adoPG.Open();
    log.lines.clear();
    import::bills::RunBillKind(base, TestKind(), kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入测试单开始")),
                                     QStringLiteral("导入测试单A时出错: 单据在目标账套已存在!"),
                                     QStringLiteral("导入测试单B时出错: 单据在目标账套已存在!")} +
                             Closing(3));
    EXPECT_EQ(TargetRows(written), Rows({{"A", "5", "11,12"},
                                         {"B", "6", "21"},
                                         {"D", "8", "41"},
                                         {"E", "9", "51"},
                                         {"K", "7", "31,666"}}));
}

// The connection is cut with bills on their way (here: as bill C, which the target holds
// already, is told of, D and E go out after it). No bill is named as not written: the log
// names the last one known written and says the ones sent after it may or may not be in the
// target; the run ends there, and a re-run settles it.
TEST_F(BillEngineTest, ACutConnectionNamesTheLastBillKnownWrittenAndNoneAsNotWritten) {
    Source(QStringLiteral(
        "insert into porder (orderid, code, billdate, shopid, amount) values "
        "  (1, 'A', '2024-06-03', 1, 5), (2, 'B', '2024-06-04', 1, 6), (3, 'C', '2024-06-05', 1, 7),"
        "  (4, 'D', '2024-06-06', 1, 8), (5, 'E', '2024-06-07', 1, 9);"
        "insert into orderdetail (orderid, itemno, goodsid, quantity, unitqty) values "
        "  (1, 1, 1, 11, 11), (2, 1, 1, 21, 21), (3, 1, 1, 31, 31), (4, 1, 1, 41, 41), (5, 1, 1, 51, 51)"));
    Target(QStringLiteral("insert into p_purchase (billid, billcode) values (900, 'C')"));
    Map();
    const qint64 pid = base.NewTargetQuery(QStringLiteral("select pg_backend_pid() as pid"), true)
                           ->FieldByName(QStringLiteral("pid"))
                           ->AsInt64();
    const QString exists = QStringLiteral("导入测试单C时出错: 单据在目标账套已存在!");
    struct CuttingLog : mdtest::RecordingLog {
        std::function<void(const QString&)> onLine;
        void AddLog(const QString& text) override {
            RecordingLog::AddLog(text);
            if (onLine) onLine(text);
        }
    } cutting;
    cutting.onLine = [&](const QString& line) {
        if (line == exists) testsupport::CutConnection(targetDb, pid);
    };
    base.frmRuning = &cutting;

    EXPECT_THROW(import::bills::RunBillKind(base, TestKind(), kFirstDay, kLastDay), data::EDatabaseError);
    EXPECT_EQ(cutting.lines,
              (QStringList{Banner(QStringLiteral("导入测试单开始")), exists,
                           QStringLiteral("与目标账套的连接已断开,最后确认已写入的是测试单B,其后发出的数据可能已写入"
                                          "目标账套,也可能未写入,重新导入一次即可确定!")}))
        << cutting.lines.join(QLatin1Char('\n')).toStdString();
    const QString written = QStringLiteral("select h.billcode from p_purchase h order by h.billcode");
    EXPECT_EQ(TargetRows(written), Rows({{"A"}, {"B"}, {"C"}}));

    base.adoPG.Close();
    base.adoPG.Open();
    cutting.onLine = nullptr;
    cutting.lines.clear();
    import::bills::RunBillKind(base, TestKind(), kFirstDay, kLastDay);
    EXPECT_EQ(TargetRows(written), Rows({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}}));
}

// Every kind of the bill list declares the key its headers are paged by: its period's headers
// are read a page of bills at a time, the first statement selecting the source key alone,
// in the order the pages are cut by.
TEST_F(BillEngineTest, EveryListedKindReadsItsHeadersInPagesOfBills) {
    testsupport::RecordedStatements source;
    testsupport::RecordedStatements target;
    std::optional<testsupport::RecordingProviders> recording;
    recording.emplace(base, &source, &target);
    Map();
    static const QRegularExpression keysOnly(
        QStringLiteral("^\\s*select\\s+(\\w+\\.\\w+)\\s+from\\s.*\\border\\s+by\\s+\\1\\s*$"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    for (const core::TBillRoutineEntry& entry : core::BillRoutines()) {
        SCOPED_TRACE(entry.name);
        source = {};
        EXPECT_NO_THROW(entry.routine(base, kFirstDay, kLastDay));
        const QStringList inPeriod = source.queries.filter(QStringLiteral(">= '2024-06-01'"));
        EXPECT_EQ(inPeriod.filter(keysOnly).size(), 1) << inPeriod.join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace billtest
