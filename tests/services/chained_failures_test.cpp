// A failure raised for another keeps that one whole, as a chained exception does: the run's
// end, the failure that ends a run raised again, and "连接"'s sentence each carry the failure
// they come from (its class, state, side, number, table and the server's words), and a
// second failure met while a run ends goes with it instead of being dropped.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/exception_text.h"
#include "core/migration_base.h"
#include "data/errors.h"
#include "support/fixtures.h"

namespace chainedtest {
namespace {

class RecordingLog : public core::IRunLog {
public:
    void AddLog(const QString& text) override { lines << text; }
    QStringList lines;
};

// A context without connections whose one master-data row runs `row`; `settle`, when set,
// stands for the records a kind sent and has yet to settle.
class EndingRun : public core::TMigrationBase {
public:
    EndingRun() {
        frmRuning = &log;
        cdsBaseData.First();
        cdsBaseData.Edit();
        cdsBaseData.FieldByName(QStringLiteral("selected"))->SetAsBoolean(true);
        cdsBaseData.Post();
        runName = cdsBaseData.FieldByName(QStringLiteral("basename"))->AsString();
    }
    void RunBaseDataRow(const QString&) override {
        if (settle) settleUnits_ = settle;
        row();
    }
    // The run's end, or a test failure when the run did not end on one.
    std::optional<core::ERunFailed> Run() {
        try {
            RunImport(core::TImportMode::BaseData);
        } catch (const core::ERunFailed& e) {
            return e;
        }
        ADD_FAILURE() << "the run did not end on a failure";
        return std::nullopt;
    }
    std::function<void()> row;
    std::function<void()> settle;
    RecordingLog log;
    QString runName;
};

// The fields a rule or a reader judges a failure by, equal in both.
void ExpectSameFailure(const data::Exception* kept, const data::EDatabaseError& raised) {
    const auto* database = dynamic_cast<const data::EDatabaseError*>(kept);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->Message(), raised.Message());
    EXPECT_EQ(database->SqlState(), raised.SqlState());
    EXPECT_EQ(int(database->Side()), int(raised.Side()));
    EXPECT_EQ(database->ServerError(), raised.ServerError());
    EXPECT_EQ(database->LockWaitTable(), raised.LockWaitTable());
}

struct EndCase {
    const char* title;
    data::EDatabaseError failure;
};

TEST(ChainedFailures, TheRunsEndKeepsTheFailureThatEndedIt) {
    const EndCase cases[] = {
        {"a target's lock wait", data::EDatabaseError(QStringLiteral("canceling statement due to lock timeout"),
                                                      QStringLiteral("l_trader"), QStringLiteral("55P03"),
                                                      data::TSide::Target)},
        {"a source's refusal by number",
         data::EDatabaseError(QStringLiteral("[FreeTDS][SQL Server]Lock request time out period exceeded."), QString(),
                              QStringLiteral("HY000"), data::TSide::Source, 1222)},
        {"a record's failure", data::EDatabaseError(QStringLiteral("duplicate key value violates unique constraint"),
                                                    QString(), QStringLiteral("23505"), data::TSide::Target)},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.title);
        EndingRun run;
        run.row = [&] { throw c.failure; };
        const std::optional<core::ERunFailed> ended = run.Run();
        ASSERT_TRUE(ended);
        // The sentence the log and the box give is made from the failure, as before.
        const QString sentence = QStringLiteral("导入") + run.runName + QStringLiteral("时出错,导入中止: ") +
                                 core::ExceptionText(c.failure);
        EXPECT_EQ(ended->Message(), sentence);
        EXPECT_EQ(run.log.lines.value(run.log.lines.size() - 1), sentence);
        ExpectSameFailure(ended->Cause(), c.failure);
        EXPECT_TRUE(ended->MetWhileEnding().empty());
    }
}

// A failure that ended the run where it came is raised again from wherever the run stands: the
// run's end keeps it, and through it the failure it wraps with its own class.
TEST(ChainedFailures, ARunEndingRaisedAgainKeepsTheFailureItWraps) {
    const data::EConnectionLost lost(QStringLiteral("terminating connection due to administrator command"), true,
                                     data::TSide::Target, QStringLiteral("57P01"));
    EndingRun run;
    run.row = [&] { throw data::ERunEnding(lost); };
    const std::optional<core::ERunFailed> ended = run.Run();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->Message(), QStringLiteral("导入") + run.runName +
                                    QStringLiteral("时出错,导入中止: 与目标账套的连接已断开: ") + lost.Message());
    const auto* ending = dynamic_cast<const data::ERunEnding*>(ended->Cause());
    ASSERT_NE(ending, nullptr);
    const auto* wrapped = dynamic_cast<const data::EConnectionLost*>(&ending->Wrapped());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_TRUE(wrapped->Answered());
    ExpectSameFailure(wrapped, lost);
}

// The target went without answering: while the run ends, the records it had sent are settled,
// and a failure met there goes with the run's end beside the one that ended it.
TEST(ChainedFailures, ASecondFailureMetWhileTheRunEndsGoesWithIt) {
    const data::EConnectionLost lost(QStringLiteral("server closed the connection unexpectedly"), false,
                                     data::TSide::Target);
    const data::EDatabaseError second(QStringLiteral("could not receive data from server"), QString(),
                                      QStringLiteral("08006"), data::TSide::Target);
    EndingRun run;
    run.row = [&] { throw lost; };
    bool settled = false;
    run.settle = [&] {
        if (!std::exchange(settled, true)) throw second;
    };
    const std::optional<core::ERunFailed> ended = run.Run();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(settled);
    EXPECT_EQ(ended->Message(), QStringLiteral("导入") + run.runName +
                                    QStringLiteral("时出错,导入中止: 与目标账套的连接已断开: ") + lost.Message());
    ExpectSameFailure(ended->Cause(), lost);
    ASSERT_EQ(ended->MetWhileEnding().size(), 1u);
    ExpectSameFailure(ended->MetWhileEnding().front().get(), second);
}

// "连接" tells a failure it knows in a sentence of its own; the driver's failure stays its cause.
// Both sides open through the one step (a database the server lacks, here on the target).
TEST(ChainedFailures, AFailedConnectionKeepsTheDriversFailure) {
    core::TMigrationBase base;
    const QString missing = QStringLiteral("cn_chained_missing");
    QString told = QStringLiteral("<no error>");
    try {
        base.OpenTarget(testsupport::TargetConnectionString(missing));
    } catch (const data::EDatabaseError& e) {
        told = e.Message();
        // Told as what the state meant, not judged again as a lost connection.
        EXPECT_TRUE(e.SqlState().isEmpty()) << e.SqlState().toStdString();
        EXPECT_EQ(int(e.Side()), int(data::TSide::Target));
        const auto* cause = dynamic_cast<const data::EDatabaseError*>(e.Cause());
        ASSERT_NE(cause, nullptr);
        EXPECT_EQ(cause->SqlState(), QStringLiteral("3D000"));
        EXPECT_EQ(int(cause->Side()), int(data::TSide::Target));
        EXPECT_TRUE(cause->Message().contains(missing)) << cause->Message().toStdString();
        EXPECT_EQ(told, QStringLiteral("数据库%1不存在: ").arg(missing) + cause->Message());
    }
    EXPECT_TRUE(told.startsWith(QStringLiteral("数据库%1不存在: ").arg(missing))) << told.toStdString();
}

}  // namespace
}  // namespace chainedtest
