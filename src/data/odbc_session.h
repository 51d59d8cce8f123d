#pragma once
// The source's session: Qt's QODBC driver over the ODBC driver manager, without a DSN. Each
// failed statement is classed by its ODBC diagnostics: the SQLSTATE of its first record that
// is no warning and, from SQL Server, the server's own error number (sql_server_errors.h),
// which Qt's error keeps only as text. A statement waits at most LockWaitMs of the command
// time-out for another session's lock (SET LOCK_TIMEOUT), and the failure names the table.
#include "data/qt_sql_session.h"

namespace data {

class OdbcSession : public QtSqlSession {
public:
    // connectOptions: the driver's connect options (OdbcConnectOptions).
    OdbcSession(const QString& connectionText, const QString& connectOptions);

    std::vector<Variant> CallProcedure(const QString& name, const std::vector<Variant>&, const QStringList&) override;
    QStringList PrimaryKey(const QString& table) override;
    // The statement time-out goes with the connection text (BuildOdbcConnectionString), from
    // the connection's setting when it opens; a change takes effect on the next open. The
    // lock wait takes effect at once.
    void SetCommandTimeout(int seconds) override;

protected:
    TFieldType TypeOfColumn(int typeId) const override;
    // One pass over a result is what the SQL Server driver does well.
    bool ForwardOnlyResults() const override { return true; }
    // The ODBC driver keeps calling itself open after the link to the server has dropped:
    // after a failure, a connection that no longer answers a trivial statement has gone.
    bool ConnectionGone() const override;
    TFailure StatementFailure(QSqlQuery& q) const override;
    void ResolveBaseColumns(std::vector<FieldDef>& defs) override;

private:
    // Whether the server is SQL Server, whose native error numbers are its own error numbers;
    // another driver's native numbers are its own and mean nothing to the rule.
    bool serverNumbers_ = false;
};

}  // namespace data
