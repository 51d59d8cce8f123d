#pragma once
// Which routine imports which kind: the rows of the three selection lists, in list
// order, each with its routine, its kind's id and the source tables it reads: the one list of
// the kinds, which the program and the tests read alike. The kinds and their routines are the
// import library's (src/import), which stands on the core: it hands its tables over at start-up
// (RegisterImportRoutines, import/routines.h), and the core's selection lists and run loops
// only read them. A routine is a function over the migration context the run loop runs on.
// A row whose routine is not there yet has none and is reported in the run log as not
// importable.
#include <QDate>
#include <span>
#include <vector>

#include "core/migration_base.h"

namespace core {

// The tick column of the three selection lists: the lists' builder and the run loops
// read it by this name.
inline const QString kSelectedField = QStringLiteral("selected");

// A row of a list, as the program and the tests read it: besides its name and routine, the
// kind's stable id (the name of its routine, e.g. "ImportGoods"), by which tests and tools
// name it whatever its row is called, and the source tables its records come from, separated
// by ' ', the first holding the records themselves (a bill's header, a list).
struct TRoutineEntry {
    const char* id;
    const char* name;                            // the row name, UTF-8
    const char* sourceTables;
    void (*routine)(TMigrationBase& context);    // nullptr: cannot be imported yet
    // A step of the run declared with the kind, run right after its routine whenever the kind
    // is ticked: what this kind's records complete in records another kind has written, in
    // this run or an earlier one (a goods' supplier once the traders are there). It reads
    // what is to be done from the target, so a run that ended before it leaves nothing lost.
    void (*then)(TMigrationBase& context) = nullptr;
};

// A bill kind's routine imports the bills of the current period, firstDay to lastDay.
struct TBillRoutineEntry {
    const char* id;
    const char* name;
    const char* sourceTables;
    void (*routine)(TMigrationBase& context, const QDate& firstDay, const QDate& lastDay);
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

// Every row of the three lists as data alone, with the mode whose list holds it: master data,
// then opening balances, then bills, each in list order.
struct TKindRow {
    TImportMode mode;
    const char* id;
    const char* name;
    const char* sourceTables;
};
std::vector<TKindRow> KindRows();

// The entry whose name equals the row name exactly; nullptr when there is none.
template <class Entry>
const Entry* FindRoutine(std::span<const Entry> table, const QString& name) {
    for (const Entry& e : table)
        if (QString::fromUtf8(e.name) == name) return &e;
    return nullptr;
}

}  // namespace core
