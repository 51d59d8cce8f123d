#pragma once
// Account sets with the lists that the purchase bills map their partners, goods and units
// through, and the mapping tables built on the tool's own source session.
#include <QDate>

#include "import/bills/kinds.h"
#include "masterdata/masterdata_env.h"

namespace billtest {

using mdtest::Banner;
using mdtest::ExpectLog;
using mdtest::Rows;

// The target's current period of these tests: June 2024.
inline const QDate kFirstDay(2024, 6, 1);
inline const QDate kLastDay(2024, 6, 30);

class BillsTest : public mdtest::MasterDataTest {
protected:
    void SetUp() override;
    // Builds the mapping tables from what the target holds now.
    void Map() { base.BuildMappingTables(); }
    // The last key the key procedure handed out under the name ("NULL" when none).
    QString LastKey(const QString& keyName);
    // A real account set's bills carry their header amounts, and a NULL one refuses the bill.
    // Tests that are not about those amounts leave them out of their rows: the named source
    // header tables take 0 for every booked amount a row does not give.
    void HeaderAmountsDefault(const QStringList& tables);
};

// The closing lines of a kind: the count, the end banner, an empty line.
QStringList Closing(const QString& word, int count);

// The lines of a bill written without the department (and the project) the target lacks: the
// partner lists hold 后勤部 and 项目B in the source only.
QStringList WithoutPartners(const QString& word, const QString& code, bool project = true);

}  // namespace billtest
