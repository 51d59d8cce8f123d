// Which connection a failure lost: the target's, whose unanswered writes may or may not have
// been made, the source's, or neither.
#include "services_fixture.h"

#include "data/errors.h"
#include "support/cut_connection.h"

namespace servicestest {
namespace {

using TSide = core::TMigrationBase::TConnectionLoss::TSide;

struct LossCase {
    const char* title;
    // What happens to the sessions before the failing statement, and the statement, on the
    // target or the source.
    enum class Loss { None, TargetCut, SourceCut } loss;
    bool onTarget;
    const char* statement;
    TSide side;
    bool unknownOutcome;
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.title; }

class ConnectionLossTest : public ServicesTest, public ::testing::WithParamInterface<LossCase> {
protected:
    // The backend of the tool's one session on a database of the test.
    qint64 SessionOf(const QString& db) {
        const QList<QStringList> rows = testsupport::QueryRows(
            db, QStringLiteral("select pid from pg_stat_activity where datname = current_database()"
                               " and pid <> pg_backend_pid() and backend_type = 'client backend'"));
        EXPECT_EQ(rows.size(), 1) << db.toStdString();
        return rows.value(0).value(0).toLongLong();
    }
};

TEST_P(ConnectionLossTest, TellsWhichConnectionWent) {
    const LossCase& c = GetParam();
    OpenSource();
    switch (c.loss) {
    case LossCase::Loss::None:
        break;
    case LossCase::Loss::TargetCut:
        testsupport::CutConnection(targetDb, SessionOf(targetDb));
        break;
    case LossCase::Loss::SourceCut:
        testsupport::CutConnection(sourceDb, SessionOf(sourceDb));
        break;
    }
    try {
        (c.onTarget ? base.adoPG : base.adoSQLServer).Execute(QString::fromUtf8(c.statement));
        FAIL() << "the statement did not fail";
    } catch (const data::Exception& e) {
        const core::TMigrationBase::TConnectionLoss loss = base.ConnectionLost(e);
        EXPECT_EQ(int(loss.side), int(c.side)) << e.Message().toStdString();
        EXPECT_EQ(bool(loss), c.side != TSide::None);
        EXPECT_EQ(loss.unknownOutcome, c.unknownOutcome) << e.Message().toStdString();
    }
}

const LossCase kLosses[] = {
    {"ARefusedStatement", LossCase::Loss::None, true, "insert into no_such_table values (1)", TSide::None, false},
    // Gone without a word: what it was sent may have been written.
    {"TargetCut", LossCase::Loss::TargetCut, true, "select 1", TSide::Target, true},
    // The server said, in answer to the statement, that it ends the session: it was not run.
    {"TargetEndedByServer", LossCase::Loss::None, true, "select pg_terminate_backend(pg_backend_pid())", TSide::Target,
     false},
    {"SourceCut", LossCase::Loss::SourceCut, false, "select 1", TSide::Source, false},
};

INSTANTIATE_TEST_SUITE_P(Losses, ConnectionLossTest, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace servicestest
