// The opening balances as a user runs them through the main form, with the awkward source rows
// that a new user's data holds: each case adds its rows to the opening account sets, runs the
// master data and the opening kinds it names, changes the source and runs again where the case
// is about a second run (and runs the period's bills where the case is about them), and shows
// the lines the last run logged about those rows and the target rows they left.
#include <QRadioButton>
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace shell;
using namespace core;
using namespace e2e;

namespace {

// One row of the table below, filled by position, so the field order is part of every row. The
// first eight values are written out in each row; target and bills come last because they default
// to nullptr and most rows leave them off. A row that needs bills but no target change still has
// to write nullptr for target, as the table's last row does. A new field belongs at the end with a
// default, or every row shifts by one.
struct OpeningCase {
    // A plain sentence, free to hold spaces and punctuation because it never becomes part of the
    // gtest name. It reaches a failure report through PrintTo and SCOPED_TRACE, and it is what
    // ties a numbered test to its row.
    const char* name;
    // Values of the form's dataname column, handed to Run. The order given here does not set the
    // order of the run: the case of GJ111 and WT111 ticks valuations before consignments, yet
    // expects the consignment line first. Expected lines therefore follow the log, not this list.
    QStringList kinds;            // the opening rows ticked
    // One or more SQL statements for the source account set, applied on top of the loaded
    // fixtures. Write "" when the fixtures are enough. It must not be nullptr, because the test
    // looks at its first character to decide whether there is anything to execute.
    const char* source;           // source rows before the first run
    // Here the pointer decides, not the text: any value other than nullptr causes a second run. A
    // row that wants two runs over an unchanged source passes "SELECT 1", as the case of the
    // user's own trader and account balances does to show that repeating the run leaves them at
    // 55.
    const char* change;           // the source's change before a second run; nullptr for one run
    // A regular expression put to each line of the last log. Its breadth is part of the claim:
    // "^初始化库存" takes in the stock lines of every store and goods, so a row with that pattern and
    // no expected lines states that no stock was refused or remarked on, not just that its own
    // goods passed.
    const char* pattern;          // the lines of the last run the case is about
    // The full list of matching lines, in log order. The comparison is for equality, so an
    // unexpected extra line fails the case just as a missing one does, and {} means that nothing
    // may match. The literals become QString by Qt's implicit UTF-8 conversion, so the table would
    // not compile with QT_NO_CAST_FROM_ASCII.
    QStringList lines;
    // A query on the target, run after the last run. Amounts are cast to float8 so that a
    // numeric(18,2) figure reads 888.5 and not 888.50. The case about exact digits casts to text
    // instead, because 1234567890123456.78 has 18 significant digits and a double cannot hold them
    // all.
    const char* rows;             // what the target holds afterwards
    // The query's rows as text, compared in the order they come back; {} means that the query must
    // find nothing. Where a missing value has to be told from an empty one, the query makes it
    // visible, as with coalesce(f.name, 'NULL') or the brackets in '[' || a.name || ']'.
    QList<QStringList> expected;
    // Rows the user already keeps, or rules that make the target turn something down. A CHECK such
    // as name <> '设计部' stops the master data from writing that department, so the opening bill
    // then looks for one that is not there. PostgreSQL checks existing rows when a constraint is
    // added, so where a row is renamed first, the UPDATE has to stand before the ALTER TABLE.
    const char* target = nullptr;  // the target's change before the first run
    // The bills' log replaces that of the opening runs, so in such a row pattern and lines speak
    // of the bills. The last row uses it: the opening stock writes batch B01, the bill brings 'b01
    // ', and both must end up as B01 in the target.
    const char* bills = nullptr;   // bills of the period added after the opening runs, then run; nullptr for none
};

// These nine names are compared with the dataname column, so each has to equal the form's text
// character for character. Stock is refused position by position: when batch B01 has no quantity,
// B02 of the same goods and store is left out too, with a line of its own, while the other goods
// are still written.
const QString kStock = QStringLiteral("库存商品初始化");
// Source customers that land on one target trader form one balance and stand or fall together.
// Once the balance of client 3 is NULL, the refusal names C002、C003 together, the count drops to
// 0, and the 375 that the first run wrote for 好客超市 stays.
const QString kCustomers = QStringLiteral("客户往来初始化");
// Shares l_traderbalance with the customers, so a query on that table shows both kinds. A supplier
// whose source balance falls to zero between runs has its target row set to 0 and named, as for
// C001; a trader that no source client lands on, such as the user's 老客户 with 55, keeps its figure.
const QString kSuppliers = QStringLiteral("供应商往来初始化");
// Fed by two source tables, deputesaleinit and deputesale, which both end in s_deputesale with the
// code prefixed by 初始化~. What is carried is the open quantity, unitqty - returnqty - settledqty,
// with NULL taken as 0 in the last two: WX104 gives 4 - NULL - 1 = 3 and 5 - 2 - NULL = 3. One bad
// line refuses the whole bill.
const QString kConsignments = QStringLiteral("委托代销初始化");
// The open quantity is unitqty - returnqty. In GJ106 the second line gives 2 - 3 = -1, which
// refuses the bill although its first line is sound. GJ107 has a single line with nothing open,
// and is expected to leave neither a bill nor a log line.
const QString kValuations = QStringLiteral("估价入库初始化");
const QString kCash = QStringLiteral("出纳初始化");
// Each card is judged alone, so FA02 can be refused while FA05 beside it is written. An attachment
// belongs to its card: a NULL count on the attachment of FA14 refuses the whole card, while an
// attachment amount of 0, as on FA16, is a known value and passes.
const QString kAssets = QStringLiteral("固定资产初始化");
// All or nothing, unlike the other kinds: a single balance that cannot be placed keeps both
// opening vouchers from being written, since vouchers lacking a line would no longer balance.
// Vouchers of an earlier run then remain whole, and so does any voucher other than -1 and -2, such
// as the user's -3.
const QString kLedger = QStringLiteral("财务初始化");
// Replaces just the months of its own items in the start year and branch 0. For item 101 the
// user's 9 in month 2 of 2024 gives way to 500, while the rows of December 2023, of branch 1 and
// of item A01 keep their 44, 33 and 55.
const QString kCashFlow = QStringLiteral("现金流量初始化");

// Goods 手机 X costed individually (type 2) and 电脑 Y costed by batch (type 4), and the flow
// rows a case adds: (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, refqty,
// refamt, batchrefid, batchcode).
#define COSTED_GOODS(rows)                                                                                        \
    "INSERT INTO goods (goodsid, code, name, specs, kind, batchctrl, gcmid, goodstypeid, inf_costingtypeid) VALUES" \
    " (5, 'G005', '手机', 'X', 0, 'F', 1, 4, 2), (6, 'G006', '电脑', 'Y', 0, 'F', 1, 4, 4);"                       \
    "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, pprice) VALUES"                      \
    " (8, 5, '台', 0, 1, 1, 1), (9, 6, '台', 0, 1, 1, 1);"                                                          \
    "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, refqty, refamt,"     \
    " batchrefid, batchcode) VALUES " rows
// Shows the positions left by the goods of COSTED_GOODS. A receipt is lowered by what its own
// refqty and refamt say was taken: S3 holds 5 - 0 and 1 - 4, together 2, and 50 + 10 - 40 = 20 in
// amount. An issue that names its receipt is not taken off a second time: S5 is 4 - 1 = 3,
// although row 37 also issues 1 from it.
const char* const kCostedStock =
    "select g.code, s.name, b.batchcode, b.quantity::float8, b.amount::float8 from aa_billflow b"
    " join l_goods g on g.goodsid = b.goodsid join l_store s on s.storeid = b.storeid"
    " where g.code in ('G005', 'G006') order by g.code, b.batchcode";
// A voucher line fills one side, and in SQL NULL plus a number is NULL, so both sides go through
// coalesce before they are added. The user's line on voucher -3 has a debit of 66 and no credit,
// and so reads 66. Sorting by credid puts -2 before -1, the order in which kFixtureVouchers lists
// them.
const char* const kLedgerLines =
    "select credid, orderno, (coalesce(debit, 0) + coalesce(credit, 0))::float8 from aa_creditem"
    " order by credid, itemno";
// Takes in the refused balances, the success count, the notice that no voucher was written and the
// missing month. Having the success line here means that a run reporting both a refusal and a
// success fails. Lines that start with 财务初始化( directly, the remarks on one-sided profit-and-loss
// rows, are not matched, so the case about those brings its own pattern.
const char* const kLedgerPattern = "^导入财务初始化\\(|^成功导入.*财务初始化|财务初始化凭证未导入|^源账套没有";
// The two opening vouchers of the fixtures' month, as a run writes them.
const QList<QStringList> kFixtureVouchers = {{"-2", "1", "1000"}, {"-1", "2", "300"}, {"-1", "3", "100"}, {"-1", "4", "-800"}};
// Closes the expected lines of each case where the ledger is refused. It promises that the target
// is unchanged, and the row query holds the run to it: {} after a single run on a target without
// vouchers, kFixtureVouchers where a first run had written them. The punctuation is ASCII and must
// match the logged text exactly.
const char* const kNotWritten = "财务初始化凭证未导入,目标账套原有的初始化凭证未改变!";
// The lines about cards say 固定资产 without the kind's ending, and the missing-month line begins with
// 源账套没有, hence the third alternative. Without it, the case where no balance row of 202403 exists
// would find no line at all and could not tell a named month from a silent run.
const char* const kAssetPattern = "^导入固定资产\\(|^成功导入.*固定资产|^源账套没有";

// The left join keeps a bill whose lines were not written visible as a row with empty line
// columns; an inner join would hide such a header, and the refusal cases expect no trace of the
// bill. The leading % is needed because the target's code carries a prefix, as in 初始化~GJ104.
const char* const kValuationRows =
    "select v.billcode, l.itemno, l.unitquantity::float8, l.quantity::float8, l.amount::float8 from p_value v"
    " left join p_valuedetail l on l.billid = v.billid where v.billcode like '%GJ1%' order by v.billcode";
// '%1__' takes codes ending in a 1 and two more characters, so it finds the WT and WX bills of the
// cases alike. The left join again shows a header left without lines. For WX105 the row reads 3,
// 6, 0: open quantity 4 - 1 - 0, times the unit price of 2, and an aprice of 0 because the source
// has no such column.
const char* const kConsignmentRows =
    "select v.billcode, l.itemno, l.unitquantity::float8, l.amount::float8, l.aprice::float8 from s_deputesale v"
    " left join s_deputesaledetail l on l.billid = v.billid where v.billcode like '%1__' order by v.billcode";

// Holds the two ways of driving the form, apart from the table of cases, so that another test over
// the same account sets can derive from it without taking a parameter. Both go through the form's
// own controls and return the log lines, so a case sees what a user would see.
class AwkwardOpeningRunTest : public MainFormTest {
protected:
    // Runs the master data together with the named opening kinds, since opening rows are matched
    // to the target's goods, stores, traders and subjects by name or code. The returned list is
    // the log of this run alone, which lets a caller drop the first run's log simply by assigning
    // the second. The callback holds kinds by reference and so must not outlive this call.
    QStringList Run(const QStringList& kinds) {
        return RunThroughMainForm([&kinds](TfrmVelmTrnToOrsk& form) {
            // The mode is chosen before anything is ticked. click() is used and not setChecked(),
            // because it emits clicked() as a user's press does, so whatever the form ties to that
            // signal runs too.
            form.rbInitData->click();
            // Ticks the master data in one go. On a check box click() toggles, so the result
            // depends on the state the form opens with; a change of that initial state would turn
            // this line into its opposite.
            form.ckbSelAll1->click();
            // Sets the ticks in the form's dataset by dataname, so the test does not depend on
            // where a kind stands in the grid. The dataset keeps its own order, which is why the
            // kinds run in the form's order and not in that of the list.
            shelltest::Tick(form.Migration().cdsInit, QStringLiteral("dataname"), kinds);
        });
    }
    // Runs the period's bills over a target that already holds the opening data. It is called
    // after Run, because the case is about what a bill finds there: the spelling of a batch that
    // the opening stock has written.
    QStringList RunBills() {
        return RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
            // Switches from opening data to the bills, again ahead of the ticks. The opening kinds
            // are not ticked here, so this run leaves the opening rows to what the earlier runs
            // wrote.
            form.rbBusiness->click();
            form.ckbSelAll1->click();
            // The second box selects the bills, as the first does the master data. Taking the
            // whole list saves the case from naming the kind of its bill; the row's query then
            // narrows the result to the code R-B01.
            form.ckbSelAll2->click();
        });
    }
};

