/*
 * Gives each master-data test its own pair of databases and a migration base connected to both,
 * then compares what a run wrote with literal expectations. SetUp must run first, since the SQL
 * helpers address the databases by the names it stores. Those helpers go through testsupport
 * rather than the base's own sessions. Log lines gather in the fixture's log through the pointer
 * given to the base, until TakeLog hands them over and empties it.
 */
#include "masterdata_env.h"

#include "support/fixtures.h"
#include "support/standin.h"

namespace mdtest {

void MasterDataTest::SetUp() {
    testsupport::InstallSourceStandIn();
    targetDb = testsupport::CreateTargetDatabase(QStringLiteral("md"));
    sourceDb = testsupport::CreateSourceDatabase(QStringLiteral("md"));
    base.frmRuning = &log;
    base.adoPG.SetConnectionString(testsupport::TargetConnectionString(targetDb));
    base.adoPG.Open();
    base.adoSQLServer.SetConnectionString(testsupport::SourceConnectionString(sourceDb));
    base.adoSQLServer.Open();
}

void MasterDataTest::Target(const QString& sql) { testsupport::ExecSql(targetDb, sql); }
void MasterDataTest::Source(const QString& sql) { testsupport::ExecSql(sourceDb, sql); }

QList<QStringList> MasterDataTest::TargetRows(const QString& sql) {
    QList<QStringList> rows = testsupport::QueryRows(targetDb, sql);
    // Only a null string becomes "NULL"; an empty one stays empty, so expectations can tell the
    // two apart.
    for (QStringList& row : rows)
        for (QString& v : row)
            if (v.isNull()) v = QStringLiteral("NULL");
    return rows;
}

void MasterDataTest::RefuseInTarget(const QString& table, const QString& condition) {
    // PostgreSQL checks rows already present when the constraint is added, so they must satisfy
    // the condition. A condition that yields NULL passes: with name <> '坏', a row without a name
    // is still accepted. The fixed constraint name allows one call per table.
    Target(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT refused_row CHECK (%2)").arg(table, condition));
}

::testing::AssertionResult MasterDataTest::SessionsIdle() {
    if (base.adoPG.InTransaction()) return ::testing::AssertionFailure() << "the target is left in a transaction";
    if (base.adoSQLServer.InTransaction())
        return ::testing::AssertionFailure() << "the source is left in a transaction";
    return ::testing::AssertionSuccess();
}

QStringList MasterDataTest::TakeLog() {
    QStringList lines = log.lines;
    log.lines.clear();
    return lines;
}

void MasterDataTest::SetCompatibleFacts() {
    base.sourceFacts.subjectLev = QStringLiteral("4-2-2-2-0-0-0-0-0-0");
    base.targetFacts.subjectLev = QStringLiteral("4-2-2-2-0-0-0-0-0-0");
}

QString Banner(const QString& text) { return text + QString(53, QLatin1Char('-')); }

namespace {

bool LineMatches(const QString& actual, const QString& expected) {
    const QString ellipsis = QStringLiteral("…");
    if (!expected.endsWith(ellipsis)) return actual == expected;
    const QString prefix = expected.chopped(1);
    // The line must go on past the prefix, so a message with no reason after its colon does not
    // match.
    return actual.startsWith(prefix) && actual.size() > prefix.size();
}

bool SameLog(const QStringList& actual, const QStringList& expected, bool anyOrder) {
    if (actual.size() != expected.size()) return false;
    if (!anyOrder) {
        for (qsizetype i = 0; i < actual.size(); ++i)
            if (!LineMatches(actual[i], expected[i])) return false;
        return true;
    }
    // The first line and the last three (summary, end banner, empty line) keep their places.
    const qsizetype n = actual.size();
    if (n < 4 || !LineMatches(actual[0], expected[0])) return false;
    for (qsizetype i = n - 3; i < n; ++i)
        if (!LineMatches(actual[i], expected[i])) return false;
    QStringList rest = actual.mid(1, n - 4);
    for (const QString& e : expected.mid(1, n - 4)) {
        qsizetype k = 0;
        while (k < rest.size() && !LineMatches(rest[k], e)) ++k;
        if (k == rest.size()) return false;
        // A matched line is used up, so a line expected twice must occur twice. The first match is
        // taken for good, so list an exact line before a "…" line that also fits it.
        rest.removeAt(k);
    }
    return true;
}

}  // namespace

void ExpectLog(const QStringList& actual, const QStringList& expected, bool anyOrder) {
    EXPECT_TRUE(SameLog(actual, expected, anyOrder))
        << "log:\n  " << actual.join(QStringLiteral("\n  ")).toStdString() << "\nexpected:\n  "
        << expected.join(QStringLiteral("\n  ")).toStdString();
}

QList<QStringList> Rows(std::initializer_list<QStringList> rows) { return QList<QStringList>(rows); }

}  // namespace mdtest
