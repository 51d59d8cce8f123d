// "开始导入": the saved configuration, the version gate, and the three run loops walking
// only the ticked rows of the chosen mode, in list order.
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "import/routines.h"
#include "core/gb18030_text.h"
#include "shell/message_box.h"
#include "core/routine_table.h"
#include "shell_test_support.h"
#include "support/fixtures.h"

using namespace shell;
using namespace core;
using namespace shelltest;

namespace {

// A migration whose routines are replaced by a record of the calls.
class RecordingMigration : public import::TMigration {
public:
    // Written to the record directly, not through Call, so it adds no log line and neither failOn
    // nor closeOn can trigger on it.
    void BuildMappingTablesHook() override { calls << QStringLiteral("mapping"); }
    void RunBaseDataRow(const QString& name) override { Call(name); }
    void RunInitDataRow(const QString& name) override { Call(name); }
    // The period becomes part of the recorded text, so failOn or closeOn for a bill row would have
    // to hold the name, a blank and both ISO dates.
    void RunBillRow(const QString& name, const QDate& first, const QDate& last) override {
        Call(name + QLatin1Char(' ') + first.toString(Qt::ISODate) + QLatin1Char('~') + last.toString(Qt::ISODate));
    }
    QStringList calls;
    QString failOn;           // the call that raises
    QString closeOn;          // the call during which the user presses "关闭"

private:
    // The call is recorded and logged before it can close or raise, so a failing routine still
    // shows up in calls. Left empty, closeOn and failOn match nothing, because the recorded texts
    // are not empty.
    void Call(const QString& what) {
        calls << what;
        if (frmRuning) frmRuning->AddLog(QStringLiteral("ran ") + what);
        // The press happens inside the routine, while the run loop is still waiting for it to
        // return. The reference cast throws std::bad_cast if the log is not a TfrmRuning.
        if (what == closeOn) dynamic_cast<TfrmRuning&>(*frmRuning).Button2Click();
        if (what == failOn) throw data::Exception(QStringLiteral("boom"));
    }
};

// The form over that migration.
class RecordingForm : public TfrmVelmTrnToOrsk {
public:
    // The base class is built first and takes over the migration, so Recording() already works
    // when the three references are bound. They point into that migration and are valid only as
    // long as the form keeps it.
    explicit RecordingForm(TShellOptions options)
        : TfrmVelmTrnToOrsk(std::move(options), std::make_unique<RecordingMigration>()),
          calls(Recording().calls), failOn(Recording().failOn), closeOn(Recording().closeOn) {}
    // The static_cast holds because the constructor hands the base class a RecordingMigration and
    // nothing else.
    RecordingMigration& Recording() { return static_cast<RecordingMigration&>(Migration()); }
    QStringList& calls;
    QString& failOn;
    QString& closeOn;
};

// Each test starts on the second page of a fresh form, with versions 8.97 and 10.11, the period
// June 2024 and an empty record of boxes. The databases are shared by the whole suite, so whatever
// a test changes there must be undone by SetUp or by the test itself.
class RunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sets = new AccountSets(AccountSets::Create(QStringLiteral("run"))); }
    void SetUp() override {
        // These are the lowest versions the gate lets through, so a test that leaves them alone
        // gets past it.
        SetSettings(QStringLiteral("8"), QStringLiteral("97"), QStringLiteral("10"), QStringLiteral("11"));
        testsupport::ExecSql(sets->target, QStringLiteral("update am_sysparam set datavalue = '6' where name = 'PosMonth';"
                                                          "update am_sysparam set datavalue = '2024' where name = 'PosYear'"));
        configPath = TempFolder() + QStringLiteral("/config.ini");
        form = std::make_unique<RecordingForm>(TShellOptions{configPath, &secrets});
        FillConnectionFields(*form, *sets);
        // Set after FillConnectionFields so that it is not overwritten. The trailing blank lets
        // the gate test see that the secret store receives the password untrimmed.
        form->edtPGPassword->setText(QStringLiteral("pw "));
        form->show();
        form->Button3Click();
        form->Button4Click();
        form->btnNextClick();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a form that
        // did not reach the second page.
        ASSERT_EQ(form->CurStep(), 2);
        // Drops boxes shown while connecting and changing pages, so that tests can compare the
        // whole list with their own.
        boxes.boxes.clear();
    }
    void TearDown() override {
        if (form->RunWindow()) form->RunWindow()->SetRunning(false);
    }
    // Takes main and second version of the source, then of the target. These are plain updates: a
    // setting whose row was deleted is not brought back, and no error tells of it.
    static void SetSettings(const QString& sMain, const QString& sSecond, const QString& tMain, const QString& tSecond) {
        testsupport::ExecSql(sets->source,
                             QStringLiteral("update accoptions set OptionValue = '%1' where optionname = 'MAINVER';"
                                            "update accoptions set OptionValue = '%2' where optionname = 'SECONDVER'")
                                 .arg(sMain, sSecond));
        testsupport::ExecSql(sets->target, QStringLiteral("update am_sysparam set datavalue = '%1' where name = 'MainVer';"
                                                          "update am_sysparam set datavalue = '%2' where name = 'SecondVer'")
                                               .arg(tMain, tSecond));
    }

    static AccountSets* sets;
    MemorySecretStore secrets;
    BoxRecorder boxes;
    QString configPath;
    // Declared last, so it is destroyed first, while the secret store it was given a pointer to
    // still exists.
    std::unique_ptr<RecordingForm> form;
};
AccountSets* RunTest::sets = nullptr;

}  // namespace

