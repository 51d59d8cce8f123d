// The run window's log: line format, saving as GB18030 with CR LF, the ".log" default.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "shell/run_window.h"
#include "shell_test_support.h"

using namespace shell;
using namespace core;

namespace {

class AnsweringRunWindow : public TfrmRuning {
public:
    QString answer;
    int asked = 0;

protected:
    QString AskSaveFileName() override {
        ++asked;
        return answer;
    }
};


}  // namespace

TEST(RunWindow, AddLogStampsNonEmptyTextsOnly) {
    TfrmRuning w;
    w.AddLog(QString());
    w.AddLog(QStringLiteral(" "));
    w.AddLog(QStringLiteral("导入币种"));
    ASSERT_EQ(w.Lines().size(), 3);
    EXPECT_EQ(w.Lines()[0], QString());
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    EXPECT_TRUE(stamp.match(w.Lines()[1]).hasMatch());
    EXPECT_TRUE(w.Lines()[1].endsWith(QStringLiteral("  ")));
    EXPECT_EQ(w.Lines()[1].size(), 21);
    EXPECT_TRUE(stamp.match(w.Lines()[2]).hasMatch());
    EXPECT_TRUE(w.Lines()[2].endsWith(QStringLiteral(" 导入币种")));
    // The window shows the same lines the saved log gets, the leading empty one included.
    EXPECT_EQ(w.Memo1->toPlainText(), w.Lines().join(QLatin1Char('\n')));
    w.AddLog(QString());
    EXPECT_EQ(w.Memo1->toPlainText(), w.Lines().join(QLatin1Char('\n')));
}

// A text of several lines (a server message with its detail) keeps its lines, on screen and in
// the saved file: the first one stamped, the others as written, every line ended by CR LF and
// by nothing else. A break at the very end ends the last line and adds none.
TEST(RunWindow, LineBreaksInATextKeepItsLines) {
    const struct {
        const char* text;
        QStringList lines;   // the first without its stamp
    } cases[] = {
        {"ERROR:  bad\nDETAIL:  why\n", {"ERROR:  bad", "DETAIL:  why"}},
        {"a\r\nb\rc", {"a", "b", "c"}},
        {"a\n\n  \nb", {"a", "", "  ", "b"}},
        {"\n", {""}},
        {"甲\xe2\x80\xa8乙", {"甲", "乙"}},
        {"no break", {"no break"}},
    };
    const QString folder = shelltest::TempFolder();
    AnsweringRunWindow w;
    QStringList expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const qsizetype before = w.Lines().size();
        w.AddLog(QString::fromUtf8(c.text));
        const QStringList added = w.Lines().mid(before);
        ASSERT_EQ(added.size(), c.lines.size());
        EXPECT_EQ(added.first().size(), 20 + c.lines.first().size()) << "one stamp, on the first line";
        EXPECT_EQ(added.first().mid(20), c.lines.first());
        EXPECT_EQ(added.mid(1), c.lines.mid(1));
        expected << added;
    }
    EXPECT_EQ(w.Memo1->document()->blockCount(), expected.size());
    EXPECT_EQ(w.Memo1->toPlainText(), expected.join(QLatin1Char('\n')));
    w.answer = QDir(folder).filePath(QStringLiteral("lines.log"));
    w.Button1Click();
    const QByteArray saved = shelltest::ReadFileBytes(w.answer);
    EXPECT_EQ(saved.count('\n'), expected.size());
    EXPECT_EQ(saved.count('\r'), expected.size());
    EXPECT_EQ(saved.count("\r\n"), expected.size());
}

TEST(RunWindow, LeadingEmptyLinesAreShownInTheWindow) {
    TfrmRuning w;
    w.AddLog(QString());
    w.AddLog(QString());
    w.AddLog(QStringLiteral("x"));
    EXPECT_EQ(w.Memo1->toPlainText(), w.Lines().join(QLatin1Char('\n')));
    EXPECT_EQ(w.Memo1->document()->blockCount(), 3);
}

TEST(RunWindow, SaveWritesGb18030LinesAppendsLogExtensionAndReplacesTheFile) {
    const QString folder = shelltest::TempFolder();
    AnsweringRunWindow w;
    // 源账套 has the same two-byte codes as in GBK; 𩸽 is outside GBK and takes four bytes.
    w.AddLog(QStringLiteral("源账套𩸽"));
    w.AddLog(QString());
    w.answer = QDir(folder).filePath(QStringLiteral("run"));
    w.Button1Click();
    const QString saved = w.answer + QStringLiteral(".log");
    const QByteArray stamp = w.Lines()[0].left(20).toLatin1();   // "yyyy-MM-dd hh:mm:ss "
    const QByteArray firstLine = stamp + QByteArray::fromHex("d4b4d5cbccd7" "98349535") + "\r\n";
    EXPECT_EQ(shelltest::ReadFileBytes(saved), firstLine + "\r\n");

    w.AddLog(QStringLiteral("x"));
    w.Button1Click();
    EXPECT_EQ(shelltest::ReadFileBytes(saved), firstLine + "\r\n" + w.Lines()[2].toLatin1() + "\r\n");

    w.answer = QDir(folder).filePath(QStringLiteral("run.txt"));
    w.Button1Click();
    EXPECT_TRUE(QFile::exists(w.answer));
    EXPECT_FALSE(QFile::exists(w.answer + QStringLiteral(".log")));

    const int before = int(QDir(folder).entryList(QDir::Files).size());
    w.answer.clear();   // cancelled
    w.Button1Click();
    EXPECT_EQ(int(QDir(folder).entryList(QDir::Files).size()), before);
}

TEST(RunWindow, UnwritableLogFileIsShownAndTheLogStays) {
    shelltest::BoxRecorder boxes;
    AnsweringRunWindow w;
    w.AddLog(QStringLiteral("x"));
    w.answer = QStringLiteral("/proc/no/such.log");
    w.Button1Click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("/proc/no/such.log")));
    EXPECT_EQ(w.Lines().size(), 1);
}

TEST(RunWindow, LogExtensionOnlyWhenTheNameHasNone) {
    EXPECT_EQ(WithLogExtension(QStringLiteral("/a/b")), QStringLiteral("/a/b.log"));
    EXPECT_EQ(WithLogExtension(QStringLiteral("/a.d/b")), QStringLiteral("/a.d/b.log"));
    EXPECT_EQ(WithLogExtension(QStringLiteral("/a/b.txt")), QStringLiteral("/a/b.txt"));
}
