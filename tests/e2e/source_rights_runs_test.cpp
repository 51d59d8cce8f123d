// Whole runs through the main form under a source login that may read only the tables the
// ticked kinds list (those "连接" checks), the settings table and nothing else: every kind of
// the mode finds what it reads among them, so a login "连接" lets by never ends a run part
// way. Master data runs first in every mode, so its kinds' tables stand beside the mode's own.
// "连接" checks every kind's tables whatever the mode, so the rights on the other modes'
// tables go once both sides are connected.
#include <QRadioButton>
#include <optional>
#include <gtest/gtest.h>

#include "core/routine_table.h"
#include "e2e_support.h"

using namespace shell;
using namespace e2e;

namespace {

struct ListedTablesCase {
    const char* title;
    const char* role;
    core::TImportMode mode;
    QStringList sourceFiles;
    QStringList targetFiles;
    std::function<void(TfrmVelmTrnToOrsk&)> choose;
};

void PrintTo(const ListedTablesCase& c, std::ostream* os) { *os << c.title; }

const ListedTablesCase kListedTablesCases[] = {
    {"MasterData", "listed_md", core::TImportMode::BaseData, {"source_account_set.sql", "masterdata_source.sql"}, {"target_account_set.sql"},
     [](TfrmVelmTrnToOrsk& form) { form.ckbSelAll1->click(); }},
    {"Opening", "listed_op", core::TImportMode::InitData, {"source_account_set.sql", "opening_source.sql"},
     {"target_account_set.sql", "opening_target.sql"},
     [](TfrmVelmTrnToOrsk& form) {
         form.rbInitData->click();
         form.ckbSelAll1->click();
         form.ckbSelAll2->click();
     }},
    {"Bills", "listed_bill", core::TImportMode::Business, {"source_account_set.sql", "bill_source.sql", "bill_more_kinds_source.sql"},
     {"target_account_set.sql", "bill_target.sql"},
     [](TfrmVelmTrnToOrsk& form) {
         form.rbBusiness->click();
         form.ckbSelAll1->click();
         form.ckbSelAll2->click();
     }},
};

// Every table the kinds a run of the mode ticks list (master data's and the mode's own), or
// the kinds of every mode, each once.
QStringList ListedTables(std::optional<core::TImportMode> mode = std::nullopt) {
    QStringList tables;
    for (const core::TKindRow& row : core::KindRows())
        if (!mode || row.mode == core::TImportMode::BaseData || row.mode == *mode)
            for (const QString& t : QString::fromUtf8(row.sourceTables).split(u' ', Qt::SkipEmptyParts))
                if (!tables.contains(t)) tables << t;
    return tables;
}

// Grants (or revokes) select on those of tables this account set holds.
QString RightsStatement(const QString& verb, const QString& preposition, const QString& role, const QStringList& tables) {
    QStringList quoted;
    for (const QString& t : tables) quoted << u'\'' + t + u'\'';
    return QStringLiteral(R"(
            do $$ declare t text; begin
              for t in select table_name from information_schema.tables
                       where table_schema = 'dbo' and table_name in (%4) loop
                execute format('%1 select on dbo.%I %2 %3', t);
              end loop;
            end $$)")
        .arg(verb, preposition, role, quoted.join(u','));
}

class ListedTablesRunTest : public MainFormTest, public ::testing::WithParamInterface<ListedTablesCase> {
protected:
    void SetUp() override {
        const ListedTablesCase& c = GetParam();
        LoadAccountSets(c.sourceFiles, c.targetFiles);
        const QString role = QString::fromUtf8(c.role);
        // The listed tables this account set holds (one it lacks is no right to give), the
        // settings, and the creations "连接" asks for.
        testsupport::ExecSql(sets.source, QStringLiteral("create role %1 login; grant create on schema dbo to %1; "
                                                         "grant select on dbo.accoptions to %1; ")
                                              .arg(role) +
                                              RightsStatement(QStringLiteral("grant"), QStringLiteral("to"), role, ListedTables()));
        sets.sourceLogin = role;
    }

    void TearDown() override {
        testsupport::ExecSql(sets.source, QStringLiteral("drop owned by %1 cascade; drop role %1").arg(sets.sourceLogin));
    }
};

TEST_P(ListedTablesRunTest, EveryKindReadsOnlyTablesItsListNames) {
    const QList<QStringList> sourceBefore = testsupport::DumpTables(sets.source, QStringLiteral("dbo"));
    QStringList others;
    for (const QString& t : ListedTables())
        if (!ListedTables(GetParam().mode).contains(t)) others << t;
    const QStringList log = RunThroughMainForm([&](TfrmVelmTrnToOrsk& form) {
        testsupport::ExecSql(sets.source, RightsStatement(QStringLiteral("revoke"), QStringLiteral("from"), sets.sourceLogin, others));
        GetParam().choose(form);
    });
    EXPECT_EQ(Matching(log, QStringLiteral("权限|中止|permission")), QStringList()) << log.join(u'\n').toStdString();
    EXPECT_EQ(testsupport::DumpTables(sets.source, QStringLiteral("dbo")), sourceBefore);
}

INSTANTIATE_TEST_SUITE_P(Modes, ListedTablesRunTest, ::testing::ValuesIn(kListedTablesCases),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