// Main and second version are compared as a pair, the second counting only when the main ones are
// equal: 7.999 is below 8.97, while 9.0 passes although 0 is less than 97. The source is judged
// before the target, so the case with 8.96 and 10.10 shows the source message alone.
TEST_F(RunTest, GateRefusesOldVersionsAfterSavingTheConfigurationSourceFirst) {
    const struct {
        const char *sMain, *sSecond, *tMain, *tSecond, *message;
    } cases[] = {
        {"8", "96", "10", "11", "源账套的版本不能小于8.97"},
        {"8", "96", "10", "10", "源账套的版本不能小于8.97"},
        {"7", "999", "10", "11", "源账套的版本不能小于8.97"},
        {"8", "97", "10", "10", "目标账套的版本不能小于10.11"},
        {"9", "0", "9", "999", "目标账套的版本不能小于10.11"},
    };
    for (const auto& c : cases) {
        // With the old file gone, finding one after the refusal proves that this very attempt
        // saved the settings before the gate stopped it.
        QFile::remove(configPath);
        SetSettings(c.sMain, c.sSecond, c.tMain, c.tSecond);
        boxes.boxes.clear();
        form->btnImportClick();
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8(c.message)}) << c.sMain << "." << c.sSecond;
        EXPECT_EQ(boxes.boxes.at(0).caption, QStringLiteral("错误"));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->RunWindow(), nullptr);
        EXPECT_TRUE(form->calls.isEmpty());
        EXPECT_TRUE(QFile::exists(configPath));
    }
    // The password went to the secret store, not into the file.
    EXPECT_EQ(secrets.values.value(QStringLiteral("target")), QStringLiteral("pw "));
    QFile f(configPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is GB18030 text. The line break right after the password key shows that its value
    // is empty, and the next line that the target database was saved.
    EXPECT_TRUE(DecodeGb18030(f.readAll()).contains(QStringLiteral("密码=\r\n数据库=") + sets->target));
}

