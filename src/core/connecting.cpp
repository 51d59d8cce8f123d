// Opening the two account sets and reading their facts.
#include "data/errors.h"
#include "core/account_facts.h"
#include "core/migration_base.h"

namespace shell {

namespace {

// How a side is checked for its settings table before its facts are read.
struct SettingsTableCheck {
    QString table;   // the settings table, as the user reads it in the message
    QString sql;     // one row: "held" (the table is there), "readable" (the login may read it)
};

const SettingsTableCheck kSourceSettingsTable = {
    QStringLiteral("accoptions"),
    // The catalogue views every SQL Server version has; a login sees only the tables it may use.
    QStringLiteral("select count(*) as held, count(*) as readable from INFORMATION_SCHEMA.TABLES "
                   "where TABLE_NAME = 'accoptions'")};

const SettingsTableCheck kTargetSettingsTable = {
    QStringLiteral("am_sysparam"),
    QStringLiteral("select to_regclass('am_sysparam') is not null as held, "
                   "coalesce(has_table_privilege(to_regclass('am_sysparam'), 'select'), false) as readable")};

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
        if (!found->FieldByName(QStringLiteral("held"))->AsBoolean())
            throw data::EDatabaseError(QStringLiteral("该数据库不是账套数据库(没有%1表)。").arg(check.table));
        if (!found->FieldByName(QStringLiteral("readable"))->AsBoolean())
            throw data::EDatabaseError(QStringLiteral("登录名没有读取%1表的权限。").arg(check.table));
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

}  // namespace shell
