// The whole master-data mode as a user runs it: connect both account sets, "下一步", tick
// "全选" in the master-data list, "开始导入"; then a second run over the same target.
#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "core/routine_table.h"

using namespace shell;
using namespace core;
using namespace e2e;

namespace {

// Only the source gets rows beyond the base account set, so whatever the target holds after a run
// came either from its base script or from the import. One fixture object serves both runs of the
// test: the account sets, the config path and the secret store carry over, while RunMainForm
// builds a new form each time.
class MasterDataModeTest : public MainFormTest {
protected:
    // The scripts run in list order, so the master-data rows are added to a source account set
    // that already exists.
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("masterdata_source.sql")},
                        {QStringLiteral("target_account_set.sql")});
    }

    // Ticks the whole list on a newly built form and leaves `completes` at its default, so each
    // call also expects the completion text and exactly the two connection confirmations as
    // message boxes.
    QStringList RunMasterDataMode() {
        return RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
            // Runs after "下一步" and before "开始导入". No mode is clicked here, so the run depends on
            // master data being the mode a new form starts in.
            EXPECT_TRUE(form.rbBaseData->isChecked());
            form.ckbSelAll1->click();
        });
    }
};

// Every table a master-data routine writes, with its row count.
const char* const kWrittenTables[] = {
    "d_shop", "al_money", "al_subject", "l_department", "l_emptype", "o_position", "l_employ", "am_kind",
    "l_goodstype", "l_gcm", "l_goods", "l_goodsunit", "l_goodsprice", "l_goodssku", "l_area", "l_tradertype",
    "l_trader", "l_traderaddress", "c_contact", "l_store", "l_iotype", "ac_account", "al_bank", "l_paymethod",
    "l_ietype", "m_operator", "al_project", "al_fatype", "al_fastatus", "al_fadeprmethod", "al_fadeltype",
    "al_fanewtype", "al_cashflow"};

// Builds one statement that yields a labelled row per table, beginning "select 'd_shop', count(*)
// from d_shop union all select 'al_money', ...". Both %1 marks are filled by the single arg call.
// The name goes in unquoted as an identifier, so the array must hold plain table names.
QString RowCountsSql() {
    QStringList parts;
    for (const char* table : kWrittenTables)
        parts << QStringLiteral("select '%1', count(*) from %1").arg(QLatin1String(table));
    return parts.join(QStringLiteral(" union all "));
}

