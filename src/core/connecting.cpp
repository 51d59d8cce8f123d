// Opening the two account sets and reading their facts.
#include "data/connection_string.h"
#include "data/errors.h"
#include "core/account_facts.h"
#include "core/migration_base.h"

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
};

const SettingsTableCheck kSourceSettingsTable = {
    QStringLiteral("accoptions"), QStringLiteral("user id"),
    // The catalogue views every SQL Server version has. A login sees there only the tables it
    // has some right on, so a table it may not read looks absent; the read tells the two apart.
    QStringLiteral("select count(*) as held, count(*) as readable from INFORMATION_SCHEMA.TABLES "
                   "where TABLE_NAME = 'accoptions'"),
    // No row is wanted, only the server's leave to read.
    QStringLiteral("select optionname from accoptions where 1 = 0")};

const SettingsTableCheck kTargetSettingsTable = {
    QStringLiteral("am_sysparam"), QStringLiteral("uid"),
    QStringLiteral("select to_regclass('am_sysparam') is not null as held, "
                   "coalesce(has_table_privilege(to_regclass('am_sysparam'), 'select'), false) as readable"),
    QString()};

// The server refused a statement for the login's rights: SQL Server says "The SELECT
// permission was denied ..." or "... 的 SELECT 权限。" by the login's language, PostgreSQL
// "permission denied for table ...". A missing table is worded otherwise on all three.
bool IsPermissionDenied(const data::EDatabaseError& e) {
    return e.Message().contains(QStringLiteral("permission"), Qt::CaseInsensitive) ||
           e.Message().contains(QStringLiteral("权限"));
}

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
                    const SettingsTableCheck& check) {
    if (connection.Connected()) connection.Close();
    connection.SetConnectionString(connectionString);
    connection.Open();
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
    } catch (...) {
        connection.Close();
        throw;
    }
}

}  // namespace

void TMigrationBase::OpenSource(const QString& connectionString) {
    sourceFacts.Clear();
    OpenAccountSet(
        adoSQLServer, connectionString,
        // The login's language decides how the server reads '2024-06-01' otherwise (day-month
        // under some): every date literal of the tool is written year-month-day.
        [this] { adoSQLServer.Execute(QStringLiteral("SET DATEFORMAT ymd")); },
        [this](const QString& sql) { return NewSourceQuery(sql, true); }, kSourceSettingsTable);
}

void TMigrationBase::OpenTarget(const QString& connectionString) {
    targetFacts.Clear();
    OpenAccountSet(
        adoPG, connectionString, [] {}, [this](const QString& sql) { return NewTargetQuery(sql, true); },
        kTargetSettingsTable);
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
