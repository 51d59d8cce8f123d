#pragma once
// The master-data test environment plus what the opening routines need before they run:
// the target's start period, the source's current ledger period and the mapping tables.
#include "import/opening/kinds.h"
#include "masterdata/masterdata_env.h"

namespace openingtest {

class OpeningTest : public mdtest::MasterDataTest {
protected:
    void SetUp() override;
    // The target's StartYear/StartMonth.
    void SetTargetStart(int year, int month);
    // The source's CURRACCYEAR/CURRACCMONTH.
    void SetSourceLedgerPeriod(int year, int month);
    // After seeding the target lists, as the opening run loop does before its routines.
    void BuildMappingTables() { base.BuildMappingTables(); }
};

}  // namespace openingtest