TEST_F(MasterDataModeTest, WholeModeThroughTheMainFormThenASecondRun) {
    // The source account set is only read: every row stays as it was, through both runs.
    const QList<QStringList> sourceBefore = testsupport::DumpTables(sets.source, QStringLiteral("dbo"));
    // Two empty dumps would compare equal, so without rows here the later comparisons with
    // sourceBefore would prove nothing.
    ASSERT_FALSE(sourceBefore.isEmpty());
    const QStringList log = RunMasterDataMode();
    EXPECT_EQ(testsupport::DumpTables(sets.source, QStringLiteral("dbo")), sourceBefore);

    // Every kind of the list ran between its two banners.
    const int kinds = int(MasterDataRoutines().size());
    // Each kind contributes two lines that start with "导入" and end in at least 53 hyphens. The
    // expected counts below have 26 entries, one per kind, which makes 52 banner lines.
    EXPECT_EQ(Matching(log, QStringLiteral("^导入.*-{53}$")).size(), 2 * kinds) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Matching(log, QStringLiteral("暂不支持导入")), QStringList());

    // The counts, kind by kind in list order.
    const QStringList counts = Matching(log, QStringLiteral("^成功导入\\d+记录!$"));
    // The comparison is by position: adding, removing or moving a kind in the routine list shifts
    // the entries here, and the test's other fixed figures may need the same care.
    EXPECT_EQ(counts, (QStringList{"成功导入1记录!", "成功导入1记录!", "成功导入1记录!", "成功导入2记录!", "成功导入2记录!",
                                   "成功导入2记录!", "成功导入3记录!", "成功导入4记录!", "成功导入3记录!", "成功导入3记录!",
                                   "成功导入3记录!", "成功导入3记录!", "成功导入2记录!", "成功导入2记录!", "成功导入2记录!",
                                   "成功导入2记录!", "成功导入2记录!", "成功导入4记录!", "成功导入1记录!", "成功导入1记录!",
                                   "成功导入2记录!", "成功导入2记录!", "成功导入1记录!", "成功导入2记录!", "成功导入1记录!",
                                   "成功导入2记录!"}));
    // Only the records the new account set already held are reported, and the type without a
    // name; no row failed.
    EXPECT_EQ(Matching(log, QStringLiteral("发生错误|跳过")),
              (QStringList{"导入分支机构(S1 总店)发生错误:代码已存在", "导入员工类别(emptypeid 3)发生错误:name为空,不能导入!",
                           "导入货品(G003 纸巾 )发生错误:存货类别ID 9 在源账套中不存在,不带此项导入", "导入操作员(001 系统管理员)发生错误:编码已存在",
                           "导入固定资产折旧方法(不计提折旧)发生错误:名称已存在"}));

    // The kinds found each other by the names written before them.
    EXPECT_EQ(Target(QStringLiteral(
                  "select g.code, public.fn_getgoodstypefullname(g.gdtypeid), c.name, g.isbatch,"
                  " (select count(*) from l_goodsunit u where u.goodsid = g.goodsid),"
                  " (select string_agg(s.name || ':' || u.unitname || ':' || p.sprice::float8, ',' order by s.name collate \"C\","
                  "   u.sequence) from l_goodsprice p join d_shop s on s.shopid = p.shopid join l_goodsunit u on u.unitid = p.unitid"
                  "   where p.goodsid = g.goodsid)"
                  " from l_goods g left join l_gcm c on c.gcmid = g.gcmid order by g.code")),
              (QList<QStringList>{{"G001", "食品->饮料->碳酸饮料", "库存商品", "0", "4", "东区店:瓶:3.8,总店:瓶:3.5,总店:箱:70"},
                                  {"G002", "日用品", "折扣", "1", "2", QString()},
                                  {"G003", QString(), QString(), "0", "1", QString()}}));
    // Left joins keep an employee whose reference is absent, so a link that was not made shows as
    // an empty column instead of a missing row. E03 is expected without position and department,
    // yet with its duty, shop and type.
    EXPECT_EQ(Target(QStringLiteral(
                  "select e.code, p.name, k.name, s.name, d.name, t.name, e.isrep from l_employ e"
                  " left join o_position p on p.id = e.positionid left join am_kind k on k.id = e.duty"
                  " left join d_shop s on s.shopid = e.shopid left join l_department d on d.departmentid = e.departmentid"
                  " left join l_emptype t on t.emptypeid = e.emptypeid order by e.code")),
              (QList<QStringList>{{"E01", "经理", "店长", "总店", "采购部", "正式工", "0"},
                                  {"E02", "店员", "店员", "东区店", "销售部", "临时工", "1"},
                                  {"E03", QString(), "店员", "总店", QString(), "正式工", "0"}}));
    // Operator 001 was refused as already existing, and its row still has no password, employee or
    // shop. Operator 002 shows both links resolved to names.
    EXPECT_EQ(Target(QStringLiteral("select o.opcode, o.oppassword, e.name, s.name from m_operator o"
                                    " left join l_employ e on e.empid = o.empid left join d_shop s on s.shopid = o.shopid"
                                    " order by o.opcode")),
              (QList<QStringList>{{"001", QString(), QString(), QString()}, {"002", "Xy9#", "李四", "东区店"}}));
    // Sorting by iscash puts the bank account (0) before cash (1). Cash has no bank row, which the
    // left join turns into two empty columns.
    EXPECT_EQ(Target(QStringLiteral("select a.name, a.iscash, b.bankname, b.accountno, sub.allsubname from ac_account a"
                                    " left join al_bank b on b.bankid = a.bankid"
                                    " left join al_subject sub on sub.subjectid = a.subjectid order by a.iscash")),
              (QList<QStringList>{{"工行基本户", "0", "工商银行", "6222001", "银行存款-工行"},
                                  {"现金", "1", QString(), QString(), "库存现金"}}));
    // A project finds its trader under the short name the trader was written with.
    EXPECT_EQ(Target(QStringLiteral("select p.code, t.name from al_project p left join l_trader t on t.traderid = p.traderid")),
              (QList<QStringList>{{"J01", "好客超市"}}));
    // Collation "C" sorts by bytes, so the expected order does not depend on the database's
    // locale: 其 (U+5176), 库 (U+5E93), 折 (U+6298).
    EXPECT_EQ(Target(QStringLiteral("select name from l_gcm order by name collate \"C\"")),
              (QList<QStringList>{{"其他收入"}, {"库存商品"}, {"折扣"}}));
    // Three levels in each path show that the parent links were written too, not just the type and
    // area the trader points to.
    EXPECT_EQ(Target(QStringLiteral("select public.fn_gettradertypefullname(t.tradetypeid), public.fn_getareafullname(t.areaid)"
                                    " from l_trader t where t.code = 'C001'")),
              (QList<QStringList>{{"客户->批发->一级批发", "华东->上海->浦东"}}));
    // The refused "不计提折旧" appears once, so the name clash left no duplicate beside the newly
    // written method.
    EXPECT_EQ(Target(QStringLiteral("select name from al_fadeprmethod order by name collate \"C\"")),
              (QList<QStringList>{{"不计提折旧"}, {"平均年限法"}}));
    // The stored key must equal the highest flowid in use. The cast turns the boolean into "1"; a
    // missing AL_CASHFLOW row would return no rows and fail as well.
    EXPECT_EQ(Target(QStringLiteral("select (maxkey = (select max(flowid) from al_cashflow))::int from as_tablekeys"
                                    " where tablename = 'AL_CASHFLOW'")),
              (QList<QStringList>{{"1"}}));

    // A second run writes nothing new and reports what exists; cash-flow items are
    // rewritten in place.
    const QList<QStringList> before = Target(RowCountsSql());
    const QStringList second = RunMasterDataMode();
    EXPECT_EQ(Target(RowCountsSql()), before);
    // With 26 kinds this is 25 zeros followed by a 2: the cash-flow items come last in the list
    // and are counted again although the table does not grow.
    QStringList secondCounts(kinds, QStringLiteral("成功导入0记录!"));
    secondCounts.last() = QStringLiteral("成功导入2记录!");
    EXPECT_EQ(Matching(second, QStringLiteral("^成功导入\\d+记录!$")), secondCounts);
    EXPECT_TRUE(second.contains(QStringLiteral("导入货品(G001 可乐 500ml)发生错误:编码已存在")));
    EXPECT_TRUE(second.contains(QStringLiteral("导入员工(E02 李四)发生错误:编码已存在")));
    EXPECT_TRUE(second.contains(QStringLiteral("导入现金银行(工行基本户)发生错误:名称已存在")));
    // The nameless type was never written, so it meets the same refusal again instead of an
    // "already exists" message.
    EXPECT_TRUE(second.contains(QStringLiteral("导入员工类别(emptypeid 3)发生错误:name为空,不能导入!")));
    // Compared with the dump taken before the first run, so a change made by either run would
    // show.
    EXPECT_EQ(testsupport::DumpTables(sets.source, QStringLiteral("dbo")), sourceBefore);
}

}  // namespace
