#include "data/pg_provider.h"

#include <QHash>
#include <QSqlRecord>

#include "data/errors.h"
#include "data/qt_sql_session.h"

namespace data {
namespace {

// Type OIDs of the PostgreSQL catalogue.
enum PgType : int {
    kBool = 16,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kMoney = 790,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kNumeric = 1700,
};

TFieldType TypeOf(int oid) {
    static const QHash<int, TFieldType> types = {
        {kVarchar, TFieldType::ftString},     {kText, TFieldType::ftString},       {kBpchar, TFieldType::ftString},
        {kName, TFieldType::ftString},        {kInt2, TFieldType::ftSmallint},     {kInt4, TFieldType::ftInteger},
        {kInt8, TFieldType::ftLargeint},      {kNumeric, TFieldType::ftFloat},     {kFloat4, TFieldType::ftFloat},
        {kFloat8, TFieldType::ftFloat},       {kMoney, TFieldType::ftFloat},       {kBool, TFieldType::ftBoolean},
        {kDate, TFieldType::ftDateTime},      {kTimestamp, TFieldType::ftDateTime}, {kTimestamptz, TFieldType::ftDateTime},
    };
    return types.value(oid, TFieldType::ftOther);
}

class PgSession : public QtSqlSession {
public:
    PgSession(const QString& host, int port, const QString& database, const QString& user, const QString& password)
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
        // The key procedure runs once per new row: its statement is prepared once.
        const QString sql =
            QStringLiteral("select * from %1(%2)").arg(QuoteIdentifier(name), marks.join(QLatin1Char(',')));
        QSqlQuery& q = RunPrepared(sql, inputs);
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

    QStringList PrimaryKey(const QString& table) override {
        const QString key = table.toLower();
        auto it = primaryKeys_.constFind(key);
        if (it != primaryKeys_.constEnd())
            return *it;
        QStringList columns;
        QSqlQuery q = RunBound(QStringLiteral("select a.attname from pg_index i"
                                              " join pg_attribute a on a.attrelid = i.indrelid"
                                              " and a.attnum = any(i.indkey)"
                                              " where i.indrelid = to_regclass(quote_ident(?)) and i.indisprimary"
                                              " order by array_position(i.indkey::int2[], a.attnum)"),
                               {Variant(table)});
        while (q.next())
            columns << q.value(0).toString().toLower();
        primaryKeys_.insert(key, columns);
        return columns;
    }

    void SetCommandTimeout(int seconds) override {
        Run(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds > 0 ? seconds : 0) * 1000));
    }

    QString QuoteIdentifier(const QString& name) const override {
        // A schema-qualified name is quoted part by part.
        QStringList parts = name.split(QLatin1Char('.'));
        for (QString& p : parts)
            p = QLatin1Char('"') + QString(p).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        return parts.join(QLatin1Char('.'));
    }

protected:
    TFieldType TypeOfColumn(int typeId) const override { return TypeOf(typeId); }

    // QPSQL sends a date-time as UTC with a zone, which the server turns back into wall-clock
    // time in the session's zone: a midnight date moves to the day before when the two zones
    // differ. Sent as plain wall-clock text it lands as it was read.
    QVariant BindValue(const Variant& v) const override {
        if (v.type() == Variant::Type::DateTime)
            return v.AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return v.ToQVariant();
    }

    // The driver gives the table but not the column: a column counts as the table's own
    // only when the table has a column of that name (an alias of an expression does not).
    void ResolveBaseColumns(std::vector<FieldDef>& defs) override {
        for (FieldDef& d : defs) {
            if (d.baseTable.isEmpty())
                continue;
            const QHash<QString, QString>& columns = TableColumns(d.baseTable);
            auto it = columns.constFind(d.name.toLower());
            if (it == columns.constEnd())
                d.baseTable.clear();
            else
                d.baseColumn = *it;
        }
    }

    bool CachePreparedStatements() const override { return true; }
    void SchemaMayHaveChanged() override {
        tableColumns_.clear();
        primaryKeys_.clear();
    }

private:
    // Lower-case name -> the column's own name, per table.
    const QHash<QString, QString>& TableColumns(const QString& table) {
        const QString key = table.toLower();
        auto it = tableColumns_.find(key);
        if (it != tableColumns_.end())
            return *it;
        QHash<QString, QString> columns;
        QSqlQuery q = RunBound(QStringLiteral("select attname from pg_attribute"
                                              " where attrelid = to_regclass(quote_ident(?))"
                                              " and attnum > 0 and not attisdropped"),
                               {Variant(table)});
        while (q.next()) {
            const QString name = q.value(0).toString();
            columns.insert(name.toLower(), name);
        }
        return *tableColumns_.insert(key, columns);
    }

    QHash<QString, QHash<QString, QString>> tableColumns_;
    QHash<QString, QStringList> primaryKeys_;
};

}  // namespace

std::unique_ptr<Session> OpenPgSession(const QString& host, int port, const QString& database, const QString& user,
                                       const QString& password) {
    return std::make_unique<PgSession>(host, port, database, user, password);
}

PgConnectValues PgConnectValuesFromParams(const QMap<QString, QString>& params) {
    const QString driver = params.value(QStringLiteral("driver"));
    if (!driver.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        throw EDatabaseError(QStringLiteral("Data source name not found and no default driver specified"));
    PgConnectValues v;
    const QString portText = params.value(QStringLiteral("port")).trimmed();
    bool ok = true;
    if (!portText.isEmpty())
        v.port = portText.toInt(&ok);
    if (!ok || v.port <= 0 || v.port > 65535)
        throw EDatabaseError(QStringLiteral("Invalid port number: %1").arg(portText));
    v.host = params.value(QStringLiteral("server"));
    v.database = params.value(QStringLiteral("database"));
    v.user = params.value(QStringLiteral("uid"));
    v.password = params.value(QStringLiteral("pwd"));
    return v;
}

std::unique_ptr<Session> OpenPgSessionFromParams(const QMap<QString, QString>& params) {
    const PgConnectValues v = PgConnectValuesFromParams(params);
    return OpenPgSession(v.host, v.port, v.database, v.user, v.password);
}

}  // namespace data
