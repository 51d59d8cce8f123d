// Whole opening runs over awkward source records: each case adds its rows to a small account-set
// pair, runs the opening kinds it names (the mapping tables built first, as the run loop does),
// changes the source and runs again where the case is about a second run, and shows every line
// of each run besides banners and counts, and the target rows the runs left.
#include "opening_env.h"

namespace optest {
namespace {

using Routine = void (*)(import::TMigration&);

// One row of the parameter table, filled by position, so a new field has to go in at the same
// place in each row of kCases. The SQL fields are run as they stand, before or between the runs,
// and the lists hold what has to come out.
struct Case {
    const char* name;
    // Order matters to the expected lines, since the log is compared in sequence. Listing several
    // kinds also shows that a refusal in one of them does not keep the next from running.
    std::vector<Routine> routines;   // run in this order
    // Runs before the source rows and before the first run: extra target records, narrower columns
    // or CHECK constraints. Use "" when there is nothing to add; a null pointer is not allowed,
    // because the test reads the first character.
    const char* target;              // the case's target rows
    // A QString rather than a literal because several cases join the text from Receipt() calls.
    QString source;                  // the case's source rows before the first run
    // Three states: nullptr means no second run, "" means a second run over an unchanged source,
    // and other text is executed on the source before the second run.
    const char* change;              // the source's change before a second run; nullptr: one run
    // Compared in order and in full, after Run() has filtered the log. An entry ending in "…" is
    // matched only up to that character, which suits messages whose tail is the database's own
    // wording.
    QStringList first;               // the lines of the first run
    // Not looked at when change is nullptr; such rows leave it as {}.
    QStringList second;              // the lines of the second run
    // Queried once, after the last run, so in a two-run case it shows the combined effect of both.
    // Cells are compared as text.
    const char* rows;                // what the target holds afterwards
    QList<QStringList> expected;
};

// GoogleTest finds this overload through the namespace of Case and prints the name for a
// parameter, where it would otherwise dump the raw bytes of the struct. It has to stay in the same
// namespace as Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The target billcode is the source code with "初始化~" in front, four characters more. In the
// varchar(12) case GJ-LONGER becomes 13 characters and is refused, while GJ-OK becomes 9 and fits.
const Routine kValuations = &import::opening::ImportInitialValuationReceipts;
// Works in two passes, deputesaleinit before deputesale, and a code counts as used across both.
// With WD-1 in each table the bill of quantity 5 from the first pass is kept and the one of 7 from
// the second is refused.
const Routine kConsignments = &import::opening::ImportInitialConsignments;
// Several source clients may land on one target trader, and their amounts are then summed:
// balances 4 and 3 under the name 乙客户 give trader 21 a balance of 7, with a line naming both
// clients.
const Routine kCustomers = &import::opening::ImportCustomerBalances;
// Clients of clientkind 2 belong here and those of kind 1 to kCustomers. A client of a further
// kind that has an amount is reported by the customer run alone, so running both kinds still names
// it once.
const Routine kSuppliers = &import::opening::ImportSupplierBalances;
// Accounts are matched by name. After bank 2 is renamed to 旧工行 the second run reports it as not
// found, and account 91 keeps the 8 that the first run wrote.
const Routine kCash = &import::opening::ImportCashierBalances;
// All or nothing: one refused balance row holds back the whole set of vouchers, and those already
// in the target stay. The cases check this with a line of credid -2 and debit 5 that has to
// survive the run.
const Routine kLedger = &import::opening::ImportInitialLedger;
// Lines are summed per cash-flow item and month, and that sum is what gets refused. For item 101,
// February has debits 6 and NULL, so the month is refused; January has 2 and is written as month
// 1, debit 2.
const Routine kCashFlow = &import::opening::ImportInitialCashFlow;

// The left join keeps a header that was written without lines visible as a row with empty line
// columns, where an inner join would hide it. The row for GJ-D reads shop 1, item 1, store 10,
// quantity 5: the first receipt, with source store 1 mapped to target store 10.
const char* const kValuationRows =
    "select h.billcode, h.shopid, d.itemno, d.storeid, d.unitquantity from p_value h"
    " left join p_valuedetail d on d.billid = h.billid order by h.billid desc, d.itemno";
// Joined from the header side for the same reason as the valuation rows. The quantity column tells
// the two passes apart, 5 from deputesaleinit against 7 from deputesale.
const char* const kConsignmentRows =
    "select h.billcode, d.itemno, d.unitquantity from s_deputesale h"
    " left join s_deputesaledetail d on d.billid = h.billid order by h.billid desc, d.itemno";

// Receipt / consignment rows of one open line of 螺丝 in 个 from the mapped partners.
QString Receipt(int id, const char* code, const char* partners = "1, 1, 1, 0", const char* line = "5, 0, 2, 2") {
    // The arguments are pieces of SQL, not values, which is why code carries its own quotes.
    // partners gives shopid, storeid, clientid and billtype; line gives unitqty, returnqty,
    // unitprice and price, so "5, 0, 2, NULL" is a line without a base price. arg(id) fills %1 in
    // both statements; the three-string arg() then fills %2 to %4 in a single pass, so a percent
    // sign inside one piece is not taken for a placeholder.
    return QStringLiteral("INSERT INTO valuedrcvd (billid, code, billdate, shopid, storeid, clientid, billtype) VALUES"
                          " (%1, %2, '2023-06-01', %3);"
                          "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice,"
                          " price) VALUES (%1, 1, 1, 1, %4);")
        .arg(id)
        .arg(QString::fromUtf8(code), QString::fromUtf8(partners), QString::fromUtf8(line));
}

// The small pair every case starts from, and one opening run over it.
class OpeningRunsBase : public OpeningTest {
protected:
    // Runs before each case, so a case can rely on these ids and names and adds just what it is
    // about. The parent's SetUp comes first because the statements below need the pair it
    // prepares.
    void SetUp() override {
        OpeningTest::SetUp();
        SetCompatibleFacts();
        // The start period is March 2024. The cases place their ledger balances in yearmon 202402,
        // the month before, and their cash-flow vouchers in January and February; moving the start
        // period means moving those dates and the months in the expected lines too.
        SetStartPeriod(QStringLiteral("2024"), QStringLiteral("3"));
        // The source's current accounting period is set to the same month as the target's start
        // period. It is spelled '03' here and '3' in the target.
        Source(QStringLiteral("update accoptions set OptionValue = '2024' where optionname = 'CURRACCYEAR';"
                              "update accoptions set OptionValue = '03' where optionname = 'CURRACCMONTH';"));
        // Ids such as store 10, trader 20, goods 70 and subject 11 differ from the source's 1, so
        // an id copied without mapping shows up in the result. Trader 22 and account 91 have no
        // partner in the shared source rows; cases that need one insert it. The unit 个 is the base
        // unit with rate 1, so a quantity of 5 stays 5.
        Target(QStringLiteral(
            "INSERT INTO d_shop (shopid, name) VALUES (1, '总部');"
            "INSERT INTO l_store (storeid, name, shopid) VALUES (10, '主仓', 1);"
            "INSERT INTO l_trader (traderid, name, shopid) VALUES (20, '甲供应商', 1), (21, '乙客户', 1), (22, '丙公司', 1);"
            "INSERT INTO l_department (departmentid, code, name) VALUES (30, 'D1', '销售部');"
            "INSERT INTO m_operator (opid, opname) VALUES (40, '张三');"
            "INSERT INTO l_employ (empid, name) VALUES (50, '李四');"
            "INSERT INTO al_project (projectid, name) VALUES (60, '项目A');"
            "INSERT INTO l_goods (goodsid, name, specs) VALUES (70, '螺丝', 'M6');"
            "INSERT INTO l_goodssku (skuid, goodsid) VALUES (700, 70);"
            "INSERT INTO l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) VALUES (80, 70, '个', 1, 0, 1);"
            "INSERT INTO ac_account (accountid, name, shopid) VALUES (90, '现金', 1), (91, '工行', 1);"
            "INSERT INTO al_money (moneyid, code, name) VALUES (1, 'RMB', '人民币');"
            "INSERT INTO al_subject (subjectid, subcode, allsubname, isdebit, isdetail) VALUES (11, '1001', '库存现金', 1, 1);"
            "INSERT INTO al_cashflow (flowid, code, name) VALUES (12, '101', '销售收款');"));
        // Names agree with the target rows above, which is what lets records be paired. The two
        // clients start with zero amounts, and a customer at zero gets no balance row, so cases
        // that do not touch them can expect an empty l_traderbalance. Cash item 101 appears in the
        // target as code '101' under flowid 12.
        Source(QStringLiteral(
            "INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总部');"
            "INSERT INTO store (storeid, name) VALUES (1, '主仓');"
            "INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES (1, 'G1', '甲供应商', 2, 0, 0),"
            " (2, 'K1', '乙客户', 1, 0, 0);"
            "INSERT INTO department (id, name) VALUES (1, '销售部');"
            "INSERT INTO operator (opid, opname) VALUES (1, '张三');"
            "INSERT INTO employ (empid, name) VALUES (1, '李四');"
            "INSERT INTO j_project (projectid, name) VALUES (1, '项目A');"
            "INSERT INTO goods (goodsid, name, specs) VALUES (1, '螺丝', 'M6');"
            "INSERT INTO goodsunit (unitid, goodsid, unitname) VALUES (1, 1, '个');"
            "INSERT INTO currency (moneyid, name) VALUES (1, '人民币');"
            "INSERT INTO subject (subid, subcode, fullname) VALUES (1, '1001', '库存现金');"
            "INSERT INTO flow (cashid, name) VALUES (101, '销售收款');"));
    }

