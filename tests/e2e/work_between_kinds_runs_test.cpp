// Whole runs through the main form where one kind leaves work for another, or one run for the
// next, or where a record's optional part fails: a goods' supplier the target refuses, a run
// ended before the traders and the run after it, a goods priced on a branch the target lacks,
// a batch spelled otherwise by runs in another order, a rename that would repeat a name. What
// the log names and what the target holds after each.
#include <QRadioButton>
#include <gtest/gtest.h>

#include "data/connection.h"
#include "e2e_support.h"

using namespace shell;
using namespace e2e;

namespace {

const QString kSuppliers = QStringLiteral(
    "select g.code, coalesce(t.name, 'NULL') from l_goods g left join l_trader t on t.traderid = g.traderid"
    " order by g.code");

class WorkBetweenKindsTest : public MainFormTest {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")});
    }
    void TearDown() override {
        if (other.Connected()) other.Close();
    }

    // A session of the test's own on the target, standing for another user of it.
    data::TADOConnection& OtherSession() {
        if (!other.Connected()) {
            other.SetConnectionString(testsupport::TargetConnectionString(sets.target));
            other.Open();
        }
        return other;
    }

    QStringList RunMasterData(bool completes = true) {
        return RunThroughMainForm([](TfrmVelmTrnToOrsk& form) { form.ckbSelAll1->click(); }, completes);
    }

    static QList<QStringList> Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
        QList<QStringList> out;
        for (const auto& [a, b] : rows) out << QStringList{QString::fromUtf8(a), QString::fromUtf8(b)};
        return out;
    }

    data::TADOConnection other;
};

// A check of the user's own on the goods refuses one goods' supplier: that goods is named with
// the server's words, the other goods of the supplier are linked, and the run goes on to the
// last kind.
TEST_F(WorkBetweenKindsTest, ASupplierTheTargetRefusesCostsThatGoodsAlone) {
    testsupport::ExecSql(sets.source, QStringLiteral("UPDATE goods SET clientid = 1 WHERE goodsid = 2;"));
    testsupport::ExecSql(sets.target, QStringLiteral("ALTER TABLE l_goods ADD CONSTRAINT own_supplier_check"
                                                     " CHECK (traderid IS NULL OR code <> 'G001');"));
    const QStringList log = RunMasterData();
    const std::string shown = log.join(QLatin1Char('\n')).toStdString();
    // One line speaks of the supplier: the refusal, in the server's words.
    const QStringList supplier = Matching(log, QStringLiteral("可乐厂"));
    ASSERT_EQ(supplier.size(), 1) << shown;
    EXPECT_TRUE(supplier[0].startsWith(QStringLiteral("导入货品(G001 可乐 500ml)发生错误:往来单位(可乐厂)不能带入:")))
        << shown;
    EXPECT_TRUE(supplier[0].contains(QStringLiteral("violates check constraint \"own_supplier_check\""))) << shown;
    EXPECT_EQ(Target(kSuppliers), Rows({{"G001", "NULL"}, {"G002", "可乐厂"}, {"G003", "NULL"}})) << shown;
    EXPECT_EQ(Target(QStringLiteral("select count(*) from al_cashflow where code = '101'")),
              QList<QStringList>{{QStringLiteral("1")}})
        << shown;
}

// A run ended by a lock between the goods and the traders leaves the goods without their
// supplier and says nothing false of it; the next run writes the traders and links the goods
// of the first.
TEST_F(WorkBetweenKindsTest, GoodsOfARunEndedBeforeTheTradersGetTheirSupplierInTheNextRun) {
    OtherSession().BeginTrans();
    other.Execute(QStringLiteral("lock table l_tradertype in access exclusive mode"));
    const QStringList first = RunThroughMainForm(
        [](TfrmVelmTrnToOrsk& form) {
            form.Migration().adoPG.SetCommandTimeout(4);
            form.ckbSelAll1->click();
        },
        false);
    other.RollbackIfOpen();
    const std::string shownFirst = first.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.last(), QStringLiteral("导入往来单位类型时出错,导入中止: 目标账套的表l_tradertype被另一个会话锁定,等待超时!"))
        << shownFirst;
    EXPECT_TRUE(Matching(first, QStringLiteral("可乐厂")).isEmpty()) << shownFirst;
    EXPECT_EQ(Target(kSuppliers), Rows({{"G001", "NULL"}, {"G002", "NULL"}, {"G003", "NULL"}})) << shownFirst;

    const QStringList second = RunMasterData();
    const std::string shownSecond = second.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Matching(second, QStringLiteral("可乐厂")).isEmpty()) << shownSecond;
    EXPECT_EQ(Target(kSuppliers), Rows({{"G001", "可乐厂"}, {"G002", "NULL"}, {"G003", "NULL"}})) << shownSecond;
}

