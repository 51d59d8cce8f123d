#pragma once
// The main form: a two-page wizard (connections, then options) over the widget-free
// migration it has, which holds the connections, facts, lists and run loops.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/data_source.h"
#include "core/connection_config.h"
#include "import/migration.h"
#include "shell/run_window.h"
#include "core/secret_store.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace shell {

struct TShellOptions {
    QString configPath;                 // empty: beside the program, or the user's folder
    core::ISecretStore* secrets = nullptr;  // nullptr: the system's secret store
};

class TfrmVelmTrnToOrsk : public QWidget {
    Q_OBJECT
    // First of the members: the lists it holds outlive the data sources shown from them.
    std::unique_ptr<import::TMigration> migration_;

public:
    explicit TfrmVelmTrnToOrsk(TShellOptions options = {}, QWidget* parent = nullptr);
    // The form over a migration of the caller's (a test's, recording what it is asked to run).
    TfrmVelmTrnToOrsk(TShellOptions options, std::unique_ptr<import::TMigration> migration, QWidget* parent = nullptr);
    ~TfrmVelmTrnToOrsk() override;

    // The migration the form shows and runs.
    import::TMigration& Migration() const { return *migration_; }

    // A message box over the run window while it shows, else over the form.
    void ShowMessageBox(const QString& text, const QString& caption, core::TMessageIcon icon);

    // The connection fields <-> config.ini.
    void LoadConfig();
    // The line saying the settings were not saved; empty when they were.
    QString SaveConfig();
    const QString& ConfigPath() const { return configPath_; }

    // The current run window (the global one of the program); replaced at each import start.
    void AttachRunWindow(TfrmRuning* window);
    TfrmRuning* RunWindow() const { return runWindow_; }
    core::TImportMode CurrentMode() const;
    int CurStep() const { return curStep_; }

    // ---- event handlers ---------------------------------------------------------------
    void Button3Click();            // source "连接"
    void Button4Click();            // target "连接"
    void edtSQLServerNameChange();  // any source field edited
    void edtPGServerNameChange();   // any target field edited
    void Button6Click();            // "取消"
    void ckbSelAll1Click();
    void ckbSelAll2Click();
    void rbBaseDataClick();
    void rbInitDataClick();
    void rbBusinessClick();
    void btnNextClick();
    void btnPrevClick();
    void btnImportClick();

    // ---- components ---------------------------------------------------------------------
    QFrame* Bevel1;
    QWidget* Panel1;
    QGroupBox* GroupBox1;
    QLineEdit* edtSQLServerName;
    QLineEdit* edtSQLInstance;
    QSpinBox* seSQLPort;
    QLineEdit* edtSQLLogin;
    QLineEdit* edtSQLPassword;
    QLineEdit* edtSQLDBName;
    QPushButton* Button3;
    QLabel* lblCorpName;
    QLabel* lblSubjectLev;
    QLabel* lblStart;
    QLabel* lblJXCTerm;
    QLabel* lblCWTerm;
    QGroupBox* GroupBox2;
    QLineEdit* edtPGServerName;
    QSpinBox* sePGPort;
    QLineEdit* edtPGLogin;
    QLineEdit* edtPGPassword;
    QLineEdit* edtPGDBName;
    QPushButton* Button4;
    QLabel* lblCorpName2;
    QLabel* lblSubjectLev2;
    QLabel* lblStartTerm;
    QLabel* lblJXCTerm2;
    QLabel* lblCWTerm2;

    QWidget* Panel2;
    QLabel* Label13;
    QRadioButton* rbBaseData;
    QRadioButton* rbInitData;
    QRadioButton* rbBusiness;
    QRadioButton* rbAllData;
    QCheckBox* ckbSelAll1;
    QCheckBox* ckbSelAll2;
    QWidget* dbgBaseData;
    QWidget* dbgInit;
    QWidget* dbgBusiness;

    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnImport;
    QPushButton* Button6;

    data::TDataSource dsBaseData;
    data::TDataSource dsInit;
    data::TDataSource dsBill;

private:
    void BuildLayout();
    void BuildConnectionPage();
    void BuildOptionsPage();
    void ConnectHandlers();
    void ConnectSide(const std::function<void()>& open, const std::function<void()>& readFacts,
                     const std::function<void()>& showFacts, const QString& failurePrefix,
                     const QString& successText);
    void ShowSourceFacts();
    void ShowTargetFacts();
    core::ConnectionSettings SettingsFromFields() const;
    void SetFields(const core::ConnectionSettings& s);
    void SetModeLayout(bool showInit, bool showBusiness, int baseWidth);
    void TickAll(data::TClientDataSet& list, bool ticked);

    QString configPath_;
    core::ISecretStore* secrets_;
    std::unique_ptr<core::ISecretStore> ownSecrets_;
    QPointer<TfrmRuning> runWindow_;
    int curStep_ = 1;
};

}  // namespace shell