    // One opening run of the routines; its lines without banners, counts and empty lines.
    QStringList Run(const std::vector<Routine>& routines) {
        // Rebuilt on each call, not once per test, so a second run sees what the case changed in
        // the source. It has to precede the routines, which read these tables, and follow the
        // case's own rows.
        BuildMappingTables();
        for (Routine routine : routines) routine(base);
        QStringList lines;
        // The second run's expected list holds that run's lines alone, so this relies on TakeLog
        // handing over just what was logged since the previous call. The filter goes by text: a
        // new message starting with 导入了 or 成功导入, or ending in five dashes, would be dropped here
        // and no case would notice it.
        for (const QString& line : TakeLog())
            if (!line.isEmpty() && !line.endsWith(QStringLiteral("-----")) && !line.startsWith(QStringLiteral("导入了")) &&
                !line.startsWith(QStringLiteral("成功导入")))
                lines << line;
        return lines;
    }
};

// Binds the shared fixture to Case. LostConnectionTest does the same with its own parameter type,
// which is why the base class carries none.
class OpeningRunsTest : public OpeningRunsBase, public ::testing::WithParamInterface<Case> {};

// Has to stay above kCases: both are built at start-up in the order they are written, and kCases
// appends this text to its expected lines.
const QString kRepeated = QStringLiteral("发生错误:单据编号在源账套中重复使用,不能导入!");

// In two-run cases a bill already written is reported under its composed code, such as 初始化~GJ-D,
// while a repeated source record is reported under its bare code, GJ-D, in both runs. A case with
// several refusals usually adds one good record, such as GJ-OK, to show that the rest is still
// imported.
const Case kCases[] = {
        {"two valuation receipts of one code: the later is repeated in the source, on every run",
         {kValuations},
         "",
         (Receipt(1, "'GJ-D'") + Receipt(2, "'GJ-D'", "1, 1, 1, 0", "7, 0, 2, 2")),
         "",
         {QStringLiteral("导入估价入库初始化单(GJ-D)") + kRepeated},
         {QStringLiteral("导入估价入库单(初始化~GJ-D)发生错误:单据已存在"), QStringLiteral("导入估价入库初始化单(GJ-D)") + kRepeated},
         kValuationRows,
         {{"初始化~GJ-D", "1", "1", "10", "5"}}},
        {"one code in both consignment passes: the second pass's is repeated in the source, on every run",
         {kConsignments},
         "",
         "INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, clientid, storeid) VALUES (1, 'WD-1', '2023-06-01', 2, 1);"
         "INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
         " unitprice, price) VALUES (1, 1, 1, 1, 5, 0, 0, 1, 1);"
         "INSERT INTO deputesale (deputesaleid, code, billdate, billtype, clientid, storeid) VALUES (1, 'WD-1', '2023-06-01', 0, 2, 1);"
         "INSERT INTO deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, returnqty, settledqty, unitprice,"
         " price) VALUES (1, 1, 1, 1, 7, 0, 0, 1, 1);",
         "",
         {QStringLiteral("导入委托代销初始化单(WD-1)") + kRepeated},
         {QStringLiteral("导入委托代销单(初始化~WD-1)发生错误:单据已存在"), QStringLiteral("导入委托代销初始化单(WD-1)") + kRepeated},
         kConsignmentRows,
         {{"初始化~WD-1", "1", "5"}}},
        {"a char(n) billcode: a second run finds the bills it wrote",
         {kValuations, kConsignments},
         "ALTER TABLE p_value ALTER COLUMN billcode TYPE char(30);"
         "ALTER TABLE s_deputesale ALTER COLUMN billcode TYPE char(30);",
         "INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, clientid, storeid) VALUES (1, 'WD-2', '2023-06-01', 2, 1);"
         "INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
         " unitprice, price) VALUES (1, 1, 1, 1, 5, 0, 0, 1, 1);"
         "INSERT INTO valuedrcvd (billid, code, billdate, shopid, storeid, clientid, billtype) VALUES"
         " (1, 'GJ-2', '2023-06-01', 1, 1, 1, 0);"
         "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES"
         " (1, 1, 1, 1, 5, 0, 2, 2);",
         "",
         {},
         {QStringLiteral("导入估价入库单(初始化~GJ-2)发生错误:单据已存在"),
          QStringLiteral("导入委托代销单(初始化~WD-2)发生错误:单据已存在")},
         "select trim(billcode) from p_value union all select trim(billcode) from s_deputesale",
         {{"初始化~GJ-2"}, {"初始化~WD-2"}}},
        {"partner ids set that name no source row refuse the bill",
         {kValuations, kConsignments},
         "",
         (Receipt(1, "'GJ-S'", "-1, 1, 1, 0") + Receipt(2, "'GJ-W'", "1, -1, 1, 0") +
                    Receipt(3, "'GJ-P'", "1, 1, 1, 0") + Receipt(4, "'GJ-OK'") +
                    QStringLiteral(
                        "UPDATE valuedrcvd SET projectid = -1 WHERE billid = 3;"
                        "INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, clientid, storeid, opid,"
                        " departmentid, empid) VALUES (1, 'WD-O', '2023-06-01', 2, 1, -1, 1, 1), (2, 'WD-D', '2023-06-01',"
                        " 2, 1, 1, -1, 1), (3, 'WD-E', '2023-06-01', 2, 1, 1, 1, -1);"
                        "INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty,"
                        " settledqty, unitprice, price) VALUES (1, 1, 1, 1, 5, 0, 0, 1, 1), (2, 1, 1, 1, 5, 0, 0, 1, 1),"
                        " (3, 1, 1, 1, 5, 0, 0, 1, 1);")),
         nullptr,
         {QStringLiteral("导入估价入库初始化单(GJ-S)发生错误:分支机构ID -1 在源账套中不存在,整单不能导入!"),
          QStringLiteral("导入估价入库初始化单(GJ-W)发生错误:仓库ID -1 在源账套中不存在,整单不能导入!"),
          QStringLiteral("导入估价入库初始化单(GJ-P)发生错误:项目ID -1 在源账套中不存在,整单不能导入!"),
          QStringLiteral("导入委托代销初始化单(WD-O)发生错误:操作员ID -1 在源账套中不存在,整单不能导入!"),
          QStringLiteral("导入委托代销初始化单(WD-D)发生错误:部门ID -1 在源账套中不存在,整单不能导入!"),
          QStringLiteral("导入委托代销初始化单(WD-E)发生错误:职员ID -1 在源账套中不存在,整单不能导入!")},
         {},
         "select billcode from p_value union all select billcode from s_deputesale",
         {{"初始化~GJ-OK"}}},
        {"a line with a unit price and no base price refuses its bill",
         {kValuations},
         "",
         (Receipt(1, "'GJ-N'", "1, 1, 1, 0", "5, 0, 2, NULL") + Receipt(2, "'GJ-OK'")),
         nullptr,
         {QStringLiteral("导入估价入库初始化单(GJ-N)发生错误:螺丝 M6 单位:个 字段price为空,整单不能导入!")},
         {},
         "select billcode from p_value",
         {{"初始化~GJ-OK"}}},
        {"records a statement leaves out for a NULL or unknown tested column are named (a ledger row: no vouchers)",
         {kValuations, kConsignments, kCustomers, kLedger, kCashFlow},
         "",
         (Receipt(1, "'GJ-T'", "1, 1, 1, NULL") + Receipt(2, "'GJ-U'", "1, 1, 1, 5") +
                    Receipt(3, "'GJ-R'", "1, 1, 1, 1") +
                    QStringLiteral(
                        "INSERT INTO deputesale (deputesaleid, code, billdate, billtype, clientid, storeid) VALUES"
                        " (1, 'WD-T', '2023-06-01', NULL, 2, 1);"
                        "INSERT INTO deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, returnqty,"
                        " settledqty, unitprice, price) VALUES (1, 1, 1, 1, 7, 0, 0, 1, 1);"
                        "INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES"
                        " (3, 'K3', '丙公司', NULL, 0, 40);"
                        "INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit) VALUES"
                        " (202402, 1, 0, 10, 10), (202402, 1, 1, 20, 20);"
                        "INSERT INTO credence (credid, creddate) VALUES (7, NULL), (8, '2024-02-01');"
                        "INSERT INTO cashitem (credid, cashid, debit, credit) VALUES (7, 101, 5, 0), (8, 101, 6, 0);")),
         nullptr,
         {QStringLiteral("导入估价入库初始化单(GJ-T)发生错误:单据类型为空,不能导入!"),
          QStringLiteral("导入估价入库初始化单(GJ-U)发生错误:单据类型5无效,不能导入!"),
          QStringLiteral("导入委托代销初始化单(WD-T)发生错误:单据类型为空,不能导入!"),
          QStringLiteral("客户往来初始化: 源账套往来单位丙公司的往来单位类型为空,余额不能导入!"),
          QStringLiteral("导入财务初始化(库存现金)发生错误:币种ID 0 在源账套中不存在,余额不能导入!"),
          QStringLiteral("财务初始化凭证未导入,目标账套原有的初始化凭证未改变!"),
          QStringLiteral("导入现金流量初始化(凭证ID 7)发生错误:凭证日期为空,不能导入!")},
         {},
         "select 'p', count(*) from p_value union all select 's', count(*) from s_deputesale union all"
         " select 't', count(*) from l_traderbalance union all select 'c', count(*) from aa_creditem union all"
         " select 'f', sum(debit) from ac_cfallotinit",
         {{"p", "0"}, {"s", "0"}, {"t", "0"}, {"c", "0"}, {"f", "6"}}},
        {"a trader or cash account no source record lands on any more keeps its row on a second run",
         {kCustomers, kSuppliers, kCash},
         "",
         "UPDATE client SET suramt = 10, balance = 12 WHERE clientid = 2;"
         "UPDATE client SET suramt = 3, balance = 4 WHERE clientid = 1;"
         "INSERT INTO bank (bankid, name, balance) VALUES (1, '现金', 7), (2, '工行', 8);",
         "DELETE FROM client WHERE clientid = 2; UPDATE bank SET name = '旧工行' WHERE bankid = 2;",
         {},
         {QStringLiteral("出纳账户(旧工行)不存在 ")},
         "select 't', traderid, bsuramt, bbalamt from l_traderbalance union all"
         " select 'a', accountid, bmbala, standardbala from aa_mscash order by 1, 2",
         {{"a", "90", "7", "7"}, {"a", "91", "8", "8"}, {"t", "20", "3", "4"}, {"t", "21", "10", "12"}}},
        {"records without a name are named by code or id",
         {kCustomers, kSuppliers, kCash, kConsignments},
         "",
         "INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES"
         " (5, 'K5', NULL, 1, 1, 1), (6, 'G6', '', 2, 1, 1);"
         "INSERT INTO bank (bankid, name, balance) VALUES (9, NULL, 3);"
         "INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, clientid, storeid) VALUES (4, NULL, '2023-06-01', 2, 1);"
         "INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
         " unitprice, price) VALUES (4, 1, 1, 1, 5, 0, 0, 1, 1);",
         nullptr,
         {QStringLiteral("客户资料(编号K5)不存在"), QStringLiteral("供应商资料(编号G6)目标账套不存在"),
          QStringLiteral("出纳账户(ID 9)不存在 "),
          QStringLiteral("导入委托代销初始化单(deputesaleinitid=4)发生错误:单据编号为空,不能导入!")},
         {},
         "select count(*) from s_deputesale",
         {{"0"}}},
        {"a row the target refuses is refused alone in every kind, the ledger vouchers whole; later kinds run",
         {kCustomers, kSuppliers, kCash, kLedger, kCashFlow},
         "ALTER TABLE l_traderbalance ADD CONSTRAINT refuse_balance CHECK (bbalamt <> 666);"
         "ALTER TABLE aa_mscash ADD CONSTRAINT refuse_cash CHECK (bmbala <> 666);"
         "ALTER TABLE aa_creditem ADD CONSTRAINT refuse_line CHECK (debit <> 666);"
         "ALTER TABLE ac_cfallotinit ADD CONSTRAINT refuse_flow CHECK (debit <> 666);"
         "INSERT INTO aa_creditem (credid, itemno, subjectid, debit) VALUES (-2, 0, 11, 5);"
         "INSERT INTO al_cashflow (flowid, code, name) VALUES (13, '102', '购货付款');",
         "UPDATE client SET balance = 666 WHERE clientid = 1;"
         "UPDATE client SET balance = 12 WHERE clientid = 2;"
         "INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES (3, 'K3', '丙公司', 1, 0, 666);"
         "INSERT INTO bank (bankid, name, balance) VALUES (1, '现金', 666), (2, '工行', 8);"
         "INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit) VALUES (202402, 1, 1, 666, 666);"
         "INSERT INTO flow (cashid, name) VALUES (102, '购货付款');"
         "INSERT INTO credence (credid, creddate) VALUES (8, '2024-02-01'), (9, '2024-01-15');"
         "INSERT INTO cashitem (credid, cashid, debit, credit) VALUES (8, 101, 666, 0), (9, 102, 6, 0);",
         nullptr,
         {QStringLiteral("导入客户往来初始化(K3)发生错误:…"), QStringLiteral("导入供应商往来初始化(G1)发生错误:…"),
          QStringLiteral("导入出纳初始化(现金(ID 1))发生错误:…"), QStringLiteral("导入财务初始化(库存现金)发生错误:…"),
          QStringLiteral("财务初始化凭证未导入,目标账套原有的初始化凭证未改变!"),
          QStringLiteral("导入现金流量初始化(现金流量项目101 2024年2月)发生错误:…")},
         {},
         "select 't', traderid, bbalamt from l_traderbalance union all select 'a', accountid, bmbala from aa_mscash"
         " union all select 'c', credid, debit from aa_creditem union all select 'f', flowid, debit from ac_cfallotinit"
         " order by 1, 2",
         {{"a", "91", "8"}, {"c", "-2", "5"}, {"f", "13", "6"}, {"t", "21", "12"}}},
        {"clients of another kind, balance rows without a subject, cash-flow lines without a voucher or item are named once",
         {kCustomers, kSuppliers, kLedger, kCashFlow},
         "",
         "INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES"
         " (7, 'K7', '丁', 0, 0, 5), (8, 'K8', '戊', -1, 2, 0), (9, '  ', ' ', 3, 0, 1);"
         "INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit) VALUES (202402, 77, 1, 10, 10);"
         "INSERT INTO credence (credid, creddate) VALUES (8, '2024-02-01');"
         "INSERT INTO cashitem (credid, cashid, debit, credit) VALUES (70, 101, 5, 0), (8, 555, 3, 0), (8, 101, 6, 0),"
         " (NULL, 101, 4, 0);",
         nullptr,
         {QStringLiteral("客户往来初始化: 源账套往来单位ID 9的往来单位类型为3,余额不能导入!"),
          QStringLiteral("客户往来初始化: 源账套往来单位丁的往来单位类型为0,余额不能导入!"),
          QStringLiteral("客户往来初始化: 源账套往来单位戊的往来单位类型为-1,余额不能导入!"),
          QStringLiteral("导入财务初始化(科目ID 77)发生错误:科目ID 77 在源账套中不存在,余额不能导入!"),
          QStringLiteral("财务初始化凭证未导入,目标账套原有的初始化凭证未改变!"),
          QStringLiteral("导入现金流量初始化(凭证ID为空, 现金流量项目ID 101)发生错误:字段credid为空,不能导入!"),
          QStringLiteral("导入现金流量初始化(凭证ID 8)发生错误:现金流量项目ID 555 在源账套中不存在,不能导入!"),
          QStringLiteral("导入现金流量初始化(凭证ID 70, 现金流量项目ID 101)发生错误:凭证ID 70 在源账套中不存在,不能导入!")},
         {},
         "select 'f', flowid, debit from ac_cfallotinit",
         {{"f", "12", "6"}}},
        {"ledger balance and profit-and-loss rows with a figure unknown are refused by name; the earlier vouchers stay",
         {kLedger},
         "INSERT INTO al_subject (subjectid, subcode, allsubname, isdebit, isdetail) VALUES (13, '1002', '银行存款', 1, 1),"
         " (14, '6001', '主营业务收入', 0, 1), (15, '6601', '销售费用', 1, 1);"
         "INSERT INTO aa_creditem (credid, itemno, orderno, subjectid, debit) VALUES (-2, 0, 1, 11, 5);",
         "INSERT INTO subject (subid, subcode, fullname) VALUES (2, '1002', '银行存款'), (3, '6001', '主营业务收入'),"
         " (4, '6601', '销售费用');"
         "INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit) VALUES (202402, 1, 1, 10, 10);"
         "INSERT INTO balance (yearmon, subid, moneyid, ybdebit) VALUES (202402, 2, 1, NULL);"
         "INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit, ydebit, yrawdebit, ycredit) VALUES"
         " (202402, 4, 1, 3, 3, 2, 2, NULL);"
         "INSERT INTO profitloss (yearmon, subid, ydebit, ycredit) VALUES (202402, 3, 4, NULL), (202402, 4, 7, NULL);",
         nullptr,
         {QStringLiteral("导入财务初始化(银行存款)发生错误:字段ybdebit为空,余额不能导入!"),
          QStringLiteral("导入财务初始化(销售费用)发生错误:字段ycredit为空,余额不能导入!"),
          QStringLiteral("导入财务初始化(主营业务收入)发生错误:字段ycredit为空,余额不能导入!"),
          QStringLiteral("财务初始化凭证未导入,目标账套原有的初始化凭证未改变!")},
         {},
         "select credid, orderno, subjectid, coalesce(debit, 0) + coalesce(credit, 0) from aa_creditem"
         " order by credid, itemno",
         {{"-2", "1", "11", "5"}}},
        {"a cash-flow item's month with a line of unknown debit or credit is refused, named; the other months written",
         {kCashFlow},
         "INSERT INTO al_cashflow (flowid, code, name) VALUES (13, '102', '购货付款');",
         "INSERT INTO flow (cashid, name) VALUES (102, '购货付款');"
         "INSERT INTO credence (credid, creddate) VALUES (8, '2024-02-01'), (9, '2024-02-10'), (10, '2024-01-05');"
         "INSERT INTO cashitem (credid, cashid, debit, credit) VALUES (8, 101, 6, 0), (9, 101, NULL, 0),"
         " (10, 101, 2, 0), (8, 102, 0, NULL), (9, 102, 3, 0);",
         nullptr,
         {QStringLiteral("导入现金流量初始化(现金流量项目101 2024年2月)发生错误:凭证ID 9 字段debit为空,不能导入!"),
          QStringLiteral("导入现金流量初始化(现金流量项目102 2024年2月)发生错误:凭证ID 8 字段credit为空,不能导入!")},
         {},
         "select flowid, nmonth, debit from ac_cfallotinit order by 1, 2",
         {{"12", "1", "2"}}},
        {"a client without a code is named by its id in the summing line",
         {kCustomers},
         "",
         "UPDATE client SET balance = 4 WHERE clientid = 2;"
         "INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES (5, '  ', '乙客户', 1, 0, 3);",
         nullptr,
         {QStringLiteral("客户往来初始化: 源账套ID 5、K1对应目标账套的同一往来单位乙客户,余额已合计!")},
         {},
         "select traderid, bbalamt from l_traderbalance",
         {{"21", "7"}}},
        {"an opening bill whose composed code is longer than the billcode column is refused, the column named",
         {kValuations},
         "ALTER TABLE p_value ALTER COLUMN billcode TYPE varchar(12);",
         (Receipt(1, "'GJ-LONGER'") + Receipt(2, "'GJ-OK'")),
         nullptr,
         {QStringLiteral("导入估价入库初始化单(GJ-LONGER)发生错误:字段billcode超过目标账套的长度12,不能导入!")},
         {},
         "select billcode from p_value",
         {{"初始化~GJ-OK"}}},
};

// A line of the database ends in "…" in the expected lines: the line matches from its start.
void ExpectLines(const QStringList& actual, const QStringList& expected) {
    // The size check also guards the loop, which indexes both lists with the same i.
    bool same = actual.size() == expected.size();
    // Stops at the first difference. chopped(1) removes exactly the "…", so an expected
    // "导入供应商往来初始化(G1)发生错误:…" accepts whatever reason follows the colon.
    for (qsizetype i = 0; same && i < actual.size(); ++i)
        same = expected[i].endsWith(QStringLiteral("…")) ? actual[i].startsWith(expected[i].chopped(1))
                                                          : actual[i] == expected[i];
    // Prints both lists whole, since the flag alone would not say which line differs. The check is
    // not fatal, so the caller goes on to the second run and the row comparison.
    EXPECT_TRUE(same) << "actual:\n" << actual.join(QLatin1Char('\n')).toStdString() << "\nexpected:\n"
                      << expected.join(QLatin1Char('\n')).toStdString();
}

// The target is not cleared between the runs: the second one meets what the first one wrote, and a
// record written twice would appear as an extra row or a changed figure in the final query.
TEST_P(OpeningRunsTest, EveryRecordIsWrittenOrNamedAndReRunsWriteNothingTwice) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    // Skips the call for "", so no empty statement is sent to the target.
    if (*c.target) Target(QString::fromUtf8(c.target));
    Source(c.source);
    ExpectLines(Run(c.routines), c.first);
    // The pointer decides whether there is a second run; the first character decides whether the
    // source is changed before it.
    if (c.change) {
        if (*c.change) Source(QString::fromUtf8(c.change));
        ExpectLines(Run(c.routines), c.second);
    }
    EXPECT_EQ(TargetRows(QString::fromUtf8(c.rows)), c.expected);
}

// Tests are numbered by position in kCases, so inserting a case in the middle renumbers the ones
// after it. The readable name comes from PrintTo and SCOPED_TRACE.
INSTANTIATE_TEST_SUITE_P(Cases, OpeningRunsTest, ::testing::ValuesIn(kCases));

// A lost connection is no refusal of one record: in each kind that refuses a record alone the
// run still ends, with the server's reason, and the kind writes nothing more.
struct LostCase {
    const char* name;
    Routine routine;
    // Put into the trigger statement and the final count as plain text, so it has to be a bare
    // table name that the routine really writes to.
    const char* table;    // the table whose insert ends the session
    // Has to lead to at least one write into that table, or the trigger does not fire and the run
    // ends normally.
    const char* source;
};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class LostConnectionTest : public OpeningRunsBase, public ::testing::WithParamInterface<LostCase> {};

// The trader, cash and cash-flow rows each offer two records to write, for example traders 21 and
// 22 with 12 and 5, so there is a next record the kind could wrongly go on to. The ledger row has
// a single balance line.
const LostCase kLostCases[] = {
    {"trader balances", kCustomers, "l_traderbalance",
     "UPDATE client SET balance = 12 WHERE clientid = 2;"
     "INSERT INTO client (clientid, code, shortname, clientkind, suramt, balance) VALUES (3, 'K3', '丙公司', 1, 0, 5);"},
    {"cash", kCash, "aa_mscash", "INSERT INTO bank (bankid, name, balance) VALUES (1, '现金', 7), (2, '工行', 8);"},
    {"ledger", kLedger, "aa_creditem",
     "INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit, ydebit, yrawdebit) VALUES"
     " (202402, 1, 1, 10, 10, 4, 4);"},
    {"cash flow", kCashFlow, "ac_cfallotinit",
     "INSERT INTO flow (cashid, name) VALUES (102, '购货付款');"
     "INSERT INTO credence (credid, creddate) VALUES (8, '2024-02-01');"
     "INSERT INTO cashitem (credid, cashid, debit, credit) VALUES (8, 101, 5, 0), (8, 102, 6, 0);"},
};

// Tells a refusal from a lost session: a refused row is logged and the run continues, but here the
// exception has to leave the routine.
TEST_P(LostConnectionTest, ALostConnectionEndsTheRun) {
    const LostCase& c = GetParam();
    // The trigger makes the session that writes the row terminate its own backend, so the
    // connection drops in the middle of the import and the uncommitted row is rolled back. It
    // covers updates as well as inserts, so it fires whichever way the kind writes. Cash-flow item
    // 102 is added for all four kinds, though just the cash-flow case has source rows for it.
    Target(QStringLiteral("INSERT INTO al_cashflow (flowid, code, name) VALUES (13, '102', '购货付款');"
                          "create function end_own_session() returns trigger language plpgsql as $$ begin"
                          "  perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
                          "create trigger end_own_session after insert or update on %1 for each row"
                          " execute function end_own_session()")
               .arg(QString::fromUtf8(c.table)));
    Source(QString::fromUtf8(c.source));
    // Called outside the try block, so an error while building the tables fails the test instead
    // of being taken for the expected exception.
    BuildMappingTables();
    // Stays in place if the routine returns normally; the check below then fails and prints this
    // text as the reason.
    QString reason = QStringLiteral("<the run went on>");
    try {
        c.routine(base);
    } catch (const data::Exception& e) {
        reason = e.Message();
    }
    // A substring check, because the server's message goes on after these words. The wording is
    // PostgreSQL's English one, so the test depends on the server's message language.
    EXPECT_TRUE(reason.contains(QStringLiteral("terminating connection"))) << reason.toStdString();
    // The query has to go through a live session, as the importing one is gone. Zero rows shows
    // that the interrupted write left nothing behind. Rows is spelled out because EXPECT_EQ cannot
    // deduce a type from a bare braced list.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from ") + QString::fromUtf8(c.table)), Rows({{"0"}}));
}

// Covers customers, cash, ledger and cash flow; the supplier, valuation and consignment routines
// have no row in kLostCases.
INSTANTIATE_TEST_SUITE_P(Kinds, LostConnectionTest, ::testing::ValuesIn(kLostCases));

}  // namespace
}  // namespace optest
