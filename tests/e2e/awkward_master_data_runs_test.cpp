// Whole runs through the main form over awkward master data: type codes that are empty or
// blank on either side, codes of a char(n) column, goods whose target session dies mid-run,
// target goods the source cannot tell apart, a key procedure answering no key, records
// without a name, records the statements leave out for a column they test, a bank the
// target refuses, partner ids the source lacks, names of blanks and flags in any case, types
// named with a trailing blank (run twice). Each case says what the log holds and what the
// target holds after it.
#include <QRadioButton>
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace shell;
using namespace core;
using namespace e2e;

namespace {

struct AwkwardRun {
    const char* title;
    bool bills;          // the current-period mode (master data, then bills); else the master-data mode
    const char* source;  // run on the source before the run; nullptr for nothing
    const char* target;  // run on the target before the run; nullptr for nothing
    bool completes;      // false: the run ends on an error, its line the log's last
    std::vector<const char*> lines;   // patterns the log matches, each on a line after the one before
    const char* check;                // a target query after the run
    std::vector<std::vector<const char*>> rows;   // its rows
    bool again = false;   // a second run follows, and the target holds the same rows after it
};

void PrintTo(const AwkwardRun& c, std::ostream* os) { *os << c.title; }

// A key procedure that answers `answer` (an SQL expression of type `type`) for L_GOODS and the
// real key for every other name.
#define KEY_ANSWER(type, answer)                                                                              \
    "alter function ag_getnewkey(varchar) rename to ag_getnewkey_real;"                                         \
    "create function ag_getnewkey(_tablename varchar, out _newkey " type ") language plpgsql as $$ begin "     \
    "  if _tablename = 'L_GOODS' then _newkey := " answer "; else _newkey := ag_getnewkey_real(_tablename); end if;" \
    " end $$"

const AwkwardRun kRuns[] = {
    // A figure past a double's 15 digits is written digit for digit; one past its target column
    // refuses its record, naming the column.
    {"FiguresPastADoublesDigitsAreWrittenExactly", false,
     "UPDATE client SET credit = 1234567890123456.78 WHERE clientid = 1; UPDATE client SET credit = -0.01 WHERE clientid = 2;",
     nullptr, true, {}, "select code, credit::text from l_trader where code in ('C001', 'C002') order by code",
     {{"C001", "1234567890123456.78"}, {"C002", "-0.01"}}},
    {"AFigurePastItsColumnRefusesItsRecordByName", false, "UPDATE client SET credit = 1234567890123.45 WHERE clientid = 1;",
     "ALTER TABLE l_trader ALTER COLUMN credit TYPE numeric(12,2);", true,
     {"^导入客户\\(C001 .*\\)发生错误:numeric field overflow: l_trader.credit numeric\\(12,2\\) cannot hold "
      "1234567890123.45$"},
     "select count(*) from l_trader where code = 'C001'", {{"0"}}},
    // An empty or blank code is no code: the type keeps its own name as its full name, and
    // the goods of a type so coded find it by that name.
    {"EmptyAndBlankTypeCodesInTheSource", false,
     "UPDATE ietype SET lcode = '' WHERE ietypeid = 4; UPDATE goodstype SET lcode = '  ' WHERE goodstypeid = 4;",
     nullptr, true, {},
     "select (select public.fn_getietypefullname(ietypeid) from l_ietype where name = '收入'),"
     " (select public.fn_getgoodstypefullname(gdtypeid) from l_goods where code = 'G002')",
     {{"收入", "日用品"}}},
    // A target type with an empty code: the mapping tables read its full name, and the bills
    // that map income/expense types are written.
    {"EmptyTypeCodeInTheTarget", true, nullptr,
     "INSERT INTO l_ietype (ietypeid, code, lcode, name) VALUES (900, '', '', '其他');", true, {},
     "select public.fn_getietypefullname(900), (select count(*) from b_expense where billcode = 'FY-1')",
     {{"其他", "1"}}},
    // Codes of a char(n) column, padded: the branch the target holds keeps its code to itself...
    {"PaddedCodesTheTargetHolds", false, nullptr, "ALTER TABLE d_shop ALTER COLUMN lcode TYPE char(10);", true, {},
     "select code, lcode from d_shop order by code", {{"S1", "01        "}, {"S2", "02        "}}},
    // ...and so do the codes written in the run, the children's under their padded parents'.
    {"PaddedCodesWrittenInTheRun", false, nullptr, "ALTER TABLE l_goodstype ALTER COLUMN lcode TYPE char(20);", true, {},
     "select rtrim(lcode), public.fn_getgoodstypefullname(gdtypeid) from l_goodstype order by lcode",
     {{"01", "食品"}, {"0101", "食品->饮料"}, {"010101", "食品->饮料->碳酸饮料"}, {"02", "日用品"}}},
    // The target session dies as the second goods is written: the goods written before it has
    // its default SKU.
    {"TargetSessionEndsWhileGoodsAreWritten", false, nullptr,
     "create function end_own_session() returns trigger language plpgsql as $$ begin "
     "  perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
     "create trigger end_own_session after insert on l_goods for each row "
     "when (new.code = 'G002') execute function end_own_session()",
     false, {"^导入货品资料\\(G002 毛巾 大号\\)发生错误:.*terminating connection"},
     "select g.code, count(s.skuid) from l_goods g left join l_goodssku s on s.goodsid = g.goodsid"
     " group by g.code order by g.code",
     {{"G001", "1"}}},
    // Two target goods whose names and specs the source cannot tell apart: said once, with the
    // refusal, as for every other kind; no third is written.
    {"TargetGoodsTheSourceCannotTellApart", false, nullptr,
     "INSERT INTO l_goods (goodsid, code, name, specs) VALUES (901, 'X1', '可乐', '500ml'), (902, 'X2', '可乐', '500ML');",
     true,
     {"^目标账套的货品有源账套不能区分的名称: '可乐' '500ml','可乐' '500ML' \\(ID 901,902\\),不再新增!$",
      "^导入货品\\(G001 可乐 500ml\\)发生错误:名称规格已存在$"},
     "select count(*) from l_goods where name = '可乐'", {{"2"}}},
    // A key procedure answering a text, or a number past int, ends the run naming the key name.
    {"KeyProcedureAnswersAText", false, nullptr, KEY_ANSWER("text", "'x'"), false,
     {"ag_getnewkey\\(L_GOODS\\)返回的新键无效: x$"}, "select count(*) from l_goods", {{"0"}}},
    {"KeyProcedureAnswersANumberPastInt", false, nullptr, KEY_ANSWER("bigint", "3000000000"), false,
     {"ag_getnewkey\\(L_GOODS\\)返回的新键无效: 3000000000$"}, "select count(*) from l_goods", {{"0"}}},
    // Records without a name are named by their code, else their id.
    {"RecordsWithoutAName", false,
     "INSERT INTO emptype (emptypeid, name) VALUES (3, NULL); INSERT INTO store (storeid, name, shopid) VALUES (3, NULL, 1);"
     "INSERT INTO area (areaid, lcode, name) VALUES (4, '02', NULL);",
     nullptr, true,
     {"^导入员工类别\\(emptypeid 3\\)发生错误:name为空,不能导入!$", "^导入地区\\(lcode 02\\)发生错误:全名为空!$",
      "^导入仓库\\(storeid 3\\)发生错误:name为空,不能导入!$"},
     "select count(*) from l_store where name is null", {{"0"}}},
    // Records the statements leave out for a branch the source lacks (none, or one it does
    // not hold) are named with the column; the others of their kinds are written.
    {"RecordsOfNoSourceBranch", false,
     "INSERT INTO currency (moneyid, shopid, name, rate) VALUES (5, NULL, '日元', 0.05);"
     "INSERT INTO department (id, code, name, shopid) VALUES (3, 'D3', '行政部', NULL), (4, 'D4', '后勤部', 7);",
     nullptr, true,
     {"^导入币种\\(日元\\)发生错误:字段shopid为空,不能导入!$", "^导入部门\\(D3 行政部\\)发生错误:字段shopid为空,不能导入!$",
      "^导入部门\\(D4 后勤部\\)发生错误:字段shopid为7,不能导入!$"},
     "select (select string_agg(name, ',' order by moneyid) from al_money),"
     " (select string_agg(code, ',' order by code) from l_department)",
     {{"人民币,美元", "D1,D2"}}},
    // A depreciation method without a name, and increase/decrease types that are neither:
    // each named once, by the first list reading it (the decrease types, before their end
    // banner); the rest of the lists are written.
    {"FixedAssetRecordsOfNoKind", false,
     "INSERT INTO depreciate (id, name) VALUES (4, NULL);"
     "INSERT INTO incrdecr (id, name, incrordecr) VALUES (4, '捐赠', NULL), (5, '盘盈', 'X');",
     nullptr, true,
     {"^导入固定资产折旧方法\\(id 4\\)发生错误:字段name为空,不能导入!$",
      "^导入固定资产(减小|增加)方式\\(捐赠\\)发生错误:字段incrordecr为空,不能导入!$",
      "^导入固定资产(减小|增加)方式\\(盘盈\\)发生错误:字段incrordecr为X,不能导入!$", "^导入固定资产减小方式结束"},
     "select (select string_agg(name, ',' order by name) from al_fadeprmethod),"
     " (select string_agg(name, ',' order by name) from al_fadeltype),"
     " (select string_agg(name, ',' order by name) from al_fanewtype)",
     {{"不计提折旧,平均年限法", "出售,报废", "购入"}}},
    // A bank account whose bank the target cannot take (a name wider than its column) is
    // refused alone, naming the column: the pay method naming it is written without it, and
    // the kinds after it run.
    {"OneBankAccountTheTargetRefuses", false, "UPDATE bank SET bankname = repeat('银', 61) WHERE bankid = 2;", nullptr,
     true,
     {"^导入现金银行账户\\(工行基本户\\)发生错误:字段bankname超过目标账套的长度60,不能导入!$",
      "^导入付款方式\\(转账\\)发生错误:账户\\(工行基本户\\)在目标账套中不存在,不带此项导入$", "^导入项目结束"},
     "select (select count(*) from ac_account where name = '工行基本户'),"
     " (select count(*) from l_paymethod where name = '转账' and accountid = 0),"
     " (select count(*) from al_project where code = 'J01'), (select count(*) from al_cashflow where code = '101')",
     {{"0", "1", "1", "1"}}},
    // Partner ids the source lacks: a record whose branch it lacks is refused naming the id,
    // or saying it is empty; an optional partner is left out and a line names its id.
    {"PartnersTheSourceLacks", false,
     "UPDATE subject SET moneyid = 77 WHERE subid = 3;"
     "UPDATE employ SET positionid = 77, emptypeid = 78, department = 79 WHERE empid = 3;"
     "UPDATE gcm SET isubid = 77 WHERE gcmid = 1; UPDATE goods SET goodstypeid = 77 WHERE goodsid = 2;"
     "UPDATE client SET shopid = 77 WHERE clientid = 1; UPDATE paytype SET bankid = 77 WHERE paytypeid = 1;"
     "UPDATE ietype SET subid = 77 WHERE ietypeid = 4; UPDATE operator SET shopid = NULL WHERE opid = 2;"
     "UPDATE j_project SET empid = 77, clientid = 78 WHERE projectid = 1;",
     nullptr, true,
     {"^导入科目\\(银行存款-工行\\)发生错误:币种ID 77 在源账套中不存在,不带此项导入$",
      "^导入员工\\(E03 王五\\)发生错误:职位ID 77 在源账套中不存在,不带此项导入$",
      "^导入员工\\(E03 王五\\)发生错误:员工类别ID 78 在源账套中不存在,不带此项导入$",
      "^导入员工\\(E03 王五\\)发生错误:部门ID 79 在源账套中不存在,不带此项导入$",
      "^导入存货类型\\(库存商品\\)发生错误:科目ID 77 在源账套中不存在,不带此项导入$",
      "^导入货品\\(G002 毛巾 大号\\)发生错误:货品类别ID 77 在源账套中不存在,不带此项导入$",
      "^导入货品\\(G003 纸巾 \\)发生错误:存货类别ID 9 在源账套中不存在,不带此项导入$",
      "^导入客户\\(C001 .*\\)发生错误:分支机构ID 77 在源账套中不存在,不能导入!$",
      "^导入付款方式\\(现金支付\\)发生错误:账户ID 77 在源账套中不存在,不带此项导入$",
      "^导入收支类别\\(收入\\)发生错误:科目ID 77 在源账套中不存在,不带此项导入$",
      "^导入操作员\\(002 收银员\\)发生错误:字段shopid为空,不能导入!$",
      "^导入项目\\(J01 门店改造\\)发生错误:往来单位ID 78 在源账套中不存在,不带此项导入$",
      "^导入项目\\(J01 门店改造\\)发生错误:职员ID 77 在源账套中不存在,不带此项导入$"},
     "select (select coalesce(moneyid, 0) from al_subject where subcode = '100201'),"
     " (select coalesce(positionid, 0) + coalesce(emptypeid, 0) + coalesce(departmentid, 0) from l_employ where code = 'E03'),"
     " (select coalesce(isubid, 0) from l_gcm where name = '库存商品'),"
     " (select gdtypeid from l_goods where code = 'G002'), (select gcmid from l_goods where code = 'G003'),"
     " (select count(*) from l_trader where code = 'C001'), (select accountid from l_paymethod where name = '现金支付'),"
     " (select coalesce(subid, 0) from l_ietype where name = '收入'), (select count(*) from m_operator where opcode = '002'),"
     " (select coalesce(empid, 0) + coalesce(traderid, 0) from al_project where code = 'J01')",
     {{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}}},
    // Subjects and cash-flow items without a name or full name (NULL or blanks) are named and
    // refused: the target's full names stay, and nothing nameless is written.
    {"SubjectsAndItemsWithoutNames", false,
     "UPDATE subject SET fullname = '  ' WHERE subid = 1; UPDATE subject SET name = NULL WHERE subid = 3;"
     "UPDATE subject SET fullname = NULL WHERE subid = 5; UPDATE flow SET name = NULL WHERE cashid = 101;",
     nullptr, true,
     {"^导入科目\\(subcode 1001\\)发生错误:fullname为空,不能导入!$",
      "^导入科目\\(银行存款-工行\\)发生错误:name为空,不能导入!$",
      "^导入科目\\(subcode 6001\\)发生错误:fullname为空,不能导入!$",
      "^导入现金流量项目\\(101 \\)发生错误:name为空,不能导入!$"},
     "select (select string_agg(allsubname, ',' order by subcode) from al_subject where subcode in ('1001', '6001')),"
     " (select count(*) from al_subject where subcode = '100201'), (select count(*) from al_cashflow where code = '101')",
     {{"库存现金,主营业务收入", "0", "0"}}},
    // A name of blanks is an empty key in every list, and the records naming such a type or
    // area are written without it, with a line, rather than linked to id 0 silently.
    {"BlankNamesAreEmptyKeys", false,
     "UPDATE emptype SET name = ' ' WHERE emptypeid = 2; UPDATE goodstype SET name = '  ' WHERE goodstypeid = 4;"
     "UPDATE area SET name = '   ' WHERE areaid = 3; UPDATE store SET name = '  ' WHERE storeid = 2;",
     nullptr, true,
     {"^导入员工类别\\(emptypeid 2\\)发生错误:name为空,不能导入!$",
      "^导入员工\\(E02 李四\\)发生错误:员工类别ID 2 名称为空,不带此项导入$",
      "^导入货品类别\\(lcode 02\\)发生错误:name为空,不能导入!$",
      "^导入货品\\(G002 毛巾 大号\\)发生错误:货品类别ID 4 名称为空,不带此项导入$",
      "^导入地区\\(lcode 010101\\)发生错误:name为空,不能导入!$",
      "^导入往来单位\\(.*\\)发生错误:地区\\(华东->上海->.*\\)在目标账套中不存在,不带此项导入$",
      "^导入仓库\\(storeid 2\\)发生错误:name为空,不能导入!$"},
     "select (select coalesce(emptypeid, 0) from l_employ where code = 'E02'), (select gdtypeid from l_goods where code = 'G002'),"
     " (select coalesce(areaid, 0) from l_trader where code = 'C001'),"
     " (select count(*) from l_store where trim(name) = '') + (select count(*) from l_emptype where trim(name) = '')"
     " + (select count(*) from l_goodstype where trim(name) = '') + (select count(*) from l_area where trim(name) = '')",
     {{"0", "0", "0", "0"}}},
    // A partner the source holds without a name is the source's fault: the cash account
    // whose subject has a blank full name says so, not that the target lacks the subject.
    {"PartnerWithoutANameInTheSource", false, "UPDATE subject SET fullname = '  ' WHERE subid = 1;", nullptr, true,
     {"^导入科目\\(subcode 1001\\)发生错误:fullname为空,不能导入!$",
      "^导入现金银行\\(现金\\)发生错误:科目ID 1 名称为空,不带此项导入$"},
     "select coalesce(subjectid, 0) from ac_account where name = '现金'", {{"0"}}},
    // An area under a level the source lacks has no full name, as in the target, and is
    // refused by its name, saying which level is missing; the level below is refused as the
    // child of one not written, and does not stand in for the missing one.
    {"AreaUnderALevelTheSourceLacks", false,
     "INSERT INTO area (areaid, lcode, name) VALUES (8, '0901', '孤枝'), (9, '090101', '孤叶');", nullptr, true,
     {"^导入地区\\(孤枝\\)发生错误:上级编码\\(09\\)在源账套中不存在,不能导入!$",
      "^导入地区\\(孤叶\\)发生错误:上级类别\\(孤枝\\)不能导入,本类别不能导入!$"},
     "select count(*) from l_area where name in ('孤枝', '孤叶')", {{"0"}}},
    // A type whose own code is NULL or blanks has no place in the tree: it is written at the
    // top level and named; the types the source files under its old code are refused as
    // children of a level the source lacks, and theirs as children of types not written.
    {"TypesUnderAParentWithoutACode", false,
     "UPDATE goodstype SET lcode = '  ' WHERE goodstypeid = 1; UPDATE area SET lcode = NULL WHERE areaid = 1;", nullptr,
     true,
     {"^导入货品类别\\(食品\\)发生错误:字段lcode为空,作为顶级类别导入$",
      "^导入货品类别\\(饮料\\)发生错误:上级编码\\(01\\)在源账套中不存在,不能导入!$",
      "^导入货品类别\\(碳酸饮料\\)发生错误:上级类别\\(饮料\\)不能导入,本类别不能导入!$",
      "^导入地区\\(上海\\)发生错误:上级编码\\(01\\)在源账套中不存在,不能导入!$",
      "^导入地区\\(浦东\\)发生错误:上级类别\\(上海\\)不能导入,本类别不能导入!$",
      "^导入地区\\(华东\\)发生错误:字段lcode为空,作为顶级类别导入$"},
     "select (select string_agg(public.fn_getgoodstypefullname(gdtypeid), ',' order by lcode) from l_goodstype),"
     " (select string_agg(public.fn_getareafullname(areaid), ',' order by lcode) from l_area)",
     {{"食品,日用品", "华东"}}},
    // A trader's address or contact with a text longer than its target column is refused
    // alone, naming the trader, the row and the column; the trader and its other rows are
    // written.
    {"ChildRowsWithATextPastTheirColumn", false,
     "INSERT INTO clientaddress (addressid, clientid, shipto) VALUES (2, 2, '北京路');"
     "INSERT INTO crm_linkman (linkmanid, traderid, code, name, duty) VALUES (2, 2, 'L2', '孙经理', '采购主管');",
     "ALTER TABLE l_traderaddress ALTER COLUMN detailaddress TYPE varchar(4);"
     "ALTER TABLE c_contact ALTER COLUMN duty TYPE varchar(2);",
     true,
     {"^导入客户\\(C002 好客超市\\)发生错误:送货地址\\(addressid 1 浦东大道1号 赵\\)字段detailaddress超过目标账套的长度4,"
      "不能导入!$",
      "^导入客户\\(C002 好客超市\\)发生错误:联系人\\(linkmanid 2 L2 孙经理\\)字段duty超过目标账套的长度2,不能导入!$"},
     "select (select count(*) from l_trader where code = 'C002'), (select string_agg(detailaddress, ',') from l_traderaddress),"
     " (select string_agg(code, ',' order by code) from c_contact)",
     {{"1", "北京路", "L1"}}},
    // A goods' unit or price the target cannot take costs that row alone, named with the
    // goods, the row and the column: a text past its column, or a rate unknown (a unit
    // without one cannot be counted in base units). The prices of a unit refused are skipped
    // by name; the base unit holds itself once, and goods whose base unit cannot be written
    // are refused, naming it.
    {"GoodsUnitsTheTargetCannotTake", false,
     "UPDATE goodsunit SET unitname = '大箱' WHERE unitid = 2; UPDATE goodsunit SET rate = NULL WHERE unitid IN (3, 4);"
     "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate) VALUES (5, 3, '大包', 0, 1);",
     "ALTER TABLE l_goodsunit ALTER COLUMN unitname TYPE varchar(1);", true,
     {"^导入货品\\(G001 可乐 500ml\\)发生错误:单位\\(unitid 2 大箱\\)字段unitname超过目标账套的长度1,不能导入!$",
      "^导入货品\\(G001 可乐 500ml\\)发生错误:单位\\(unitid 3 托\\)字段rate为空,不能导入!$",
      "^导入货品资料\\(G001 可乐 500ml\\)跳过价格:没有单位大箱$",
      "^导入货品\\(G002 毛巾 大号\\)发生错误:单位\\(unitid 4 条\\)字段rate为空,基本单位按1导入$",
      "^导入货品资料\\(G003 纸巾 \\)发生错误:基本单位\\(unitid 5 大包\\)字段unitname超过目标账套的长度1,不能导入!$"},
     "select (select string_agg(g.code || ' ' || u.unitname || ' ' || u.rate::float8, ',' order by g.code, u.sequence)"
     "  from l_goods g join l_goodsunit u on u.goodsid = g.goodsid where u.unittype = 0),"
     " (select count(*) from l_goodsprice), (select count(*) from l_goods where code = 'G003')",
     {{"G001 瓶 1,G002 条 1", "2", "0"}}},
    // A rate of 0 or below counts nothing in base units: such a unit is refused alone, as one
    // without a rate; the base unit holds itself once whatever the source says.
    {"GoodsUnitsWithoutAUsableRate", false,
     "UPDATE goodsunit SET rate = 0 WHERE unitid = 3; UPDATE goodsunit SET rate = -1 WHERE unitid = 4;", nullptr, true,
     {"^导入货品\\(G001 可乐 500ml\\)发生错误:单位\\(unitid 3 托\\)字段rate为0,不能导入!$",
      "^导入货品\\(G002 毛巾 大号\\)发生错误:单位\\(unitid 4 条\\)字段rate为-1,基本单位按1导入$"},
     "select string_agg(g.code || ' ' || u.unitname || ' ' || u.rate::float8, ',' order by g.code, u.sequence)"
     " from l_goods g join l_goodsunit u on u.goodsid = g.goodsid where u.unittype = 0",
     {{"G001 瓶 1,G001 箱 24,G002 条 1"}}},
    // A text past its target column refuses its record naming the column, in every kind: an
    // income/expense type (the type below it goes with it), as a bank account.
    {"TextsPastTheirColumnNameTheColumn", false,
     "UPDATE ietype SET memo = '日常开支' WHERE ietypeid = 2;",
     "ALTER TABLE l_ietype ALTER COLUMN remark TYPE varchar(2);", true,
     {"^导入收支类别\\(费用->办公费\\)发生错误:字段remark超过目标账套的长度2,不能导入!$",
      "^导入收支类别\\(费用->办公费->文具\\)发生错误:上级类别\\(费用->办公费\\)不存在!$"},
     "select string_agg(name, ',' order by name) from l_ietype", {{"收入,费用"}}},
    // Flags neither T nor F (letter case and blanks aside) are written as F, as NULL is, and
    // each is named with its record and column.
    {"FlagsNeitherTNorF", false,
     "UPDATE employ SET sex = 'X' WHERE empid = 1; UPDATE ietype SET flag = 'Y' WHERE ietypeid = 4;"
     "UPDATE usedtype SET depr = '是' WHERE id = 1; UPDATE flow SET dcflag = '2' WHERE cashid = 101;"
     "UPDATE flow SET dcflag = NULL WHERE cashid = 1; UPDATE employ SET sex = ' f' WHERE empid = 2;",
     nullptr, true,
     {"^导入员工\\(E01 张三\\)发生错误:字段sex为X,不是T或F,按F导入$",
      "^导入收支类别\\(收入\\)发生错误:字段flag为Y,不是T或F,按F导入$",
      "^导入固定资产使用状态\\(在用\\)发生错误:字段depr为是,不是T或F,按F导入$",
      "^导入现金流量项目\\(101 销售商品收到的现金\\)发生错误:字段dcflag为2,不是T或F,按F导入$"},
     "select (select string_agg(sex::text, ',' order by code) from l_employ), (select stype from l_ietype where name = '收入'),"
     " (select needdepr from al_fastatus where name = '在用'), (select string_agg(isin::text, ',' order by code) from al_cashflow)",
     {{"0,0,1", "0", "0", "0,0"}}},
    // A bill's flags neither T nor F are read as F, as NULL is: the bill is written and a line
    // names it with the column, once it is known written. A bill refused for another reason
    // says only that: PO-NOGOODS's first line is read (its flag X said of it) before its
    // second refuses it, and the first pattern matches one line.
    {"BillFlagsNeitherTNorF", true,
     "UPDATE orderdetail SET ispresent = 'X' WHERE orderid = 1; UPDATE orderdetail SET itemno = 2 WHERE orderid = 6;"
     "INSERT INTO orderdetail (orderid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty,"
     " goodsamt, taxamt, ispresent) VALUES (6, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0, 'X');"
     "INSERT INTO sreturn (returnid, code, billdate, clientid, shopid, opid, storeid, totalamt, backmoney) VALUES"
     " (41, 'SR-Y', '2024-06-16', 2, 1, 2, 1, 3, 'Y');"
     "INSERT INTO returndetail (returnid, itemno, goodsid, unitid, price, quantity, unitprice, amount, unitqty, nprice,"
     " taxamt, goodsamt, ispresent) VALUES (41, 1, 1, 1, 3, 1, 3, 3, 1, 3, 0, 3, '是');",
     nullptr, true,
     {"^导入采购订单PO-\\S*时出错: 字段ispresent为X,不是T或F,按F导入$",
      "^导入采购订单PO-NOGOODS时出错: 商品ID 99 在源账套中不存在,整单不能导入!$",
      "^导入销售退货单SR-Y时出错: 字段backmoney为Y,不是T或F,按F导入$",
      "^导入销售退货单SR-Y时出错: 字段ispresent为是,不是T或F,按F导入$"},
     "select (select string_agg(d.islargess::text, ',') from p_order b join p_orderdetail d on d.billid = b.billid"
     "  where b.billcode = 'PO-1'), (select count(*) from p_order where billcode = 'PO-NOGOODS'),"
     " (select b.payamt::float8 || ',' || count(c.billid) || ',' || string_agg(d.islargess::text, ',') from s_sale b"
     "  left join s_salechild c on c.billid = b.billid join s_saledetail d on d.billid = b.billid"
     "  where b.billcode = 'SR-Y' group by b.payamt)",
     {{"0", "0", "0,1,0"}}},
    // A bill's department the target lacks, or one the source holds without a name, is left
    // out with a line on the bill, as a master-data record is carried without such a partner.
    {"ABillsDepartmentIsNeverDroppedSilently", true,
     "INSERT INTO department (id, code, name, shopid) VALUES (3, 'D3', NULL, 1), (4, 'D4', '设计部', 77);"
     "UPDATE porder SET departmentid = 3 WHERE orderid = 1; UPDATE porder SET departmentid = 4 WHERE orderid = 3;",
     nullptr, true,
     {"^导入采购订单PO-1时出错: 部门ID 3 名称为空,不带此项导入$",
      "^导入采购订单PO-LATE时出错: 部门\\(设计部\\)在目标账套中不存在,不带此项导入$"},
     "select billcode, coalesce(departmentid::text, 'NULL') from p_order where billcode in ('PO-1', 'PO-LATE') order by billcode",
     {{"PO-1", "NULL"}, {"PO-LATE", "NULL"}}},
    // A type or area under a level the source lacks has no full name: the records filed under
    // it are told of that level, not of an empty name.
    {"ARecordUnderAMissingLevelNamesTheLevel", false,
     "INSERT INTO goodstype (goodstypeid, lcode, name) VALUES (9, '0901', '孤儿类');"
     "INSERT INTO area (areaid, lcode, name) VALUES (9, '0901', '孤岛');"
     "UPDATE goods SET goodstypeid = 9 WHERE code = 'G001'; UPDATE client SET areaid = 9 WHERE code = 'C001';",
     nullptr, true,
     {"^导入货品\\(G001 [^)]*\\)发生错误:货品类别ID 9 的上级编码\\(09\\)在源账套中不存在,不带此项导入$",
      "^导入往来单位\\(C001 [^)]*\\)发生错误:地区ID 9 的上级编码\\(09\\)在源账套中不存在,不带此项导入$"},
     // (The goods 可乐 the target already holds keeps its own type.)
     "select (select count(*) from l_trader where code = 'C001' and areaid is null)",
     {{"1"}}},
    // A type named with a trailing blank is the one its children stand under, as the source
    // compares names: the first run files the traders and goods under them (and under such a
    // type itself), and a second run finds every type the first wrote and writes none again.
    {"ATypeNamedWithATrailingBlankKeepsItsChildren", false,
     "UPDATE area SET name = name || ' ' WHERE areaid IN (1, 3); UPDATE goodstype SET name = name || ' ' WHERE goodstypeid IN (1, 3);"
     "UPDATE crm_tradertype SET name = '客户 ' WHERE tradetypeid = 1; UPDATE ietype SET name = '费用 ' WHERE ietypeid = 1;",
     nullptr, true, {},
     "select (select count(*) from l_area), (select count(*) from l_tradertype), (select count(*) from l_goodstype),"
     " (select count(*) from l_ietype),"
     " (select string_agg(t.code || ':' || public.fn_getareafullname(t.areaid) || ',' ||"
     "   public.fn_gettradertypefullname(t.tradetypeid), ';' order by t.code) from l_trader t),"
     " (select string_agg(g.code || ':' || public.fn_getgoodstypefullname(g.gdtypeid), ';' order by g.code) from l_goods g)",
     {{"3", "3", "4", "4", "C001:华东->上海->浦东,客户->批发->一级批发;C002:华东->上海,客户->批发",
       "G001:食品->饮料->碳酸饮料;G002:日用品"}},
     true},
    // The goods run before the traders: a goods' supplier the new target lacks as the goods
    // are written is linked once the traders are, in the same run; a second run keeps it.
    {"AGoodsCarriesItsSupplierAfterOneRun", false, nullptr, nullptr, true, {},
     "select g.code, coalesce(t.name, 'NULL') from l_goods g left join l_trader t on t.traderid = g.traderid"
     " order by g.code",
     {{"G001", "可乐厂"}, {"G002", "NULL"}, {"G003", "NULL"}}, true},
    // A department is one record by its name wherever it is looked for: a target 采购部 under
    // another code is the source's, and its employees and traders link to it.
    {"ADepartmentIsFoundByItsNameWhateverItsCode", false, nullptr,
     "INSERT INTO l_department (departmentid, code, name, shopid) VALUES (950, 'X9', '采购部', 1);",
     true, {},
     "select (select count(*) from l_employ where departmentid = 950), (select count(*) from l_trader where departmentid = 950)",
     {{"1", "1"}}},
    // A level whose codes are used up refuses the record that needs one, with its line, and
    // the run goes on: the next records and kinds are written.
    {"CodeLevelUsedUp", false, nullptr,
     "INSERT INTO d_shop (shopid, code, lcode, name) VALUES (9, 'SZ', 'zz', '末店');"
     "INSERT INTO l_area (areaid, lcode, name) VALUES (99, 'zz', '末区');",
     true,
     {"^导入分支机构\\(S2 东区店\\)发生错误:d_shop.lcode中编码下的下级编码已用完\\(zz\\)!$",
      "^导入地区\\(华东\\)发生错误:l_area.lcode中编码下的下级编码已用完\\(zz\\)!$", "^导入项目结束"},
     "select (select count(*) from d_shop), (select count(*) from l_area), (select count(*) from al_cashflow where code = '101')",
     {{"2", "1", "1"}}},
    // Units, addresses and contacts of no parent the source holds (NULL, 0 or an id it lacks)
    // are named with the column; the others are written.
    {"ChildRowsOfNoParent", false,
     "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate) VALUES (9, 77, '盒', 0, 1), (10, NULL, '包', 0, 1);"
     "INSERT INTO shopprice (shopid, unitid, sprice) VALUES (1, 9, 5);"
     "INSERT INTO clientaddress (addressid, clientid, shipto, consignee) VALUES (2, 77, '北京路2号', NULL);"
     "INSERT INTO crm_linkman (linkmanid, traderid, code, name) VALUES (2, NULL, 'L2', '孙经理'), (3, 0, 'L3', '周经理');",
     nullptr, true,
     {"^导入货品单位\\(unitid 9 盒\\)发生错误:字段goodsid为77,不能导入!$",
      "^导入货品单位\\(unitid 10 包\\)发生错误:字段goodsid为空,不能导入!$",
      "^导入送货地址\\(addressid 2 北京路2号\\)发生错误:字段clientid为77,不能导入!$",
      "^导入联系人\\(linkmanid 3 L3 周经理\\)发生错误:字段traderid为0,不能导入!$",
      "^导入联系人\\(linkmanid 2 L2 孙经理\\)发生错误:字段traderid为空,不能导入!$"},
     "select (select count(*) from l_goodsunit where unitname in ('盒', '包')),"
     " (select string_agg(detailaddress, ',') from l_traderaddress), (select string_agg(code, ',') from c_contact)",
     {{"0", "浦东大道1号", "L1"}}},
    // A name of blanks is no name: the full name of a trader is its short name, a goods'
    // short name and a unit's name are left empty, as for NULL ones. A contact's code of
    // blanks is its own and is kept, not replaced by its name. A trader of no kind is written
    // as neither customer nor vendor, and a line says so.
    {"BlankTextsAndTradersOfNoKind", false,
     "UPDATE client SET name = '  ' WHERE clientid = 1; UPDATE client SET clientkind = NULL WHERE clientid = 2;"
     "UPDATE crm_linkman SET code = ' ', name = '  ' WHERE linkmanid = 1;"
     "UPDATE goods SET shortname = '  ' WHERE goodsid = 1; UPDATE goodsunit SET unitname = ' ' WHERE unitid = 3;",
     nullptr, true, {"^导入往来单位\\(C002 好客超市\\)发生错误:字段clientkind为空,不带此项导入$"},
     "select (select fullname from l_trader where code = 'C001'),"
     " (select isclient || ',' || isvendor from l_trader where code = 'C002'),"
     " (select count(*) from c_contact where trim(code) = '' and code <> '') + (select count(*) from c_contact where name is not null),"
     " (select coalesce(shortname, '<null>') from l_goods where code = 'G001'),"
     " (select count(*) from l_goodsunit u join l_goods g on g.goodsid = u.goodsid where g.code = 'G001' and u.unitname is null)",
     {{"可乐厂", "0,0", "1", "<null>", "1"}}},
    // Flags read without regard to letter case or blanks: ' t ' is a bank account, 'f' a
    // decrease type (as the source's statements read it), a return paid back 't' is paid; an
    // account flag of no kind is refused, naming it.
    {"FlagsInAnyCaseAndBlanks", true,
     "ALTER TABLE bank ALTER COLUMN flag TYPE varchar(3); UPDATE bank SET flag = ' t ' WHERE bankid = 2;"
     "INSERT INTO bank (bankid, name, flag, shopid) VALUES (3, '备用金', 'X', 1);"
     "UPDATE incrdecr SET incrordecr = 'f' WHERE id = 3;"
     "INSERT INTO sreturn (returnid, code, billdate, clientid, shopid, opid, storeid, totalamt, backmoney) VALUES"
     " (41, 'SR-T', '2024-06-16', 2, 1, 2, 1, 3, 't');"
     "INSERT INTO returndetail (returnid, itemno, goodsid, unitid, price, quantity, unitprice, amount, unitqty, nprice,"
     " taxamt, goodsamt) VALUES (41, 1, 1, 1, 3, 1, 3, 3, 1, 3, 0, 3);",
     nullptr, true, {"^导入现金银行账户\\(备用金\\)发生错误:字段flag为X,不能导入!$"},
     "select (select iscash || ',' || (bankid is not null) from ac_account where name = '工行基本户'),"
     " (select count(*) from ac_account where name = '备用金'), (select count(*) from al_fadeltype where name = '报废'),"
     " (select b.payamt::float8 || ',' || count(c.billid) from s_sale b left join s_salechild c on c.billid = b.billid"
     "  where b.billcode = 'SR-T' group by b.payamt)",
     {{"0,true", "0", "1", "-3,0"}}},
};

class AwkwardMasterDataRunTest : public MainFormTest, public ::testing::WithParamInterface<AwkwardRun> {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")});
    }
};

