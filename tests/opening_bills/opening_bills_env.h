#pragma once
// Account sets with the lists that the opening bills map their partners, goods and units
// through, and the mapping tables built on the tool's own source session.
#include "masterdata/masterdata_env.h"

namespace opentest {

using mdtest::Banner;
using mdtest::ExpectLog;
using mdtest::Rows;

class OpeningBillsTest : public mdtest::MasterDataTest {
protected:
    void SetUp() override;
    // The target's start period.
    void SetStart(int year, int month);
    // Builds the mapping tables from what the target holds now.
    void Map() { base.BuildMappingTables(); }
};

}  // namespace opentest