// A settings file the tool cannot save into stops no import: the run goes on, the file stays
// byte for byte as it was, and the run's first line says the settings were not saved and what
// the user can do.
TEST_F(RunTest, ASettingsFileThatCannotBeSavedStopsNoImport) {
    // In UTF-16 every ASCII character brings a zero byte, "s" being 73 00, which gives the file
    // the NUL bytes this case needs.
    const QByteArray utf16 = QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("[源账套数据库]\r\n服务器=s\r\n"));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"NUL bytes", utf16, "含有NUL字节"},
        // Traditional Chinese in Big5 reads as the defaults: no section of the tool's own.
        {"another 8-bit encoding", QByteArray("[\xb7\xbd\xb1\x62\xae\x4d]\r\n\xa6\xf8\xaa\x41\xbe\xb9=s\r\n"),
         "它可能是另一种编码的文本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the life of the QFile, which flushes and closes it before the
            // new form reads the same path.
            QFile f(configPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        // A new start of the program, which reads the file first.
        if (form->RunWindow()) form->RunWindow()->SetRunning(false);
        // The new form starts with an empty record of calls, so each case can expect exactly one
        // call below. The old form is released only after the new one has been built.
        form = std::make_unique<RecordingForm>(TShellOptions{configPath, &secrets});
        FillConnectionFields(*form, *sets);
        form->show();
        form->Button3Click();
        form->Button4Click();
        form->btnNextClick();
        boxes.boxes.clear();
        // One ticked row is enough to tell a run that went on from one that stopped at the failed
        // save.
        Tick(form->Migration().cdsBaseData, QStringLiteral("basename"), {QStringLiteral("币种")});
        form->btnImportClick();
        EXPECT_EQ(form->calls, QStringList{QStringLiteral("币种")});
        EXPECT_TRUE(boxes.boxes.empty()) << qPrintable(boxes.Texts().join(u'\n'));
        EXPECT_EQ(ReadFileBytes(configPath), c.bytes);
        TfrmRuning* w = form->RunWindow();
        ASSERT_NE(w, nullptr);
        // The notice about the settings comes first, then the line the recorded routine writes.
        // The assertion also guards the two index accesses that follow.
        ASSERT_EQ(w->Lines().size(), 2);
        const QString line = w->Lines()[0];
        EXPECT_TRUE(line.contains(QStringLiteral("没有保存连接设置: 无法写入配置文件 ") + configPath)) << qPrintable(line);
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.reason))) << qPrintable(line);
        EXPECT_TRUE(line.endsWith(QStringLiteral("删除或改名这个文件(或让它可以写入)后,下次开始导入时会重新保存。")))
            << qPrintable(line);
        EXPECT_TRUE(w->Lines()[1].endsWith(QStringLiteral(" ran 币种")));
    }
}

TEST_F(RunTest, MissingVersionSettingIsShownAndNothingStarts) {
    // The row has to be missing altogether, not just empty. It is put back right after the click,
    // before the checks, because the update in SetUp could not recreate it for the tests that
    // follow.
    testsupport::ExecSql(sets->source, QStringLiteral("delete from accoptions where optionname = 'SECONDVER'"));
    form->btnImportClick();
    testsupport::ExecSql(sets->source, QStringLiteral("insert into accoptions values ('SECONDVER', '97')"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("账套选项SECONDVER不存在!")});
    // The version refusals use the caption "错误"; this message carries the application's name
    // instead.
    EXPECT_EQ(boxes.boxes.at(0).caption, QCoreApplication::applicationName());
    EXPECT_EQ(form->RunWindow(), nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CurStep(), 2);
}

// The same month 13 is tried in both modes. Only the bill mode turns the period into dates, so the
// master data run opens its window. SetUp sets the month back to 6 for the next test.
TEST_F(RunTest, GateRefusesANonMonthPeriodOnlyInTheBillMode) {
    testsupport::ExecSql(sets->target, QStringLiteral("update am_sysparam set datavalue = '13' where name = 'PosMonth'"));
    form->rbBusiness->click();
    form->btnImportClick();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("目标账套的当前期间不是有效的月份: 2024年13月")});
    EXPECT_EQ(form->RunWindow(), nullptr);
    form->rbBaseData->click();
    form->btnImportClick();
    // Still the one box from the refused bill run; the second click added none.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(form->RunWindow(), nullptr);
}

