#pragma once
// Which routine imports which kind: the rows of the three selection lists, in list
// order, each with its routine. The routines live in the import library, which stands on
// the shell: it hands its tables over at start-up (RegisterImportRoutines, import/routines.h)
// and the shell only reads them. A row whose routine is not there yet has none and is
// reported in the run log as not importable.
#include <span>

#include "core/migration_base.h"

namespace shell {

struct TRoutineEntry {
    const char* name;                     // the row name, UTF-8
    TMigrationBase::TRoutine routine;     // nullptr: cannot be imported yet
};

struct TBillRoutineEntry {
    const char* name;
    TMigrationBase::TBillRoutine routine;
};

struct TRoutineTables {
    std::span<const TRoutineEntry> masterData;
    std::span<const TRoutineEntry> initData;
    std::span<const TBillRoutineEntry> bills;
};

// The tables the lists and run loops use from now on; they must live as long as the
// program. nullptr takes them back.
void SetRoutineTables(const TRoutineTables* tables);

// The tables handed over. Without them the lists would be empty and every row "not
// importable", which must never pass for a run: they raise data::Exception instead.
std::span<const TRoutineEntry> MasterDataRoutines();
std::span<const TRoutineEntry> InitDataRoutines();
std::span<const TBillRoutineEntry> BillRoutines();

// The entry whose name equals the row name exactly; nullptr when there is none.
template <class Entry>
const Entry* FindRoutine(std::span<const Entry> table, const QString& name) {
    for (const Entry& e : table)
        if (QString::fromUtf8(e.name) == name) return &e;
    return nullptr;
}

}  // namespace shell
