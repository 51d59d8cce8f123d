// Opening the two account sets and reading their facts.
#include "data/connection_string.h"
#include "data/errors.h"
#include "core/account_facts.h"
#include "core/connect_check.h"
#include "core/migration_base.h"
#include "core/routine_table.h"

namespace core {

namespace {

// How a side is checked for its settings table before its facts are read.
struct SettingsTableCheck {
    QString table;      // the settings table, as the user reads it in the message
    QString loginKey;   // the connection string's key of the login, as the user reads it
    QString sql;        // one row: "held" (the table is there), "readable" (the login may read it)
    // Only where the catalogue hides what the login may not use: a read of the table, which
    // the server refuses for the login's rights when the table is there. Empty: the
    // catalogue shows every table, readable or not.
    QString readSql;
    // Where the connection string says the side is, for the sentence of a failed connection.
    ConnectPlace (*place)(const QMap<QString, QString>& params);
    data::TSide side;
};

ConnectPlace SourcePlace(const QMap<QString, QString>& params) {
    // "server\instance,port"
    const QString dataSource = params.value(QStringLiteral("data source")).trimmed();
    const qsizetype comma = dataSource.lastIndexOf(QLatin1Char(','));
    const QString server = comma < 0 ? dataSource : dataSource.left(comma);
    return {server.section(QLatin1Char('\\'), 0, 0).trimmed(), comma < 0 ? QString() : dataSource.mid(comma + 1).trimmed(),
            params.value(QStringLiteral("user id")), params.value(QStringLiteral("initial catalog"))};
}

ConnectPlace TargetPlace(const QMap<QString, QString>& params) {
    const QString port = params.value(QStringLiteral("port")).trimmed();
    return {params.value(QStringLiteral("server")), port.isEmpty() ? QStringLiteral("5432") : port,
            params.value(QStringLiteral("uid")), params.value(QStringLiteral("database"))};
}

const SettingsTableCheck kSourceSettingsTable = {
    QStringLiteral("accoptions"), QStringLiteral("user id"),
    // The catalogue views every SQL Server version has. A login sees there only the tables it
    // has some right on, so a table it may not read looks absent; the read tells the two apart.
    QStringLiteral("select count(*) as held, count(*) as readable from INFORMATION_SCHEMA.TABLES "
                   "where TABLE_NAME = 'accoptions'"),
    // No row is wanted, only the server's leave to read.
    QStringLiteral("select optionname from accoptions where 1 = 0"), &SourcePlace, data::TSide::Source};

const SettingsTableCheck kTargetSettingsTable = {
    QStringLiteral("am_sysparam"), QStringLiteral("uid"),
    QStringLiteral("select to_regclass('am_sysparam') is not null as held, "
                   "coalesce(has_table_privilege(to_regclass('am_sysparam'), 'select'), false) as readable"),
    QString(), &TargetPlace, data::TSide::Target};

// Whether the settings table the catalogue did not show is there after all: the read goes
// through, or the server refuses it for the login's rights (then "readable" is false). Any
// other refusal, such as an unknown object, leaves the table missing.
bool HiddenButHeld(const SettingsTableCheck& check,
                   const std::function<std::unique_ptr<data::TADOQuery>(const QString&)>& query, bool& readable) {
    try {
        query(check.readSql);
        readable = true;
        return true;
    } catch (const data::EConnectionLost&) {
        throw;
    } catch (const data::EDatabaseError& e) {
        readable = false;
        return IsPermissionDenied(e);
    }
}

// Opens the connection and makes sure it reaches an account set whose settings the login can
// read. Any database the login reaches opens; without the settings table it holds no account
// set, and the error the first read would give says nothing to the user. A side that fails
// any step after opening is closed again: "下一步" must not go on with it.
void OpenAccountSet(data::TADOConnection& connection, const QString& connectionString,
                    const std::function<void()>& prepare,
                    const std::function<std::unique_ptr<data::TADOQuery>(const QString&)>& query,
                    const SettingsTableCheck& check,
                    const std::function<QStringList()>& missingNeeds = {}) {
    if (connection.Connected()) connection.Close();
    connection.SetConnectionString(connectionString);
    try {
        connection.Open();
    } catch (const data::EDatabaseError& e) {
        const QString text = ConnectFailureText(e, check.place(data::ParseConnectionString(connectionString)));
        if (text.isEmpty()) throw;
        // The sentence has told what the state meant: the failure is not raised again as a
        // lost connection of a side that was never reached, but it keeps the driver's failure
        // (its state, side and words) as its cause.
        throw data::EDatabaseError(text, QString(), QString(), check.side, 0, e);
    }
    try {
        prepare();
        const auto found = query(check.sql);
        bool held = found->FieldByName(QStringLiteral("held"))->AsBoolean();
        bool readable = found->FieldByName(QStringLiteral("readable"))->AsBoolean();
        if (!held && !check.readSql.isEmpty()) held = HiddenButHeld(check, query, readable);
        if (!held)
            throw data::EDatabaseError(QStringLiteral("该数据库不是账套数据库(没有%1表)。").arg(check.table));
        if (!readable) {
            const QString login = data::ParseConnectionString(connectionString).value(check.loginKey);
            throw data::EDatabaseError(QStringLiteral("登录名%1没有读取%2表的权限。").arg(login, check.table));
        }
        // What the run will need of the side, told now: found by the run, it would end it part way.
        if (missingNeeds)
            if (const QStringList missing = missingNeeds(); !missing.isEmpty())
                throw data::EDatabaseError(missing.join(QString()), QString(), QString(), check.side);
    } catch (...) {
        connection.Close();
        throw;
    }
}

}  // namespace

void TMigrationBase::OpenSource(const QString& connectionString) {
    sourceFacts.Clear();
    // The settings and the tables the kinds read, each once.
    QStringList tables{QString::fromUtf8("accoptions")};
    for (const TKindRow& row : KindRows())
        for (const QString& table : QString::fromUtf8(row.sourceTables).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!tables.contains(table, Qt::CaseInsensitive)) tables << table;
    const QString login = data::ParseConnectionString(connectionString).value(kSourceSettingsTable.loginKey);
    OpenAccountSet(
        adoSQLServer, connectionString,
        // The login's language decides how the server reads '2024-06-01' otherwise (day-month
        // under some): every date literal of the tool is written year-month-day.
        [this] { adoSQLServer.Execute(QStringLiteral("SET DATEFORMAT ymd")); },
        [this](const QString& sql) { return NewSourceQuery(sql, true); }, kSourceSettingsTable,
        [this, &login, &tables] { return MissingSourceNeeds(adoSQLServer, login, tables); });
}

void TMigrationBase::OpenTarget(const QString& connectionString) {
    targetFacts.Clear();
    const auto query = [this](const QString& sql) { return NewTargetQuery(sql, true); };
    OpenAccountSet(
        adoPG, connectionString,
        // Without USAGE on public the account set's tables look absent: told as what it is.
        [&query] {
            if (const QString unusable = TargetSchemaUnusable(query); !unusable.isEmpty())
                throw data::EDatabaseError(unusable, QString(), QString(), data::TSide::Target);
        },
        query, kTargetSettingsTable, [&query] { return MissingTargetNeeds(query); });
}

namespace {

// A half-read account set must not stay connected.
void ReadOrClose(data::TADOConnection& connection, const std::function<QString(const QString&)>& read,
                 const FactSettingNames& names, AccountSetFacts& facts) {
    try {
        ReadAccountSetFacts(read, names, facts);
    } catch (...) {
        connection.Close();
        throw;
    }
}

}  // namespace

void TMigrationBase::ReadSourceFacts() {
    ReadOrClose(adoSQLServer, [this](const QString& n) { return GetSourceOption(n); }, kSourceFactNames, sourceFacts);
}

void TMigrationBase::ReadTargetFacts() {
    ReadOrClose(adoPG, [this](const QString& n) { return GetTargetParam(n); }, kTargetFactNames, targetFacts);
}

void TMigrationBase::CloseSource() {
    adoSQLServer.Close();
    sourceFacts.Clear();
}

void TMigrationBase::CloseTarget() {
    adoPG.Close();
    targetFacts.Clear();
}

}  // namespace core
