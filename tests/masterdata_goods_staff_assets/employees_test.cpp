// Employees: refusals, the copied columns, duty entries with ids that collide with no
// other kind's, failures inside the row handler, and the form without positions.
#include "masterdata/masterdata_env.h"

namespace mdtest {
namespace {

class EmployeesTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        Target(QStringLiteral(
            "INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店');"
            "INSERT INTO l_emptype (emptypeid, code, name) VALUES (1, 'ET1', '正式');"
            "INSERT INTO l_department (departmentid, code, name, shopid) VALUES (1, 'D1', '财务部', 1);"
            "INSERT INTO o_position (id, code, name) VALUES (1, 'P1', '经理');"
            "INSERT INTO l_employ (empid, code, name) VALUES (1, 'E1', '老员工');"
            "INSERT INTO am_kind (id, kind, name, kindname) VALUES (5, 122, '主管', '职务'), (6, 100, '其他', '别类');"));
        Source(QStringLiteral(
            "INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总店'), (2, 'S2', '分店');"
            "INSERT INTO emptype (emptypeid, name) VALUES (1, '正式'), (2, '临时');"
            "INSERT INTO department (id, code, name, shopid) VALUES (1, 'D1', '财务部', 1), (2, 'D2', '缺部', 1);"
            "INSERT INTO o_position (id, code, name) VALUES (1, 'P1', '经理'), (2, 'P2', '无此职');"
            "INSERT INTO employ (empid, empcode, name, duty, culture, postdate, joinworktime, bank, bankno, sex, birthday,"
            " idcard, address, telephone, homephone, postcode, email, memory, sign, pay, academy, specialty, positionid,"
            " incometax, emptypeid, shopid, department) VALUES"
            " (1, 'E1', '新人', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL),"
            " (2, 'E2', '老员工', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL),"
            " (3, 'E3', '张三', '会计', '本科', '2020-03-01', '2019-01-01', '工行', '6222', 'T', '1990-05-06', 'ID3',"
            "  '一路', '111', '222', '100000', 'a@b', '备注', 'T', 5000, '某大学', '会计学', 1, 'T', 1, 1, 1),"
            " (4, 'E4', '李四', '会计', NULL, NULL, '2018-02-03', '农行', NULL, 't', NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL, NULL, NULL, 2, NULL, 2, 1, 2),"
            " (5, 'E5', '王五', '主管', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, NULL),"
            " (6, 'E6', '赵六', '出纳', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
            " (7, 'E7', '坏', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL),"
            " (8, 'E8', '孙八', '坏职务', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL),"
            // A bank of blanks is no bank: the account number is the number alone.
            " (9, 'E9', '钱九', NULL, NULL, NULL, NULL, '   ', '9558', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, NULL, NULL, NULL, 9, NULL, NULL, 1, NULL);"));
    }
};

// The employees read whole, or in pages of a few employees whose edges fall beside the
// refused and failed ones: the same employees, duties and lines.
class EmployeePagesTest : public SourcePageSizes<EmployeesTest> {};

INSTANTIATE_TEST_SUITE_P(PageSizes, EmployeePagesTest, ::testing::Values(1000, 2, 3));

