#include "support/standin.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "data/errors.h"
#include "data/odbc_provider.h"
#include "data/odbc_session.h"
#include "support/pg_cluster.h"
#include "support/tsql_rewriter.h"

namespace testsupport {

namespace {

// The source's own session class, on the PostgreSQL ODBC driver, with every statement the
// tool sends rewritten from T-SQL first; what the stand-in itself sets up goes unchanged.
class SourceStandInSession : public data::OdbcSession {
public:
    using OdbcSession::OdbcSession;

    // PostgreSQL's own settings, sent as they are.
    void SetUp(const QString& sql) {
        raw_ = true;
        try {
            Execute(sql);
        } catch (...) {
            raw_ = false;
            throw;
        }
        raw_ = false;
    }

    // The source's driver takes its statement time-out with the connection text (FreeTDS's
    // Timeout); here it is the server's statement_timeout, at once. The lock wait is the
    // source session's own (SET LOCK_TIMEOUT, rewritten to lock_timeout).
    void SetCommandTimeout(int seconds) override {
        SetUp(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds > 0 ? seconds : 0) * 1000));
        OdbcSession::SetCommandTimeout(seconds);
    }

    // SQL Server keeps statistics of a temporary table as rows go in, and plans the joins on
    // it by them; PostgreSQL's autovacuum never visits a session's temporary tables, so a
    // mapping table it knows nothing of would be joined row by row against every other.
    // A statement that fills one is followed by the statistics SQL Server would have.
    int Execute(const QString& sql) override {
        const int affected = OdbcSession::Execute(sql);
        if (raw_) return affected;
        static const QRegularExpression fills(QStringLiteral("\\binto\\s+(#\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        QStringList analysed;
        for (auto it = fills.globalMatch(sql); it.hasNext();) {
            const QString table = it.next().captured(1);
            if (analysed.contains(table, Qt::CaseInsensitive)) continue;
            analysed << table;
            SetUp(QStringLiteral("ANALYZE \"%1\"").arg(table));
        }
        return affected;
    }
    std::vector<data::Variant> CallProcedure(const QString& name, const std::vector<data::Variant>&,
                                             const QStringList&) override {
        throw data::EDatabaseError(QStringLiteral("source stand-in does not support stored procedures (%1)").arg(name));
    }

protected:
    QString StatementText(const QString& sql) const override { return raw_ ? sql : RewriteTSql(sql); }

private:
    bool raw_ = false;
};

// The ODBC drivers the tests name, registered in a file of the test cluster's folder that the
// driver manager reads in place of the system's: the Debian package registers the PostgreSQL
// driver with its communication log on, which would leave a file in /tmp for every session.
void UseTestDriverRegistry() {
    const QString dir = PgCluster::Instance().SocketDir() + QStringLiteral("/odbc");
    if (qEnvironmentVariable("ODBCSYSINI") == dir && QFile::exists(dir + QStringLiteral("/odbcinst.ini"))) return;
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/odbcinst.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw data::EDatabaseError(QStringLiteral("cannot write ") + file.fileName());
    file.write("[FreeTDS]\nDriver=libtdsodbc.so\n\n"
               "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\nDebug=0\nCommLog=0\n");
    file.close();
    qputenv("ODBCSYSINI", dir.toLocal8Bit());
}

}  // namespace

std::unique_ptr<data::Session> OpenSourceStandIn(const QMap<QString, QString>& params) {
    // "server\instance,port": the port is required, the instance has no meaning here.
    const QString dataSource = params.value(QStringLiteral("data source")).trimmed();
    const qsizetype comma = dataSource.lastIndexOf(u',');
    bool ok = false;
    const int port = comma < 0 ? 0 : dataSource.mid(comma + 1).trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        throw data::EDatabaseError(
            QStringLiteral("source stand-in needs \"server,port\" in Data Source, got \"%1\"").arg(dataSource));
    const QString host = dataSource.left(comma).section(u'\\', 0, 0).trimmed();
    UseTestDriverRegistry();
    // The driver takes no value in braces; the tests' hosts, databases and logins hold no ';'.
    const QString text = QStringList{QStringLiteral("DRIVER={PostgreSQL Unicode}"), QStringLiteral("SERVER=") + host,
                                     QStringLiteral("PORT=") + QString::number(port),
                                     QStringLiteral("DATABASE=") + params.value(QStringLiteral("initial catalog")),
                                     QStringLiteral("UID=") + params.value(QStringLiteral("user id")),
                                     QStringLiteral("PWD=") + params.value(QStringLiteral("password"))}
                             .join(u';');
    auto session = std::make_unique<SourceStandInSession>(text, data::OdbcConnectOptions(params));
    session->SetUp(QStringLiteral("SET standard_conforming_strings = on"));
    // "DROP ... IF EXISTS" of an absent table or function is the normal case here; its
    // notice would only clutter the test output.
    session->SetUp(QStringLiteral("SET client_min_messages = warning"));
    // The source compiles no plan to machine code. Here the account set's tables are never
    // analysed, so the planner guesses millions of rows for a join of a few thousand and
    // would spend seconds compiling a statement that runs in milliseconds: the benchmarks
    // would measure that compiler, not the tool.
    session->SetUp(QStringLiteral("SET jit = off"));
    return session;
}

void InstallSourceStandIn() { data::RegisterProvider(QStringLiteral("SQLOLEDB.1"), &OpenSourceStandIn); }

}  // namespace testsupport
