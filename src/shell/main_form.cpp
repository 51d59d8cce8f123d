/*
 * Drives the two-page wizard: connection fields and account set facts on the first page, import
 * mode and selection lists on the second. The connect buttons open each side through ConnectSide,
 * and editing a field of a connected side closes it again, so the second page is reached only with
 * both sides connected as shown. The import saves the settings, checks versions, then hides the
 * form and runs the migration under a run window. The form and the migration share the facts, the
 * lists and the frmRuning and messageBox hooks, which the form sets and must clear.
 */
#include "shell/main_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "core/exception_text.h"
#include "shell/message_box.h"

namespace shell {

namespace {

const QString kError = QStringLiteral("错误");
const QString kInfo = QStringLiteral("提示");

}  // namespace

// Makes the migration and hands it to the other constructor, so both ways in share one setup.
TfrmVelmTrnToOrsk::TfrmVelmTrnToOrsk(TShellOptions options, QWidget* parent)
    : TfrmVelmTrnToOrsk(std::move(options), std::make_unique<import::TMigration>(), parent) {}

// The order matters: the secret store and the config path must be settled before LoadConfig uses
// them, and BuildLayout must have created the widgets before anything fills or connects them.
TfrmVelmTrnToOrsk::TfrmVelmTrnToOrsk(TShellOptions options, std::unique_ptr<import::TMigration> migration,
                                     QWidget* parent)
    : QWidget(parent), migration_(std::move(migration)), configPath_(options.configPath), secrets_(options.secrets) {
    // The callback captures this form, so the destructor has to clear it.
    migration_->messageBox = [this](const QString& text, const QString& caption, core::TMessageIcon icon) {
        ShowMessageBox(text, caption, icon);
    };
    // A store passed in by the caller stays the caller's and must outlive the form; ownSecrets_ is
    // filled only when none was given. The rest of the code uses secrets_ in both cases.
    if (!secrets_) {
        ownSecrets_ = std::make_unique<core::KeychainSecretStore>();
        secrets_ = ownSecrets_.get();
    }
    if (configPath_.isEmpty()) configPath_ = core::DefaultConfigPath();
    BuildLayout();
    LoadConfig();
    // The selection lists were built by the migration; show them from their first rows.
    migration_->cdsBaseData.First();
    migration_->cdsInit.First();
    migration_->cdsBill.First();
    curStep_ = 1;
    // Connected last, so that the field changes made by LoadConfig above do not run the edit
    // handlers.
    ConnectHandlers();
}

// The hooks are cleared first, so the migration holds no pointer to the form or the window while
// they go. The run window is created without a parent, so Qt does not delete it with the form; the
// QPointer is null if it has already gone.
TfrmVelmTrnToOrsk::~TfrmVelmTrnToOrsk() {
    migration_->frmRuning = nullptr;
    migration_->messageBox = nullptr;
    if (runWindow_) delete runWindow_.data();
}

void TfrmVelmTrnToOrsk::ConnectHandlers() {
    // The lambda drops the signal's arguments, so textChanged, valueChanged and clicked can all
    // lead to handlers that take none.
    auto bind = [this](auto* sender, auto signal, void (TfrmVelmTrnToOrsk::*handler)()) {
        connect(sender, signal, this, [this, handler] { (this->*handler)(); });
    };
    for (QLineEdit* e : {edtSQLServerName, edtSQLInstance, edtSQLLogin, edtSQLPassword, edtSQLDBName})
        bind(e, &QLineEdit::textChanged, &TfrmVelmTrnToOrsk::edtSQLServerNameChange);
    bind(seSQLPort, &QSpinBox::valueChanged, &TfrmVelmTrnToOrsk::edtSQLServerNameChange);
    // Every target field, not only the server: the import must write into the database shown.
    for (QLineEdit* e : {edtPGServerName, edtPGLogin, edtPGPassword, edtPGDBName})
        bind(e, &QLineEdit::textChanged, &TfrmVelmTrnToOrsk::edtPGServerNameChange);
    bind(sePGPort, &QSpinBox::valueChanged, &TfrmVelmTrnToOrsk::edtPGServerNameChange);
    bind(Button3, &QPushButton::clicked, &TfrmVelmTrnToOrsk::Button3Click);
    bind(Button4, &QPushButton::clicked, &TfrmVelmTrnToOrsk::Button4Click);
    bind(Button6, &QPushButton::clicked, &TfrmVelmTrnToOrsk::Button6Click);
    // clicked, unlike toggled, is not emitted by setChecked, so only the user's own click ticks or
    // clears the rows.
    bind(ckbSelAll1, &QCheckBox::clicked, &TfrmVelmTrnToOrsk::ckbSelAll1Click);
    bind(ckbSelAll2, &QCheckBox::clicked, &TfrmVelmTrnToOrsk::ckbSelAll2Click);
    bind(rbBaseData, &QRadioButton::clicked, &TfrmVelmTrnToOrsk::rbBaseDataClick);
    bind(rbInitData, &QRadioButton::clicked, &TfrmVelmTrnToOrsk::rbInitDataClick);
    bind(rbBusiness, &QRadioButton::clicked, &TfrmVelmTrnToOrsk::rbBusinessClick);
    bind(btnNext, &QPushButton::clicked, &TfrmVelmTrnToOrsk::btnNextClick);
    bind(btnPrev, &QPushButton::clicked, &TfrmVelmTrnToOrsk::btnPrevClick);
    bind(btnImport, &QPushButton::clicked, &TfrmVelmTrnToOrsk::btnImportClick);
}

void TfrmVelmTrnToOrsk::ShowMessageBox(const QString& text, const QString& caption, core::TMessageIcon icon) {
    // The form is hidden during a run, so a box raised then has to belong to the run window.
    QWidget* parent = (runWindow_ && runWindow_->isVisible()) ? static_cast<QWidget*>(runWindow_.data()) : this;
    shell::ShowMessageBox(parent, text, caption, icon);
}

// ---- configuration ------------------------------------------------------------------------

core::ConnectionSettings TfrmVelmTrnToOrsk::SettingsFromFields() const {
    core::ConnectionSettings s;
    // Both lists are filled by position and must follow the member order of the structs. Most
    // members are text, so two of them swapped would still compile.
    s.source = {edtSQLServerName->text(), edtSQLInstance->text(), seSQLPort->value(),
                edtSQLLogin->text(),      edtSQLPassword->text(), edtSQLDBName->text()};
    s.target = {edtPGServerName->text(), sePGPort->value(), edtPGLogin->text(), edtPGPassword->text(),
                edtPGDBName->text()};
    return s;
}

// setText and setValue emit their change signals when the value differs. Once the handlers are
// connected, calling this closes a connected side whose fields change.
void TfrmVelmTrnToOrsk::SetFields(const core::ConnectionSettings& s) {
    edtSQLServerName->setText(s.source.server);
    edtSQLInstance->setText(s.source.instance);
    seSQLPort->setValue(s.source.port);
    edtSQLLogin->setText(s.source.login);
    edtSQLPassword->setText(s.source.password);
    edtSQLDBName->setText(s.source.database);
    edtPGServerName->setText(s.target.server);
    sePGPort->setValue(s.target.port);
    edtPGLogin->setText(s.target.login);
    edtPGPassword->setText(s.target.password);
    edtPGDBName->setText(s.target.database);
}

void TfrmVelmTrnToOrsk::LoadConfig() { SetFields(core::LoadConnectionSettings(configPath_, *secrets_)); }

// Passes on the line that SaveConnectionSettings returns; btnImportClick writes it to the run log
// when it is not empty.
QString TfrmVelmTrnToOrsk::SaveConfig() {
    return core::SaveConnectionSettings(configPath_, SettingsFromFields(), *secrets_);
}

// ---- connections -----------------------------------------------------------------------

namespace {

void ShowFacts(const core::AccountSetFacts& f, QLabel* corp, QLabel* subject, QLabel* start, QLabel* jxc, QLabel* cw) {
    corp->setText(f.corpName);
    subject->setText(f.subjectLev);
    start->setText(f.start);
    jxc->setText(f.jxcTerm);
    cw->setText(f.cwTerm);
}

}  // namespace

void TfrmVelmTrnToOrsk::ShowSourceFacts() {
    ShowFacts(migration_->sourceFacts, lblCorpName, lblSubjectLev, lblStart, lblJXCTerm, lblCWTerm);
}

void TfrmVelmTrnToOrsk::ShowTargetFacts() {
    ShowFacts(migration_->targetFacts, lblCorpName2, lblSubjectLev2, lblStartTerm, lblJXCTerm2, lblCWTerm2);
}

// Whatever stops a side between opening and its last fact (the server, the settings table, a
// setting) is that side's failed connection: one box, under the side's "连接…失败:".
void TfrmVelmTrnToOrsk::ConnectSide(const std::function<void()>& open, const std::function<void()>& readFacts,
                                    const std::function<void()>& showFacts, const QString& failurePrefix,
                                    const QString& successText) {
    // The facts are read only after open has succeeded, and both steps share one catch. A failure
    // ends in the error box and the return, so the success box shows only when both steps passed.
    try {
        open();
        readFacts();
    } catch (const std::exception& e) {
        // The facts read before the failure stay shown.
        showFacts();
        ShowMessageBox(failurePrefix + core::ExceptionText(e), kError, core::TMessageIcon::Error);
        return;
    }
    showFacts();
    ShowMessageBox(successText, kInfo, core::TMessageIcon::Information);
}

void TfrmVelmTrnToOrsk::Button3Click() {
    const QString cs = core::BuildSourceConnectionString(SettingsFromFields().source);
    ConnectSide([&] { migration_->OpenSource(cs); }, [this] { migration_->ReadSourceFacts(); },
                [this] { ShowSourceFacts(); },
                QStringLiteral("连接SQLServer失败:"), QStringLiteral("连接SQLServer成功!"));
}

void TfrmVelmTrnToOrsk::Button4Click() {
    const QString cs = core::BuildTargetConnectionString(SettingsFromFields().target);
    ConnectSide([&] { migration_->OpenTarget(cs); }, [this] { migration_->ReadTargetFacts(); },
                [this] { ShowTargetFacts(); },
                QStringLiteral("连接PGServer失败:"), QStringLiteral("连接PGServer成功!"));
}

// The first edit closes the connection and blanks the facts; further keystrokes return at once
// because the side is no longer connected. The user has to connect again before btnNextClick lets
// them on.
void TfrmVelmTrnToOrsk::edtSQLServerNameChange() {
    if (!migration_->adoSQLServer.Connected()) return;
    migration_->CloseSource();
    ShowSourceFacts();
}

// The target's counterpart of edtSQLServerNameChange, which leaves the source connection alone.
void TfrmVelmTrnToOrsk::edtPGServerNameChange() {
    if (!migration_->adoPG.Connected()) return;
    migration_->CloseTarget();
    ShowTargetFacts();
}

// ---- wizard --------------------------------------------------------------------------------

void TfrmVelmTrnToOrsk::btnNextClick() {
    // The step is raised before the checks, so each refusal has to lower it again before
    // returning; otherwise the next click would count to 3 and skip both the checks and the page
    // change.
    ++curStep_;
    if (curStep_ == 2) {
        if (!migration_->adoSQLServer.Connected()) {
            ShowMessageBox(QStringLiteral("先连接源账套数据库!"), kError, core::TMessageIcon::Error);
            --curStep_;
            return;
        }
        if (!migration_->adoPG.Connected()) {
            ShowMessageBox(QStringLiteral("先连接目标套数据库!"), kError, core::TMessageIcon::Error);
            --curStep_;
            return;
        }
        Panel1->hide();
        Panel2->show();
        btnPrev->setEnabled(true);
        btnNext->setEnabled(false);
    }
    btnImport->setEnabled(curStep_ == 2);
}

// Only the page changes: both connections stay open, so Next works again at once unless a field is
// edited.
void TfrmVelmTrnToOrsk::btnPrevClick() {
    --curStep_;
    if (curStep_ == 1) {
        Panel1->show();
        Panel2->hide();
        btnPrev->setEnabled(false);
        btnNext->setEnabled(true);
    }
    btnImport->setEnabled(false);
}

// The base data list shows in all modes. It takes the width of 713 when alone and shrinks to 329
// when the opening or the business list shows too.
void TfrmVelmTrnToOrsk::SetModeLayout(bool showInit, bool showBusiness, int baseWidth) {
    ckbSelAll2->setVisible(showInit || showBusiness);
    dbgInit->setVisible(showInit);
    dbgBusiness->setVisible(showBusiness);
    ckbSelAll1->show();
    dbgBaseData->show();
    dbgBaseData->resize(baseWidth, dbgBaseData->height());
}

void TfrmVelmTrnToOrsk::rbBaseDataClick() { SetModeLayout(false, false, 713); }
void TfrmVelmTrnToOrsk::rbInitDataClick() { SetModeLayout(true, false, 329); }
void TfrmVelmTrnToOrsk::rbBusinessClick() { SetModeLayout(false, true, 329); }

// Each row is put in edit state and posted before the move to the next. The last First brings the
// list back to its top row instead of leaving it past the end.
void TfrmVelmTrnToOrsk::TickAll(data::TClientDataSet& list, bool ticked) {
    RunGuarded(this, [&] {
        for (list.First(); !list.Eof(); list.Next()) {
            list.Edit();
            list.FieldByName(QStringLiteral("selected"))->SetAsBoolean(ticked);
            list.Post();
        }
        list.First();
    });
}

void TfrmVelmTrnToOrsk::ckbSelAll1Click() { TickAll(migration_->cdsBaseData, ckbSelAll1->isChecked()); }

void TfrmVelmTrnToOrsk::ckbSelAll2Click() {
    // The one check box serves both lists: opening data when that mode is chosen, else the bills.
    // In base data mode SetModeLayout hides it.
    TickAll(rbInitData->isChecked() ? migration_->cdsInit : migration_->cdsBill, ckbSelAll2->isChecked());
}

void TfrmVelmTrnToOrsk::Button6Click() { close(); }

// Base data is the fallback when neither of the other two buttons is checked.
core::TImportMode TfrmVelmTrnToOrsk::CurrentMode() const {
    if (rbInitData->isChecked()) return core::TImportMode::InitData;
    if (rbBusiness->isChecked()) return core::TImportMode::Business;
    return core::TImportMode::BaseData;
}

// ---- import ------------------------------------------------------------------------------

void TfrmVelmTrnToOrsk::AttachRunWindow(TfrmRuning* window) {
    // An earlier window is discarded only when it is not running; deleteLater puts the deletion
    // off until control is back in the event loop.
    if (runWindow_ && runWindow_ != window && !runWindow_->Running()) runWindow_->deleteLater();
    runWindow_ = window;
    migration_->frmRuning = window;
    if (window)
        connect(window, &QObject::destroyed, this, [this, window] {
            // The old window may be destroyed after a new one is attached. The comparison keeps
            // its late signal from clearing the pointer to the new window.
            if (migration_->frmRuning == window) migration_->frmRuning = nullptr;
        });
}

void TfrmVelmTrnToOrsk::btnImportClick() {
    // Declared outside the guarded block because the stop check after it needs the window; it
    // stays null when the import ends before one is created, as when CheckVersions returns false.
    TfrmRuning* window = nullptr;
    RunGuarded(this, [&] {
        // Settings that cannot be saved stop nothing: the run's first line says so.
        const QString notSaved = SaveConfig();
        const core::TImportMode mode = CurrentMode();
        if (!migration_->CheckVersions(mode)) return;
        window = new TfrmRuning();
        AttachRunWindow(window);
        // The centre is taken before the form hides, so the run window opens where the form stood.
        // move sets the top left corner, hence half the width and height are subtracted.
        const QPoint centre = frameGeometry().center();
        hide();
        window->move(centre - QPoint(window->width() / 2, window->height() / 2));
        window->show();
        if (!notSaved.isEmpty()) window->AddLog(notSaved);
        try {
            migration_->RunImport(mode);
        } catch (const core::ERunStopped&) {
            // The user closed the window; the program ends below.
        } catch (const std::exception& e) {
            // Caught here rather than left to RunGuarded, so that the error is shown over the run
            // window and not over the hidden form.
            ShowException(window, e);
        }
    });
    // "关闭" pressed during the run: the run has stopped between two routines, now the
    // window closes and the program ends.
    if (window && window->StopRequested()) {
        window->SetRunning(false);
        window->close();
        QCoreApplication::quit();
    }
}

}  // namespace shell
