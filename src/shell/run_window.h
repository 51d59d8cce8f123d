#pragma once
// The run window: the current step, a progress bar and the run log, which reaches a
// file only when the user saves it. Closing it ends the program.
#include <QStringList>
#include <QWidget>

#include "core/migration_base.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace shell {

class TfrmRuning : public QWidget, public core::IRunLog {
    Q_OBJECT
public:
    explicit TfrmRuning(QWidget* parent = nullptr);

    // IRunLog
    void AddLog(const QString& text) override;
    void SetProgressMaximum(int maximum) override;
    void StepProgress() override;
    void SetMessage(const QString& text) override;
    void ProcessPendingEvents() override;
    bool StopRequested() const override { return stopRequested_; }
    void SetRunning(bool running) override { running_ = running; }
    bool Running() const { return running_; }

    const QStringList& Lines() const { return lines_; }
    int ProgressMaximum() const { return progressMaximum_; }
    int ProgressPosition() const;
    // Writes the log as GB18030 text, each line ended by CR LF, replacing the file.
    void SaveLog(const QString& fileName) const;

    void Button1Click();   // "保存日志"
    void Button2Click();   // "关闭"

    QLabel* lblMessage;
    QProgressBar* ProgressBar1;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    // The file chosen in the save dialog, "" when cancelled; tests answer it themselves.
    virtual QString AskSaveFileName();
    void closeEvent(QCloseEvent* event) override;

private:
    void AppendLine(const QString& line);

    QStringList lines_;
    int progressMaximum_ = 100;
    bool running_ = false;
    bool stopRequested_ = false;
};

// "name" -> "name.log" when the name has no extension.
QString WithLogExtension(const QString& fileName);

}  // namespace shell
