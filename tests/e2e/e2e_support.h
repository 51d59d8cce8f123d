#pragma once
// What the end-to-end tests share: the extra fixture rows, the run window's log without its
// time stamps, and one import made through the main form as a user makes it.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "shell/shell_test_support.h"
#include "support/fixtures.h"

namespace e2e {

inline QString ReadSql(const char* name) {
    return QString::fromUtf8(
        shelltest::ReadFileBytes(QStringLiteral(MIG_FIXTURES_DIR "/../e2e/") + QLatin1String(name)));
}

// The run window's lines without their time stamps.
inline QStringList LogTexts(const shell::TfrmRuning& window) {
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QStringList texts;
    for (const QString& line : window.Lines()) texts << QString(line).remove(stamp);
    return texts;
}

inline QStringList Matching(const QStringList& lines, const QString& pattern) {
    QStringList out;
    const QRegularExpression re(pattern);
    for (const QString& line : lines)
        if (re.match(line).hasMatch()) out << line;
    return out;
}

// What one run through the main form showed.
struct FormRun {
    bool subjectLevelsAgree = false;  // both connections read the same subject levels
    int stepAfterNext = 0;            // the wizard's step after "下一步"
    bool windowShown = false;         // "开始导入" opened the run window
    bool completed = false;           // the window says "导入完毕,请检查日志,留意是否存在错误信息!"
    bool stillRunning = false;        // the window still counts itself running after the run
    QStringList log;                  // the window's lines without time stamps
    QStringList boxes;                // every message box of the run, connections included
};

// One run as the user makes it, in a new start of the program: connect both account sets,
// "下一步", `choose` picks the mode and the ticks, "开始导入". Checks nothing itself: the
// tests and the sweep judge what it returns.
inline FormRun RunMainForm(const shelltest::AccountSets& sets, const QString& configPath,
                           shelltest::MemorySecretStore& secrets, shelltest::BoxRecorder& boxes,
                           const std::function<void(shell::TfrmVelmTrnToOrsk&)>& choose) {
    FormRun run;
    shell::TfrmVelmTrnToOrsk form(shell::TShellOptions{configPath, &secrets});
    shelltest::FillConnectionFields(form, sets);
    form.show();
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    run.subjectLevelsAgree = form.lblSubjectLev->text() == form.lblSubjectLev2->text();
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    run.stepAfterNext = form.CurStep();
    choose(form);
    QTest::mouseClick(form.btnImport, Qt::LeftButton);
    shell::TfrmRuning* window = form.RunWindow();
    run.boxes = boxes.Texts();
    boxes.boxes.clear();
    if (!window) return run;
    run.windowShown = true;
    run.completed = window->lblMessage->text() == QStringLiteral("导入完毕,请检查日志,留意是否存在错误信息!");
    run.stillRunning = window->Running();
    run.log = LogTexts(*window);
    window->SetRunning(false);
    return run;
}

// A fresh pair of account sets with the given extra rows, and what one import through the
// main form needs besides.
class MainFormTest : public ::testing::Test {
protected:
    void LoadAccountSets(const QStringList& sourceFiles, const QStringList& targetFiles) {
        sets = shelltest::AccountSets::Create(QStringLiteral("e2e"));
        for (const QString& file : sourceFiles) testsupport::ExecSql(sets.source, ReadSql(file.toUtf8().constData()));
        for (const QString& file : targetFiles) testsupport::ExecSql(sets.target, ReadSql(file.toUtf8().constData()));
        configPath = shelltest::TempFolder() + QStringLiteral("/config.ini");
    }

    // One run as the user makes it, in a new start of the program: connect both account
    // sets, "下一步", `choose` picks the mode and the ticks, "开始导入". Returns the run
    // window's log without time stamps; expects the completion text and no message box
    // but the two connection confirmations.
    // With completes false the run is expected to end on an error instead: its line is the
    // log's last, and a message box besides the confirmations says it.
    QStringList RunThroughMainForm(const std::function<void(shell::TfrmVelmTrnToOrsk&)>& choose, bool completes = true) {
        const FormRun run = RunMainForm(sets, configPath, secrets, boxes, choose);
        EXPECT_TRUE(run.subjectLevelsAgree);
        EXPECT_EQ(run.stepAfterNext, 2);
        if (!run.windowShown) {
            ADD_FAILURE() << "no run window";
            return {};
        }
        EXPECT_EQ(run.completed, completes);
        EXPECT_FALSE(run.stillRunning);
        const QStringList confirmations{QStringLiteral("连接SQLServer成功!"), QStringLiteral("连接PGServer成功!")};
        if (completes)
            EXPECT_EQ(run.boxes, confirmations);
        else
            EXPECT_EQ(run.boxes.mid(0, 2), confirmations);
        return run.log;
    }

    QList<QStringList> Target(const QString& sql) { return testsupport::QueryRows(sets.target, sql); }

    shelltest::AccountSets sets;
    QString configPath;
    shelltest::MemorySecretStore secrets;
    shelltest::BoxRecorder boxes;
};

}  // namespace e2e
