#pragma once
// A session on a Qt SQL driver: the source's QODBC session, and the QPSQL session the tests
// use (the tool reaches the target through libpq). Each holds a Qt SQL connection of its own
// (a unique connection name, removed when the session ends) and gives whole-result reads,
// commands, bound statements and transactions. Every driver failure becomes an EDatabaseError carrying
// the driver's own message.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include "data/provider.h"

namespace data {

class QtSqlSession : public Session {
public:
    ~QtSqlSession() override;

    void Query(const QString& sql, std::vector<FieldDef>& defs, std::vector<Record>& rows) override;
    int Execute(const QString& sql) override;
    int ExecuteParams(const QString& sql, const std::vector<Variant>& params) override;
    void BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    QString QuoteIdentifier(const QString& name) const override;
    bool Gone() const override { return !lostReason_.isEmpty(); }

    // The message of a driver error as the driver wrote it.
    static QString DriverMessage(const QSqlError& error);
    // The SQLSTATE of a driver's error, where the driver gives one; else empty.
    QString StateOf(const QSqlError& error) const;
    // Raises a failed call's error: as EConnectionLost when the connection has gone with it,
    // carrying the reason the connection was lost, else as EDatabaseError.
    [[noreturn]] void Raise(const QSqlError& error);
    // The same for what a failed statement said; `sent` is the statement as the caller gave
    // it, whose first table is the one named when the failure is a lock wait given up and the
    // server named none.
    [[noreturn]] void Raise(TFailure failure, const QString& sent);
    // Raises the error of a failed statement, which is finished first.
    [[noreturn]] void RaiseFrom(QSqlQuery& q, const QString& sent = QString());

protected:
    // Registers a connection of the given Qt driver under a name no other session uses.
    explicit QtSqlSession(const QString& driverType);
    QSqlDatabase Database() const;
    // Opens the connection the subclass has set up; raises with the driver's message.
    void OpenDatabase();
    // Runs a statement to its end; raises on failure.
    QSqlQuery Run(const QString& sql);
    QSqlQuery RunBound(const QString& sql, const std::vector<Variant>& params);

    // What a failed statement said, read before the statement is finished (finishing it may
    // clear what the driver kept of it). This base reads the Qt error.
    virtual TFailure StatementFailure(QSqlQuery& q) const;
    // The text sent to the driver for a statement the caller gives (the same, but where a
    // session translates the caller's dialect).
    virtual QString StatementText(const QString& sql) const { return sql; }

    // The type class of a driver's column type code (QSqlField::typeID()).
    virtual TFieldType TypeOfColumn(int typeId) const = 0;
    // Settles the base table and column of each described column (after the rows are read,
    // so the connection is free for catalogue queries).
    virtual void ResolveBaseColumns(std::vector<FieldDef>& defs);
    // Column i of the row q stands on; def is its description.
    virtual Variant ReadValue(QSqlQuery& q, int i, const FieldDef& def) const;
    // A value as it is bound into a statement.
    virtual QVariant BindValue(const Variant& v) const { return v.ToQVariant(); }
    // Called after each command that ran through, with its text: a session that keeps what it
    // learnt of table shapes forgets it here when the command may have changed one.
    virtual void CommandRan(const QString& sql) { Q_UNUSED(sql); }
    // Whether the connection has gone after a failed call. A driver that stops calling itself
    // open (libpq's closed session) says so; Qt then refuses every later call without an error
    // text, so the reason has to be kept from the failure that lost it.
    virtual bool ConnectionGone() const;
    // Whether results are read in one pass only (a driver without scrollable results).
    virtual bool ForwardOnlyResults() const { return false; }

private:
    // What a result column is, from the driver's description of it; the base table is the
    // one the driver names (none for an expression).
    FieldDef Describe(const QSqlField& field) const;

    QString connectionName_;
    QString lostReason_;   // the first failure's text once the connection has gone
};

}  // namespace data
