/*
 * Brings both account sets to the state the opening tests start from, by SQL sent to either side.
 * The two periods are set with updates alone, so their settings rows must exist beforehand: an
 * update that matches no row changes nothing and raises no error.
 */
#include "opening_env.h"

namespace openingtest {

void OpeningTest::SetUp() {
    MasterDataTest::SetUp();
    SetCompatibleFacts();
    // The income/expense-type import creates this function; the mapping tables read it.
    Target(QStringLiteral(
        "create or replace function public.fn_getietypefullname(_ietypeid int) returns varchar as $$ "
        "select name from l_ietype where ietypeid = _ietypeid $$ language sql"));
}

void OpeningTest::SetTargetStart(int year, int month) {
    Target(QStringLiteral("update am_sysparam set datavalue = '%1' where name = 'StartYear';"
                          "update am_sysparam set datavalue = '%2' where name = 'StartMonth';")
               .arg(year)
               .arg(month));
}

void OpeningTest::SetSourceLedgerPeriod(int year, int month) {
    // The month is padded to two digits, so March is stored as '03', while the target's StartMonth
    // gets a plain '3'.
    Source(QStringLiteral("update accoptions set OptionValue = '%1' where optionname = 'CURRACCYEAR';"
                          "update accoptions set OptionValue = '%2' where optionname = 'CURRACCMONTH';")
               .arg(year)
               .arg(month, 2, 10, QLatin1Char('0')));
}

}  // namespace openingtest
