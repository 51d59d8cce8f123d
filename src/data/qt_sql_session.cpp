/*
 * Runs statements over a Qt SQL connection that is registered under a unique name; the session
 * looks it up by that name for each use. Query and Execute go through Run, ExecuteParams through
 * RunBound, and CommandRan is called only once the statement has succeeded. Statement failures
 * pass through RaiseFrom to Raise, which tells a lost connection from an ordinary error and
 * remembers the loss for later calls. OpenDatabase has to succeed before any statement is run.
 */
#include "data/qt_sql_session.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <atomic>

#include "data/errors.h"
#include "data/statement_table.h"

namespace data {
namespace {

QString UniqueConnectionName(const QString& driverType) {
    // Atomic, because sessions may be made on several threads and Qt replaces an existing
    // connection when a name is used twice.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("mig-%1-%2").arg(driverType).arg(++counter);
}

}  // namespace

QtSqlSession::QtSqlSession(const QString& driverType) : connectionName_(UniqueConnectionName(driverType)) {
    // Checked before anything is registered: a constructor that throws gets no destructor call, so
    // the name would stay registered.
    if (!QSqlDatabase::isDriverAvailable(driverType))
        throw EDatabaseError(QStringLiteral("Database driver %1 is not available").arg(driverType));
    QSqlDatabase::addDatabase(driverType, connectionName_);
}

QtSqlSession::~QtSqlSession() {
    {
        // The handle lives in a block of its own because Qt wants no QSqlDatabase copy left when
        // removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

// The false keeps Qt from opening a closed connection on lookup; otherwise ConnectionGone could
// reopen the very connection it asks about.
QSqlDatabase QtSqlSession::Database() const { return QSqlDatabase::database(connectionName_, false); }

QString QtSqlSession::DriverMessage(const QSqlError& error) {
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

QString QtSqlSession::StateOf(const QSqlError& error) const {
    // QPSQL gives the server's SQLSTATE as the error's code; QODBC gives the native number of
    // its last diagnostic record (SQL Server's 229, FreeTDS's 20009), which is no state: the
    // ODBC session reads a failed statement's states and numbers from its handle instead.
    if (!Database().driverName().startsWith(QLatin1String("QPSQL"))) return QString();
    const QString code = error.nativeErrorCode().trimmed();
    // A SQLSTATE has exactly five characters; anything else, an empty code included, counts as no
    // state.
    return code.size() == 5 ? code : QString();
}

// Serves begin, commit and rollback, which have no statement text to search for a locked table.
void QtSqlSession::Raise(const QSqlError& error) { Raise(TFailure{DriverMessage(error), StateOf(error)}, QString()); }

void QtSqlSession::Raise(TFailure failure, const QString& sent) {
    // Once a loss is recorded, each later failure is raised as a lost connection with that first
    // reason, even if the driver reports the connection open again.
    if (!lostReason_.isEmpty() || ConnectionGone()) {
        if (lostReason_.isEmpty())
            lostReason_ = failure.message.isEmpty() ? QStringLiteral("The connection to the database server was lost.")
                                                    : failure.message;
        throw EConnectionLost(lostReason_, false, side_, failure.sqlState);
    }
    // The tables are looked up from the statement's text only when the failure is a held lock and
    // does not already name one.
    if (failure.lockWaitTable.isEmpty() && SideCauseOf(failure.sqlState, failure.serverError) == TSideCause::LockHeld)
        failure.lockWaitTable = LockWaitTablesOf(sent);
    throw EDatabaseError(failure, side_);
}

TFailure QtSqlSession::StatementFailure(QSqlQuery& q) const {
    const QSqlError error = q.lastError();
    return {DriverMessage(error), StateOf(error)};
}

void QtSqlSession::RaiseFrom(QSqlQuery& q, const QString& sent) {
    // The statement lets go of the connection first: a probe of it must not find it busy.
    const TFailure failure = StatementFailure(q);
    // finish() also clears the query's last error, so the failure has to be copied out before it.
    q.finish();
    Raise(failure, sent);
}

bool QtSqlSession::ConnectionGone() const { return !Database().isOpen(); }

void QtSqlSession::OpenDatabase() {
    QSqlDatabase db = Database();
    // Thrown directly, not through Raise: after a failed open the connection is not open, and
    // Raise would report it as lost.
    if (!db.open())
        throw EDatabaseError(DriverMessage(db.lastError()), QString(), StateOf(db.lastError()), side_);
}

QSqlQuery QtSqlSession::Run(const QString& sql) {
    QSqlQuery q(Database());
    // Qt takes the forward-only setting only before the statement is prepared or executed.
    q.setForwardOnly(ForwardOnlyResults());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(StatementText(sql)))
        RaiseFrom(q, sql);
    return q;
}

QSqlQuery QtSqlSession::RunBound(const QString& sql, const std::vector<Variant>& params) {
    QSqlQuery q(Database());
    q.setForwardOnly(ForwardOnlyResults());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(StatementText(sql)))
        RaiseFrom(q, sql);
    // Values are bound by position, so their order must be that of the placeholders.
    for (const Variant& v : params)
        q.addBindValue(BindValue(v));
    if (!q.exec())
        RaiseFrom(q, sql);
    return q;
}

void QtSqlSession::Query(const QString& sql, std::vector<FieldDef>& defs, std::vector<Record>& rows) {
    defs.clear();
    rows.clear();
    {
        // The query ends with this block, so its result is released before CommandRan and
        // ResolveBaseColumns run.
        QSqlQuery q = Run(sql);
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        defs.reserve(n);
        for (int i = 0; i < n; ++i)
            defs.push_back(Describe(rec.field(i)));
        while (q.next()) {
            Record r;
            r.values.reserve(n);
            for (int i = 0; i < n; ++i)
                r.values.push_back(ReadValue(q, i, defs[size_t(i)]));
            rows.push_back(std::move(r));
        }
        // next() returns false both at the end of the rows and on a failure while fetching; only
        // the last error tells them apart. After such a failure rows still holds those read so
        // far.
        if (q.lastError().isValid())
            RaiseFrom(q, sql);
    }
    CommandRan(sql);
    ResolveBaseColumns(defs);
}

Variant QtSqlSession::ReadValue(QSqlQuery& q, int i, const FieldDef& def) const {
    // The drivers give a decimal column (and, through ODBC, a float one) as its text under
    // the high-precision policy: read it in the field's own kind.
    const QVariant v = q.value(i);
    // The text "12.50" in a ftBCD column becomes a Decimal, and "1.5" in a ftFloat one a double.
    // Text that does not parse falls through and is returned as it came.
    if (v.typeId() == QMetaType::QString && !v.isNull()) {
        if (def.type == TFieldType::ftBCD || def.type == TFieldType::ftCurrency) {
            const QString text = v.toString();
            Decimal d;
            if (Decimal::TryFromString(text, d)) return Variant(d);
        } else if (def.type == TFieldType::ftFloat) {
            bool ok = false;
            const double d = v.toString().toDouble(&ok);
            if (ok) return Variant(d);
        }
    }
    // Covers a driver that gives a decimal column as a floating-point number all the same, so the
    // caller still gets a Decimal.
    if (def.type == TFieldType::ftBCD && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) && !v.isNull())
        return Variant(Decimal::FromDouble(v.toDouble()));
    return Variant::FromQVariant(v);
}

int QtSqlSession::Execute(const QString& sql) {
    QSqlQuery q = Run(sql);
    // Read before the loop moves to later results, so a text of several statements reports the
    // count of its first.
    const int affected = q.numRowsAffected();
    // A text of several statements gives a result each; a failure in any but the first
    // shows only in its own result.
    while (q.nextResult()) {
    }
    if (q.lastError().isValid())
        RaiseFrom(q, sql);
    CommandRan(sql);
    return affected;
}

int QtSqlSession::ExecuteParams(const QString& sql, const std::vector<Variant>& params) {
    // The temporary query is destroyed at the end of this line, so its result is released before
    // CommandRan.
    const int affected = RunBound(sql, params).numRowsAffected();
    CommandRan(sql);
    return affected;
}

FieldDef QtSqlSession::Describe(const QSqlField& field) const {
    FieldDef d;
    d.name = field.name();
    d.type = TypeOfColumn(field.typeID());
    // Only text columns with a known length get a size here; an unlimited one gets 0.
    d.size = (d.type == TFieldType::ftString && field.length() > 0) ? field.length() : 0;
    // Both drivers give a decimal column's precision as its length and its scale as its
    // precision (-1 each when the column sets no limit).
    if (d.type == TFieldType::ftBCD && field.length() > 0 && field.precision() >= 0) {
        // For a decimal column size carries the scale: numeric(12,2) arrives as length 12 and
        // precision 2, and leaves as precision 12 and size 2.
        d.precision = int(field.length());
        d.size = int(field.precision());
    }
    d.baseTable = field.tableName();
    return d;
}


void QtSqlSession::ResolveBaseColumns(std::vector<FieldDef>& defs) {
    for (FieldDef& d : defs)
        if (!d.baseTable.isEmpty() && d.baseColumn.isEmpty())
            d.baseColumn = d.name;
}

void QtSqlSession::BeginTrans() {
    QSqlDatabase db = Database();
    if (!db.transaction())
        Raise(db.lastError());
}

void QtSqlSession::CommitTrans() {
    QSqlDatabase db = Database();
    // A failed commit is only raised; rolling back is left to the caller, as Session::EndUnit
    // does.
    if (!db.commit())
        Raise(db.lastError());
}

void QtSqlSession::RollbackTrans() {
    QSqlDatabase db = Database();
    if (!db.rollback())
        Raise(db.lastError());
}

QString QtSqlSession::QuoteIdentifier(const QString& name) const {
    return Database().driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

}  // namespace data
