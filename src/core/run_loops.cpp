// Import start after the gate: the three run loops over the ticked rows.
#include "core/exception_text.h"
#include "core/migration_base.h"
#include "core/period.h"
#include "core/routine_table.h"

namespace core {

namespace {

int CountTicked(data::TClientDataSet& list) {
    int n = 0;
    for (list.First(); !list.Eof(); list.Next())
        if (list.FieldByName(kSelectedField)->AsBoolean()) ++n;
    list.First();
    return n;
}

// Between two routines: the user closed the run window, so the run ends here.
void StopIfAsked(const IRunLog* log) {
    if (log && log->StopRequested()) throw ERunStopped(QStringLiteral("导入已被用户停止"));
}

}  // namespace

int TMigrationBase::CountSelected(TImportMode mode) {
    int n = CountTicked(cdsBaseData);
    if (mode == TImportMode::InitData) n += CountTicked(cdsInit);
    if (mode == TImportMode::Business) n += CountTicked(cdsBill);
    return n;
}

void TMigrationBase::RunList(data::TClientDataSet& list, const QString& nameField,
                             const std::function<void(const QString& name)>& runRow) {
    for (list.First(); !list.Eof(); list.Next()) {
        if (!list.FieldByName(kSelectedField)->AsBoolean()) continue;
        const QString name = list.FieldByName(nameField)->AsString();
        if (frmRuning) {
            frmRuning->StepProgress();
            frmRuning->SetMessage(QStringLiteral("正在导入") + name);
            frmRuning->ProcessPendingEvents();
        }
        StopIfAsked(frmRuning);
        runningStep_ = name;
        runRow(name);
    }
}

namespace {

// The row's routine; a row whose routine is not there yet says so in the log instead of
// pretending to import, and the loop goes on.
template <class Entry>
const Entry* RoutineOf(std::span<const Entry> table, const QString& name, IRunLog* log) {
    const Entry* e = FindRoutine(table, name);
    if (e && e->routine) return e;
    if (log) log->AddLog(name + QStringLiteral(": 暂不支持导入"));
    return nullptr;
}

}  // namespace

void TMigrationBase::BuildMappingTablesHook() { BuildMappingTables(); }

void TMigrationBase::RunBaseDataRow(const QString& name) {
    if (auto* e = RoutineOf(MasterDataRoutines(), name, frmRuning)) {
        e->routine(*this);
        if (e->then) e->then(*this);
    }
}

void TMigrationBase::RunInitDataRow(const QString& name) {
    if (auto* e = RoutineOf(InitDataRoutines(), name, frmRuning)) e->routine(*this);
}

void TMigrationBase::RunBillRow(const QString& name, const QDate& firstDay, const QDate& lastDay) {
    if (auto* e = RoutineOf(BillRoutines(), name, frmRuning)) e->routine(*this, firstDay, lastDay);
}

void TMigrationBase::ImportBaseData() {
    RunList(cdsBaseData, QStringLiteral("basename"), [this](const QString& name) { RunBaseDataRow(name); });
}

void TMigrationBase::ImportInitData() {
    StopIfAsked(frmRuning);
    runningStep_ = QStringLiteral("建立对照表");
    BuildMappingTablesHook();
    RunList(cdsInit, QStringLiteral("dataname"), [this](const QString& name) { RunInitDataRow(name); });
}

void TMigrationBase::ImportBills() {
    StopIfAsked(frmRuning);
    remembered.Forget();
    StartBills();
    runningStep_ = QStringLiteral("建立对照表");
    BuildMappingTablesHook();
    runningStep_ = QStringLiteral("读取当前期间");
    const auto [firstDay, lastDay] = ReadCurrentPeriod();
    RunList(cdsBill, QStringLiteral("billname"),
            [&](const QString& name) { RunBillRow(name, firstDay, lastDay); });
}

std::pair<QDate, QDate> TMigrationBase::ReadCurrentPeriod() {
    const int year = data::Variant(GetTargetParam(QStringLiteral("PosYear"))).AsInteger();
    const int month = data::Variant(GetTargetParam(QStringLiteral("PosMonth"))).AsInteger();
    const auto period = MonthPeriod(year, month);
    if (!period) throw data::Exception(InvalidPeriodText(year, month));
    return *period;
}

bool TMigrationBase::CheckVersions(TImportMode mode) {
    auto number = [](const QString& v) -> qint64 { return data::Variant(v).AsInteger(); };
    const qint64 sourceMain = number(GetSourceOption(QStringLiteral("MAINVER")));
    const qint64 sourceSecond = number(GetSourceOption(QStringLiteral("SECONDVER")));
    const qint64 targetMain = number(GetTargetParam(QStringLiteral("MainVer")));
    const qint64 targetSecond = number(GetTargetParam(QStringLiteral("SecondVer")));
    const QString error = QStringLiteral("错误");
    if (sourceMain * 1000 + sourceSecond < 8097) {
        ShowMessageBox(QStringLiteral("源账套的版本不能小于8.97"), error, TMessageIcon::Error);
        return false;
    }
    if (targetMain * 1000 + targetSecond < 10011) {
        ShowMessageBox(QStringLiteral("目标账套的版本不能小于10.11"), error, TMessageIcon::Error);
        return false;
    }
    // The bill loop needs a real month; finding out only after the master-data pass has
    // written everything would leave a half-done import.
    if (mode == TImportMode::Business) {
        const int year = data::Variant(GetTargetParam(QStringLiteral("PosYear"))).AsInteger();
        const int month = data::Variant(GetTargetParam(QStringLiteral("PosMonth"))).AsInteger();
        if (!MonthPeriod(year, month)) {
            ShowMessageBox(InvalidPeriodText(year, month), error, TMessageIcon::Error);
            return false;
        }
    }
    return true;
}

bool TMigrationBase::TakeRunLock() {
    const auto taken = NewTargetQuery(
        QStringLiteral("select pg_try_advisory_lock(%1) as taken").arg(kRunLockKey), true);
    return taken->FieldByName(QStringLiteral("taken"))->AsBoolean();
}

void TMigrationBase::ReleaseRunLock() {
    // A session that is gone has let go of it already.
    try {
        adoPG.Execute(QStringLiteral("select pg_advisory_unlock(%1)").arg(kRunLockKey));
    } catch (const data::Exception&) {
    }
}

void TMigrationBase::TellUnknownOutcomes() {
    // The records sent before are told of as they ended first: the last one known written
    // may be among them.
    SettleUnits();
    if (std::exchange(unknownOutcomesTold_, true)) return;
    const QString tail = QStringLiteral("其后发出的数据可能已写入目标账套,也可能未写入,重新导入一次即可确定!");
    AddLog(lastKnownWritten.isEmpty()
               ? QStringLiteral("与目标账套的连接已断开,本次导入尚无确认已写入的数据,") + tail
               : QStringLiteral("与目标账套的连接已断开,最后确认已写入的是") + lastKnownWritten +
                     QStringLiteral(",") + tail);
}

namespace {

// Two copies of the tool on one account set would each test that a record is missing and
// each write it.
const char* const kAnotherRun = "另一个导入正在使用目标账套,本次导入未写入任何数据!";

}  // namespace

void TMigrationBase::RunImport(TImportMode mode) {
    runningStep_.clear();
    remembered.Forget();
    StartRun();
    lastKnownWritten.clear();
    unknownOutcomesTold_ = false;
    if (frmRuning) {
        frmRuning->SetProgressMaximum(CountSelected(mode));
        frmRuning->SetRunning(true);
    }
    bool locked = false;
    try {
        // Without a target session there is nothing to write to, and nothing to hold.
        if (adoPG.Connected()) {
            locked = TakeRunLock();
            if (!locked) {
                AddLog(QString::fromUtf8(kAnotherRun));
                throw ERunFailed(QString::fromUtf8(kAnotherRun));
            }
            RestoreSwitchedSettings();
        }
        ImportBaseData();
        if (mode == TImportMode::InitData) ImportInitData();
        if (mode == TImportMode::Business) ImportBills();
    } catch (const ERunStopped& e) {
        AddLog(e.Message());
        if (frmRuning) frmRuning->SetRunning(false);
        if (locked) ReleaseRunLock();
        throw;
    } catch (const ERunFailed&) {
        // Refused before anything was written: said already.
        if (frmRuning) frmRuning->SetRunning(false);
        throw;
    } catch (const std::exception& e) {
        const auto* failure = dynamic_cast<const data::Exception*>(&e);
        std::shared_ptr<const data::Exception> metWhileEnding;
        // Wherever the target's loss showed (a record's statement, a key drawn, a test of what
        // the target holds, the answers read), what it was sent unanswered may or may not be
        // written: the log says so, once.
        if (failure && ConnectionLost(*failure).unknownOutcome) {
            try {
                TellUnknownOutcomes();
            } catch (const data::Exception& second) {
                // Told while settling the records sent; the failure above ends the run all the
                // same, and this one goes with it.
                metWhileEnding = data::KeptWhole(second);
            }
        }
        if (locked) ReleaseRunLock();
        // The saved log has to say why the run stopped, not only the message box; both say
        // it in the same words.
        const QString sentence = QStringLiteral("导入") + runningStep_ + QStringLiteral("时出错,导入中止: ") +
                                 ExceptionText(e);
        AddLog(sentence);
        if (frmRuning) frmRuning->SetRunning(false);
        ERunFailed ended = failure ? ERunFailed(sentence, *failure) : ERunFailed(sentence);
        if (metWhileEnding) ended.AddMetWhileEnding(std::move(metWhileEnding));
        throw ended;
    }
    if (locked) ReleaseRunLock();
    if (frmRuning) {
        frmRuning->SetRunning(false);
        frmRuning->SetMessage(QStringLiteral("导入完毕,请检查日志,留意是否存在错误信息!"));
    }
}

}  // namespace core
