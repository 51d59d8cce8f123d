// Stocktakes and stock requests: one-store warehouse bills whose goods lines are mapped and
// checked alike. The case tables run over both kinds; each kind's field maps stand alone.
#include "one_store_env.h"

namespace onestoretest {
namespace {

struct Kind {
    const char* name;          // for the test name
    const char* word;          // the kind's word in the log
    const char* headerTable;   // source
    const char* keyColumn;
    const char* storeColumn;
    const char* lineTable;     // source
    const char* targetHeader;
    const char* targetLines;
    const char* keyName;
    void (*run)(import::TMigration&, const QDate&, const QDate&);
    bool amounts;              // the lines carry an amount (a request's carry none)
    const char* totalColumn = nullptr;   // the header's booked total, where the kind has one
};

const Kind kStocktakes{"Stocktakes", "盘点单", "balitem", "balitemid", "balsid", "baldetail",
                       "i_balitem", "i_balitemdetail", "I_BALITEM", &import::bills::stock::ImportStocktakes, true,
                       "totalamt"};
const Kind kStockRequests{"StockRequests", "请配单", "askdeliver", "askid", "storeid", "askdeliverdetail",
                          "d_request", "d_requestdetail", "D_REQUEST", &import::bills::stock::ImportStockRequests, false};

class OneStoreKindsTest : public StockBillsTest, public ::testing::WithParamInterface<Kind> {
protected:
    const Kind& K() const { return GetParam(); }
    QString Word() const { return QString::fromUtf8(K().word); }
    QString Start() const { return Banner(QStringLiteral("导入") + Word() + QStringLiteral("开始")); }
    QStringList End(int count) const { return Closing(Word(), count); }
    void Run() { K().run(base, kFirstDay, kLastDay); }
    // A bill of the period; partners as "opid, shopid, exemanid, store" values.
    void Bill(int id, const QString& code, const QString& partners = QStringLiteral("1, 1, NULL, 1"),
              const QString& date = QStringLiteral("2024-06-10")) {
        Source(QStringLiteral("insert into %1 (%2, code, billdate, opid, shopid, exemanid, %3) values (%4, '%5', "
                              "'%6', %7)")
                   .arg(QString::fromUtf8(K().headerTable), QString::fromUtf8(K().keyColumn),
                        QString::fromUtf8(K().storeColumn))
                   .arg(id)
                   .arg(code, date, partners));
        // A real account set holds the header's total; a bill without it is refused.
        if (K().totalColumn)
            Source(QStringLiteral("update %1 set %2 = 0 where %3 = %4")
                       .arg(QString::fromUtf8(K().headerTable), QString::fromUtf8(K().totalColumn),
                            QString::fromUtf8(K().keyColumn))
                       .arg(id));
    }
    // Lines as "(key, itemno, goodsid, unitid, quantity)" tuples, each line's quantity in its
    // own unit (and its amount, where the kind has one) the same figure.
    void Lines(const QString& tuples) {
        Source(QStringLiteral("insert into %1 (%2, itemno, goodsid, unitid, quantity) values %3;"
                              "update %1 set unitqty = quantity where unitqty is null")
                   .arg(QString::fromUtf8(K().lineTable), QString::fromUtf8(K().keyColumn), tuples));
        if (K().amounts)
            Source(QStringLiteral("update %1 set amount = quantity where amount is null")
                       .arg(QString::fromUtf8(K().lineTable)));
    }
    QList<QStringList> Codes() {
        return TargetRows(QStringLiteral("select billid, billcode from %1 order by billid")
                              .arg(QString::fromUtf8(K().targetHeader)));
    }
    QList<QStringList> LineRows() {
        return TargetRows(QStringLiteral("select billid, itemno, goodsid, unitid, quantity from %1 order by billid, itemno")
                              .arg(QString::fromUtf8(K().targetLines)));
    }
};

TEST_P(OneStoreKindsTest, RefusesABillWhosePartnersTheTargetLacks) {
    struct Case {
        const char* partners;   // opid, shopid, exemanid, store
        const char* logged;     // after "导入<kind> X<n> 时出错: "
        // A partner the bill leaves empty is the bill's own line, without the blanks around the code.
        bool empty = false;
    };
    const Case cases[] = {
        {"2, 1, NULL, 1", "操作员王五在目标账套不存在!"},
        {"NULL, 1, NULL, 1", "字段opid为空,整单不能导入!", true},
        {"1, 2, NULL, 1", "分支机构分店在目标账套不存在!"},
        {"1, NULL, NULL, 1", "字段shopid为空,整单不能导入!", true},
        {"1, 1, 2, 1", "业务员赵六在目标账套不存在!"},
        {"1, 1, NULL, 2", "仓库旧仓在目标账套不存在!"},
    };
    QStringList expected{Start()};
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        Bill(id, QStringLiteral("X%1").arg(id), QString::fromUtf8(c.partners));
        expected << QStringLiteral("导入") + Word() +
                        (c.empty ? QStringLiteral("X%1时出错: ") : QStringLiteral(" X%1 时出错: ")).arg(id) +
                        QString::fromUtf8(c.logged);
    }
    // No salesman and no store: carried with NULL ids, as are a department and a project the
    // target lacks, each said with a line. A salesman or store id the source's lists lack refuses the bill, naming
    // it. Bills outside the period are not read.
    Bill(90, QStringLiteral("OK"), QStringLiteral("1, 1, NULL, NULL"), QStringLiteral("2024-06-30"));
    Bill(91, QStringLiteral("GHOST-EMP"), QStringLiteral("1, 1, 77, NULL"), QStringLiteral("2024-06-01"));
    Bill(94, QStringLiteral("GHOST-STORE"), QStringLiteral("1, 1, NULL, 77"), QStringLiteral("2024-06-01"));
    // The department and project left out are said on the bill (a stock request writes no project).
    expected << billtest::WithoutPartners(Word(), QStringLiteral("OK"), QString::fromUtf8(K().targetHeader) != QStringLiteral("d_request"));
    expected << QStringLiteral("导入") + Word() + QStringLiteral("GHOST-EMP时出错: 职员ID 77 在源账套中不存在,整单不能导入!")
             << QStringLiteral("导入") + Word() + QStringLiteral("GHOST-STORE时出错: 仓库ID 77 在源账套中不存在,整单不能导入!");
    Bill(92, QStringLiteral("MAY"), QStringLiteral("2, 1, NULL, 1"), QStringLiteral("2024-05-31"));
    Bill(93, QStringLiteral("JULY"), QStringLiteral("2, 1, NULL, 1"), QStringLiteral("2024-07-01"));
    Source(QStringLiteral("update %1 set departmentid = 2, projectid = 2 where %2 = 90")
               .arg(QString::fromUtf8(K().headerTable), QString::fromUtf8(K().keyColumn)));
    Map();

