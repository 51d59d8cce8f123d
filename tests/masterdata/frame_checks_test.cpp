// The master-data loop refuses at start a kind whose hooks and flags it cannot honour, and
// a restore step that fails while an error ends the kind is logged with the server's reason.
#include <stdexcept>

#include "data/errors.h"
#include "import/masterdata/frame.h"
#include "masterdata_env.h"

namespace mdtest {
namespace {

using Kind = import::masterdata::MasterDataKind;

class FrameChecksTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        Source(QStringLiteral("create table frame_rows (id integer, name varchar(20));"
                              "insert into frame_rows values (1, '甲'), (2, '乙')"));
    }
    // The source rows' names as employee types, matched by name.
    Kind NamesKind() {
        Kind kind;
        kind.label = QStringLiteral("检查");
        kind.sourceSql = QStringLiteral("select * from frame_rows order by id");
        kind.targetSql = QStringLiteral("select * from l_emptype");
        kind.keyName = QStringLiteral("L_EMPTYPE");
        kind.keyColumn = QStringLiteral("emptypeid");
        kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在!")}};
        kind.keyText = [](const data::TDataSet& source) { return source.FieldByName(QStringLiteral("name"))->AsString(); };
        kind.fill = [](import::masterdata::MasterDataRun& run) {
            run.target.FieldByName(QStringLiteral("name"))
                ->SetAsString(run.source.FieldByName(QStringLiteral("name"))->AsString());
        };
        return kind;
    }
    int TargetTypes() {
        auto q = base.NewTargetQuery(QStringLiteral("select count(*) as n from l_emptype"), true);
        return q->FieldByName(QStringLiteral("n"))->AsInteger();
    }
};

TEST_F(FrameChecksTest, RefusesAtStartTheCombinationsItCannotHonour) {
    const auto test = [](import::masterdata::MasterDataRun&) { return import::masterdata::MasterDataRowAction::Append; };
    const auto appends = [](const data::TDataSet&) { return true; };
    const auto keys = [](const data::TDataSet&) { return QStringList(); };
    const struct {
        const char* name;
        std::function<void(Kind&)> set;
        const char* said;
    } cases[] = {
        {"a retry alone without units", [](Kind& k) { k.retryAlone = true; }, "needs units"},
        {"rows counted ahead without keys drawn ahead", [&](Kind& k) { k.appendsAhead = appends; }, "need keysAhead"},
        {"keys told apart ahead without keys drawn ahead", [&](Kind& k) { k.aheadKeys = keys; }, "need keysAhead"},
        {"keys drawn ahead for a kind with its own test",
         [&](Kind& k) {
             k.keysAhead = true;
             k.test = test;
         },
         "must say which rows it appends"},
        {"units with its own test and no keys sent",
         [&](Kind& k) {
             k.units = true;
             k.test = test;
         },
         "need sentKeys and committed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kind kind = NamesKind();
        c.set(kind);
        try {
            import::masterdata::RunMasterDataKind(base, kind);
            ADD_FAILURE() << "not refused";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
        // Refused before the first line and the first row.
        EXPECT_EQ(TakeLog(), QStringList());
        EXPECT_EQ(TargetTypes(), 0);
    }
    // What the loop honours runs.
    Kind kind = NamesKind();
    kind.keysAhead = true;
    import::masterdata::RunMasterDataKind(base, kind);
    EXPECT_EQ(TargetTypes(), 2);
}

// A row's existence test fails, and so does the restore step on the way out: both reasons
// reach the user, the restore's in the log and the row's as the error that ends the run.
TEST_F(FrameChecksTest, ARestoreFailingOnTheErrorPathIsLoggedWithTheServersReason) {
    Kind kind = NamesKind();
    kind.afterOpen = [this](import::masterdata::MasterDataRun&) -> std::function<void()> {
        return [this] { base.adoPG.Execute(QStringLiteral("update no_restore_table set x = 1")); };
    };
    kind.test = [this](import::masterdata::MasterDataRun&) {
        base.adoPG.Execute(QStringLiteral("update no_test_table set x = 1"));
        return import::masterdata::MasterDataRowAction::Append;
    };
    try {
        import::masterdata::RunMasterDataKind(base, kind);
        ADD_FAILURE() << "the run went on";
    } catch (const data::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no_test_table"))) << e.Message().toStdString();
    }
    ExpectLog(TakeLog(), {QStringLiteral("导入检查开始…"),
                          QStringLiteral("导入检查结束时发生错误:ERROR:  relation \"no_restore_table\" does not exist…")});
}

// What a record's fill draws (a look-up, the next code of a level used up) can fail for that
// record alone: it is refused with its line and the next one is written.
TEST_F(FrameChecksTest, ARecordWhoseFillFailsIsRefusedAloneWithItsLine) {
    Kind kind = NamesKind();
    const Kind::Hook copy = kind.fill;
    kind.fill = [this, copy](import::masterdata::MasterDataRun& run) {
        if (run.source.FieldByName(QStringLiteral("name"))->AsString() == QStringLiteral("甲"))
            base.NewTargetQuery(QStringLiteral("select x from no_code_table"), true);
        copy(run);
    };
    import::masterdata::RunMasterDataKind(base, kind);
    ExpectLog(TakeLog(), {QStringLiteral("导入检查开始…"),
                          QStringLiteral("导入检查(甲)发生错误:ERROR:  relation \"no_code_table\" does not exist…"),
                          QStringLiteral("成功导入1记录!"), QStringLiteral("导入检查结束…"), QString()});
    EXPECT_EQ(TargetTypes(), 1);
}

}  // namespace
}  // namespace mdtest
