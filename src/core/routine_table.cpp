#include "core/routine_table.h"

namespace core {

namespace {

// Constant-initialised, so a table handed over by a static initialiser is never lost to
// the order in which the program's objects start.
constinit const TRoutineTables* registeredTables = nullptr;

const TRoutineTables& Registered() {
    if (!registeredTables)
        throw data::Exception(QStringLiteral(
            "No import routines are registered: the program must call RegisterImportRoutines() at start-up"));
    return *registeredTables;
}

}  // namespace

void SetRoutineTables(const TRoutineTables* tables) { registeredTables = tables; }

std::span<const TRoutineEntry> MasterDataRoutines() { return Registered().masterData; }
std::span<const TRoutineEntry> InitDataRoutines() { return Registered().initData; }
std::span<const TBillRoutineEntry> BillRoutines() { return Registered().bills; }

std::vector<TKindRow> KindRows() {
    std::vector<TKindRow> rows;
    const auto add = [&rows](TImportMode mode, const auto& table) {
        for (const auto& e : table) rows.push_back({mode, e.id, e.name, e.sourceTables});
    };
    add(TImportMode::BaseData, MasterDataRoutines());
    add(TImportMode::InitData, InitDataRoutines());
    add(TImportMode::Business, BillRoutines());
    return rows;
}

}  // namespace core
