#include "support/standin.h"

#include "data/errors.h"
#include "support/qpsql_session.h"
#include "support/tsql_rewriter.h"

namespace testsupport {

namespace {

class SourceStandInSession : public data::Session {
public:
    explicit SourceStandInSession(std::unique_ptr<data::Session> pg) : pg_(std::move(pg)) {}

    void Query(const QString& sql, std::vector<data::FieldDef>& defs, std::vector<data::Record>& rows) override {
        pg_->Query(RewriteTSql(sql), defs, rows);
    }
    int Execute(const QString& sql) override { return pg_->Execute(RewriteTSql(sql)); }
    // The data layer's own INSERT/UPDATE statements (e.g. rows posted into "#goods") come
    // this way as well and are rewritten like the tool's.
    int ExecuteParams(const QString& sql, const std::vector<data::Variant>& params) override {
        return pg_->ExecuteParams(RewriteTSql(sql), params);
    }
    std::vector<data::Variant> CallProcedure(const QString& name, const std::vector<data::Variant>&,
                                             const QStringList&) override {
        throw data::EDatabaseError(QStringLiteral("source stand-in does not support stored procedures (%1)").arg(name));
    }
    void BeginTrans() override { pg_->BeginTrans(); }
    void CommitTrans() override { pg_->CommitTrans(); }
    void RollbackTrans() override { pg_->RollbackTrans(); }
    QStringList PrimaryKey(const QString& table) override { return pg_->PrimaryKey(table); }
    QString QuoteIdentifier(const QString& name) const override { return pg_->QuoteIdentifier(name); }
    void SetCommandTimeout(int seconds) override { pg_->SetCommandTimeout(seconds); }
    // Its failures are the source's, as a real source session's would be.
    void SetSide(data::TSide side) override {
        Session::SetSide(side);
        pg_->SetSide(side);
    }

private:
    std::unique_ptr<data::Session> pg_;
};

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
    std::unique_ptr<data::Session> pg =
        OpenQpsqlSession(host, port, params.value(QStringLiteral("initial catalog")),
                            params.value(QStringLiteral("user id")), params.value(QStringLiteral("password")));
    // "DROP ... IF EXISTS" of an absent table or function is the normal case here; its
    // notice would only clutter the test output.
    pg->Execute(QStringLiteral("SET client_min_messages = warning"));
    // The source compiles no plan to machine code. Here the account set's tables are never
    // analysed, so the planner guesses millions of rows for a join of a few thousand and
    // would spend seconds compiling a statement that runs in milliseconds: the benchmarks
    // would measure that compiler, not the tool.
    pg->Execute(QStringLiteral("SET jit = off"));
    return std::make_unique<SourceStandInSession>(std::move(pg));
}

void InstallSourceStandIn() { data::RegisterProvider(QStringLiteral("SQLOLEDB.1"), &OpenSourceStandIn); }

}  // namespace testsupport
