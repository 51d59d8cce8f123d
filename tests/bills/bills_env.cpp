/*
 * Prepares the source and target records that the bill tests share and builds log lines they
 * expect. SetUp gives both sides records that pair up by name, mostly under different ids, so an
 * id passed on untranslated shows up. The source also holds records without a namesake in the
 * target, for bills that point at something that cannot be mapped. WithoutPartners spells out two
 * of those names, so it has to change together with the seed.
 */
#include "bills_env.h"

namespace billtest {

void BillsTest::SetUp() {
    MasterDataTest::SetUp();
    // The income/expense-type import creates this function; the mapping tables read it.
    Target(QStringLiteral(
        "create or replace function public.fn_getietypefullname(_ietypeid int) returns varchar as $$ "
        "select name from l_ietype where ietypeid = _ietypeid $$ language sql"));
    // Goods 70 gets SKU 701 before 700, so taking the first row instead of the smallest id would
    // show. Unit 83 has unittype 1 and therefore stays out of #goodsunit, which leaves the
    // source's 箱 of goods 2 without a match.
    Target(QStringLiteral(
        "insert into d_shop (shopid, name) values (1, '总部');"
        "insert into l_store (storeid, name, shopid) values (10, '主仓', 1);"
        "insert into l_trader (traderid, name, shopid) values (20, '甲供应商', 1);"
        "insert into l_department (departmentid, code, name) values (30, 'D1', '采购部');"
        "insert into m_operator (opid, opname) values (40, '张三');"
        "insert into l_employ (empid, name) values (50, '李四');"
        "insert into al_project (projectid, name) values (60, '项目A');"
        "insert into ac_account (accountid, name, shopid) values (90, '现金', 1);"
        "insert into l_goods (goodsid, name, specs) values (70, '螺丝', 'M6'), (71, '垫片', NULL);"
        "insert into l_goodssku (skuid, goodsid) values (701, 70), (700, 70), (710, 71);"
        "insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values "
        "  (80, 70, '个', 1, 0, 1), (81, 70, '盒', 0, 0, 12), (82, 71, '个', 1, 0, 1), (83, 71, '箱', 0, 1, 50)"));
    // In most lists id 1 has a namesake in the target and id 2 has none. Goods differ: 1 and 2
    // both exist there, 垫片 with empty specs here and NULL in the target, and only goods 3 is
    // absent.
    Source(QStringLiteral(
        "insert into shop (shopid, code, name) values (1, 'S1', '总部'), (2, 'S2', '分店');"
        "insert into store (storeid, name) values (1, '主仓'), (2, '旧仓');"
        "insert into client (clientid, code, shortname) values (1, 'V1', '甲供应商'), (2, 'V2', '丙单位');"
        "insert into department (id, name) values (1, '采购部'), (2, '后勤部');"
        "insert into operator (opid, opname) values (1, '张三'), (2, '王五');"
        "insert into employ (empid, name) values (1, '李四'), (2, '赵六');"
        "insert into j_project (projectid, name) values (1, '项目A'), (2, '项目B');"
        "insert into crm_linkman (linkmanid, id, name) values (1, 1, '钱七');"
        "insert into bank (bankid, name) values (1, '现金'), (2, '银行');"
        "insert into goods (goodsid, code, name, specs, unit) values (1, 'G1', '螺丝', 'M6', '个'), "
        "  (2, 'G2', '垫片', '', '个'), (3, 'G3', '螺母', 'M8', '个');"
        "insert into goodsunit (unitid, goodsid, unitname) values (1, 1, '个'), (2, 1, '盒'), (3, 2, '个'), "
        "  (4, 3, '个'), (5, 2, '箱')"));
}

// A key without a row comes back as the text "NULL", so a test can compare strings without a
// separate case for it.
QString BillsTest::LastKey(const QString& keyName) {
    const QList<QStringList> rows =
        TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = '%1'").arg(keyName));
    return rows.isEmpty() ? QStringLiteral("NULL") : rows[0][0];
}

// Lets a test insert headers without listing every amount: an omitted column becomes 0 instead of
// NULL. Rows already present and explicit NULLs are unaffected. Only columns found in the
// catalogue are altered, so the tables need not have all of the listed amounts.
void BillsTest::HeaderAmountsDefault(const QStringList& tables) {
    Source(QStringLiteral(
               "do $$ declare c record; begin "
               "for c in select table_schema, table_name, column_name from information_schema.columns "
               "  where table_name in ('%1') "
               "    and column_name in ('amount', 'totalamt', 'factamount', 'discamount', 'paidamt', 'appamt', "
               "                        'taxamt', 'goodsamt') loop "
               "  execute format('alter table %I.%I alter column %I set default 0', c.table_schema, c.table_name, "
               "                c.column_name); "
               "end loop; end $$")
               .arg(tables.join(QStringLiteral("', '"))));
}

// The last element is the empty line that follows the end banner. A count of 0 still yields all
// three lines.
QStringList Closing(const QString& word, int count) {
    return {QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("张") + word + QStringLiteral("数据!"),
            Banner(QStringLiteral("导入") + word + QStringLiteral("结束")), QString()};
}

// Expects the bill to name department 2 and, if project is set, project 2 of the source seed. The
// department's line comes first.
QStringList WithoutPartners(const QString& word, const QString& code, bool project) {
    const QString prefix = QStringLiteral("导入") + word + code + QStringLiteral("时出错: ");
    QStringList lines{prefix + QStringLiteral("部门(后勤部)在目标账套中不存在,不带此项导入")};
    if (project) lines << prefix + QStringLiteral("项目(项目B)在目标账套中不存在,不带此项导入");
    return lines;
}

}  // namespace billtest
