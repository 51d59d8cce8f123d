#include "cash_env.h"

namespace cashtest {

void CashBillsTest::SetUp() {
    BillsTest::SetUp();
    Target(QStringLiteral(
        "insert into d_shop (shopid, name) values (2, '二店');"
        "insert into l_store (storeid, name, shopid) values (11, '分仓', 2);"
        "insert into ac_account (accountid, name, shopid) values (91, '银行', 2), (92, '无店账户', NULL);"
        "insert into l_paymethod (paymethodid, name, accountid) values (95, '转账', 91);"
        // Two types of one name under different parents: only the full name tells them apart.
        "insert into l_ietype (ietypeid, code, lcode, name) values "
        "  (100, '01', '01', '收入'), (101, '0101', '0101', '租金'), "
        "  (102, '02', '02', '费用'), (103, '0201', '0201', '租金'), (104, '0202', '0202', '差旅')"));
    // The income/expense-type import makes both full-name functions; here they are made
    // directly, walking lcode two characters at a time as it does.
    Target(QStringLiteral(
        "create or replace function public.fn_getietypefullname(_ietypeid int) returns varchar as $$ "
        "declare c varchar; n varchar; p varchar; begin "
        "  select lcode, name into c, n from l_ietype where ietypeid = _ietypeid; "
        "  c := left(c, length(c) - 2); "
        "  while length(c) > 0 loop "
        "    select name into p from l_ietype where lcode = c; n := p || '->' || n; "
        "    c := left(c, length(c) - 2); "
        "  end loop; return n; end $$ language plpgsql"));
    Source(QStringLiteral(
        "insert into shop (shopid, code, name) values (3, 'S3', '二店');"
        "insert into store (storeid, name) values (3, '分仓');"
        "insert into bank (bankid, name) values (3, '信用社'), (4, '无店账户');"
        "insert into paytype (paytypeid, name) values (1, '转账'), (2, '支票');"
        "insert into ietype (ietypeid, lcode, name) values "
        "  (1, '01', '收入'), (2, '0101', '租金'), (3, '02', '费用'), (4, '0201', '租金'), (5, '0202', '差旅'), "
        "  (6, '0203', '招待');"
        "create or replace function dbo.getietypefullname(_ietypeid int) returns varchar as $$ "
        "declare c varchar; n varchar; p varchar; begin "
        "  select lcode, name into c, n from ietype where ietypeid = _ietypeid; "
        "  c := left(c, length(c) - 2); "
        "  while length(c) > 0 loop "
        "    select name into p from ietype where lcode = c; n := p || '->' || n; "
        "    c := left(c, length(c) - 2); "
        "  end loop; return n; end $$ language plpgsql;"
        // Stock requests are referred to by code; the source's own request table does not
        // matter to the distributions.
        "create or replace function dbo.getreferbillcode(_refertype integer, _referbillid integer) "
        "returns bpchar as $$ select case _refertype when 41 then 'RQ' || _referbillid end $$ language sql"));
}

QString Start(const QString& word) { return Banner(QStringLiteral("导入") + word + QStringLiteral("开始")); }

}  // namespace cashtest