// A source branch the target refuses for its code (another branch holds it): a goods priced on
// it is written with its units and its other prices, each price on that branch named.
TEST_F(WorkBetweenKindsTest, APriceOnABranchTheTargetLacksCostsThatPriceAlone) {
    testsupport::ExecSql(sets.target,
                         QStringLiteral("INSERT INTO d_shop (shopid, code, lcode, name) VALUES (5, 'S2', '02', '西区店');"));
    const QStringList log = RunMasterData();
    const std::string shown = log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Matching(log, QStringLiteral("东区店")).filter(QStringLiteral("货品")),
              QStringList{QStringLiteral("导入货品资料(G001 可乐 500ml)跳过价格:单位瓶,分支机构(东区店)不存在!")})
        << shown;
    EXPECT_EQ(Target(QStringLiteral(
                  "select u.unitname, s.name, p.sprice::float8 from l_goodsprice p join l_goodsunit u on u.unitid = p.unitid"
                  " join d_shop s on s.shopid = p.shopid join l_goods g on g.goodsid = p.goodsid where g.code = 'G001'"
                  " order by u.unitname, s.name")),
              (QList<QStringList>{{QStringLiteral("瓶"), QStringLiteral("总店"), QStringLiteral("3.5")},
                                  {QStringLiteral("箱"), QStringLiteral("总店"), QStringLiteral("70")}}))
        << shown;
    EXPECT_EQ(Target(QStringLiteral("select string_agg(u.unitname, ',' order by u.unitid) from l_goodsunit u"
                                    " join l_goods g on g.goodsid = u.goodsid where g.code = 'G001' and u.unitname <> ''")),
              QList<QStringList>{{QStringLiteral("瓶,箱,托")}})
        << shown;
}

// Every spelling of 毛巾's batch b01 in 主仓 the target holds, wherever it keeps one.
const QString kSpellings = QStringLiteral(
    "select coalesce(string_agg(distinct x.batchcode, ',' order by x.batchcode), '') from ("
    " select goodsid, storeid, batchcode from aa_billflowbatch union all"
    " select goodsid, storeid, batchcode from aa_billflow union all"
    " select goodsid, storeid, batchcode from p_purchasedetail) x"
    " join l_goods g on g.goodsid = x.goodsid join l_store s on s.storeid = x.storeid"
    " where g.code = 'G002' and s.name = '主仓' and upper(x.batchcode) = 'B01'");

class BatchSpellingRunsTest : public WorkBetweenKindsTest {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql"),
                         QStringLiteral("opening_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql"),
                         QStringLiteral("opening_target.sql")});
        // 毛巾's batch in 主仓: received as b01 in the current period, held as B01 at the start.
        testsupport::ExecSql(sets.source, QStringLiteral("UPDATE rcvddetail SET batchcode = 'b01' WHERE recievedid = 2 AND itemno = 2;"
                                                         "UPDATE detailbillflow SET storeid = 1 WHERE id = 3;"));
    }
    QStringList RunBills() {
        return RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
            form.rbBusiness->click();
            form.ckbSelAll1->click();
            form.ckbSelAll2->click();
        });
    }
};