// Each row is a test of its own, so that the rows share out among the program's shards.
const OpeningCase kOpeningCases[] = {
    {"a valuation line without a unit price refuses its bill",
     {kValuations},
     "INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid) VALUES"
     " (101, 'GJ101', '2024-02-01', 0, 1, 1, 1);"
     "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES"
     " (101, 1, 1, 1, 2, 0, NULL, 3)",
     nullptr,
     "GJ101",
     {"导入估价入库初始化单(GJ101)发生错误:可乐 500ml 单位:瓶 字段unitprice为空,整单不能导入!"},
     kValuationRows,
     {}},
    {"an opening bill whose store's only namesake lies in another branch is refused, naming the store and the branch",
     {kValuations},
     // A 主仓 of 东区店, which the target holds only in 总店.
     "INSERT INTO store (storeid, name, shopid) VALUES (3, '主仓', 2);"
     "INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid) VALUES"
     " (110, 'GJ110', '2024-02-01', 0, 2, 3, 1);"
     "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES"
     " (110, 1, 1, 1, 2, 0, 3, 3)",
     nullptr,
     "GJ110",
     {"导入估价入库初始化单(GJ110)发生错误:仓库主仓在目标账套中只属于分支机构总店,它在源账套所属的分支机构东区店中没有,"
      "整单不能导入!"},
     "select billcode from p_value where billcode like '%GJ110'",
     {}},
    {"an opening bill of a branch the target lacks is refused, head office 0 included; a department it lacks is left "
     "out with a line",
     {kValuations, kConsignments},
     "INSERT INTO department (id, code, name, shopid) VALUES (9, 'D9', '设计部', 1);"
     "INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid) VALUES"
     " (111, 'GJ111', '2024-02-01', 0, 0, 1, 1);"
     "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES"
     " (111, 1, 1, 1, 2, 0, 3, 3);"
     "INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, shopid, storeid, clientid, departmentid) VALUES"
     " (111, 'WT111', '2023-12-01', 1, 1, 2, 9);"
     "INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
     " unitprice, price) VALUES (111, 1, 1, 1, 2, 0, 0, 3, 3)",
     nullptr,
     "111",
     {"导入委托代销初始化单(WT111)发生错误:部门(设计部)在目标账套中不存在,不带此项导入",
      "导入估价入库初始化单(GJ111)发生错误:分支机构总部在目标账套中找不到,整单不能导入!"},
     "select billcode, coalesce(departmentid::text, 'NULL') from p_value where billcode like '%111' union all "
     "select billcode, coalesce(departmentid::text, 'NULL') from s_deputesale where billcode like '%111'",
     {{"初始化~WT111", "NULL"}},
     "ALTER TABLE l_department ADD CONSTRAINT refuse_department CHECK (name <> '设计部')"},
    {"a consignment line without a quantity refuses its bill",
     {kConsignments},
     "INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, storeid, clientid) VALUES"
     " (101, 'WT101', '2023-12-01', 1, 2);"
     "INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
     " unitprice, price) VALUES (101, 1, 1, 1, NULL, 0, 0, 3, 3), (101, 2, 1, 1, 2, 0, 0, 3, 3)",
     nullptr,
     "WT101",
     {"导入委托代销初始化单(WT101)发生错误:可乐 500ml 单位:瓶 字段unitqty为空,整单不能导入!"},
     kConsignmentRows,
     {}},
    // The master data never write a unit of rate 0 (a source unit of rate 0 is refused, or as
    // the base unit written with rate 1); a target unit of rate 0 is the target's own.
    {"a line in a unit the target holds with rate 0 refuses its bill",
     {kValuations},
     "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, pprice) VALUES (5, 2, '包', 1, 12, 1, 1);"
     "INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid) VALUES"
     " (102, 'GJ102', '2024-02-01', 0, 1, 1, 1);"
     "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES"
     " (102, 1, 2, 5, 2, 0, 3, 3)",
     nullptr,
     "GJ102",
     {"导入估价入库初始化单(GJ102)发生错误:毛巾 大号 单位:包 字段unitrate为0,整单不能导入!"},
     kValuationRows,
     {},
     "CREATE FUNCTION public.unit_rate_zero() RETURNS trigger LANGUAGE plpgsql AS"
     " $$ BEGIN IF NEW.unitname = '包' THEN NEW.rate := 0; END IF; RETURN NEW; END $$;"
     "CREATE TRIGGER unit_rate_zero BEFORE INSERT ON l_goodsunit FOR EACH ROW EXECUTE FUNCTION public.unit_rate_zero()"},
    {"opening bills without a date are refused, named",
     {kConsignments, kValuations},
     "INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid) VALUES"
     " (103, 'GJ103', NULL, 0, 1, 1, 1);"
     "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES"
     " (103, 1, 1, 1, 2, 0, 3, 3);"
     "INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, storeid, clientid) VALUES (102, 'WT102', NULL, 1, 2);"
     "INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
     " unitprice, price) VALUES (102, 1, 1, 1, 2, 0, 0, 3, 3);"
     "INSERT INTO deputesale (deputesaleid, code, billdate, billtype, storeid, clientid) VALUES"
     " (103, 'WX103', NULL, 0, 1, 2);"
     "INSERT INTO deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
     " unitprice, price, aprice) VALUES (103, 1, 1, 1, 2, 0, 0, 3, 3, 1)",
     nullptr,
     "日期",
     {"导入委托代销初始化单(WT102)发生错误:单据日期为空,不能导入!",
      "导入委托代销初始化单(WX103)发生错误:单据日期为空,不能导入!",
      "导入估价入库初始化单(GJ103)发生错误:单据日期为空,不能导入!"},
     "select billcode from p_value where billcode like '%103' union all"
     " select billcode from s_deputesale where billcode like '%10_'",
     {}},
    {"open lines whose returned or settled quantity is unknown count as nothing returned",
     {kConsignments, kValuations},
     "INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid) VALUES"
     " (104, 'GJ104', '2024-02-01', 0, 1, 1, 1);"
     "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES"
     " (104, 1, 1, 1, 2, NULL, 3, 3);"
     "INSERT INTO deputesale (deputesaleid, code, billdate, billtype, storeid, clientid) VALUES"
     " (104, 'WX104', '2024-02-01', 0, 1, 2);"
     "INSERT INTO deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
     " unitprice, price, aprice) VALUES (104, 1, 1, 1, 4, NULL, 1, 2, 2, 1), (104, 2, 1, 1, 5, 2, NULL, 1, 1, 1)",
     nullptr,
     "104",
     {},
     "select v.billcode, l.itemno, l.unitquantity::float8, l.amount::float8 from p_value v"
     " join p_valuedetail l on l.billid = v.billid where v.billcode like '%104' union all"
     " select v.billcode, l.itemno, l.unitquantity::float8, l.amount::float8 from s_deputesale v"
     " join s_deputesaledetail l on l.billid = v.billid where v.billcode like '%104' order by 1, 2",
     {{"初始化~GJ104", "1", "2", "6"}, {"初始化~WX104", "1", "3", "6"}, {"初始化~WX104", "2", "3", "3"}}},
    {"consignment-out lines of a source without aprice carry 0",
     {kConsignments},
     "ALTER TABLE deputesaledetail DROP COLUMN aprice;"
     "INSERT INTO deputesale (deputesaleid, code, billdate, billtype, storeid, clientid) VALUES"
     " (105, 'WX105', '2024-02-01', 0, 1, 2);"
     "INSERT INTO deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
     " unitprice, price) VALUES (105, 1, 1, 1, 4, 1, 0, 2, 2)",
     nullptr,
     "WX105|委托代销初始化单",
     {},
     kConsignmentRows,
     {{"初始化~WX105", "1", "3", "6", "0"}}},
    {"two cash accounts of one name are summed, named",
     {kCash},
     "INSERT INTO bank (bankid, name, flag, shopid, subid, balance) VALUES (3, '现金', 'F', 1, 1, 11.5)",
     nullptr,
     "^出纳",
     {"出纳初始化: 源账套账户现金(ID 1)、现金(ID 3)对应目标账套的同一账户现金,余额已合计!"},
     "select a.name, m.bmbala::float8, m.standardbala::float8, m.foreignbala::float8 from aa_mscash m"
     " join ac_account a on a.accountid = m.accountid order by a.name",
     {{"工行基本户", "10000", "10000", "10000"}, {"现金", "900", "900", "900"}}},
    {"a cash account whose balance became unknown is refused with the accounts on its target account, its row kept",
     {kCash},
     "INSERT INTO bank (bankid, name, flag, shopid, subid, balance) VALUES (3, '现金', 'F', 1, 1, 11.5)",
     "UPDATE bank SET balance = NULL WHERE bankid = 3",
     "^导入出纳初始化\\(|^出纳|^导入了.*出纳",
     {"导入出纳初始化(现金(ID 1)、现金(ID 3))发生错误:字段balance为空,不能导入!", "导入了1条出纳初始化记录!"},
     "select a.name, m.bmbala::float8 from aa_mscash m join ac_account a on a.accountid = m.accountid order by a.name",
     {{"工行基本户", "10000"}, {"现金", "900"}}},
    {"figures past a double's digits are carried exactly; a sum past its column is refused by name",
     {kSuppliers, kCash},
     "UPDATE client SET suramt = 99999999999999.99, balance = 1234567890123456.78 WHERE clientid = 1;"
     "UPDATE bank SET balance = 1234567890123456.78 WHERE bankid = 2;"
     "INSERT INTO bank (bankid, name, flag, shopid, subid, balance) VALUES (3, '现金', 'F', 1, 1, 9999999999999999.99)",
     nullptr,
     "^导入出纳初始化\\(",
     {"导入出纳初始化(现金(ID 1)、现金(ID 3))发生错误:numeric field overflow: aa_mscash.bmbala numeric(18,2) cannot hold "
      "10000000000000888.49"},
     "select t.name, b.bsuramt::text, b.bbalamt::text from l_traderbalance b join l_trader t on t.traderid = b.traderid"
     " where t.name = '可乐厂' union all"
     " select a.name, m.bmbala::text, m.standardbala::text from aa_mscash m join ac_account a on a.accountid = m.accountid"
     " order by 1",
     {{"可乐厂", "99999999999999.99", "1234567890123456.78"},
      {"工行基本户", "1234567890123456.78", "1234567890123456.78"}}},
    {"a second run sets the balances that went to zero since the first to zero, named",
     {kCustomers, kSuppliers, kCash},
     "",
     "UPDATE client SET suramt = 0, balance = 0 WHERE clientid = 1; UPDATE bank SET balance = 0 WHERE bankid = 2",
     "改为0",
     {"供应商往来初始化: 源账套C001余额已为0,目标账套往来单位可乐厂的期初余额改为0!",
      "出纳初始化: 源账套账户工行基本户(ID 2)余额已为0,目标账套账户工行基本户的期初余额改为0!"},
     "select t.name, b.bsuramt::float8, b.bbalamt::float8, b.blcsuramt::float8, b.blcbalamt::float8"
     " from l_traderbalance b join l_trader t on t.traderid = b.traderid union all"
     " select a.name, m.bmbala::float8, m.standardbala::float8, m.foreignbala::float8, m.bysumdebit::float8"
     " from aa_mscash m join ac_account a on a.accountid = m.accountid order by 1",
     {{"可乐厂", "0", "0", "0", "0"},
      {"好客超市", "0", "375", "0", "375"},
      {"工行基本户", "0", "0", "0", "0"},
      {"现金", "888.5", "888.5", "888.5", "0"}}},
    {"a stock position the target refuses for its batch code is refused alone, named",
     {kStock},
     "ALTER TABLE detailbillflow ALTER COLUMN batchcode TYPE varchar(100);"
     "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, batchcode) VALUES"
     " (20, 1, 2, 2, 5, 0, 40, 0, repeat('X', 61)), (21, 1, 2, 2, 2, 0, 16, 0, 'B02')",
     nullptr,
     "^初始化库存",
     {QStringLiteral("初始化库存(仓库东区仓, 商品毛巾 大号, 批号") + QString(61, QLatin1Char('X')) +
      QStringLiteral(", 数量5)未导入: 字段batchcode超过目标账套的长度60,不能导入!")},
     "select g.code, s.name, b.batchcode, b.quantity::float8 from aa_billflow b join l_goods g on g.goodsid = b.goodsid"
     " join l_store s on s.storeid = b.storeid order by g.code, b.batchcode",
     {{"G001", "主仓", "", "60"}, {"G002", "东区仓", "B01", "10"}, {"G002", "东区仓", "B02", "2"}}},
    {"stock rows no pass carries are named by store, goods and reason",
     {kStock},
     "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt) VALUES"
     " (20, 1, NULL, 1, 5, 0, 10, 0), (21, NULL, 1, 2, 3, 0, 6, 0), (22, 1, 2, 1, 4, 0, NULL, 0),"
     " (23, 1, 3, 1, 2, 0, 4, 0)",
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库主仓, 商品ID为空, 数量5)未导入: 商品在源账套中不存在!",
      "初始化库存(仓库主仓, 商品毛巾 大号, 数量4)未导入: 字段inamt为空!",
      "初始化库存(仓库东区仓, 商品可乐 500ml, 数量3)未导入: 字段billtype为空!",
      "初始化库存(仓库主仓, 商品纸巾 , 数量2)未导入: 商品在目标账套中没有基本单位!"},
     "select g.code, s.name, b.quantity::float8 from aa_billflow b join l_goods g on g.goodsid = b.goodsid"
     " join l_store s on s.storeid = b.storeid order by g.code",
     {{"G001", "主仓", "60"}, {"G002", "东区仓", "10"}}},
    {"fixed-asset cards without branch or method are named; one the target refuses is refused alone",
     {kAssets},
     "ALTER TABLE assetcard ALTER COLUMN name TYPE varchar(200);"
     "INSERT INTO assetcard (id, code, name, rawvalue, assettypeid, usedtypeid, incrdecrid, deptid, depreciateid,"
     " subid, assetsubid, shopid) VALUES (2, 'FA02', repeat('长', 101), 100, 2, 1, 1, 1, 2, 1, 3, 1),"
     " (3, 'FA03', '无分支', 100, 2, 1, 1, 1, 2, 1, 3, NULL), (4, 'FA04', '无折旧', 100, 2, 1, 1, 1, NULL, 1, 3, 1),"
     " (5, 'FA05', '打印机', 100, 2, 1, 1, 1, 2, 1, 3, 1);"
     "INSERT INTO astbalance (id, yearmon, bastdebit) VALUES (2, '202403', 100), (3, '202403', 100),"
     " (4, '202403', 100), (5, '202403', 100)",
     nullptr,
     "^导入固定资产\\(|^成功导入.*固定资产",
     {"导入固定资产(FA03)发生错误:字段shopid为空,不能导入!",
      "导入固定资产(FA04)发生错误:字段depreciateid为空,不能导入!",
      "导入固定资产(FA02)发生错误:字段name超过目标账套的长度100,不能导入!", "成功导入2条固定资产!"},
     "select assetcode, name from af_fixedassetinitdata order by assetcode",
     {{"FA01", "收银机"}, {"FA05", "打印机"}}},
    {"opening stock takes goods without specs and names stock whose goods the target lacks",
     {kStock},
     "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, pprice) VALUES (6, 3, '包', 0, 1, 2, 1);"
     "INSERT INTO goods (goodsid, code, name, specs, kind, batchctrl, gcmid, goodstypeid) VALUES"
     " (4, 'G001', '饼干', '小', 0, 'F', 1, 4);"
     "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, pprice) VALUES (7, 4, '盒', 0, 1, 2, 1);"
     "UPDATE goods SET inf_costingtypeid = 1 WHERE goodsid IN (3, 4);"
     "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt) VALUES"
     " (10, 1, 3, 1, 4, 0, 8, 0), (11, 1, 4, 2, 3, 0, 6, 0)",
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库东区仓, 商品饼干 小, 数量3)未导入: 商品在目标账套中找不到!"},
     "select g.code, s.name, b.quantity::float8 from aa_billflow b join l_goods g on g.goodsid = b.goodsid"
     " join l_store s on s.storeid = b.storeid order by g.code",
     {{"G001", "主仓", "60"}, {"G002", "东区仓", "10"}, {"G003", "主仓", "4"}}},
    {"fixed-asset cards: a char(n) code is found again, a repeated or blank code and partners the source lacks refuse the card",
     {kAssets},
     "INSERT INTO assetcard (id, code, name, rawvalue, assettypeid, usedtypeid, incrdecrid, deptid, depreciateid,"
     " subid, assetsubid, shopid) VALUES (6, 'FA01', '重复', 100, 2, 1, 1, 1, 2, 1, 3, 1),"
     " (7, 'FA07', '无部门', 100, 2, 1, 1, 77, 2, 1, 3, 1), (8, 'FA08', '无状态', 100, 2, -1, 1, 1, 2, 1, 3, 1),"
     " (9, 'FA09', '无方式', 100, 2, 1, 77, 1, 2, 1, 3, 1), (10, 'FA10', '无科目', 100, 2, 1, 1, 1, 2, 77, 3, 1),"
     " (11, 'FA11', '无资产科目', 100, 2, 1, 1, 1, 2, 1, -1, 1), (12, '   ', '无编号', 100, 2, 1, 1, 1, 2, 1, 3, 1),"
     " (13, 'FA13', '无折旧方法', 100, 2, 1, 1, 1, 77, 1, 3, 1);"
     "INSERT INTO astbalance (id, yearmon, bastdebit) SELECT id, '202403', 100 FROM assetcard WHERE id >= 6",
     "SELECT 1",
     "^导入固定资产\\(",
     {"导入固定资产(FA01)发生错误:固定资产已存在!",
      "导入固定资产(FA01)发生错误:单据编号在源账套中重复使用,不能导入!",
      "导入固定资产(FA07)发生错误:部门ID 77 在源账套中不存在,不能导入!",
      "导入固定资产(FA08)发生错误:使用状态ID -1 在源账套中不存在,不能导入!",
      "导入固定资产(FA09)发生错误:增加方式ID 77 在源账套中不存在,不能导入!",
      "导入固定资产(FA10)发生错误:科目ID 77 在源账套中不存在,不能导入!",
      "导入固定资产(FA11)发生错误:资产科目ID -1 在源账套中不存在,不能导入!",
      "导入固定资产(ID 12)发生错误:单据编号为空,不能导入!",
      "导入固定资产(FA13)发生错误:折旧方法ID 77 在源账套中不存在,不能导入!"},
     "select trim(assetcode), name from af_fixedassetinitdata order by 1",
     {{"FA01", "收银机"}},
     "ALTER TABLE af_fixedassetinitdata ALTER COLUMN assetcode TYPE char(20)"},
    {"individually costed stock with an unknown taken quantity or amount, or a receipt row it cannot find, is named",
     {kStock},
     "INSERT INTO goods (goodsid, code, name, specs, kind, batchctrl, gcmid, goodstypeid, inf_costingtypeid) VALUES"
     " (5, 'G005', '手机', 'X', 0, 'F', 1, 4, 2), (6, 'G006', '电脑', 'Y', 0, 'F', 1, 4, 4);"
     "INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, pprice) VALUES"
     " (8, 5, '台', 0, 1, 1, 1), (9, 6, '台', 0, 1, 1, 1);"
     "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, refqty, refamt,"
     " batchrefid, batchcode) VALUES (30, 1, 5, 1, 9, 0, 90, 0, NULL, 0, NULL, 'S1'),"
     " (31, 1, 5, 2, 9, 0, 90, 0, 0, NULL, NULL, 'S2'), (32, 1, 6, 1, 9, 0, 90, 0, 0, 0, -1, 'P1'),"
     " (33, 1, 6, 2, 4, 0, 40, 0, 0, 0, NULL, 'P2')",
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库主仓, 商品手机 X, 批号S1, 数量9)未导入: 字段refqty为空!",
      "初始化库存(仓库主仓, 商品电脑 Y, 批号P1, 数量9)未导入: 字段batchrefid为-1,不能导入!",
      "初始化库存(仓库东区仓, 商品手机 X, 批号S2, 数量9)未导入: 字段refamt为空!"},
     "select g.code, s.name, b.quantity::float8, b.amount::float8 from aa_billflow b"
     " join l_goods g on g.goodsid = b.goodsid join l_store s on s.storeid = b.storeid"
     " where g.code in ('G005', 'G006') order by g.code",
     {{"G006", "东区仓", "4", "40"}}},
    {"a fixed-asset card whose attachment has an unknown count or sum is refused whole, the column named",
     {kAssets},
     "INSERT INTO assetcard (id, code, name, rawvalue, assettypeid, usedtypeid, incrdecrid, deptid, depreciateid,"
     " subid, assetsubid, shopid) VALUES (14, 'FA14', '无数量', 100, 2, 1, 1, 1, 2, 1, 3, 1),"
     " (15, 'FA15', '无金额', 100, 2, 1, 1, 1, 2, 1, 3, 1), (16, 'FA16', '有附件', 100, 2, 1, 1, 1, 2, 1, 3, 1);"
     "INSERT INTO astbalance (id, yearmon, bastdebit) SELECT id, '202403', 100 FROM assetcard WHERE id >= 14;"
     "INSERT INTO attachast (id, itemno, name, attachsum, amount) VALUES (14, 1, '钥匙', NULL, 5),"
     " (15, 2, '电源', 1, NULL), (16, 1, '线', 2, 0)",
     nullptr,
     "^导入固定资产\\(",
     {"导入固定资产(FA14)发生错误:附属设备1字段attachsum为空,不能导入!",
      "导入固定资产(FA15)发生错误:附属设备2字段amount为空,不能导入!"},
     "select trim(f.assetcode), a.name, a.quantity::float8, a.amount::float8 from af_fixedassetinitdata f"
     " left join af_attachinit a on a.fixedassetid = f.fixedassetid order by 1",
     {{"FA01", "钱箱", "1", "300"}, {"FA16", "线", "2", "0"}}},
    {"more returned or settled than received, and stock that went out before it came in, are named",
     {kConsignments, kValuations, kStock},
     "INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid) VALUES"
     " (106, 'GJ106', '2024-02-01', 0, 1, 1, 1), (107, 'GJ107', '2024-02-01', 0, 1, 1, 1);"
     "INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES"
     " (106, 1, 1, 1, 2, 0, 3, 3), (106, 2, 1, 1, 2, 3, 3, 3), (107, 1, 1, 1, 0, 0, 3, 3);"
     "INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, storeid, clientid) VALUES"
     " (106, 'WT106', '2023-12-01', 1, 2);"
     "INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty,"
     " unitprice, price) VALUES (106, 1, 1, 1, 1, 1, 1, 3, 3);"
     "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt) VALUES"
     " (30, 2, 1, 2, 0, 4, 0, 8)",
     nullptr,
     "106|107|^初始化库存",
     {"初始化库存(仓库东区仓, 商品可乐 500ml, 数量-4)未导入: 库存数量小于0!",
      "导入委托代销初始化单(WT106)发生错误:可乐 500ml 单位:瓶 字段unitqty为1,未结数量为-1,整单不能导入!",
      "导入估价入库初始化单(GJ106)发生错误:可乐 500ml 单位:瓶 字段unitqty为2,未结数量为-1,整单不能导入!"},
     "select billcode from p_value where billcode like '%10_' union all"
     " select billcode from s_deputesale where billcode like '%10_' union all"
     " select g.code || ' ' || s.name from aa_billflow b join l_goods g on g.goodsid = b.goodsid"
     " join l_store s on s.storeid = b.storeid",
     {{"G001 主仓"}, {"G002 东区仓"}}},
    {"stock lines name a store without a name by its id and an unknown quantity as empty",
     {kStock},
     "INSERT INTO store (storeid, name, location, shopid) VALUES (3, '  ', NULL, 1);"
     "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt) VALUES"
     " (40, 1, 1, 3, 2, 0, NULL, 0), (41, 1, 2, 1, NULL, 0, 5, 0)",
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库主仓, 商品毛巾 大号, 数量为空)未导入: 字段inqty为空!",
      "初始化库存(仓库ID 3, 商品可乐 500ml, 数量2)未导入: 字段inamt为空!"},
     "select count(*) from aa_billflow",
     {{"2"}}},
    {"stock a row of unknown quantity leaves out is named by each of its batches",
     {kStock},
     "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, batchcode) VALUES"
     " (42, 1, 2, 2, 4, 0, 32, 0, 'B02');"
     "UPDATE detailbillflow SET inqty = NULL WHERE id = 3",
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库东区仓, 商品毛巾 大号, 批号B01, 数量为空)未导入: 字段inqty为空!",
      "初始化库存(仓库东区仓, 商品毛巾 大号, 批号B02, 数量4)未导入: 其他批号的字段inqty为空!"},
     "select g.code, s.name, b.batchcode, b.quantity::float8 from aa_billflow b join l_goods g on g.goodsid = b.goodsid"
     " join l_store s on s.storeid = b.storeid order by g.code, b.batchcode",
     {{"G001", "主仓", "", "60"}}},
    {"individually costed stock used up with value left is named by store, goods and batch",
     {kStock},
     COSTED_GOODS("(30, 1, 5, 1, 5, 0, 50, 0, 5, 40, NULL, 'S1')"),
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库主仓, 商品手机 X, 批号S1, 数量0)未导入: 库存数量为0,金额10不能导入!"},
     kCostedStock,
     {}},
    {"a receipt taken for more than it received is named below zero",
     {kStock},
     COSTED_GOODS("(31, 1, 6, 2, 5, 0, 50, 0, 7, 70, NULL, 'P2')"),
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库东区仓, 商品电脑 Y, 批号P2, 数量-2)未导入: 库存数量小于0!"},
     kCostedStock,
     {}},
    {"a receipt taken for more than it received lowers its batch's stock to what the flow holds",
     {kStock},
     COSTED_GOODS("(32, 1, 5, 1, 5, 0, 50, 0, 0, 0, NULL, 'S3'), (33, 1, 5, 1, 1, 0, 10, 0, 4, 40, NULL, 'S3')"),
     nullptr,
     "^初始化库存",
     {},
     kCostedStock,
     {{"G005", "主仓", "S3", "2", "20"}}},
    {"an individually costed issue naming no receipt refuses its position, named",
     {kStock},
     COSTED_GOODS("(34, 1, 5, 1, 5, 0, 50, 0, 0, 0, NULL, 'S4'), (35, 2, 5, 1, 0, 3, 0, 30, 0, 0, NULL, 'S4'),"
                  " (36, 1, 5, 2, 4, 0, 40, 0, 1, 10, NULL, 'S5'), (37, 2, 5, 2, 0, 1, 0, 10, 0, 0, 36, 'S5')"),
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库主仓, 商品手机 X, 批号S4, 数量2)未导入: 字段batchrefid为空,不能导入!"},
     kCostedStock,
     {{"G005", "东区仓", "S5", "3", "30"}}},
    {"ledger balances of a local currency the target names otherwise are named, the others written",
     {kLedger},
     "",
     nullptr,
     kLedgerPattern,
     {"导入财务初始化(库存现金)发生错误:币种人民币在目标账套中找不到,余额不能导入!", kNotWritten},
     kLedgerLines,
     {},
     "UPDATE al_money SET name = '本位币', code = 'BWB' WHERE moneyid = 1;"
     "ALTER TABLE al_money ADD CONSTRAINT local_named CHECK (name <> '人民币')"},
    {"a ledger balance whose subject the master data refused is named",
     {kLedger},
     "INSERT INTO subject (subid, subcode, name, fullname, specialcode, dcflag, detailflag, moneyid) VALUES"
     " (6, '1122', '应收账款', '应收账款', NULL, 'T', 'T', NULL);"
     "INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit) VALUES (202402, 6, 0, 70, 70)",
     nullptr,
     kLedgerPattern,
     {"导入财务初始化(应收账款)发生错误:科目应收账款在目标账套中找不到,余额不能导入!", kNotWritten},
     kLedgerLines,
     {},
     "ALTER TABLE al_subject ADD CONSTRAINT refuse_subject CHECK (subcode <> '1122')"},
    {"a profit-and-loss row of a subject the target no longer names is named",
     {kLedger},
     "",
     nullptr,
     kLedgerPattern,
     {"导入财务初始化(主营业务收入)发生错误:科目主营业务收入在目标账套中找不到,余额不能导入!", kNotWritten},
     kLedgerLines,
     {},
     "UPDATE al_subject SET name = '营业收入', allsubname = '营业收入' WHERE subjectid = 4;"
     "ALTER TABLE al_subject ADD CONSTRAINT renamed CHECK (allsubname <> '主营业务收入')"},
    {"a profit-and-loss row of a subject the source lacks is named",
     {kLedger},
     "INSERT INTO profitloss (yearmon, subid, ydebit, ycredit) VALUES (202402, 77, 5, 0)",
     nullptr,
     kLedgerPattern,
     {"导入财务初始化(科目ID 77)发生错误:科目ID 77 在源账套中不存在,余额不能导入!", kNotWritten},
     kLedgerLines,
     {}},
    {"a month the source never closed leaves the ledger's vouchers of an earlier run as they are, naming the month",
     {kLedger},
     "",
     "UPDATE balance SET yearmon = 202401; UPDATE profitloss SET yearmon = 202401",
     kLedgerPattern,
     {"源账套没有202402期间的月结数据(balance),财务初始化不能导入!", kNotWritten},
     kLedgerLines,
     kFixtureVouchers},
    {"a ledger row that cannot be placed on a second run keeps the vouchers of the first, whole",
     {kLedger},
     "",
     "INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit) VALUES (202402, 77, 0, 70, 70)",
     kLedgerPattern,
     {"导入财务初始化(科目ID 77)发生错误:科目ID 77 在源账套中不存在,余额不能导入!", kNotWritten},
     kLedgerLines,
     kFixtureVouchers},
    {"a balance on a subject the target keeps as no detail subject is named and refuses the vouchers",
     {kLedger},
     "",
     nullptr,
     kLedgerPattern,
     {"导入财务初始化(库存现金)发生错误:科目库存现金在目标账套中不是明细科目,余额不能导入!", kNotWritten},
     kLedgerLines,
     {},
     "UPDATE al_subject SET isdetail = 0 WHERE subcode = '1001';"
     "ALTER TABLE al_subject ADD CONSTRAINT summary_subject CHECK (subcode <> '1001' OR isdetail = 0)"},
    {"a start month the source never closed writes no card and names the month",
     {kAssets},
     "DELETE FROM astbalance WHERE yearmon = '202403'",
     nullptr,
     kAssetPattern,
     {"源账套没有202403期间的月结数据(AstBalance),固定资产初始化不能导入!"},
     "select assetcode from af_fixedassetinitdata",
     {}},
    {"a card held at the start without a balance row of the start month is named",
     {kAssets},
     "INSERT INTO assetcard (id, code, name, startdate, rawvalue, assettypeid, usedtypeid, incrdecrid, deptid,"
     " depreciateid, subid, assetsubid, shopid) VALUES (20, 'FA20', '无余额', '2023-05-01', 100, 2, 1, 1, 1, 2, 1, 3, 1),"
     " (21, 'FA21', '以后购入', '2024-05-01', 100, 2, 1, 1, 1, 2, 1, 3, 1)",
     nullptr,
     kAssetPattern,
     {"导入固定资产(FA20)发生错误:源账套没有它202403期间的余额(AstBalance),不能导入!", "成功导入1条固定资产!"},
     "select trim(assetcode) from af_fixedassetinitdata",
     {{"FA01"}}},
    {"balances the user keeps on a trader and an account no source record lands on stay after two runs",
     {kCustomers, kSuppliers, kCash},
     "",
     "SELECT 1",
     "改为0|^导入了",
     {"导入了2条客户往来初始化记录!", "导入了1条供应商往来初始化记录!", "导入了2条出纳初始化记录!"},
     "select t.name, b.bbalamt::float8 from l_traderbalance b join l_trader t on t.traderid = b.traderid union all"
     " select a.name, m.bmbala::float8 from aa_mscash m join ac_account a on a.accountid = m.accountid order by 1",
     {{"农行", "55"}, {"可乐厂", "1200"}, {"好客超市", "375"}, {"工行基本户", "10000"}, {"现金", "888.5"}, {"老客户", "55"}},
     "INSERT INTO ac_account (accountid, name, shopid) VALUES (9001, '农行', 1);"
     "INSERT INTO aa_mscash (accountid, shopid, moneyid, nyear, nmonth, bmbala, standardbala, foreignbala) VALUES"
     " (9001, 1, 0, 2024, 2, 55, 55, 55);"
     "INSERT INTO l_trader (traderid, code, name, shopid) VALUES (9001, 'U01', '老客户', 1);"
     "INSERT INTO l_traderbalance (traderid, moneyid, bsuramt, bbalamt, blcsuramt, blcbalamt) VALUES"
     " (9001, 0, 0, 55, 0, 55)"},
    {"a customer whose balance became unknown refuses its trader by name, its row kept",
     {kCustomers},
     "",
     "UPDATE client SET balance = NULL WHERE clientid = 3",
     "^导入客户往来初始化\\(|^导入了",
     {"导入客户往来初始化(C002、C003)发生错误:字段balance为空,不能导入!", "导入了0条客户往来初始化记录!"},
     "select t.name, b.bbalamt::float8 from l_traderbalance b join l_trader t on t.traderid = b.traderid order by 1",
     {{"好客超市", "375"}}},
    {"a cash balance the target's column would round to 0 is refused by name and not counted",
     {kCash},
     "ALTER TABLE bank ALTER COLUMN balance TYPE numeric(18,3); UPDATE bank SET balance = 0.004 WHERE bankid = 1",
     nullptr,
     "^导入出纳初始化\\(|^导入了.*出纳",
     {"导入出纳初始化(现金(ID 1))发生错误:numeric field cannot hold 0.004: aa_mscash.bmbala numeric(18,2) would store 0",
      "导入了1条出纳初始化记录!"},
     "select a.name, m.bmbala::float8 from aa_mscash m join ac_account a on a.accountid = m.accountid order by 1",
     {{"工行基本户", "10000"}}},
    {"opening stock of a store whose only namesake lies in another branch is refused, named",
     {kStock},
     "UPDATE store SET shopid = 2 WHERE storeid = 1",
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库主仓, 商品可乐 500ml, 数量60)未导入: 仓库主仓在目标账套中只属于分支机构总店,"
      "它在源账套所属的分支机构东区店中没有,整单不能导入!"},
     "select g.code, s.name, b.quantity::float8 from aa_billflow b join l_goods g on g.goodsid = b.goodsid"
     " join l_store s on s.storeid = b.storeid order by g.code",
     {{"G002", "东区仓", "10"}},
     "INSERT INTO l_store (storeid, code, name, shopid) VALUES (9001, 'S01', '主仓', 1)"},
    {"opening stock of a store of a branch the target lacks, head office 0 included, is refused, naming both",
     {kStock},
     "UPDATE store SET shopid = 0 WHERE storeid = 1",
     nullptr,
     "^初始化库存",
     {"初始化库存(仓库主仓, 商品可乐 500ml, 数量60)未导入: 仓库主仓在目标账套中只属于分支机构总店,"
      "它在源账套所属的分支机构总部中没有,整单不能导入!"},
     "select g.code, s.name, b.quantity::float8 from aa_billflow b join l_goods g on g.goodsid = b.goodsid"
     " join l_store s on s.storeid = b.storeid order by g.code",
     {{"G002", "东区仓", "10"}},
     "INSERT INTO l_store (storeid, code, name, shopid) VALUES (9001, 'S01', '主仓', 1)"},
    {"a batch spelled differently across its rows is carried once, in one spelling without trailing blanks",
     {kStock},
     "INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, batchcode) VALUES"
     " (20, 1, 2, 2, 5, 0, 40, 0, 'b02  '), (21, 1, 2, 2, 2, 0, 16, 0, 'B02'), (22, 1, 2, 2, 3, 0, 24, 0, 'Ｃ０３'),"
     " (23, 1, 2, 2, 1, 0, 8, 0, 'C03 '), (24, 1, 2, 2, 4, 0, 32, 0, 'p5 ')",
     nullptr,
     "^初始化库存",
     {},
     "select 'flow', b.batchcode, b.quantity::float8 from aa_billflow b where b.goodsid = (select goodsid from l_goods"
     " where code = 'G002') union all select 'batch', b.batchcode, b.quantity::float8 from aa_billflowbatch b"
     " order by 1 desc, 2",
     {{"flow", "B01", "10"}, {"flow", "B02", "7"}, {"flow", "C03", "4"}, {"flow", "p5", "4"},
      {"batch", "B01", "10"}, {"batch", "B02", "7"}, {"batch", "C03", "4"}, {"batch", "p5", "4"}}},
    {"a fixed-asset card whose department the target lacks is refused, named",
     {kAssets},
     "",
     nullptr,
     "^导入固定资产\\(",
     {"导入固定资产(FA01)发生错误:部门采购部在目标账套中找不到,不能导入!"},
     "select assetcode from af_fixedassetinitdata",
     {},
     "ALTER TABLE l_department ADD CONSTRAINT refuse_department CHECK (name <> '采购部')"},
    {"a fixed-asset card whose use status the target lacks is refused, named",
     {kAssets},
     "",
     nullptr,
     "^导入固定资产\\(",
     {"导入固定资产(FA01)发生错误:使用状态在用在目标账套中找不到,不能导入!"},
     "select assetcode from af_fixedassetinitdata",
     {},
     "ALTER TABLE al_fastatus ADD CONSTRAINT refuse_status CHECK (name <> '在用')"},
    {"a fixed-asset card whose asset type the target lacks is refused, named",
     {kAssets},
     "",
     nullptr,
     "^导入固定资产\\(",
     {"导入固定资产(FA01)发生错误:固定资产类别电子设备在目标账套中找不到,不能导入!"},
     "select assetcode from af_fixedassetinitdata",
     {},
     "ALTER TABLE al_fatype ADD CONSTRAINT refuse_type CHECK (name <> '电子设备')"},
    {"a fixed-asset card and its attachment named by blanks are written without a name, as NULL names are",
     {kAssets},
     "UPDATE assetcard SET name = '   ' WHERE id = 1; UPDATE attachast SET name = '  ' WHERE id = 1",
     nullptr,
     "^导入固定资产\\(",
     {},
     "select f.assetcode, coalesce(f.name, 'NULL'), '[' || a.name || ']' from af_fixedassetinitdata f"
     " left join af_attachinit a on a.fixedassetid = f.fixedassetid",
     {{"FA01", "NULL", "[]"}}},
    {"a target cash-flow item whose code is no number leaves the others' openings written",
     {kCashFlow},
     "",
     nullptr,
     "^导入现金流量初始化\\(|^成功导入.*现金流量|导入中止",
     {"成功导入1条现金流量初始化数据!"},
     "select c.code, f.nmonth, f.debit::float8 from ac_cfallotinit f join al_cashflow c on c.flowid = f.flowid",
     {{"101", "2", "500"}},
     "INSERT INTO al_cashflow (flowid, code, name) VALUES (90, 'A01', '其他')"},
    // A kind changes only the rows it owns, each found by all the columns that name it: the
    // rows of another currency, unit, item, month, branch or voucher number stay as the user
    // left them, after two runs.
    {"a goods the target holds with two base units is carried once, in the first, and named",
     {kStock},
     "",
     nullptr,
     "^初始化库存",
     {"初始化库存: 目标账套商品可乐 500ml有2个基本单位(瓶、听),库存只按第一个基本单位瓶导入,请在目标账套中检查该商品的单位!"},
     "select g.code, u.unitname, b.quantity::float8::text from aa_billflow b join l_goods g on g.goodsid = b.goodsid"
     " join l_goodsunit u on u.unitid = b.unitid union all"
     " select 'unit', unitname, isbase::text from l_goodsunit where goodsid = 9001 order by 1, 2",
     {{"G001", "瓶", "60"}, {"G002", "条", "10"}, {"unit", "听", "1"}, {"unit", "瓶", "1"}},
     "INSERT INTO l_goods (goodsid, code, name, specs, kind, costtype, isbatch) VALUES (9001, 'G001', '可乐', '500ml', 0, 1, 0);"
     "INSERT INTO l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) VALUES"
     " (9001, 9001, '瓶', 1, 0, 1), (9002, 9001, '听', 1, 0, 1)"},
    {"local balances go to the local currency's rows; the user's dollar rows stay, a dollar account is named",
     {kCustomers, kSuppliers, kCash},
     "INSERT INTO bank (bankid, name, flag, shopid, subid, balance) VALUES (3, '美元户', 'T', 1, 3, 700)",
     "SELECT 1",
     "^导入出纳初始化\\(|^导入了",
     {"导入了2条客户往来初始化记录!", "导入了1条供应商往来初始化记录!",
      "导入出纳初始化(美元户(ID 3))发生错误:目标账套账户美元户的币种为美元,不是本位币,余额不能导入,"
      "请在目标账套中手工录入该账户的期初余额!",
      "导入了2条出纳初始化记录!"},
     "select t.name, b.moneyid::text, b.bbalamt::float8::text, b.blcbalamt::float8::text from l_traderbalance b"
     " join l_trader t on t.traderid = b.traderid union all"
     " select a.name, m.moneyid::text, m.bmbala::float8::text, m.foreignbala::float8::text from aa_mscash m"
     " join ac_account a on a.accountid = m.accountid order by 1, 2",
     {{"可乐厂", "0", "1200", "1200"}, {"可乐厂", "9005", "100", "710"}, {"好客超市", "0", "375", "375"},
      {"工行基本户", "0", "10000", "10000"}, {"工行基本户", "9005", "1400", "200"}, {"现金", "0", "888.5", "888.5"}},
     "INSERT INTO al_money (moneyid, code, name, rate, calctype) VALUES (9005, 'USD', '美元', 7.1, 0);"
     "INSERT INTO l_trader (traderid, code, name, shopid) VALUES (9002, 'C001', '可乐厂', 1);"
     "INSERT INTO l_traderbalance (traderid, moneyid, bbalrate, bsurrate, bsuramt, bbalamt, blcsuramt, blcbalamt) VALUES"
     " (9002, 9005, 7.1, 7.1, 0, 100, 0, 710);"
     "INSERT INTO ac_account (accountid, name, shopid, moneyid) VALUES (9003, '工行基本户', 1, 0), (9004, '美元户', 1, 9005);"
     "INSERT INTO aa_mscash (accountid, shopid, moneyid, nyear, nmonth, bmbala, standardbala, foreignbala) VALUES"
     " (9003, 1, 9005, 2024, 2, 1400, 1400, 200)"},
    {"the cash-flow kind replaces only its items' months of the start year in branch 0",
     {kCashFlow},
     "",
     "SELECT 1",
     "^导入现金流量初始化\\(|^成功导入.*现金流量",
     {"成功导入1条现金流量初始化数据!"},
     "select c.code, f.nyear::text, f.nmonth::text, f.shopid::text, f.debit::float8::text from ac_cfallotinit f"
     " join al_cashflow c on c.flowid = f.flowid order by 1, 2, 3, 4",
     {{"101", "2023", "12", "0", "44"}, {"101", "2024", "1", "1", "33"}, {"101", "2024", "2", "0", "500"},
      {"A01", "2024", "1", "0", "55"}},
     "INSERT INTO al_cashflow (flowid, code, name) VALUES (90, 'A01', '其他'), (91, '101', '销售商品收到的现金');"
     "INSERT INTO ac_cfallotinit (flowid, nyear, nmonth, shopid, debit, credit) VALUES"
     " (90, 2024, 1, 0, 55, 0), (91, 2023, 12, 0, 44, 0), (91, 2024, 1, 1, 33, 0), (91, 2024, 2, 0, 9, 0)"},
    {"the ledger kind replaces vouchers -1 and -2 only and names a profit-and-loss row carried on one side",
     {kLedger},
     "INSERT INTO subject (subid, subcode, name, fullname, specialcode, dcflag, detailflag, moneyid) VALUES"
     " (6, '6601', '销售费用', '销售费用', NULL, 'T', 'T', NULL);"
     "UPDATE profitloss SET ydebit = 50 WHERE subid = 5;"
     "INSERT INTO profitloss (yearmon, subid, ydebit, ycredit) VALUES (202402, 6, 0, 70)",
     "SELECT 1",
     "^财务初始化\\(|^成功导入.*财务初始化",
     {"财务初始化(主营业务收入): 损益类科目的本年借方发生额50、贷方发生额800只按科目方向导入了贷方-800,"
      "借方发生额50未导入,请在目标账套中核对该科目的本年累计发生额!",
      "财务初始化(销售费用): 损益类科目的本年借方发生额0、贷方发生额70只按科目方向导入了借方0,"
      "贷方发生额70未导入,请在目标账套中核对该科目的本年累计发生额!",
      "成功导入3条财务初始化数据!"},
     kLedgerLines,
     {{"-3", "", "66"}, {"-2", "1", "1000"}, {"-1", "2", "300"}, {"-1", "3", "100"}, {"-1", "4", "-800"},
      {"-1", "4", "0"}},
     "INSERT INTO aa_cred (credid, credno) VALUES (-3, 0);"
     "INSERT INTO aa_creditem (credid, itemno, subjectid, debit) VALUES (-3, 0, 1, 66)"},
    {"a later bill's batch spelled otherwise takes the spelling the opening stock wrote",
     {kStock},
     "",
     nullptr,
     "R-B01",
     {},
     "select 'batch', batchcode from aa_billflowbatch union all select p.billcode, d.batchcode from p_purchasedetail d"
     " join p_purchase p on p.billid = d.billid where p.billcode like '%R-B01%' order by 1",
     {{"R-B01", "B01"}, {"batch", "B01"}},
     nullptr,
     "INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES"
     " (90, 'R-B01', '2024-06-10', 1, 2, 2, 2, 8);"
     "INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, refertype,"
     " referbillid, referitemno, taxamt, goodsamt, batchcode) VALUES (90, 1, 2, 4, 8, 8, 1, 1, 8, NULL, NULL, NULL, 0, 8, 'b01 ')"},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// OpeningCase. Without it a failing test would print the parameter as a dump of the struct's
