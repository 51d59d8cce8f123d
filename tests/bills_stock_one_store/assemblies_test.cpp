// Assembly and dismantling bills of the current period: combin with its issued (combin_o) and
// received (combin_i) lines into i_erpcombin, i_combindetail and i_discombindetail.
#include "data/errors.h"
#include "one_store_env.h"

namespace onestoretest {
namespace {

const QString kWord = QStringLiteral("组装拆卸单");
const QString kCodes = QStringLiteral("select billid, billcode from i_erpcombin order by billid");
const QString kLineColumns = QStringLiteral(
    "billid, itemno, storeid, goodsid, skuid, unitid, price, aprice, unitprice, quantity, amount, unitquantity, "
    "unitqty1, batchcode, productdate, validdate, userdef1, userdef15");

QString Start() { return Banner(QStringLiteral("导入组装拆卸单开始")); }

class AssembliesTest : public StockBillsTest {
protected:
    void Run() { import::bills::stock::ImportAssemblies(base, kFirstDay, kLastDay); }
    QList<QStringList> Issued() {
        return TargetRows(QStringLiteral("select ") + kLineColumns +
                          QStringLiteral(" from i_combindetail order by billid, itemno"));
    }
    QList<QStringList> Received() {
        return TargetRows(QStringLiteral("select ") + kLineColumns +
                          QStringLiteral(" from i_discombindetail order by billid, itemno"));
    }
    // Bills with operator, branch and the two lines given as value tuples.
    void Bill(int id, const QString& code) {
        Source(QStringLiteral("insert into combin (combinid, code, billdate, opid, shopid) values (%1, '%2', "
                              "'2024-06-10', 1, 1)")
                   .arg(id)
                   .arg(code));
    }
    // Lines as "(combinid, itemno, storeid, goodsid, unitid, quantity)" tuples, each line's
    // quantity in its own unit and its amount the same figure.
    void Lines(const QString& table, const QString& tuples) {
        Source(QStringLiteral("insert into %1 (combinid, itemno, storeid, goodsid, unitid, quantity) values %2;"
                              "update %1 set unitqty = quantity where unitqty is null;"
                              "update %1 set amount = quantity where amount is null")
                   .arg(table, tuples));
    }
};

TEST_F(AssembliesTest, CarriesABillWithBothSidesOfLinesEachWithItsStore) {
    Source(QStringLiteral(
        "insert into combin (combinid, code, billdate, exemanid, shopid, opid, departmentid, projectid, memo, "
        "  userdef1, userdef15) values (5, 'ZZ-1', '2024-06-05', 1, 1, 1, 1, 1, '备注', 'u1', 'u15'),"
        "  (6, 'ZZ-2', '2024-06-06', 1, 1, 1, 1, 1, NULL, NULL, NULL);"
        "insert into combin_o (combinid, itemno, storeid, goodsid, unitid, price, aprice, unitprice, quantity, amount, "
        "  unitqty, batchcode, produceddate, validdate, userdef1, userdef15) values "
        "  (5, 1, 1, 1, 2, 1.5, 1.25, 18, 24, 30, 2, 'B1', '2024-01-01', '2025-01-01', 'l1', 'l15'),"
        "  (5, 2, NULL, 2, 3, NULL, NULL, NULL, -3, 0, -3, NULL, NULL, NULL, NULL, NULL);"
        "insert into combin_i (combinid, itemno, storeid, goodsid, unitid, price, aprice, unitprice, quantity, amount, "
        "  unitqty, userdef1) values (5, 1, 1, 2, 3, 7, 6, 7, 1, 7, 1, 'r1'),"
        // A received line whose goods the source lacks refuses its bill.
        "  (6, 1, 1, 42, 1, 1, 1, 1, 1, 1, 1, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines,
              QStringList{Start(), QStringLiteral("导入组装拆卸单ZZ-2时出错: 商品ID 42 在源账套中不存在,整单不能导入!")} +
                  Closing(kWord, 1));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billstate, billcode, billdate, shopid, empid, opid, departmentid, projectid, "
                  "userdef1, userdef2, userdef15, remark from i_erpcombin")),
              Rows({{"1", "0", "ZZ-1", "2024-06-05", "1", "50", "40", "30", "60", "u1", "NULL", "u15", "备注"}}));
    // Both sides keep their source item numbers; price is the line's price, not its average.
    EXPECT_EQ(Issued(), Rows({{"1", "1", "10", "70", "700", "81", "1.5", "1.25", "18", "24", "30", "2", "2", "B1",
                               "2024-01-01", "2025-01-01", "l1", "l15"},
                              {"1", "2", "NULL", "71", "710", "82", "NULL", "NULL", "NULL", "-3", "0", "-3",
                               "-3", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(Received(), Rows({{"1", "1", "10", "71", "710", "82", "7", "6", "7", "1", "7", "1", "1", "NULL", "NULL",
                                 "NULL", "r1", "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("I_ERPCOMBIN")), QStringLiteral("2"));
}

TEST_F(AssembliesTest, RefusesABillWhosePartnersTheTargetLacks) {
    struct Case {
        const char* values;   // opid, shopid, exemanid
        const char* logged;   // after "导入组装拆卸单 X<n> 时出错: "
        // A partner the bill leaves empty is the bill's own line, without the blanks around the code.
        bool empty = false;
    };
    const Case cases[] = {
        {"2, 1, NULL", "操作员王五在目标账套不存在!"},
        {"NULL, 1, NULL", "字段opid为空,整单不能导入!", true},
        {"1, 2, NULL", "分支机构分店在目标账套不存在!"},
        {"1, NULL, NULL", "字段shopid为空,整单不能导入!", true},
        {"1, 1, 2", "业务员赵六在目标账套不存在!"},
    };
    QStringList expected{Start()};
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        Source(QStringLiteral("insert into combin (combinid, code, billdate, opid, shopid, exemanid) values "
                              "(%1, 'X%1', '2024-06-10', %2)")
                   .arg(id)
                   .arg(QString::fromUtf8(c.values)));
        expected << (c.empty ? QStringLiteral("导入组装拆卸单X%1时出错: ") : QStringLiteral("导入组装拆卸单 X%1 时出错: ")).arg(id) +
                        QString::fromUtf8(c.logged);
    }
    // No salesman, a department and a project the target lacks: carried with NULL ids. Bills
    // outside the period are not read.
    Source(QStringLiteral(
        "insert into combin (combinid, code, billdate, opid, shopid, exemanid, departmentid, projectid) values "
        "  (90, 'OK', '2024-06-30', 1, 1, NULL, 2, 2), (91, 'MAY', '2024-05-31', 2, 1, NULL, NULL, NULL),"
        "  (92, 'JULY', '2024-07-01', 2, 1, NULL, NULL, NULL)"));
    Map();

    Run();

    ExpectLog(log.lines, expected + billtest::WithoutPartners(kWord, QStringLiteral("OK")) + Closing(kWord, 1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, empid, departmentid, projectid from i_erpcombin")),
              Rows({{"1", "OK", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("I_ERPCOMBIN")), QStringLiteral("1"));
}

TEST_F(AssembliesTest, DropsTheWholeBillAtItsFirstUnmappableLineIssuedSideFirst) {
    CostIndividually();
    struct Case {
        const char* issued;     // tuples of combin_o after combinid: itemno, storeid, goodsid, unitid, quantity
        const char* received;   // the same for combin_i
        const char* logged;     // the bill's one log line after "导入组装拆卸单", %1 standing for the code
    };
    const Case cases[] = {
        {"(1, 2, 1, 1, 1)", "", " %1 时出错: 发出仓库旧仓在目标账套不存在!"},
        {"(1, 1, 1, 1, 1)", "(1, 2, 1, 1, 1)", " %1 时出错: 收入仓库旧仓在目标账套不存在!"},
        {"(1, 1, 1, 1, 1)", "(1, 1, 3, 4, 1)", "%1时出错: 螺母 M8 在目标账套中找不到!"},
        {"(1, 1, 1, 1, 1)", "(1, 1, 2, 5, 1)", "%1时出错: 垫片  单位:箱在目标账套中找不到!"},
        {"(1, 1, 1, 1, 1)", "(1, 1, 2, NULL, 1)", "%1时出错: 字段unitid为空,整单不能导入!"},
        {"(1, 1, 2, 3, 1), (2, 1, 1, 1, 1)", "", "%1时出错: 垫片  在目标账套中是个别计价商品,整单不能导入!"},
        // One failing line on each side: only the issued one is named.
        {"(1, 1, 3, 4, 1)", "(1, 2, 1, 1, 1)", "%1时出错: 螺母 M8 在目标账套中找不到!"},
    };
    QStringList expected{Start()};
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        const QString code = QStringLiteral("L%1").arg(id);
        Bill(id, code);
        const QString link = QStringLiteral("(%1, ").arg(id);
        Lines(QStringLiteral("combin_o"), QString::fromUtf8(c.issued).replace(QStringLiteral("("), link));
        if (*c.received) Lines(QStringLiteral("combin_i"), QString::fromUtf8(c.received).replace(QStringLiteral("("), link));
        expected << QStringLiteral("导入组装拆卸单") + QString::fromUtf8(c.logged).arg(code);
    }
    // Individually costed goods may be received; a line without a store goes without one.
    Bill(50, QStringLiteral("FINE"));
    Lines(QStringLiteral("combin_i"), QStringLiteral("(50, 3, NULL, 2, 3, 4)"));
    Map();

    Run();

    ExpectLog(log.lines, expected + Closing(kWord, 1));
    // Every dropped bill used its key; nothing of it was sent.
    EXPECT_EQ(TargetRows(kCodes), Rows({{"8", "FINE"}}));
    EXPECT_EQ(Issued(), Rows({}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, storeid, goodsid, quantity from i_discombindetail")),
              Rows({{"8", "3", "NULL", "71", "4"}}));
}

TEST_F(AssembliesTest, RefusesCodesTheTargetHoldsAndImportsEachBillOnce) {
    Target(QStringLiteral("insert into i_erpcombin (billid, billcode) values (500, 'OLD')"));
    Bill(1, QStringLiteral("OLD"));
    Bill(2, QStringLiteral("TWICE"));
    Bill(3, QStringLiteral("TWICE"));
    Bill(4, QStringLiteral("O''Brien"));
    Lines(QStringLiteral("combin_o"), QStringLiteral("(1, 1, 1, 3, 4, 1)"));
    Map();

    Run();
    ExpectLog(TakeLog(), QStringList{Start(), QStringLiteral("导入组装拆卸单OLD时出错: 单据在目标账套已存在!"),
                                     QStringLiteral("导入组装拆卸单TWICE时出错: 单据编号在源账套中重复使用,不能导入!")} +
                             Closing(kWord, 2));
    EXPECT_EQ(TargetRows(kCodes), Rows({{"500", "OLD"}, {"501", "TWICE"}, {"502", "O'Brien"}}));

    Run();
    ExpectLog(TakeLog(), QStringList{Start(), QStringLiteral("导入组装拆卸单OLD时出错: 单据在目标账套已存在!"),
                                     QStringLiteral("导入组装拆卸单TWICE时出错: 单据在目标账套已存在!"),
                                     QStringLiteral("导入组装拆卸单TWICE时出错: 单据编号在源账套中重复使用,不能导入!"),
                                     QStringLiteral("导入组装拆卸单O'Brien时出错: 单据在目标账套已存在!")} +
                             Closing(kWord, 0));
    EXPECT_EQ(TargetRows(kCodes).size(), 3);
}

TEST_F(AssembliesTest, RollsBackABillTheTargetRefusesAndGoesOn) {
    // The received side is sent last: its refusal must take the header and issued lines back.
    Target(QStringLiteral("alter table i_discombindetail add constraint no_thirteen check (quantity <> 13)"));
    Bill(1, QStringLiteral("BAD"));
    Bill(2, QStringLiteral("GOOD"));
    Lines(QStringLiteral("combin_o"), QStringLiteral("(1, 1, 1, 1, 1, 1), (2, 1, 1, 1, 1, 1)"));
    Lines(QStringLiteral("combin_i"), QStringLiteral("(1, 1, 1, 2, 3, 13), (2, 1, 1, 2, 3, 2)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{Start(), QStringLiteral("导入组装拆卸单BAD时出错: …")} + Closing(kWord, 1));
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("no_thirteen"))) << log.lines[1].toStdString();
    EXPECT_EQ(TargetRows(kCodes), Rows({{"2", "GOOD"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno from i_combindetail")), Rows({{"2", "1"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, itemno, quantity from i_discombindetail")),
              Rows({{"2", "1", "2"}}));
}

TEST_F(AssembliesTest, APeriodWithoutBillsLogsOnlyTheFrame) {
    Map();
    Run();
    ExpectLog(log.lines, QStringList{Start()} + Closing(kWord, 0));
}

}  // namespace
}  // namespace onestoretest
