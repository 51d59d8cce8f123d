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
        shell::TfrmVelmTrnToOrsk form(shell::TShellOptions{configPath, &secrets});
        shelltest::FillConnectionFields(form, sets);
        form.show();
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        EXPECT_EQ(form.lblSubjectLev->text(), form.lblSubjectLev2->text());
        QTest::mouseClick(form.btnNext, Qt::LeftButton);
        EXPECT_EQ(form.CurStep(), 2);
        choose(form);
        QTest::mouseClick(form.btnImport, Qt::LeftButton);
        shell::TfrmRuning* window = form.RunWindow();
        if (!window) {
            ADD_FAILURE() << "no run window";
            return {};
        }
        EXPECT_EQ(window->lblMessage->text() == QStringLiteral("导入完毕,请检查日志,留意是否存在错误信息!"), completes);
        EXPECT_FALSE(window->Running());
        const QStringList log = LogTexts(*window);
        window->SetRunning(false);
        const QStringList confirmations{QStringLiteral("连接SQLServer成功!"), QStringLiteral("连接PGServer成功!")};
        if (completes)
            EXPECT_EQ(boxes.Texts(), confirmations);
        else
            EXPECT_EQ(boxes.Texts().mid(0, 2), confirmations);
        boxes.boxes.clear();
        return log;
    }

    QList<QStringList> Target(const QString& sql) { return testsupport::QueryRows(sets.target, sql); }

    shelltest::AccountSets sets;
    QString configPath;
    shelltest::MemorySecretStore secrets;
    shelltest::BoxRecorder boxes;
};

}  // namespace e2e
