#pragma once
// The import library's migration: the run the kinds carry their records in. The core's context
// and the shared services the kinds use are named here as the import library speaks of them.
#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/exception_text.h"
#include "core/migration_base.h"
#include "core/period.h"
#include "core/services/child_pages.h"
#include "core/services/key_pages.h"
#include "core/services/keys_ahead.h"
#include "core/services/rounding.h"
#include "core/services/temp_table_sql.h"

namespace import {

using core::ChildPages;
using core::DigitCount;
using core::DropTempTableSql;
using core::ERunFailed;
using core::ERunStopped;
using core::ExceptionText;
using core::IRunLog;
using core::InvalidPeriodText;
using core::KeyPages;
using core::KeyReserve;
using core::KeysAhead;
using core::FailureText;
using core::MonthPeriod;
using core::RoundValue;
using core::TempTableColumnDefinition;
using core::TempTableInserter;
using core::TImportMode;
using core::TMessageIcon;
using core::TMigrationBase;
using core::TSqlLiteral;
using core::TSqlText;

// The import library's migration: the core's context with what one run keeps of the records
// and bills it has seen. It declares no kind: every kind is a free function over it, declared
// in its family's header (import/masterdata/kinds.h, import/opening/kinds.h,
// import/bills/kinds.h) and listed once in the kinds' list (import/routines.cpp). The main
// form has one; tests construct it alone with a recording log. What a single step keeps for
// later in the run is in that step's own type, in TMigrationBase::remembered.
class TMigration : public core::TMigrationBase {
public:
    // ---- one run ---------------------------------------------------------------------------
    void StartRun() override;
    void StartBills() override;
    void RestoreSwitchedSettings() override;

    // The kinds, free functions over the run, log through it and hand it the step that settles
    // the records they sent as units (TMigrationBase::settleUnits_).
    using core::TMigrationBase::AddLog;
    using core::TMigrationBase::SettleUnits;
    using core::TMigrationBase::settleUnits_;

    // ---- what a run remembers ---------------------------------------------------------------
    // Each part is named by what it remembers, so that a reader sees which of them a kind reads
    // and writes; StartRun and StartBills empty them.

    // Source records named as left out by a statement of their table, as "table.key": each is
    // named once per run, by whichever kind reading the table runs first (the master-data
    // frame, the bill loop, the trader balances).
    struct RecordsLeftOut {
        // True the first time this run names the record of table with that key.
        bool FirstTime(const QString& table, const QString& key) {
            const qsizetype before = named.size();
            named.insert(table + QLatin1Char('.') + key);
            return named.size() != before;
        }
        QSet<QString> named;
    };
    RecordsLeftOut recordsLeftOut;

    // The source bills the bill loop has looked at, as (source reference type, source key):
    // those it wrote and those it did not. A line that refers to one it did not write must not
    // point at a target bill of that code.
    struct BillsSeen {
        QSet<QPair<int, qint64>> written;
        QSet<QPair<int, qint64>> notWritten;
    };
    BillsSeen billsSeen;

    // By target table, the bill codes that several source kinds writing it carry, read once per
    // run (SharedBillCode, import/bills/engine.h).
    struct SharedBillCodes {
        struct Table {
            bool padded = false;              // the target's billcode is char(n)
            QHash<QString, int> firstKind;    // by the code as the target compares it: the first kind in run order carrying it
            QSet<QString> shared;             // the codes carried by more than one kind
        };
        QHash<QString, Table> byTable;
    };
    SharedBillCodes sharedBillCodes;

    // The keys of each source list ("table.key"), read once per run for the partner tests of
    // the bill headers and the master-data records (import::SourceKeys).
    struct SourceListKeys {
        QHash<QString, QSet<qint64>> byList;
    };
    SourceListKeys sourceListKeys;

};

// The migration a routine of the tables runs on: the context the run loop hands over is the
// import library's own (raises data::Exception when it is not).
TMigration& MigrationOf(core::TMigrationBase& context);

}  // namespace import
