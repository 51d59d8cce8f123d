// Whole runs through the main form on a target account set that other sessions use too: a
// second copy of the tool started on the same target, a connection ended while the trader
// setting is switched, and a lock another session holds on a table the run writes.
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/migration_base.h"
#include "data/connection.h"
#include "e2e_support.h"

using namespace shell;
using namespace core;
using namespace e2e;

namespace {

const QString kAnotherRun = QStringLiteral("另一个导入正在使用目标账套,本次导入未写入任何数据!");

class SharedTargetRunTest : public MainFormTest {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")});
    }

    // A session of the test's own on the target, standing for another user of it.
    data::TADOConnection& OtherSession() {
        if (!other.Connected()) {
            other.SetConnectionString(testsupport::TargetConnectionString(sets.target));
            other.Open();
        }
        return other;
    }

    QString Setting() {
        return Target(QStringLiteral("select string_agg(name || '=' || datavalue, ',' order by name) from am_sysparam"
                                     " where name like 'isautopayrecsub%'"))
            .value(0)
            .value(0);
    }

    void TearDown() override {
        if (other.Connected()) other.Close();
    }

    data::TADOConnection other;
};

struct ModeCase {
    const char* title;
    void (*choose)(TfrmVelmTrnToOrsk&);
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.title; }

class SecondCopyTest : public SharedTargetRunTest, public ::testing::WithParamInterface<ModeCase> {};

// Two copies started on one target: the one that comes second finds the run's lock taken (here
// held by a session of the test, as the first copy holds it for its whole run), says so in
// one line and writes nothing; the run ends there as a run refused ends.
TEST_P(SecondCopyTest, FindsTheTargetInUseAndWritesNothing) {
    OtherSession().Execute(QStringLiteral("select pg_advisory_lock(%1)").arg(TMigrationBase::kRunLockKey));
    const QList<QStringList> before = testsupport::DumpTables(sets.target, QStringLiteral("public"));
    const FormRun run = RunMainForm(sets, configPath, secrets, boxes, GetParam().choose);
    EXPECT_TRUE(run.windowShown);
    EXPECT_FALSE(run.completed);
    EXPECT_FALSE(run.stillRunning);
    EXPECT_EQ(run.log, QStringList{kAnotherRun});
    EXPECT_EQ(run.boxes.value(2), kAnotherRun) << run.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testsupport::DumpTables(sets.target, QStringLiteral("public")), before);

    // The first copy done, the next run is the only one: it imports.
    other.Close();
    const FormRun next = RunMainForm(sets, configPath, secrets, boxes, GetParam().choose);
    EXPECT_FALSE(next.log.contains(kAnotherRun));
    EXPECT_NE(testsupport::DumpTables(sets.target, QStringLiteral("public")), before);
}

const ModeCase kModes[] = {
    {"MasterData", [](TfrmVelmTrnToOrsk& form) { form.ckbSelAll1->click(); }},
    {"Opening",
     [](TfrmVelmTrnToOrsk& form) {
         form.rbInitData->click();
         form.ckbSelAll1->click();
         shelltest::Tick(form.Migration().cdsInit, QStringLiteral("dataname"), {QStringLiteral("客户往来初始化")});
     }},
    {"Bills",
     [](TfrmVelmTrnToOrsk& form) {
         form.rbBusiness->click();
         form.ckbSelAll1->click();
         form.ckbSelAll2->click();
     }},
};

INSTANTIATE_TEST_SUITE_P(Modes, SecondCopyTest, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.title); });

// The target session ends while the traders are written, the setting switched for them: it
// stays switched, with the run's note beside it; the next run, whatever it imports, puts it
// back and says so.
TEST_F(SharedTargetRunTest, ASettingLeftSwitchedByALostConnectionIsPutBackByTheNextRun) {
    testsupport::ExecSql(sets.target, QStringLiteral(
        "create sequence end_once;"
        "create function end_own_session() returns trigger language plpgsql as $$ begin "
        "  if nextval('end_once') = 1 then perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$;"
        "create trigger end_own_session after insert on l_trader for each row "
        "when (new.code = 'C002') execute function end_own_session()"));
    ASSERT_EQ(Setting(), QStringLiteral("isautopayrecsub=0"));
    const QStringList first = RunThroughMainForm([](TfrmVelmTrnToOrsk& form) { form.ckbSelAll1->click(); }, false);
    EXPECT_FALSE(Matching(first, QStringLiteral("^恢复系统参数isautopayrecsub失败:")).isEmpty())
        << first.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Setting(), QStringLiteral("isautopayrecsub=1,isautopayrecsub_beforeimport=0"));

    const QStringList second = RunThroughMainForm([](TfrmVelmTrnToOrsk&) {});
    EXPECT_EQ(second, QStringList{QStringLiteral("上次导入未能恢复系统参数isautopayrecsub,现已恢复为0!")});
    EXPECT_EQ(Setting(), QStringLiteral("isautopayrecsub=0"));
    // A run after it has nothing to put back.
    EXPECT_TRUE(RunThroughMainForm([](TfrmVelmTrnToOrsk&) {}).isEmpty());
}

struct HeldLockCase {
    const char* title;
    const char* hold;    // what the other session holds, inside its open transaction
    // Every line that names the lock, in order: the record whose statement waited, if any,
    // then the sentence that ends the run. The wait is waited once.
    std::vector<const char*> named;
};

void PrintTo(const HeldLockCase& c, std::ostream* os) { *os << c.title; }

class HeldLockTest : public SharedTargetRunTest, public ::testing::WithParamInterface<HeldLockCase> {};

// Another session holds a lock a statement of the run waits for (a row it updates, a table it
// reads): the wait ends well within the command time-out (4 s here) with a line naming the
// table and saying another session holds it, and ends the run there: every later record would
// wait as long, and fail alike.
TEST_P(HeldLockTest, TheWaitEndsNamingTheTableAnotherSessionHolds) {
    const HeldLockCase& c = GetParam();
    OtherSession().BeginTrans();
    other.Execute(QString::fromUtf8(c.hold));
    const QStringList log = RunThroughMainForm(
        [](TfrmVelmTrnToOrsk& form) {
            form.Migration().adoPG.SetCommandTimeout(4);
            form.ckbSelAll1->click();
        },
        false);
    other.RollbackIfOpen();
    QStringList expected;
    for (const char* line : c.named) expected << QString::fromUtf8(line);
    EXPECT_EQ(Matching(log, QStringLiteral("被另一个会话锁定,等待超时!$")), expected)
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.last(), expected.last());
    EXPECT_EQ(Setting(), QStringLiteral("isautopayrecsub=0"));
}

const HeldLockCase kHeldLocks[] = {
    // The setting the traders switch.
    {"ARowItUpdates", "select * from am_sysparam where name = 'isautopayrecsub' for update",
     {"导入往来单位时出错,导入中止: 目标账套的表am_sysparam被另一个会话锁定,等待超时!"}},
    // The traders, which a goods reads for its supplier.
    {"ATableItReads", "lock table l_trader in access exclusive mode",
     {"导入货品资料(G001 可乐 500ml)发生错误:目标账套的表l_trader被另一个会话锁定,等待超时!",
      "导入货品时出错,导入中止: 目标账套的表l_trader被另一个会话锁定,等待超时!"}},
};

INSTANTIATE_TEST_SUITE_P(Locks, HeldLockTest, ::testing::ValuesIn(kHeldLocks),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