TEST_F(RunTest, BaseDataModeRunsTheTickedRowsInListOrder) {
    // Ticked in the opposite of list order, so the expected calls can only come from walking the
    // list. The opening row ticked next must be neither run nor counted in this mode.
    Tick(form->Migration().cdsBaseData, QStringLiteral("basename"), {QStringLiteral("员工类别"), QStringLiteral("币种")});
    Tick(form->Migration().cdsInit, QStringLiteral("dataname"), {QStringLiteral("财务初始化")});
    form->btnImportClick();
    EXPECT_EQ(form->calls, (QStringList{QStringLiteral("币种"), QStringLiteral("员工类别")}));
    TfrmRuning* w = form->RunWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ProgressMaximum(), 2);
    EXPECT_EQ(w->ProgressPosition(), 2);
    EXPECT_EQ(w->lblMessage->text(), QStringLiteral("导入完毕,请检查日志,留意是否存在错误信息!"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(w->isVisible());
    // One line for each routine and nothing else: a successful save of the settings leaves no
    // trace in the log.
    ASSERT_EQ(w->Lines().size(), 2);
    EXPECT_TRUE(w->Lines()[0].endsWith(QStringLiteral(" ran 币种")));
    EXPECT_TRUE(boxes.boxes.empty());
}

// The mapping tables are built once, between the master data and the opening rows. The ticked bill
// row is ignored in this mode.
TEST_F(RunTest, OpeningModeRunsMasterDataThenMappingThenTheTickedOpeningRows) {
    Tick(form->Migration().cdsBaseData, QStringLiteral("basename"), {QStringLiteral("科目")});
    Tick(form->Migration().cdsInit, QStringLiteral("dataname"), {QStringLiteral("现金流量初始化"), QStringLiteral("库存商品初始化")});
    Tick(form->Migration().cdsBill, QStringLiteral("billname"), {QStringLiteral("配送单->配送单")});
    form->rbInitData->click();
    form->btnImportClick();
    EXPECT_EQ(form->calls, (QStringList{QStringLiteral("科目"), QStringLiteral("mapping"), QStringLiteral("库存商品初始化"),
                                        QStringLiteral("现金流量初始化")}));
    // One master row and two opening rows make 3; building the mapping tables is not a progress
    // step.
    EXPECT_EQ(form->RunWindow()->ProgressMaximum(), 3);
}

TEST_F(RunTest, BillModeGetsTheWholePeriodAndBuildsMappingEvenWithNothingTicked) {
    form->rbBusiness->click();
    const struct {
        const char* year;
        const char* month;
        // The cases cover a leap February, a December whose end must not slip into the next year,
        // and a month stored with a leading zero.
        const char* period;
    } cases[] = {{"2024", "2", "2024-02-01~2024-02-29"}, {"2023", "12", "2023-12-01~2023-12-31"},
                 {"2023", "02", "2023-02-01~2023-02-28"}};
    for (const auto& c : cases) {
        // The settings change while the form is already connected, so the period has to be read
        // again at each import and not kept from an earlier one.
        testsupport::ExecSql(sets->target,
                             QStringLiteral("update am_sysparam set datavalue = '%1' where name = 'PosYear';"
                                            "update am_sysparam set datavalue = '%2' where name = 'PosMonth'")
                                 .arg(QString::fromUtf8(c.year), QString::fromUtf8(c.month)));
        Tick(form->Migration().cdsBill, QStringLiteral("billname"), {QStringLiteral("银行存取款->银行存取款")});
        // An opening row ticked as a decoy: the bill mode must pass it over.
        Tick(form->Migration().cdsInit, QStringLiteral("dataname"), {QStringLiteral("出纳初始化")});
        form->calls.clear();
        form->btnImportClick();
        EXPECT_EQ(form->calls,
                  (QStringList{QStringLiteral("mapping"), QStringLiteral("银行存取款->银行存取款 ") + QString::fromUtf8(c.period)}));
        form->RunWindow()->SetRunning(false);
    }
    // Tick leaves only the named rows ticked, so an empty list clears the row left from the loop.
    // The run then has a progress maximum of 0 and still reaches the completion text.
    Tick(form->Migration().cdsBill, QStringLiteral("billname"), {});
    form->calls.clear();
    form->btnImportClick();
    EXPECT_EQ(form->calls, QStringList{QStringLiteral("mapping")});
    EXPECT_EQ(form->RunWindow()->ProgressMaximum(), 0);
    EXPECT_EQ(form->RunWindow()->lblMessage->text(), QStringLiteral("导入完毕,请检查日志,留意是否存在错误信息!"));
}

// The third of four ticked rows raises. The fourth never runs, and neither does the building of
// the mapping tables that would come next in this mode.
TEST_F(RunTest, AnExceptionEndsTheRunIsLoggedWithItsKindAndShown) {
    Tick(form->Migration().cdsBaseData, QStringLiteral("basename"),
         {QStringLiteral("币种"), QStringLiteral("部门"), QStringLiteral("员工"), QStringLiteral("货品")});
    form->failOn = QStringLiteral("员工");
    form->rbInitData->click();
    // The log holds the reason before the box shows it: a user who closes the program at
    // the box still has it in the log.
    QStringList linesAtBox;
    // Takes the place of the recorder's handler for this test, still feeding the same list so that
    // Texts() works, and copies the log at the moment the box appears.
    shell::SetMessageBoxHandler([&](const QString& text, const QString& caption, core::TMessageIcon icon) {
        boxes.boxes.push_back({text, caption, icon});
        if (form->RunWindow()) linesAtBox = form->RunWindow()->Lines();
    });
    form->btnImportClick();
    EXPECT_EQ(form->calls, (QStringList{QStringLiteral("币种"), QStringLiteral("部门"), QStringLiteral("员工")}));
    TfrmRuning* w = form->RunWindow();
    EXPECT_EQ(w->lblMessage->text(), QStringLiteral("正在导入员工"));
    ASSERT_FALSE(linesAtBox.isEmpty());
    EXPECT_TRUE(linesAtBox.last().endsWith(QStringLiteral(" 导入员工时出错,导入中止: boom"))) << qPrintable(linesAtBox.last());
    // Equal to the copy taken at the box, so nothing is logged after it and the reason stays the
    // last line.
    EXPECT_EQ(w->Lines(), linesAtBox);
    // The box says what the log's last line says.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("导入员工时出错,导入中止: boom")});
    EXPECT_FALSE(w->Running());
    EXPECT_FALSE(form->isVisible());
}

// Pressing close does not interrupt the routine that is running: it finishes, and the loop stops
// before "部门".
TEST_F(RunTest, CloseDuringARunStopsBeforeTheNextRoutineAndClosesTheWindow) {
    Tick(form->Migration().cdsBaseData, QStringLiteral("basename"), {QStringLiteral("币种"), QStringLiteral("部门")});
    form->closeOn = QStringLiteral("币种");
    form->btnImportClick();
    EXPECT_EQ(form->calls, QStringList{QStringLiteral("币种")});
    // No event loop runs here, so the window's deferred deletion has to be delivered by hand
    // before RunWindow() can be seen to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->RunWindow(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The request to close is checked between the master rows and the mapping tables as well, not just
// between rows.
TEST_F(RunTest, CloseDuringTheLastMasterRowSkipsTheMappingTables) {
    Tick(form->Migration().cdsBaseData, QStringLiteral("basename"), {QStringLiteral("币种")});
    form->closeOn = QStringLiteral("币种");
    form->rbBusiness->click();
    form->btnImportClick();
    EXPECT_EQ(form->calls, QStringList{QStringLiteral("币种")});
}

// With the real dispatch, a list row that no routine imports is named in the log and the
// loop goes on.
TEST(RunLoops, RowsWithoutRoutineAreLoggedAsNotImportable) {
    // Only the mapping step is replaced; the row functions stay those of TMigrationBase. As there
    // is no form, the test sets up the target connection and the log itself.
    struct NoMapping : TMigrationBase {
        void BuildMappingTablesHook() override {}
    } base;
    AccountSets sets = AccountSets::Create(QStringLiteral("unsupported"));
    base.adoPG.SetConnectionString(testsupport::TargetConnectionString(sets.target));
    base.adoPG.Open();
    RecordingLog log;
    base.frmRuning = &log;
    const QString unknown = QStringLiteral("未知种类");
    // The same unknown name goes into the master list and the bill list. The business mode walks
    // both, hence two equal log lines and a progress of 2 out of 2.
    const std::pair<data::TClientDataSet*, QString> lists[] = {{&base.cdsBaseData, QStringLiteral("basename")},
                                                               {&base.cdsBill, QStringLiteral("billname")}};
    for (const auto& [list, field] : lists) {
        list->Append();
        list->FieldByName(field)->SetAsString(unknown);
        list->Post();
        Tick(*list, field, {unknown});
    }
    base.RunImport(TImportMode::Business);
    const QString line = unknown + QStringLiteral(": 暂不支持导入");
    EXPECT_EQ(log.lines, (QStringList{line, line}));
    EXPECT_EQ(log.maximum, 2);
    EXPECT_EQ(log.position, 2);
}

// A program that never handed the routine tables over must not show empty lists or log
// every row as not importable: making the lists raises, and so does a run that finds the
// tables gone, with the reason in the log.
TEST(RunLoops, WithoutRegisteredRoutinesNothingPassesForARun) {
    // The tables are global to the program, and later tests need them. The destructor registers
    // them again even when an assertion returns early, and being declared first it runs after base
    // is gone.
    struct Reregister {
        ~Reregister() { import::RegisterImportRoutines(); }
    } reregister;
    // Built and ticked while the tables are still registered, since without them the constructor
    // itself raises, as the first check below shows.
    TMigrationBase base;
    RecordingLog log;
    base.frmRuning = &log;
    Tick(base.cdsBaseData, QStringLiteral("basename"), {QStringLiteral("币种")});
    SetRoutineTables(nullptr);
    // Gives back the message of a data::Exception, or a marker that matches no expected text if
    // nothing was raised. Other exception types pass through and fail the test.
    auto messageOf = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const data::Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    };
    const QString reason = QStringLiteral("No import routines are registered");
    EXPECT_TRUE(messageOf([] { TMigrationBase unregistered; }).startsWith(reason));
    // The run raises again with the row's name put before the reason, and the single log line must
    // be that same text.
    const QString failure = messageOf([&] { base.RunImport(TImportMode::BaseData); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("导入币种时出错,导入中止: ") + reason)) << failure.toStdString();
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0], failure);
}

// The routines of the tables run on the import library's migration: a run of the core's
// context alone does not pass a row for imported, it ends with the reason in the log.
TEST(RunLoops, RoutinesRunOnlyOnTheImportMigration) {
    // The tables are registered this time, so the routine for "币种" is found; it is the type of the
    // migration it refuses.
    TMigrationBase base;
    RecordingLog log;
    base.frmRuning = &log;
    Tick(base.cdsBaseData, QStringLiteral("basename"), {QStringLiteral("币种")});
    // Stays in place if nothing is raised, so a run that silently passed the row fails the
    // comparison below.
    QString failure = QStringLiteral("<no error>");
    try {
        base.RunImport(TImportMode::BaseData);
    } catch (const data::Exception& e) {
        failure = e.Message();
    }
    EXPECT_EQ(failure, QStringLiteral("导入币种时出错,导入中止: The import routines run on the import library's "
                                      "migration only"));
    EXPECT_EQ(log.lines, QStringList{failure});
}
