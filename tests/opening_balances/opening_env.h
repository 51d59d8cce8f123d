#pragma once
// The opening tests run on the master-data test pair, with the target's start period and
// the mapping tables set up as the opening run loop leaves them.
#include "import/opening/kinds.h"
#include "masterdata/masterdata_env.h"

namespace optest {

using mdtest::Banner;
using mdtest::ExpectLog;
using mdtest::Rows;

class OpeningTest : public mdtest::MasterDataTest {
protected:
    void SetStartPeriod(const QString& year, const QString& month) {
        Target(QStringLiteral("UPDATE am_sysparam SET datavalue = '%1' WHERE name = 'StartYear';"
                              "UPDATE am_sysparam SET datavalue = '%2' WHERE name = 'StartMonth';")
                   .arg(year, month));
    }
    // After the target lists are seeded, as the run loop does before its first row. The
    // income/expense-type import creates the full-name function one of the tables reads.
    void BuildMappingTables() {
        Target(QStringLiteral("create or replace function public.fn_getietypefullname(_ietypeid int) returns varchar"
                              " as $$ select name from l_ietype where ietypeid = _ietypeid $$ language sql"));
        base.BuildMappingTables();
    }
};

}  // namespace optest
