#include "shell/run_window.h"

#include <QRegularExpression>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include "data/errors.h"
#include "core/gb18030_text.h"
#include "data/file_write.h"
#include "shell/message_box.h"

namespace shell {

TfrmRuning::TfrmRuning(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(596, 365);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);

    lblMessage = new QLabel(QStringLiteral("正在处理"), this);
    lblMessage->setGeometry(18, 16, 561, 20);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(15, 42, 561, 26);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label2 = new QLabel(QStringLiteral("处理日志"), this);
    Label2->setGeometry(16, 96, 200, 20);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(16, 120, 561, 193);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The saved log is the lines written, so the window does not let them be edited.
    Memo1->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("保存日志"), this);
    Button1->setGeometry(218, 323, 65, 25);
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    Button2->setGeometry(306, 323, 57, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// A text of several lines (a server message, its detail, its hint) keeps its lines, on screen
// and in the saved file, whose line ends are CR LF only: the first line takes the time stamp,
// the others follow as written. A break at the very end ends the last line and adds none.
static QStringList LogLines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    QStringList lines = text.split(breaks);
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void TfrmRuning::AddLog(const QString& text) {
    QStringList lines = LogLines(text);
    if (!text.isEmpty())
        lines.first().prepend(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                              QLatin1Char(' '));
    for (const QString& line : lines) AppendLine(line);
}

void TfrmRuning::AppendLine(const QString& line) {
    lines_ << line;
    // An empty document already looks like one empty line, and appending fills that line
    // instead of adding one: a leading empty line needs a block of its own, or the window
    // would show one line less than the saved log.
    if (lines_.size() > 1 && Memo1->document()->isEmpty()) {
        QTextCursor cursor(Memo1->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(line);
        return;
    }
    Memo1->appendPlainText(line);
}

void TfrmRuning::SetProgressMaximum(int maximum) {
    progressMaximum_ = maximum;
    // A bar whose range is 0..0 shows a busy animation in this toolkit; an empty run is
    // shown as an empty bar.
    ProgressBar1->setRange(0, maximum > 0 ? maximum : 1);
    ProgressBar1->setValue(0);
}

void TfrmRuning::StepProgress() { ProgressBar1->setValue(ProgressBar1->value() + 1); }

int TfrmRuning::ProgressPosition() const { return ProgressBar1->value(); }

void TfrmRuning::SetMessage(const QString& text) { lblMessage->setText(text); }

void TfrmRuning::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void TfrmRuning::SaveLog(const QString& fileName) const {
    QString text;
    for (const QString& l : lines_) text += l + QStringLiteral("\r\n");
    // An older log of the same name stays whole when this one cannot be written.
    if (const auto reason = data::WriteFileWhole(fileName, core::EncodeGb18030(text)))
        throw data::Exception(QStringLiteral("无法写入文件 ") + fileName + QStringLiteral(": ") + *reason);
}

QString TfrmRuning::AskSaveFileName() {
    return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("日志文件 (*.log)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void TfrmRuning::Button1Click() {
    RunGuarded(this, [this] {
        const QString name = AskSaveFileName();
        if (!name.isEmpty()) SaveLog(WithLogExtension(name));
    });
}

void TfrmRuning::Button2Click() {
    // During a run the routines still write here: the run stops between two routines and
    // whoever started it closes the window then.
    if (running_) {
        stopRequested_ = true;
        return;
    }
    close();
    QCoreApplication::quit();
}

void TfrmRuning::closeEvent(QCloseEvent* event) {
    if (running_) {
        stopRequested_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QString WithLogExtension(const QString& fileName) {
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".log") : fileName;
}

}  // namespace shell
