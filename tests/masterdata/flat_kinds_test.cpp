// The plain master-data kinds on the one frame: what a first run writes and logs, and that
// a second run over the same target writes nothing new.
#include "masterdata_env.h"

namespace mdtest {
namespace {

// One row of the table drives two runs of one import routine: the seeds fill both databases, the
// refusal makes one row fail, and the remaining fields hold what the first run must log, store and
// leave in the key register. The table fills the members by position, so a member added or moved
// here must be added or moved in every entry of kCases.
struct FlatCase {
    // Also serves as the last part of the test's name, so it must be unique in the table and
    // consist of ASCII letters, digits and underscores.
    const char* title;
    void (*routine)(import::TMigration&);
    // Each seed is SQL text and may hold several statements, each ended by its semicolon.
    QString targetSeed;
    QString sourceSeed;
    QString refusedTable;      // the target refuses the row named "坏" here
    // Written as what the target still accepts: the row for which the condition is false is the
    // one refused.
    QString refusedCondition;
    // The refused row's line ends in "…" in place of a message text. The last entry is an empty
    // string, the blank line after the closing banner.
    QStringList log;           // first run
    bool logInAnyOrder;        // the source statement asks for no order
    // The result is compared as an ordered list, so a query that can return several rows needs an
    // order by. Where the source order is open, a new key cannot be foretold and the query reduces
    // it to a flag: moneyid > 1 gives 1 for 美元 and 港币, whichever of them came first.
    QString rowsSql;           // what the target holds afterwards
    QList<QStringList> rows;
    QString keyName;           // the key register must have handed out every new key
    // Higher than a count of the written rows suggests, because a row that fails after it got its
    // key uses that key up. Employee types start from 5 in the target: 店员 gets 6, the refused 坏
    // gets 7 and 司机 gets 8, so the register ends at 8 and the table has a gap at 7.
    QString maxKey;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FlatCase. Without it the parameter would be printed as a dump of its bytes.
void PrintTo(const FlatCase& c, std::ostream* os) { *os << c.title; }

// Put in front of the target seed by the kinds whose rows belong to a branch. It holds 总店 only, so
// a source row of 分店 runs into the missing branch. It must be defined before kCases, whose
// initialisation reads it.
const QString kShopTarget = QStringLiteral("INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店');");

// The seeds mix new rows with rows whose code or name the target already has, and with one named 坏
// that the database refuses. A name repeated within the source is caught as well, because its
// first row is in the target by then: of the two 店员 rows, 3 is written and 13 is logged as
// existing. In the stores, 分仓, 孤仓 and 坏 use up keys 3 to 5, so 副仓 gets 6.
const FlatCase kCases[] = {
    {"employee_types", &import::masterdata::ImportEmployeeTypes,
     QStringLiteral("INSERT INTO l_emptype (emptypeid, code, name) VALUES (5, 'ET9', '经理');"),
     // A type without a name would be searched as "" and written again by every run.
     QStringLiteral("INSERT INTO emptype (emptypeid, name) VALUES (1, '经理'), (3, '店员'), (7, '坏'), (12, '司机'),"
                    " (13, '店员'), (14, NULL);"),
     QStringLiteral("l_emptype"), QStringLiteral("name <> '坏'"),
     {Banner(QStringLiteral("导入员工类别开始")), QStringLiteral("导入员工类别(经理)发生错误:名称已存在"),
      QStringLiteral("导入员工类别(坏)发生错误:…"), QStringLiteral("导入员工类别(店员)发生错误:名称已存在"),
      QStringLiteral("导入员工类别(emptypeid 14)发生错误:name为空,不能导入!"), QStringLiteral("成功导入2记录!"), Banner(QStringLiteral("导入员工类别结束")), QString()},
     false, QStringLiteral("select emptypeid, code, name from l_emptype order by emptypeid"),
     Rows({{"5", "ET9", "经理"}, {"6", "ET3", "店员"}, {"8", "ET12", "司机"}}), QStringLiteral("L_EMPTYPE"),
     QStringLiteral("8")},

    {"currencies", &import::masterdata::ImportCurrencies,
     QStringLiteral("INSERT INTO al_money (moneyid, code, name, rate, calctype) VALUES (1, '欧元', '欧元', 7.8, 0);"),
     QStringLiteral("INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总店');"
                    "INSERT INTO currency (moneyid, shopid, name, rate) VALUES (0, 1, '本位币', 1), (99, 1, '其他', 1),"
                    " (2, 1, '美元', 7.1), (3, 1, '港币', NULL), (4, 9, '日元', 0.05), (5, 1, '欧元', 7.9),"
                    " (6, 1, '坏', 1);"),
     QStringLiteral("al_money"), QStringLiteral("name <> '坏'"),
     // A currency of a branch the source lacks is read by no statement: it is named.
     {Banner(QStringLiteral("导入币种开始")), QStringLiteral("导入币种(日元)发生错误:字段shopid为9,不能导入!"),
      QStringLiteral("导入币种(欧元)发生错误:币种已存在!"),
      QStringLiteral("导入币种(坏)发生错误:…"), QStringLiteral("成功导入2记录!"), Banner(QStringLiteral("导入币种结束")),
      QString()},
     true, QStringLiteral("select (moneyid > 1)::int, code, name, rate, calctype from al_money order by moneyid > 1, name"),
     Rows({{"0", "欧元", "欧元", "7.8", "0"}, {"1", "港币", "港币", "NULL", "0"}, {"1", "美元", "美元", "7.1", "0"}}),
     QStringLiteral("AL_MONEY"), QStringLiteral("4")},

    {"branches", &import::masterdata::ImportBranches,
     QStringLiteral("INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店'), (2, 'S2', '02', '分店');"),
     QStringLiteral("INSERT INTO shop (shopid, code, name, bank, bankaccno, taxno, address, phone) VALUES"
                    " (0, 'S0', '总部', NULL, NULL, NULL, NULL, NULL), (1, 'S1', '旗舰店', NULL, NULL, NULL, NULL, NULL),"
                    " (2, 'S9', '分店', NULL, NULL, NULL, NULL, NULL), (3, 'S3', '三店', '工行', '6222', 'T33', '三路', '333'),"
                    " (4, 'S4', '坏', NULL, NULL, NULL, NULL, NULL), (5, 'S5', '五店', NULL, NULL, NULL, '五路', NULL),"
                    " (6, 'S3', '重复', NULL, NULL, NULL, NULL, NULL);"),
     QStringLiteral("d_shop"), QStringLiteral("name <> '坏'"),
     {Banner(QStringLiteral("导入分支机构开始")), QStringLiteral("导入分支机构(S1 旗舰店)发生错误:代码已存在"),
      QStringLiteral("导入分支机构(S9 分店)发生错误:名称已存在"), QStringLiteral("导入分支机构(S4 坏)发生错误:…"),
      QStringLiteral("导入分支机构(S3 重复)发生错误:代码已存在"), QStringLiteral("成功导入2记录!"),
      Banner(QStringLiteral("导入分支机构结束")), QString()},
     false,
     QStringLiteral("select shopid, code, lcode, name, bank, bankaccno, taxno, address, phone, closed from d_shop"
                    " order by shopid"),
     Rows({{"1", "S1", "01", "总店", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
           {"2", "S2", "02", "分店", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
           {"3", "S3", "03", "三店", "工行", "6222", "T33", "三路", "333", "0"},
           {"5", "S5", "04", "五店", "NULL", "NULL", "NULL", "五路", "NULL", "0"}}),
     QStringLiteral("D_SHOP"), QStringLiteral("5")},

    {"departments", &import::masterdata::ImportDepartments,
     kShopTarget + QStringLiteral("INSERT INTO l_department (departmentid, code, name, shopid) VALUES (10, 'D1', '财务部', 1);"),
     QStringLiteral("INSERT INTO shop (shopid, code, name) VALUES (0, 'S0', '总部'), (1, 'S1', '总店'), (2, 'S2', '分店');"
                    "INSERT INTO department (id, code, name, shopid) VALUES (1, 'D1', '采购部', 1), (2, 'D2', '财务部', 1),"
                    " (3, 'D3', '销售部', 1), (4, 'D4', '仓储部', 2), (5, 'D5', '行政部', 0), (6, 'D6', '孤儿部', 9),"
                    " (7, 'D3', '重复部', 1), (8, 'D8', '坏', 1);"),
     QStringLiteral("l_department"), QStringLiteral("name <> '坏'"),
     {Banner(QStringLiteral("导入部门开始")), QStringLiteral("导入部门(D6 孤儿部)发生错误:字段shopid为9,不能导入!"),
      QStringLiteral("导入部门(D1 采购部)发生错误:代码已存在"),
      QStringLiteral("导入部门(D2 财务部)发生错误:名称已存在"),
      QStringLiteral("导入部门(D4 仓储部)发生错误:分支机构(分店)不存在!"),
      QStringLiteral("导入部门(D5 行政部)发生错误:分支机构(总部)不存在!"),
      QStringLiteral("导入部门(D3 重复部)发生错误:代码已存在"), QStringLiteral("导入部门(D8 坏)发生错误:…"),
      QStringLiteral("成功导入1记录!"), Banner(QStringLiteral("导入部门结束")), QString()},
     true, QStringLiteral("select (departmentid > 10)::int, code, name, shopid from l_department order by code"),
     Rows({{"0", "D1", "财务部", "1"}, {"1", "D3", "销售部", "1"}}), QStringLiteral("L_DEPARTMENT"),
     QStringLiteral("14")},

    {"positions", &import::masterdata::ImportPositions,
     QStringLiteral("INSERT INTO o_position (id, code, name) VALUES (1, 'P1', '经理');"),
     QStringLiteral("INSERT INTO o_position (id, code, name) VALUES (5, 'P5', '司机'), (1, 'P1', '主管'), (2, 'P2', '经理'),"
                    " (3, 'P3', '文员'), (4, 'P4', '坏'), (6, 'P6', '文员');"),
     QStringLiteral("o_position"), QStringLiteral("name <> '坏'"),
     {Banner(QStringLiteral("导入职位资料开始")), QStringLiteral("导入职位资料(P1 主管)发生错误:编码已存在 "),
      QStringLiteral("导入职位资料(P2 经理)发生错误:名称已存在 "), QStringLiteral("导入职位资料(P4 坏)发生错误:…"),
      QStringLiteral("导入职位资料(P6 文员)发生错误:名称已存在 "), QStringLiteral("成功导入2记录!"),
      Banner(QStringLiteral("导入职位资料结束")), QString()},
     false, QStringLiteral("select id, code, name from o_position order by id"),
     Rows({{"1", "P1", "经理"}, {"2", "P3", "文员"}, {"4", "P5", "司机"}}), QStringLiteral("O_POSITION"),
     QStringLiteral("4")},

    {"stores", &import::masterdata::ImportStores,
     kShopTarget + QStringLiteral("INSERT INTO l_store (storeid, code, name, shopid) VALUES (1, '仓库A', '仓库A', 1);"),
     QStringLiteral("INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总店'), (2, 'S2', '分店');"
                    "INSERT INTO store (storeid, name, location, memo, shopid) VALUES (1, '仓库A', NULL, NULL, 1),"
                    " (2, '主仓', '一楼', '备注', 1), (3, '分仓', '二楼', NULL, 2), (4, '孤仓', NULL, NULL, 9),"
                    " (5, '坏', NULL, NULL, 1), (6, '主仓', NULL, NULL, 1), (7, '副仓', NULL, NULL, 1);"),
     QStringLiteral("l_store"), QStringLiteral("name <> '坏'"),
     {Banner(QStringLiteral("导入仓库开始")), QStringLiteral("导入仓库(仓库A)发生错误:名称已存在"),
      QStringLiteral("导入仓库(分仓)发生错误:分支机构(分店)不存在!"), QStringLiteral("导入仓库(孤仓)发生错误:分支机构ID 9 在源账套中不存在,不能导入!"),
      QStringLiteral("导入仓库(坏)发生错误:…"), QStringLiteral("导入仓库(主仓)发生错误:名称已存在"),
      QStringLiteral("成功导入2记录!"), Banner(QStringLiteral("导入仓库结束")), QString()},
     false, QStringLiteral("select storeid, code, name, location, remark, shopid from l_store order by storeid"),
     Rows({{"1", "仓库A", "仓库A", "NULL", "NULL", "1"}, {"2", "主仓", "主仓", "一楼", "备注", "1"},
           {"6", "副仓", "副仓", "NULL", "NULL", "1"}}),
     QStringLiteral("L_STORE"), QStringLiteral("6")},

    {"payment_methods", &import::masterdata::ImportPaymentMethods,
     QStringLiteral("INSERT INTO ac_account (accountid, name) VALUES (1, '现金');"
                    "INSERT INTO l_paymethod (paymethodid, code, name, accountid) VALUES (1, '支票', '支票', 0);"),
     QStringLiteral("INSERT INTO bank (bankid, name) VALUES (1, '现金'), (2, '工行');"
                    "INSERT INTO paytype (paytypeid, name, bankid) VALUES (1, '支票', 1), (2, '现金支付', 1), (3, '转账', 2),"
                    " (4, '赊账', NULL), (5, '坏', 1), (6, '网银', NULL);"),
     QStringLiteral("l_paymethod"), QStringLiteral("name <> '坏'"),
     {Banner(QStringLiteral("导入付款方式开始")), QStringLiteral("导入付款方式(支票)发生错误:名称已存在"),
      // An account the target lacks: the method is written without it, and said.
      QStringLiteral("导入付款方式(转账)发生错误:账户(工行)在目标账套中不存在,不带此项导入"),
      QStringLiteral("导入付款方式(坏)发生错误:…"), QStringLiteral("成功导入4记录!"), Banner(QStringLiteral("导入付款方式结束")),
      QString()},
     false, QStringLiteral("select paymethodid, code, name, accountid from l_paymethod order by paymethodid"),
     Rows({{"1", "支票", "支票", "0"}, {"2", "现金支付", "现金支付", "1"}, {"3", "转账", "转账", "0"},
           {"4", "赊账", "赊账", "0"}, {"6", "网银", "网银", "0"}}),
     QStringLiteral("L_PAYMETHOD"), QStringLiteral("6")},
};

// Adds the parameter to the common fixture. The tests without a table row use MasterDataTest
// itself, since GoogleTest does not let TEST_F and TEST_P share one suite.
class FlatKindTest : public MasterDataTest, public ::testing::WithParamInterface<FlatCase> {};

// The first run is checked by its log, its rows and its key register; the second by its count and
// by the rows being unchanged.
TEST_P(FlatKindTest, WritesNewRowsLogsTheRestAndASecondRunAddsNothing) {
    const FlatCase& c = GetParam();
    Target(c.targetSeed);
    Source(c.sourceSeed);
    // Nothing lifts the refusal between the runs, so 坏 fails in the second one too and cannot
    // raise its count above 0.
    RefuseInTarget(c.refusedTable, c.refusedCondition);

    c.routine(base);
    ExpectLog(TakeLog(), c.log, c.logInAnyOrder);
    EXPECT_EQ(TargetRows(c.rowsSql), c.rows);
    // Comparing with a list of one row also fails the test when the register has no entry for the
    // name, or more than one.
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = '%1'").arg(c.keyName)),
              Rows({{c.maxKey}}));
    // Checked between the runs, after a run in which the target refused a row, so a row failure
    // must not leave a query open either.
    EXPECT_TRUE(SessionsIdle());

    // The rows written by the first run now count as existing. The register is not compared again:
    // maxKey describes the first run only, as a refused row can use up a further key.
    c.routine(base);
    const QStringList second = TakeLog();
    // Guards the index below: with fewer than three lines, size() - 3 would be negative.
    ASSERT_GE(second.size(), 3);
    // A log ends with the count, the closing banner and an empty line, so the count is third from
    // the end. In the employee types' first log of 8 lines that is index 5. The lines before it
    // are left unchecked, since rows written the first time are now reported as well.
    EXPECT_EQ(second[second.size() - 3], QStringLiteral("成功导入0记录!"));
    // Whole rows are compared, so a second run that changed an existing row would fail here just
    // like one that added a row.
    EXPECT_EQ(TargetRows(c.rowsSql), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlatKindTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

// An empty source logs the frame's lines with the count 0 and writes nothing.
TEST_F(MasterDataTest, EmptySourceLogsBannersAndZero) {
    import::masterdata::ImportEmployeeTypes(base);
    // The count and the closing banner come even when there was no row to read.
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入员工类别开始")), QStringLiteral("成功导入0记录!"),
                          Banner(QStringLiteral("导入员工类别结束")), QString()});
}

// A failing key procedure is not a row failure: the run ends, the queries are closed, and
// the rows posted before stay.
TEST_F(MasterDataTest, KeyProcedureFailureEndsTheKindAfterTheCleanUp) {
    // Both rows are new to the target, so each needs a key: 店员 takes 1 and 司机 would take 2.
    Source(QStringLiteral("INSERT INTO emptype (emptypeid, name) VALUES (1, '店员'), (2, '司机');"));
    // The trigger lets the register reach 1 and raises an error at 2, before the value is stored.
    // It covers INSERT and UPDATE, so it holds whether the register's row is being created or
    // raised.
    Target(QStringLiteral("CREATE FUNCTION refuse_second_key() RETURNS trigger AS $$ BEGIN"
                          " IF NEW.maxkey > 1 THEN RAISE EXCEPTION 'key register locked'; END IF; RETURN NEW; END $$"
                          " LANGUAGE plpgsql;"
                          "CREATE TRIGGER refuse_second_key BEFORE INSERT OR UPDATE ON as_tablekeys"
                          " FOR EACH ROW EXECUTE FUNCTION refuse_second_key();"));
    // Unlike the refused rows of the table, which are logged and passed over, this error must
    // reach the caller.
    EXPECT_THROW(import::masterdata::ImportEmployeeTypes(base), data::Exception);
    EXPECT_TRUE(SessionsIdle());
    // 店员 stays although the run failed, so the rows of a run must not share one transaction that
    // is rolled back at the end. Its code is made from the source id, 1 giving ET1. With a single
    // row expected, the query needs no order.
    EXPECT_EQ(TargetRows(QStringLiteral("select emptypeid, code, name from l_emptype")), Rows({{"1", "ET1", "店员"}}));
    // The log stops after the opening banner: no line for 司机, no count and no closing banner, so a
    // run that broke off cannot be taken for a finished one.
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入员工类别开始"))});
}

}  // namespace
}  // namespace mdtest
