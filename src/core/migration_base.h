#pragma once
// The migration context without a window: the two connections, the query factories, the
// key procedure, the account-set facts, the shared import services, the selection lists and
// the run loops. It declares no import kind: the import library derives its migration from
// it (import/migration.h) and hands the loops the routines of its kinds (core/routine_table.h).
// Tests of the services construct it alone with a recording log.
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "data/stored_proc.h"
#include "data/variant.h"
#include "core/exception_text.h"
#include "core/run_memory.h"

namespace core {

// Where the import routines write their log (the run window implements it).
class IRunLog {
public:
    virtual ~IRunLog() = default;
    // A non-empty text becomes "yyyy-MM-dd hh:nn:ss " + text; an empty text an empty line.
    virtual void AddLog(const QString& text) = 0;

    // What the run loops show besides the log. A log that only records lines (tests, a
    // run without a window) keeps these defaults.
    virtual void SetProgressMaximum(int /*maximum*/) {}
    virtual void StepProgress() {}
    virtual void SetMessage(const QString& /*text*/) {}
    // Lets the window repaint and its buttons react, once before each routine.
    virtual void ProcessPendingEvents() {}
    // True once the user asked to close the window while a run is going.
    virtual bool StopRequested() const { return false; }
    virtual void SetRunning(bool /*running*/) {}
};

// The three import modes of the options page.
enum class TImportMode { BaseData, InitData, Business };

// Icons of the message boxes the tool shows.
enum class TMessageIcon { Information, Error };

// The five facts shown for one account set after connecting, as their captions.
struct AccountSetFacts {
    QString corpName;     // accounting system
    QString subjectLev;   // subject code structure, ten lengths joined by "-"
    QString start;        // start period
    QString jxcTerm;      // trading period
    QString cwTerm;       // ledger period
    void Clear() { *this = AccountSetFacts{}; }
};

class TMigrationBase {
public:
    TMigrationBase();
    virtual ~TMigrationBase();
    TMigrationBase(const TMigrationBase&) = delete;
    TMigrationBase& operator=(const TMigrationBase&) = delete;

    // ---- components -----------------------------------------------------------------
    data::TADOConnection adoSQLServer;   // source
    data::TADOConnection adoPG;          // target
    data::TADOStoredProc spGetNewKey;    // ag_getnewkey(_tablename in, _newkey out)
    IRunLog* frmRuning = nullptr;        // the current run log
    int SCLength[10] = {};               // target subject level code lengths
    AccountSetFacts sourceFacts;
    AccountSetFacts targetFacts;
    // The selection lists (boolean "selected" + the kind's name), rows in list order.
    data::TClientDataSet cdsBaseData;    // selected, basename
    data::TClientDataSet cdsInit;        // selected, dataname
    data::TClientDataSet cdsBill;        // selected, billname

    // Every message box of the tool goes through here, to messageBox when one is set (the
    // form shows a real one); without it the text goes to the run log.
    void ShowMessageBox(const QString& text, const QString& caption, TMessageIcon icon);
    std::function<void(const QString& text, const QString& caption, TMessageIcon icon)> messageBox;

    // ---- account-set settings --------------------------------------------------------
    QString GetSourceOption(const QString& name);
    QString GetTargetParam(const QString& name);

    // ---- connecting (the "连接" buttons without their widgets) ----------------------------
    // Clear the side's facts, (re)open its connection with the string and check that it holds
    // an account set whose settings table the login may read; raises on failure, with the
    // connection closed again.
    void OpenSource(const QString& connectionString);
    void OpenTarget(const QString& connectionString);
    // Read the side's facts in their order, each caption set after its own reads. When a
    // read fails the connection is closed again and the error raised: a half-read account
    // set must not be imported.
    void ReadSourceFacts();
    void ReadTargetFacts();
    void CloseSource();   // closes the connection and clears its facts
    void CloseTarget();

    // Parents whose child rows (a bill's lines, a trader's addresses) one source query reads.
    int childPageSize = 500;
    // Bills of a kind whose header rows one source query reads (read in pages by source key).
    int headerPageSize = 1000;
    // Records of a master-data kind read in pages (the goods) whose rows one source query reads;
    // at most 0: read whole.
    int sourcePageSize = 1000;
    // Records (bills, and goods, traders and the other kinds drawing keys ahead) whose keys
    // are drawn in one chunk.
    int keysAhead = 100;
    // Target sessions a chunk drawn beside the target connection is shared out among.
    int keySessions = 4;

