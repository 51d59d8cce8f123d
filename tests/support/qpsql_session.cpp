// The target database through Qt's QPSQL driver. The tool itself reaches PostgreSQL through
// libpq (data/pq_session.h); the tests open their fixtures, the source stand-in and the
// comparison reads of the libpq session on this one.
#include "support/qpsql_session.h"

#include <QHash>
#include <QSqlRecord>
#include <QSqlResult>
#include <libpq-fe.h>

#include "data/errors.h"
#include "data/pg_common.h"
#include "data/qt_sql_session.h"

namespace testsupport {
namespace {

using namespace data;

class QpsqlSession : public data::QtSqlSession {
public:
    QpsqlSession(const QString& host, int port, const QString& database, const QString& user, const QString& password)
        : QtSqlSession(QStringLiteral("QPSQL")) {
        QSqlDatabase db = Database();
        db.setHostName(host);
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        OpenDatabase();
        Run(QStringLiteral("SET standard_conforming_strings = on"));
    }

    std::vector<Variant> CallProcedure(const QString& name, const std::vector<Variant>& inputs,
                                       const QStringList& outputNames) override {
        QStringList marks;
        for (size_t i = 0; i < inputs.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql =
            QStringLiteral("select * from %1(%2)").arg(QuoteIdentifier(name), marks.join(QLatin1Char(',')));
        QSqlQuery q = RunBound(sql, inputs);
        const QSqlRecord rec = q.record();
        const bool hasRow = q.next();
        std::vector<Variant> out;
        for (const QString& outName : outputNames) {
            const int i = rec.indexOf(outName);
            if (i < 0) {
                q.finish();
                throw EDatabaseError(QStringLiteral("Procedure %1 returns no parameter %2").arg(name, outName));
            }
            out.push_back(hasRow ? Variant::FromQVariant(q.value(i)) : Variant());
        }
        q.finish();
        return out;
    }

    QStringList PrimaryKey(const QString& table) override { return shapes_.PrimaryKey(table); }

    void SetCommandTimeout(int seconds) override {
        Run(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds > 0 ? seconds : 0) * 1000));
    }

    QString QuoteIdentifier(const QString& name) const override { return pg::QuoteIdentifier(name); }

protected:
    TFieldType TypeOfColumn(int typeId) const override { return pg::TypeOf(typeId); }

    // The driver parses date-times itself and rounds a fraction past the milliseconds up
    // ("23:59:59.9995" becomes the next day): the server's text is read instead, as the
    // libpq session reads it.
    Variant ReadValue(QSqlQuery& q, int i, const FieldDef& def) const override {
        if (def.type == TFieldType::ftDateTime && q.result()) {
            const QVariant handle = q.result()->handle();
            if (handle.isValid() && (qstrcmp(handle.typeName(), "PGresult*") == 0 || qstrcmp(handle.typeName(), "pg_result*") == 0)) {
                const PGresult* result = *static_cast<PGresult* const*>(handle.constData());
                const int row = q.at();
                if (result && row >= 0 && row < PQntuples(result) && i < PQnfields(result)) {
                    if (PQgetisnull(result, row, i)) return Variant();
                    return pg::DateTimeFromText(
                        QString::fromLatin1(PQgetvalue(result, row, i), PQgetlength(result, row, i)));
                }
            }
        }
        return QtSqlSession::ReadValue(q, i, def);
    }

    // QPSQL sends a date-time as UTC with a zone, which the server turns back into wall-clock
    // time in the session's zone: a midnight date moves to the day before when the two zones
    // differ. Sent as plain wall-clock text it lands as it was read.
    QVariant BindValue(const Variant& v) const override {
        if (v.type() == Variant::Type::DateTime)
            return v.AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return v.ToQVariant();
    }

    void ResolveBaseColumns(std::vector<FieldDef>& defs) override {
        pg::ResolveBaseColumns(defs, [this](const QString& table) -> const QHash<QString, QString>& {
            return shapes_.Columns(table);
        });
    }

    void CommandRan(const QString& sql) override {
        if (!pg::KeepsTableShapes(sql)) shapes_.Clear();
    }

private:
    pg::TableShapes shapes_{[this](const QString& sql, const QString& table) {
        QStringList values;
        QSqlQuery q = RunBound(sql, {Variant(table)});
        while (q.next()) values << q.value(0).toString();
        return values;
    }};
};

}  // namespace

std::unique_ptr<data::Session> OpenQpsqlSession(const QString& host, int port, const QString& database,
                                                const QString& user, const QString& password) {
    return std::make_unique<QpsqlSession>(host, port, database, user, password);
}

}  // namespace testsupport
