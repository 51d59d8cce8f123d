// Opening the two account sets and reading their facts.
#include "data/errors.h"
#include "shell/account_facts.h"
#include "shell/migration_base.h"

namespace shell {

namespace {

void Reopen(data::TADOConnection& connection, const QString& connectionString) {
    if (connection.Connected()) connection.Close();
    connection.SetConnectionString(connectionString);
    connection.Open();
}

}  // namespace

void TMigrationBase::OpenSource(const QString& connectionString) {
    sourceFacts.Clear();
    Reopen(adoSQLServer, connectionString);
    // The login's language decides how the server reads '2024-06-01' otherwise (day-month
    // under some): every date literal of the tool is written year-month-day.
    adoSQLServer.Execute(QStringLiteral("SET DATEFORMAT ymd"));
}

void TMigrationBase::OpenTarget(const QString& connectionString) {
    targetFacts.Clear();
    Reopen(adoPG, connectionString);
    // Any database the login reaches opens; without its settings table it holds no account
    // set, and the relation error the first read would give says nothing to the user.
    bool accountSet = false;
    try {
        accountSet = NewTargetQuery(QStringLiteral("select to_regclass('am_sysparam') is not null as held"), true)
                         ->FieldByName(QStringLiteral("held"))
                         ->AsBoolean();
    } catch (...) {
        adoPG.Close();
        throw;
    }
    if (!accountSet) {
        adoPG.Close();
        throw data::EDatabaseError(QStringLiteral("该数据库不是账套数据库(没有am_sysparam表)。"));
    }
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