    // ---- query factories, lookups, code generator, rounding, mapping tables,
    //      referenced-bill check (shared import services) -------------------------------
    std::unique_ptr<data::TADOQuery> NewSourceQuery(const QString& sql, bool open);
    std::unique_ptr<data::TADOQuery> NewTargetQuery(const QString& sql, bool open);
    // Target bill types: what a referring line records in referbilltype.
    enum TTargetBillType : int32_t {
        tbtPurchaseOrder = 2,
        tbtValuationReceipt = 3,
        tbtPurchaseBill = 4,
        tbtSalesOrder = 12,
        tbtConsignment = 13,
        tbtSaleBill = 14,
        tbtRequisition = 25,
        tbtPurchaseExpenseAllocation = 40,
        tbtExpense = 52,
        tbtOtherIncome = 53,
        tbtStockRequest = 76,
    };

    // One key from ag_getnewkey under the key name (as a rule the table's name in capitals).
    int GetNewKey(const QString& keyName);
    // `count` keys under the key name, the calls sent together: the keys that many GetNewKey
    // calls would give, in order.
    std::vector<int> GetNewKeys(const QString& keyName, int count);
    // The same keys drawn beside the target connection (on a session of their own), so that
    // it goes on with the records meanwhile; the handle gives them or raises the failure.
    std::future<std::vector<int>> GetNewKeysAside(const QString& keyName, int count);

    // Target lookups by name, code or full name. The branch must exist ("分支机构(name)不存在!");
    // the others give 0 for an empty key or a key the target lacks.
    int GetShopIdByName(const QString& name);
    // The same for a record that can do without the branch (a goods' price on it): nothing
    // when the target lacks it, and the words that say so.
    std::optional<int> FindShopIdByName(const QString& name);
    static QString NoShopText(const QString& name);
    data::Variant LookupValue(const QString& table, const QString& keyField, const QString& resultField,
                              const QString& key);
    data::Variant LookupByFullName(const QString& table, const QString& fullNameFunction, const QString& resultField,
                                   const QString& fullName);
    int GetEmpTypeIdByName(const QString& name);
    data::Variant GetPositionIdByName(const QString& name);
    data::Variant GetEmployeeIdByName(const QString& name);
    data::Variant GetGcmIdByName(const QString& name);
    data::Variant GetMoneyIdByName(const QString& name);
    data::Variant GetAccountIdByName(const QString& name);
    data::Variant GetTraderTypeIdByFullName(const QString& fullName);
    data::Variant GetAreaIdByFullName(const QString& fullName);
    data::Variant GetGoodsTypeIdByFullName(const QString& fullName);
    data::Variant GetSubjectIdByFullName(const QString& fullName);
    data::Variant GetTraderIdByName(const QString& name);
    data::Variant GetStoreIdByName(const QString& name);
    // While a kind runs, its lookups on these target tables are answered from one read of
    // each list it looks in, compared exactly as the target's "=" does; the kind must not
    // write those tables. An empty list sends every lookup to the target again.
    void AnswerLookupsFromMemory(const QStringList& tables);

    // Hierarchical codes: the next free two-character code under the prefix in table.field.
    QString NextCode(const QString& table, const QString& field, const QString& prefix);
    static char NextCodeChar(char c);
    // Position of the last occurrence of pattern in text, plus one (0 when none).
    static int LastPos(const QString& text, const QString& pattern);
    // Level (1..10) whose running sum of SCLength equals the code length; 0 when none does.
    int SubjectLevelOfLength(int length) const;

    // The one rule by which names (and the other texts records are matched by) are equal:
    // the source's own "=", under its collation (letter case, character width and trailing
    // blanks do not count), asked of the source server. Returns, for each text, the key of
    // its group: two texts get one key exactly when the source holds them equal.
    QHash<QString, QString> SourceNameKeys(const QStringList& texts);
    // The same rule over the rows of a table of the source session: each row's id and
    // columns (NULL as ""), and its group, the lowest id among the rows whose columns the
    // source holds equal; none when a column is NULL, except one of nullAsEmpty, read as "".
    struct SourceNameRow {
        qint64 id = 0;
        QStringList parts;
        std::optional<qint64> group;
    };
    std::vector<SourceNameRow> SourceNameGroups(const QString& table, const QStringList& columns,
                                                const QString& idColumn, const QStringList& nullAsEmpty = {});
    // A name exactly as the target holds it, for a log line: each part quoted.
    static QString QuotedSpelling(const QStringList& parts);
    // A log line about target records whose names the source cannot tell apart:
    // "目标账套的" + label + "有源账套不能区分的名称: 'a','A' (ID 1,2)," + outcome.
    static QString IndistinctNamesLine(const QString& label, const QStringList& spellings, const QStringList& ids,
                                       const QString& outcome);

