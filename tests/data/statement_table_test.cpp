// The tables a statement names, for a lock wait the server gives no table for: every one the
// statement reads or writes, since any of them may be the one another session holds.
#include <gtest/gtest.h>

#include "data/statement_table.h"

namespace {

TEST(StatementTables, EveryTableTheStatementReadsOrWritesOnce) {
    const struct {
        const char* sql;
        QStringList tables;
    } cases[] = {
        {"select name from shop", {"shop"}},
        {"select g.code, u.unitname from goods g join goodsunit u on u.goodsid = g.goodsid left join shopprice p "
         "on p.goodsid = g.goodsid where g.goodsid in (select goodsid from goods)",
         {"goods", "goodsunit", "shopprice"}},
        // A FROM list with commas, aliases with and without AS, names bracketed or quoted.
        {"select 1 from [dbo].[porder] o, orderdetail AS d, \"client\" c where o.billid = d.billid",
         {"dbo.porder", "orderdetail", "client"}},
        {"insert into l_goods (a, b) select a, b from #goods t, goods g", {"l_goods", "goods"}},
        {"update lines set code = 'b' where id = 1", {"lines"}},
        {"insert into lines (id) values (1) on conflict (id) do update set id = 2", {"lines"}},
        {"drop table if exists #x; create table #x (n int)", {}},
        {"select * from dbo.getgoodstypefullname(3)", {}},
        {"lock table lines in access exclusive mode", {"lines"}},
        {"select 1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(data::TablesOf(QString::fromUtf8(c.sql)), c.tables);
    }
    EXPECT_EQ(data::LockWaitTablesOf(QStringLiteral("select 1 from client c join porder o on o.clientid = c.clientid")),
              QStringLiteral("client、porder"));
}

}  // namespace