TEST_P(EmployeePagesTest, WritesEmployeesWithDutiesAndLogsTheRest) {
    RefuseInTarget(QStringLiteral("l_employ"), QStringLiteral("name <> '坏'"));
    RefuseInTarget(QStringLiteral("am_kind"), QStringLiteral("name <> '坏职务'"));
    import::masterdata::ImportEmployees(base);
    // Pages smaller than the nine employees are read as such.
    EXPECT_EQ(ReadAPage(QStringLiteral("where a.empid >")), GetParam() < 9);
    ExpectLog(TakeLog(),
              {Banner(QStringLiteral("导入员工开始")), QStringLiteral("导入员工(E1 新人)发生错误:编码已存在"),
               QStringLiteral("导入员工(E2 老员工)发生错误:姓名已存在"),
               // Position, type and department the target lacks: written without them, each said.
               QStringLiteral("导入员工(E4 李四)发生错误:职位(无此职)在目标账套中不存在,不带此项导入"),
               QStringLiteral("导入员工(E4 李四)发生错误:员工类别(临时)在目标账套中不存在,不带此项导入"),
               QStringLiteral("导入员工(E4 李四)发生错误:部门(缺部)在目标账套中不存在,不带此项导入"),
               QStringLiteral("导入员工(E5 王五)发生错误:分支机构(分店)不存在!"),
               QStringLiteral("导入员工(E6 赵六)发生错误:字段shopid为空,不能导入!"), QStringLiteral("导入员工(E7 坏)发生错误:…"),
               QStringLiteral("导入员工(E8 孙八)发生错误:…"),
               QStringLiteral("导入员工(E9 钱九)发生错误:职位ID 9 在源账套中不存在,不带此项导入"),
               QStringLiteral("成功导入3记录!"),
               Banner(QStringLiteral("导入员工结束")), QString()});

    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select code, name, duty, culture, joindate::text, postdate::text, bankaccno, sex, birthday::text, idcard,"
                  " rootaddress, address, tel1, tel2, homephone, zip, email, remark, sign, pay, academy, specialty,"
                  " positionid, useexfee, emptypeid, shopid, departmentid, leavedate from l_employ order by empid")),
              Rows({{"E1", "老员工", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                     "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                     "NULL", "NULL"},
                    {"E3", "张三", "7", "本科", "2020-03-01", "2020-03-01", "工行6222", "1", "1990-05-06", "ID3", "", "一路",
                     "111", "", "222", "100000", "a@b", "备注", "1", "5000", "某大学", "会计学", "1", "1", "1", "1", "1",
                     "NULL"},
                    // Its sex 't' is 'T'.
                    {"E4", "李四", "7", "NULL", "2018-02-03", "NULL", "农行", "1", "NULL", "NULL", "", "NULL", "NULL", "",
                     "NULL", "NULL", "NULL", "NULL", "0", "NULL", "NULL", "NULL", "NULL", "0", "NULL", "1", "NULL", "NULL"},
                    {"E9", "钱九", "NULL", "NULL", "NULL", "NULL", "9558", "0", "NULL", "NULL", "", "NULL", "NULL", "", "NULL",
                     "NULL", "NULL", "NULL", "0", "NULL", "NULL", "NULL", "NULL", "0", "NULL", "1", "NULL", "NULL"}}));

    // A new duty takes the id after the largest of the whole table, once; the entry of an
    // employee whose row failed later stays, the refused one does not.
    const QString duties = QStringLiteral("select id, kind, name, kindname from am_kind order by id");
    EXPECT_EQ(TargetRows(duties), Rows({{"5", "122", "主管", "职务"},
                                        {"6", "100", "其他", "别类"},
                                        {"7", "122", "会计", "职务"},
                                        {"8", "122", "出纳", "职务"}}));

    import::masterdata::ImportEmployees(base);
    const QStringList second = TakeLog();
    EXPECT_EQ(second.value(second.size() - 3), QStringLiteral("成功导入0记录!"));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from l_employ")), Rows({{"4"}}));
    EXPECT_EQ(TargetRows(duties).size(), 4);
}

// Without a position table the employees are read without positions, and the log says so.
TEST_F(EmployeesTest, SourceWithoutPositionTableIsReadWithoutPositions) {
    Source(QStringLiteral("DROP TABLE o_position; DELETE FROM employ WHERE empid <> 3;"));
    import::masterdata::ImportEmployees(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入员工开始")),
                          QStringLiteral("源账套没有员工职位表(o_position),员工不带职位导入"), QStringLiteral("成功导入1记录!"),
                          Banner(QStringLiteral("导入员工结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select code, positionid, shopid from l_employ where code = 'E3'")),
              Rows({{"E3", "NULL", "1"}}));
}

// Any other failure of the source statement is not hidden behind the second form.
TEST_F(EmployeesTest, OtherSourceFailureEndsTheRun) {
    Source(QStringLiteral("ALTER TABLE department RENAME COLUMN name TO deptname;"));
    EXPECT_THROW(import::masterdata::ImportEmployees(base), data::Exception);
    EXPECT_TRUE(SessionsIdle());
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from l_employ")), Rows({{"1"}}));
}

}  // namespace
}  // namespace mdtest