    // The mapping tables: target lists copied into temporary tables of the source session.
    // Returns the table's columns, the name first and the id second.
    QStringList CopyToTempTable(const QString& tableName, const QString& targetSql);
    void BuildMappingTables();
    // Leaves one row per key (keys: the columns the readers join on), the lowest id, and logs
    // each key the table held more than once; the keys compare by SourceNameGroups.
    void KeepOneRowPerName(const QString& tableName, const QString& label, const QStringList& keys,
                           const QString& idColumn);

    // Finds the target's copy of a referenced bill (and checks the referenced line's goods
    // when goodsName is not empty: the target goods goodsId when given, else by name and
    // specs). False with the reason in message when it does not hold.
    bool FindRefBill(const QString& kindName, const QString& billCode, int itemNo, const QString& goodsName,
                     const QString& goodsSpecs, int& kind, int& billId, QString& message,
                     const data::Variant& goodsId = data::Variant());
    // After a record or bill failed with `failure`: which connection went with it, if any
    // (true when one did). The caller then lets the failure end the run, once, with the
    // server's own reason, instead of logging every later record as a failure of its own.
    // A session a failure lost knows it; otherwise each connection is asked once.
    struct TConnectionLoss {
        // Other: a session beside the run's two (one drawing keys) went, both of them answer.
        enum class TSide { None, Target, Source, Other };
        TSide side = TSide::None;
        // The target's session went without the server's answer to what failed: whatever it
        // was sent unanswered may be written or not, and no record of it is named as failed.
        bool unknownOutcome = false;
        explicit operator bool() const { return side != TSide::None; }
    };
    TConnectionLoss ConnectionLost(const data::Exception& failure);
    // The one rule for whether a failure ends the run: a connection went with it, or it is a
    // failure of a whole side (data::ClassOf) that every later record would meet as well.
    // Otherwise it refuses only the record it came with.
    bool EndsRun(const data::Exception& failure);
    // After a record or bill failed with `failure`: names it (nameRecord logs its lines),
    // unless the target went without answering, when it is among those that may or may not
    // be written and the log says so instead (TellUnknownOutcomes). True when the failure ends
    // the run (EndsRun): the caller raises it again, which ends the run with its sentence.
    bool FailureEndsRun(const data::Exception& failure, const std::function<void()>& nameRecord);

    // ---- run loops -------------------------------------------------------------------

    // The rows of the three lists, each appended unticked.
    void AddBaseDataRow(const QString& name);
    void AddInitDataRow(const QString& name);
    void AddBillRow(const QString& name);
    void BuildSelectionLists();

    // The version gate: source >= 8.97 and target >= 10.11 (main*1000+second); in the bill
    // mode also a real current period. Shows the refusal and returns false.
    bool CheckVersions(TImportMode mode);
    int CountSelected(TImportMode mode);
    // The run after the gate: progress maximum, the loops of the mode, the completion
    // text. An exception that ends the run is logged with the step that was running and
    // raised again.
    void RunImport(TImportMode mode);