    Run();

    ExpectLog(log.lines, expected + End(1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, empid, storeid, departmentid from %1 order by billid")
                             .arg(QString::fromUtf8(K().targetHeader))),
              Rows({{"1", "OK", "NULL", "NULL", "NULL"}}));
    // Refused before any key was drawn.
    EXPECT_EQ(LastKey(QString::fromUtf8(K().keyName)), QStringLiteral("1"));
}

TEST_P(OneStoreKindsTest, DropsTheWholeBillAtItsFirstUnmappableLine) {
    CostIndividually();
    Bill(1, QStringLiteral("GOODS"));
    Bill(2, QStringLiteral("UNIT"));
    Bill(3, QStringLiteral("NOUNIT"));
    Bill(4, QStringLiteral("COSTED"));
    Bill(5, QStringLiteral("NOSOURCE"));
    Bill(6, QStringLiteral("FINE"));
    Lines(QStringLiteral(
        "(1, 1, 1, 1, 1), (1, 2, 3, 4, 1), (1, 3, 2, 5, 1),"   // only the first failing line is named
        "(2, 1, 2, 5, 1),"                                     // 箱 is no unit of type 0 in the target
        "(3, 1, 1, NULL, 1),"
        "(4, 1, 1, 1, 1), (4, 2, 1, 2, 1), (4, 3, 2, 3, 1),"   // the third line's goods are costed one by one
        "(5, 1, 1, 1, 1), (5, 2, 42, 1, 1),"                   // goods the source lacks
        "(6, 1, 1, 1, 1)"));
    Map();

    Run();

    const QString prefix = QStringLiteral("导入") + Word();
    ExpectLog(log.lines, QStringList{Start(), prefix + QStringLiteral("GOODS时出错: 螺母 M8 在目标账套中找不到!"),
                                     prefix + QStringLiteral("UNIT时出错: 垫片  单位:箱在目标账套中找不到!"),
                                     prefix + QStringLiteral("NOUNIT时出错: 字段unitid为空,整单不能导入!"),
                                     prefix + QStringLiteral("COSTED时出错: 垫片  在目标账套中是个别计价商品,整单不能导入!"),
                                     prefix + QStringLiteral("NOSOURCE时出错: 商品ID 42 在源账套中不存在,整单不能导入!")} +
                             End(1));
    // Each dropped bill used its key; nothing of it was sent.
    EXPECT_EQ(Codes(), Rows({{"6", "FINE"}}));
    EXPECT_EQ(LineRows(), Rows({{"6", "1", "70", "80", "1"}}));
    EXPECT_EQ(LastKey(QString::fromUtf8(K().keyName)), QStringLiteral("6"));
}

TEST_P(OneStoreKindsTest, RefusesCodesTheTargetHoldsAndImportsEachBillOnce) {
    Target(QStringLiteral("insert into %1 (billid, billcode) values (500, 'OLD')").arg(QString::fromUtf8(K().targetHeader)));
    Bill(1, QStringLiteral("OLD"));
    Bill(2, QStringLiteral("TWICE"));
    Bill(3, QStringLiteral("TWICE"));
    Bill(4, QStringLiteral("O''Brien"));
    Lines(QStringLiteral("(1, 1, 3, 4, 1), (4, 1, 1, 1, 2)"));
    Map();
    const QString prefix = QStringLiteral("导入") + Word();
    const QString exists = QStringLiteral("时出错: 单据在目标账套已存在!");
    const QString repeated = QStringLiteral("时出错: 单据编号在源账套中重复使用,不能导入!");

    Run();
    ExpectLog(TakeLog(), QStringList{Start(), prefix + QStringLiteral("OLD") + exists,
                                     prefix + QStringLiteral("TWICE") + repeated} +
                             End(2));
    EXPECT_EQ(Codes(), Rows({{"500", "OLD"}, {"501", "TWICE"}, {"502", "O'Brien"}}));
    EXPECT_EQ(LineRows(), Rows({{"502", "1", "70", "80", "2"}}));

    Run();
    ExpectLog(TakeLog(), QStringList{Start(), prefix + QStringLiteral("OLD") + exists,
                                     prefix + QStringLiteral("TWICE") + exists, prefix + QStringLiteral("TWICE") + repeated,
                                     prefix + QStringLiteral("O'Brien") + exists} +
                             End(0));
    EXPECT_EQ(Codes().size(), 3);
}

TEST_P(OneStoreKindsTest, RollsBackABillTheTargetRefusesAndGoesOn) {
    Target(QStringLiteral("alter table %1 add constraint no_thirteen check (quantity <> 13)")
               .arg(QString::fromUtf8(K().targetLines)));
    Bill(1, QStringLiteral("BAD"));
    Bill(2, QStringLiteral("EMPTY"));
    Bill(3, QStringLiteral("GOOD"));
    Lines(QStringLiteral("(1, 1, 1, 1, 1), (1, 2, 1, 1, 13), (3, 1, 2, 3, 2)"));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{Start(), QStringLiteral("导入") + Word() + QStringLiteral("BAD时出错: …")} + End(2));
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("no_thirteen"))) << log.lines[1].toStdString();
    // A bill without lines is carried as its header; the refused bill left no row behind.
    EXPECT_EQ(Codes(), Rows({{"2", "EMPTY"}, {"3", "GOOD"}}));
    EXPECT_EQ(LineRows(), Rows({{"3", "1", "71", "82", "2"}}));
}

