/*
 * Seeds a source and a target account set with small lists whose ids differ between the two sides,
 * so a bill's partners, goods and units can be carried over only by matching names. Rows a test
 * adds to the target before Map() take part in the matching too.
 */
#include "opening_bills_env.h"

namespace opentest {

void OpeningBillsTest::SetUp() {
    MasterDataTest::SetUp();
    // The income/expense-type import creates this function; the mapping tables read it.
    Target(QStringLiteral(
        "create or replace function public.fn_getietypefullname(_ietypeid int) returns varchar as $$ "
        "select name from l_ietype where ietypeid = _ietypeid $$ language sql"));
    // 张三 stands here twice because Map() expects exactly one log line about that name, with ID 40
    // chosen. The box rate of 12 turns 5 盒 into 60 pieces.
    Target(QStringLiteral(
        "insert into d_shop (shopid, name) values (1, '总部');"
        "insert into l_store (storeid, name, shopid) values (10, '主仓', 1);"
        "insert into l_trader (traderid, name, shopid) values (20, '甲供应商', 1), (21, '乙客户', 1);"
        "insert into l_department (departmentid, code, name) values (30, 'D1', '销售部');"
        "insert into m_operator (opid, opname) values (40, '张三'), (41, '张三');"
        "insert into l_employ (empid, name) values (50, '李四');"
        "insert into al_project (projectid, name) values (60, '项目A');"
        "insert into l_goods (goodsid, name, specs) values (70, '螺丝', 'M6'), (71, '垫片', NULL);"
        "insert into l_goodssku (skuid, goodsid) values (701, 70), (700, 70), (710, 71);"
        "insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values "
        "  (80, 70, '个', 1, 0, 1), (81, 70, '盒', 0, 0, 12), (82, 71, '个', 1, 0, 1)"));
    // The second shop, store, department, operator, employee and project, the third client and 螺母
    // have no namesake in the target, which gives tests their missing partners and goods.
    Source(QStringLiteral(
        "insert into shop (shopid, code, name) values (1, 'S1', '总部'), (2, 'S2', '分店');"
        "insert into store (storeid, name) values (1, '主仓'), (2, '旧仓');"
        "insert into client (clientid, shortname) values (1, '甲供应商'), (2, '乙客户'), (3, '丙单位');"
        "insert into department (id, name) values (1, '销售部'), (2, '后勤部');"
        "insert into operator (opid, opname) values (1, '张三'), (2, '王五');"
        "insert into employ (empid, name) values (1, '李四'), (2, '赵六');"
        "insert into j_project (projectid, name) values (1, '项目A'), (2, '项目B');"
        "insert into goods (goodsid, name, specs) values (1, '螺丝', 'M6'), (2, '垫片', NULL), (3, '螺母', 'M8');"
        "insert into goodsunit (unitid, goodsid, unitname) values (1, 1, '个'), (2, 1, '盒'), (3, 2, '个'), "
        "  (4, 3, '个')"));
}

void OpeningBillsTest::SetStart(int year, int month) {
    // These updates change existing rows only, so both parameters must already be there. Call it
    // before the import whose cut-off should move: 2024 and 3 give '2024-03-01'.
    Target(QStringLiteral("update am_sysparam set datavalue = '%1' where name = 'StartYear';"
                          "update am_sysparam set datavalue = '%2' where name = 'StartMonth'")
               .arg(year)
               .arg(month));
}

}  // namespace opentest
