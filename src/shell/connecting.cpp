// Opening the two account sets and reading their facts.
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