TEST_P(OneStoreKindsTest, APeriodWithoutBillsLogsOnlyTheFrame) {
    Bill(1, QStringLiteral("MAY"), QStringLiteral("1, 1, NULL, 1"), QStringLiteral("2024-05-31"));
    Map();
    Run();
    ExpectLog(log.lines, QStringList{Start()} + End(0));
    EXPECT_EQ(Codes(), Rows({}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, OneStoreKindsTest, ::testing::Values(kStocktakes, kStockRequests),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

class StocktakesTest : public StockBillsTest {};

TEST_F(StocktakesTest, CarriesAStocktakeWithItsStoreAndCountedLines) {
    Source(QStringLiteral(
        "insert into balitem (balitemid, code, billdate, exemanid, shopid, opid, departmentid, projectid, balsid, "
        "  totalamt, memo, userdef1, userdef15) values (4, 'PD-1', '2024-06-05', 1, 1, 1, 1, 1, 1, -12.5, '盘亏', "
        "  'u1', 'u15');"
        "insert into baldetail (balitemid, itemno, goodsid, unitid, price, aprice, unitprice, quantity, amount, "
        "  unitqty, batchcode, produceddate, validdate, refertype, referbillid, userdef1, userdef15) values "
        "  (4, 2, 1, 2, 99, 1.25, 15, -24, -30, -2, 'B1', '2024-01-01', '2025-01-01', 6, 1, 'l1', 'l15'),"
        "  (4, 5, 2, 3, NULL, NULL, NULL, 3, 0, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    Map();

    import::bills::stock::ImportStocktakes(base, kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入盘点单开始"))} + Closing(QStringLiteral("盘点单"), 1));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billstate, billkind, billcode, billdate, shopid, empid, opid, departmentid, "
                  "projectid, storeid, amount, userdef1, userdef2, userdef15, remark from i_balitem")),
              Rows({{"1", "0", "1", "PD-1", "2024-06-05", "1", "50", "40", "30", "60", "10", "-12.5", "u1", "NULL",
                     "u15", "盘亏"}}));
    // price is the average price whatever the line's own; the book quantity is always 0.
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, goodsid, skuid, unitid, price, aprice, unitprice, accqty, quantity, amount, "
                  "unitquantity, unitqty1, batchcode, productdate, validdate, userdef1, userdef15 "
                  "from i_balitemdetail order by itemno")),
              Rows({{"1", "2", "70", "700", "81", "1.25", "1.25", "15", "0", "-24", "-30", "-2", "-2", "B1",
                     "2024-01-01", "2025-01-01", "l1", "l15"},
                    {"1", "5", "71", "710", "82", "NULL", "NULL", "NULL", "0", "3", "0", "3", "3", "NULL",
                     "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("I_BALITEM")), QStringLiteral("1"));
}

class StockRequestsTest : public StockBillsTest {};

TEST_F(StockRequestsTest, CarriesARequestAnsweredByItsOwnBranch) {
    Source(QStringLiteral(
        "insert into askdeliver (askid, code, billdate, exemanid, shopid, opid, departmentid, projectid, storeid, "
        "  billto, delidate, memo, userdef1, userdef15) values (6, 'QP-1', '2024-06-05', 1, 1, 1, 1, 1, 1, '门店', "
        "  '2024-06-08', '急', 'u1', 'u15');"
        "insert into askdeliverdetail (askid, itemno, goodsid, unitid, quantity, unitqty, refertype, referbillid, "
        "  userdef1, userdef15) values (6, 1, 1, 2, 24, 2, NULL, NULL, 'l1', 'l15'), "
        "  (6, 2, 2, 3, 5, 5, NULL, NULL, NULL, NULL)"));
    Map();

    import::bills::stock::ImportStockRequests(base, kFirstDay, kLastDay);

    ExpectLog(log.lines, QStringList{Banner(QStringLiteral("导入请配单开始"))} + Closing(QStringLiteral("请配单"), 1));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, billstate, billkind, billcode, billdate, billto, arrivedate, shopid, respondshopid, "
                  "empid, opid, departmentid, storeid, userdef1, userdef2, userdef15, remark from d_request")),
              Rows({{"1", "0", "1", "QP-1", "2024-06-05", "门店", "2024-06-08", "1", "1", "50", "40", "30", "10", "u1",
                     "NULL", "u15", "急"}}));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select billid, itemno, goodsid, skuid, unitid, quantity, unitquantity, unitqty1, userdef1, userdef15 "
                  "from d_requestdetail order by itemno")),
              Rows({{"1", "1", "70", "700", "81", "24", "2", "2", "l1", "l15"},
                    {"1", "2", "71", "710", "82", "5", "5", "5", "NULL", "NULL"}}));
    EXPECT_EQ(LastKey(QStringLiteral("D_REQUEST")), QStringLiteral("1"));
}

}  // namespace
}  // namespace onestoretest
