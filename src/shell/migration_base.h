#pragma once
// The main form's logic without a window: the two connections, the general queries, the
// key procedure, the account-set facts, the shared import services and the import
// routines. The main form derives from it; tests construct it alone with a recording log.
#include <QDate>
#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "data/stored_proc.h"
#include "data/variant.h"

namespace shell {

// Where the import routines write their log (the run window implements it).
class IRunLog {
public:
    virtual ~IRunLog() = default;
    // A non-empty text becomes "yyyy-MM-dd hh:nn:ss " + text; an empty text an empty line.
    virtual void AddLog(const QString& text) = 0;
};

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
    data::TADOQuery adoqOld;             // general query on the source
    data::TADOQuery adoqNew;             // general query on the target
    data::TADOStoredProc spGetNewKey;    // ag_getnewkey(_tablename in, _newkey out)
    IRunLog* frmRuning = nullptr;        // the current run log
    int SCLength[10] = {};               // target subject level code lengths
    AccountSetFacts sourceFacts;
    AccountSetFacts targetFacts;

    // ---- account-set settings --------------------------------------------------------
    QString GetSourceOption(const QString& name);
    QString GetTargetParam(const QString& name);

    // ---- query factories, lookups, code generator, rounding, mapping tables,
    //      referenced-bill check (shared import services) -------------------------------
    std::unique_ptr<data::TADOQuery> NewSourceQuery(const QString& sql, bool open);
    std::unique_ptr<data::TADOQuery> NewTargetQuery(const QString& sql, bool open);
    // SERVICES-BEGIN (declarations of the shared services live here)
    // SERVICES-END

    // ---- run loops -------------------------------------------------------------------
    // RUNLOOPS-BEGIN
    // RUNLOOPS-END

    // ---- master-data routines ------------------------------------------------------------
    // MASTERDATA-BEGIN
    // MASTERDATA-END

protected:
    void AddLog(const QString& text) { if (frmRuning) frmRuning->AddLog(text); }
};

}  // namespace shell