TEST_P(AwkwardMasterDataRunTest, TheRunSaysWhatItDidAndTheTargetHoldsIt) {
    const AwkwardRun& c = GetParam();
    if (c.source) testsupport::ExecSql(sets.source, QString::fromUtf8(c.source));
    if (c.target) testsupport::ExecSql(sets.target, QString::fromUtf8(c.target));
    const bool bills = c.bills;
    const auto run = [&] {
        return RunThroughMainForm(
            [bills](TfrmVelmTrnToOrsk& form) {
                if (bills) {
                    form.rbBusiness->click();
                    form.ckbSelAll2->click();
                }
                form.ckbSelAll1->click();
            },
            c.completes);
    };
    const QStringList log = run();
    const std::string shown = log.join(QLatin1Char('\n')).toStdString();
    // The patterns in order, each on a line after the one before, and each said once.
    qsizetype from = 0;
    for (const char* pattern : c.lines) {
        const QRegularExpression re(QString::fromUtf8(pattern));
        qsizetype at = from;
        while (at < log.size() && !re.match(log[at]).hasMatch()) ++at;
        EXPECT_LT(at, log.size()) << pattern << "\n" << shown;
        EXPECT_EQ(Matching(log, re.pattern()).size(), 1) << pattern << "\n" << shown;
        from = at + 1;
    }
    // No other line speaks of a failed substring, or of a conversion naming no key.
    QStringList unexpected = Matching(log, QStringLiteral("substring|not a valid|overflow"));
    for (const char* pattern : c.lines) {
        const QRegularExpression re(QString::fromUtf8(pattern));
        unexpected.removeIf([&re](const QString& line) { return re.match(line).hasMatch(); });
    }
    EXPECT_TRUE(unexpected.isEmpty()) << shown;
    QList<QStringList> rows;
    for (const auto& row : c.rows) {
        QStringList texts;
        for (const char* value : row) texts << QString::fromUtf8(value);
        rows << texts;
    }
    EXPECT_EQ(Target(QString::fromUtf8(c.check)), rows) << shown;
    if (!c.again) return;
    const QStringList second = run();
    EXPECT_EQ(Target(QString::fromUtf8(c.check)), rows) << second.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Runs, AwkwardMasterDataRunTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
