// The request of ticking only "分支机构" and starting the import, through the run loop.
#include "masterdata_env.h"

namespace mdtest {
namespace {

// Ticks one row of the base-data list, runs the import, then checks the log line by line and the
// rows written to the target.
TEST_F(MasterDataTest, TickingBranchesOnlyImportsTheNewBranchAndLogsTheOthers) {
    Target(QStringLiteral("INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, '001', '01', '总店'), (2, '002', '02', '北京店');"));
    // Each row is a case against the seeded shops: 001 has a taken code under a new name, 003 a
    // free code under a taken name, and 004 clashes with neither. Shop 0 is expected to leave no
    // trace, neither a log line nor a place in the count.
    Source(QStringLiteral(
        "INSERT INTO shop (shopid, code, name, bank, bankaccno, taxno, address, phone) VALUES"
        " (0, '000', '总部', NULL, NULL, NULL, NULL, NULL),"
        " (1, '001', '上海店', NULL, NULL, NULL, NULL, NULL),"
        " (2, '003', '北京店', NULL, NULL, NULL, NULL, NULL),"
        " (3, '004', '广州店', '建行广州分行', '4400123', '91440101', '广州天河路1号', '020-88888888');"));

    // Edit works on the current row, so Locate has to land on the right one first; the assert
    // stops the test before another row gets ticked.
    ASSERT_TRUE(base.cdsBaseData.Locate(QStringLiteral("basename"), data::Variant(QStringLiteral("分支机构"))));
    base.cdsBaseData.Edit();
    base.cdsBaseData.FieldByName(QStringLiteral("selected"))->SetAsBoolean(true);
    base.cdsBaseData.Post();
    base.RunImport(core::TImportMode::BaseData);

    const QStringList lines = TakeLog();
    // Asserted because the indexed reads below need all six lines; a mismatch prints the whole
    // log.
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("导入分支机构开始-----------------------------------------------------"));
    EXPECT_EQ(lines[1], QStringLiteral("导入分支机构(001 上海店)发生错误:代码已存在"));
    EXPECT_EQ(lines[2], QStringLiteral("导入分支机构(003 北京店)发生错误:名称已存在"));
    EXPECT_EQ(lines[3], QStringLiteral("成功导入1记录!"));
    EXPECT_EQ(lines[4], QStringLiteral("导入分支机构结束-----------------------------------------------------"));
    EXPECT_EQ(lines[5], QString());

    // The filter drops the two seeded shops. The new row's lcode 03 follows their 01 and 02.
    EXPECT_EQ(TargetRows(QStringLiteral("select shopid, code, lcode, name, bank, bankaccno, taxno, address, phone from d_shop"
                                        " where shopid > 2")),
              Rows({{"3", "004", "03", "广州店", "建行广州分行", "4400123", "91440101", "广州天河路1号", "020-88888888"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = 'D_SHOP'")), Rows({{"3"}}));
}

// A record both fixed-asset type lists leave out is named once in a run, by the first of them,
// and again in the next run.
TEST_F(MasterDataTest, ARecordNoListReadsIsNamedOncePerRun) {
    // 'F' belongs to the decrease list, while 'X' fits neither list.
    Source(QStringLiteral("INSERT INTO incrdecr (id, name, incrordecr) VALUES (1, '出售', 'F'), (2, '其他', 'X');"));
    for (const char* name : {"固定资产减小方式", "固定资产增加方式"}) {
        ASSERT_TRUE(base.cdsBaseData.Locate(QStringLiteral("basename"), data::Variant(QString::fromUtf8(name))));
        base.cdsBaseData.Edit();
        base.cdsBaseData.FieldByName(QStringLiteral("selected"))->SetAsBoolean(true);
        base.cdsBaseData.Post();
    }
    // The ticks are set once and serve both runs.
    for (int run = 0; run < 2; ++run) {
        base.RunImport(core::TImportMode::BaseData);
        const QStringList lines = TakeLog();
        // Comparing with a one-element list checks both that the record is named once and which
        // list named it.
        EXPECT_EQ(lines.filter(QStringLiteral("(其他)")),
                  QStringList{QStringLiteral("导入固定资产减小方式(其他)发生错误:字段incrordecr为X,不能导入!")})
            << lines.join(QLatin1Char('\n')).toStdString();
    }
    // Counted after both runs, so the second must not add 出售 again.
    EXPECT_EQ(TargetRows(QStringLiteral("select (select count(*) from al_fadeltype), (select count(*) from al_fanewtype)")),
              Rows({{"1", "0"}}));
}

}  // namespace
}  // namespace mdtest