// The bills written before the opening stock: the stock takes the spelling the bills wrote.
TEST_F(BatchSpellingRunsTest, BillsBeforeTheOpeningStockLeaveOneSpelling) {
    const QStringList bills = RunBills();
    ASSERT_EQ(Target(kSpellings), QList<QStringList>{{QStringLiteral("b01")}}) << bills.join(QLatin1Char('\n')).toStdString();
    const QStringList opening = RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
        form.rbInitData->click();
        form.ckbSelAll1->click();
        shelltest::Tick(form.Migration().cdsInit, QStringLiteral("dataname"), {QStringLiteral("库存商品初始化")});
    });
    EXPECT_EQ(Target(QStringLiteral("select count(*) from aa_billflowbatch")), QList<QStringList>{{QStringLiteral("1")}})
        << opening.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Target(kSpellings), QList<QStringList>{{QStringLiteral("b01")}}) << opening.join(QLatin1Char('\n')).toStdString();
}

// A receipt written by one bills run, and another of the same batch spelled otherwise that
// the source holds by the next run: the second takes the first's spelling.
TEST_F(BatchSpellingRunsTest, ALaterBillsRunWritesTheSpellingAnEarlierOneWrote) {
    const QStringList first = RunBills();
    ASSERT_EQ(Target(kSpellings), QList<QStringList>{{QStringLiteral("b01")}}) << first.join(QLatin1Char('\n')).toStdString();
    testsupport::ExecSql(
        sets.source,
        QStringLiteral("INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES"
                       " (9, 'R-9', '2024-06-20', 1, 1, 2, 1, 80);"
                       "INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, unitqty,"
                       " amount, taxamt, goodsamt, batchcode) VALUES (9, 1, 2, 4, 8, 10, 8, 8, 10, 80, 0, 80, 'B01');"));
    const QStringList second = RunBills();
    const std::string shown = second.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Target(QStringLiteral("select d.batchcode from p_purchasedetail d join p_purchase b on b.billid = d.billid"
                                    " where b.billcode = 'R-9'")),
              QList<QStringList>{{QStringLiteral("b01")}})
        << shown;
    EXPECT_EQ(Target(kSpellings), QList<QStringList>{{QStringLiteral("b01")}}) << shown;
}

// The target product's spelling of a depreciation method is made by renaming the target's
// row, unless that would leave two methods of one name: then the row keeps its name, a line
// says why, and a second run changes nothing either.
struct RenameCase {
    const char* title;
    const char* held;   // the target's methods besides 不提折旧 (id 1)
    std::vector<const char*> names;   // the target's methods after the runs, by id
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.title; }

class RenameRunsTest : public WorkBetweenKindsTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameRunsTest, ARenameThatWouldRepeatANameIsNamedAndNotMade) {
    const RenameCase& c = GetParam();
    testsupport::ExecSql(sets.target, QStringLiteral("INSERT INTO al_fadeprmethod (deprmethodid, name) VALUES ") +
                                          QString::fromUtf8(c.held) + QLatin1Char(';'));
    QList<QStringList> names;
    for (const char* name : c.names) names << QStringList{QString::fromUtf8(name)};
    const QString line = QStringLiteral("固定资产折旧方法不提折旧未改名为不计提折旧:改名后目标账套将有两个名为不计提折旧的折旧方法!");
    for (int run = 0; run < 2; ++run) {
        const QStringList log = RunMasterData();
        EXPECT_EQ(Matching(log, QStringLiteral("改名")), QStringList{line}) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Target(QStringLiteral("select name from al_fadeprmethod where name in ('不提折旧', '不计提折旧')"
                                        " order by deprmethodid")),
                  names);
    }
}

const RenameCase kRenames[] = {
    {"TheNewSpellingIsHeldAlready", "(2, '不计提折旧')", {"不提折旧", "不计提折旧"}},
    // The source's 不计提折旧 is then written as a method of its own.
    {"TheOldSpellingIsHeldTwice", "(2, '不提折旧')", {"不提折旧", "不提折旧", "不计提折旧"}},
};

INSTANTIATE_TEST_SUITE_P(Renames, RenameRunsTest, ::testing::ValuesIn(kRenames),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
