#pragma once
// An account-set pair ready for an opening-balance pass: the target's income/expense-type
// full-name function (the mapping tables read it) and a way to run a routine the way the
// opening loop does, mapping tables first.
#include <functional>

#include "data/errors.h"
#include "import/opening/kinds.h"
#include "masterdata/masterdata_env.h"

namespace openingtest {

using mdtest::Banner;
using mdtest::ExpectLog;
using mdtest::Rows;

class OpeningTest : public mdtest::MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        Target(QStringLiteral(
            "create or replace function public.fn_getietypefullname(_ietypeid int) returns varchar as $$ "
            "select name from l_ietype where ietypeid = _ietypeid $$ language sql"));
    }

    void SetStart(int year, int month) {
        Target(QStringLiteral("update am_sysparam set datavalue = '%1' where name = 'StartYear';"
                              "update am_sysparam set datavalue = '%2' where name = 'StartMonth'")
                   .arg(year)
                   .arg(month));
    }

    // Runs the routine after building the mapping tables from what the target holds now.
    void Run(void (*routine)(import::TMigration&)) {
        base.BuildMappingTables();
        routine(base);
    }
};

// The message of the error an action raises; "<no error>" when it raises none.
inline QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const data::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace openingtest