    // ---- one run per target --------------------------------------------------------------
    // A run holds a session-level advisory lock under this key on the target from before its
    // first write to its end: a second copy of the tool started on the same account set finds
    // it taken and writes nothing.
    static constexpr qint64 kRunLockKey = 7361029458813370501LL;
    // False when another session holds the lock.
    bool TakeRunLock();
    void ReleaseRunLock();
    // A setting a kind switches while it runs, left switched by a run that ended before it
    // could put it back (its connection went): put back, and the log says so. The context
    // switches none; the layer whose kinds do puts them back.
    virtual void RestoreSwitchedSettings() {}
    // What the layer above keeps for one run starts empty: StartRun before anything of a run,
    // StartBills again before the bill loop builds its mapping tables.
    virtual void StartRun() {}
    virtual void StartBills() {}
    // What the steps of this run keep for its later steps, each in a type of its own (forgotten
    // as the run starts and before the bill loop).
    RunMemory remembered;
    // The last record or bill this run knows the target committed, as its log lines name it
    // (e.g. "采购订单PO-1", "客户(C1 甲)").
    QString lastKnownWritten;
    // The target connection went while records or bills were on their way and the answers
    // to some were never read: names the last one known written and says that those sent
    // after it may or may not be in the target. Said once a run.
    void TellUnknownOutcomes();
    // The loops of the three lists: each ticked row's routine in list order.
    void ImportBaseData();
    void ImportInitData();
    void ImportBills();
    // First and last day of the target's current trading period (PosYear/PosMonth).
    std::pair<QDate, QDate> ReadCurrentPeriod();
    // Builds the mapping tables before the opening and bill loops (BuildMappingTables;
    // a test may put its own step here).
    virtual void BuildMappingTablesHook();
    // One ticked row: calls the routine whose kind name equals the row name, from the
    // tables the import library handed over (core/routine_table.h).
    virtual void RunBaseDataRow(const QString& name);
    virtual void RunInitDataRow(const QString& name);
    virtual void RunBillRow(const QString& name, const QDate& firstDay, const QDate& lastDay);

protected:
    // What was sent ahead to the target is answered first: a line never tells of a step
    // after a failure that has not been raised yet.
    void AddLog(const QString& text) {
        SettleUnits();
        adoPG.WaitForSent();
        if (frmRuning) frmRuning->AddLog(text);
    }
    // A routine that sends its records as units of the target session
    // (data::TADOConnection::BeginUnit) sets settleUnits_ while they may be unanswered: it
    // waits for them, counts them and logs their failures. Every line logged meanwhile comes
    // after theirs, so the log keeps the order of the records.
    std::function<void()> settleUnits_;
    void SettleUnits() {
        if (!settleUnits_) return;
        // The lines it logs itself go straight to the log.
        struct Restore {
            std::function<void()>& slot;
            std::function<void()> settle;
            ~Restore() { slot = std::move(settle); }
        } restore{settleUnits_, std::exchange(settleUnits_, nullptr)};
        restore.settle();
    }

private:
    // The key procedure set up for a call under the key name.
    void PrepareKeyProcedure(const QString& keyName);
    // Walks the ticked rows of one list and calls each row's routine.
    void RunList(data::TClientDataSet& list, const QString& nameField,
                 const std::function<void(const QString& name)>& runRow);
    QString runningStep_;   // what the run is doing, for the log line of a failure
    bool unknownOutcomesTold_ = false;   // TellUnknownOutcomes has said so this run

    // One target list read for the lookups of a kind: key text -> the rows holding it, in
    // the order the target returned them.
    struct LookupRow {
        data::Variant result;
        QString name;   // the row's own name, for full-name lookups
    };
    struct LookupList {
        QHash<QString, QList<LookupRow>> byKey;
        // The list's keys on the source session, for the keys no row spells as they are:
        // their number there (0: not there yet) and their results, in the order numbered.
        int onSource = 0;
        QList<data::Variant> sourceResults;
    };
    // The first row whose keyExpression equals the key; with nameEndsKey only rows whose own
    // name ends the key count. found tells a hit from a miss.
    data::Variant LookupRowOf(const QString& table, const QString& keyExpression, const QString& resultField,
                              const QString& key, bool nameEndsKey, bool& found);
    // A key no row spells as it is: the rows whose keyExpression the source holds equal to
    // it (SourceNameKeys), in the order of their results.
    QList<LookupRow> LookupRowsUnderSourceRule(const QString& table, const QString& keyExpression,
                                               const QString& resultField, const QString& key);
    // The same for a list read once for the kind: its keys go to the source once, and each
    // key missed asks the source which of them it holds equal.
    QList<LookupRow> ListRowsUnderSourceRule(LookupList& list, const QString& table, const QString& keyExpression,
                                             const QString& resultField, const QString& key);
    QStringList memoryLookupTables_;
    QHash<QString, LookupList> lookupLists_;   // by table, key expression and result column
};

// Raised by the run loops when the user closed the run window during a run.
class ERunStopped : public data::Exception {
public:
    using data::Exception::Exception;
};

// Raised by the run when an error ended it: its message is the sentence the log holds
// ("导入…时出错,导入中止: " and the reason), so the box the user sees says the same. Its cause
// is the failure that ended the run; a failure met while the run ended on it (the records sent
// being settled) is kept beside it rather than dropped.
class ERunFailed : public data::Exception {
public:
    using data::Exception::Exception;
    // The failures met while the run ended, in the order met.
    const std::vector<std::shared_ptr<const data::Exception>>& MetWhileEnding() const { return metWhileEnding_; }
    void AddMetWhileEnding(std::shared_ptr<const data::Exception> failure) {
        metWhileEnding_.push_back(std::move(failure));
    }

private:
    std::vector<std::shared_ptr<const data::Exception>> metWhileEnding_;
};

}  // namespace core