// bytes.
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

// The base is already a fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in testing::Test a second time and make the class ambiguous.
class AwkwardOpeningRowTest : public AwkwardOpeningRunTest, public ::testing::WithParamInterface<OpeningCase> {};

// The steps follow a fixed order: fixtures, target change, source rows, first run, source change
// and second run, bills, comparison. Each row loads its account sets anew, so rows do not depend
// on one another and can run in any order or alone.
TEST_P(AwkwardOpeningRowTest, AwkwardOpeningRowsAreCarriedSoundlyOrRefusedByName) {
    const OpeningCase& c = GetParam();
    // Adds the row's sentence to each failure raised in this scope, including those from helpers
    // called below. It is needed because the test's own name carries just a number.
    SCOPED_TRACE(c.name);
    // The expected figures rest on these files as well as on the row's own SQL. The 888.5 of 现金,
    // the 10000 of 工行基本户 and the 60 of G001 come from here, so a changed fixture amount has to be
    // followed through the whole table.
    LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("opening_source.sql")},
                    {QStringLiteral("target_account_set.sql"), QStringLiteral("opening_target.sql")});
    // Comes before any run, so that constraints and triggers are in place when the master data is
    // written. Added later, a constraint would meet rows that already break it, and PostgreSQL
    // would refuse to add it.
    if (c.target) testsupport::ExecSql(sets.target, QString::fromUtf8(c.target));
    // Looks at the first character, so "" skips the call. The source has to be complete before the
    // first run, since that run reads the master data, such as the goods and units a case adds,
    // along with the opening rows.
    if (*c.source) testsupport::ExecSql(sets.source, QString::fromUtf8(c.source));
    // A case of one run is judged by this log. For a case of two runs it serves to fill the
    // target, and its lines are given up below.
    QStringList log = Run(c.kinds);
    if (c.change) {
        // Changes the source alone. The target keeps what the first run wrote, and that is what
        // the second run has to deal with: the 900 of 现金, for example, must still be there after
        // the second run refuses the account.
        testsupport::ExecSql(sets.source, QString::fromUtf8(c.change));
        // The same kinds are ticked again, and the new log takes the place of the old one. A line
        // that only the first run logged therefore cannot satisfy a case about the second.
        log = Run(c.kinds);
    }
    if (c.bills) {
        // The bills are added after the opening runs have finished, so the batch spelling those
        // runs wrote is settled before the bill with its 'b01 ' exists in the source.
        testsupport::ExecSql(sets.source, QString::fromUtf8(c.bills));
        // Overwrites the log once more, so the lines compared are those of the bills' run and a
        // refusal of the bill would show among them.
        log = RunBills();
    }
    // Keeps what the case is about and drops the rest, such as the master data's lines, so that a
    // change to an unrelated message does not break the table.
    const QStringList lines = Matching(log, QString::fromUtf8(c.pattern));
    // Prints the whole log on failure, because the reason for a missing line often stands in one
    // the pattern leaves out. EXPECT and not ASSERT, so that the target's rows are compared as
    // well and both differences show in one go.
    EXPECT_EQ(lines, c.lines) << log.join(QLatin1Char('\n')).toStdString();
    // The lines tell what the run claims, and this tells what it did. A refusal that was logged
    // but still left a header or a partial sum in the target is caught here.
    EXPECT_EQ(Target(QString::fromUtf8(c.rows)), c.expected);
}

// Makes one test of each table row, named Rows/ and the row's position counted from 0. A row
// inserted in the middle renumbers those after it, which matters to a filter that picks tests by
// number; a new row needs no change here.
INSTANTIATE_TEST_SUITE_P(Rows, AwkwardOpeningRowTest, ::testing::ValuesIn(kOpeningCases));

}  // namespace
