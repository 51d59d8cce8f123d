// What one run of the import library's migration keeps, and the migration the routines run on.
#include "import/migration.h"

#include "core/routine_table.h"

#include <utility>
#include "data/errors.h"

namespace import {

void TMigration::StartRun() {
    // The master-data pass names the records its statements leave out, once per run.
    recordsLeftOut = {};
}

void TMigration::StartBills() {
    billsSeen = {};
    sharedBillCodes = {};
    recordsLeftOut = {};
    sourceListKeys = {};
}

TMigration& MigrationOf(core::TMigrationBase& context) {
    if (auto* migration = dynamic_cast<TMigration*>(&context)) return *migration;
    throw data::Exception(QStringLiteral("The import routines run on the import library's migration only"));
}

}  // namespace import
