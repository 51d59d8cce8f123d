#pragma once
// Account sets with the lists that the opening bills map their partners, goods and units
// through, and the mapping tables built on the tool's own source session.
#include "import/opening/kinds.h"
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
    // Builds the mapping tables from what the target holds now. The operator the target holds
    // twice is logged there, once, and taken off the log.
    void Map() {
        const qsizetype before = log.lines.size();
        base.BuildMappingTables();
        EXPECT_EQ(log.lines.mid(before), QStringList{QStringLiteral("目标账套的操作员有重名: 张三 (ID 40,41),按ID 40对照!")});
        log.lines.resize(before);
    }
};

}  // namespace opentest
