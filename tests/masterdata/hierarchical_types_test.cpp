// The four type trees: functions installed on both sides, types matched by full name,
// new types placed under their target parent.
#include "masterdata_env.h"

namespace mdtest {
namespace {

// Full names of a query's first column read on the tool's source session (through the
// stand-in, as the routines read them), sorted.
QStringList SourceColumn(import::TMigration& base, const QString& sql) {
    auto q = base.NewSourceQuery(sql, true);
    QStringList values;
    for (q->First(); !q->Eof(); q->Next()) values << q->Fields(0)->AsString();
    values.sort();
    return values;
}

struct TypeCase {
    const char* title;
    void (*routine)(import::TMigration&);
    QString sourceTable;
    QString sourceId;
    QString sourceFunction;
    QString targetTable;
    QString targetId;
    QString targetFunction;
    QString banner;
    QString codePrefix;
    QString errorLabel;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.title; }

const TypeCase kTypeCases[] = {
    {"trader_types", &import::masterdata::ImportTraderTypes, "crm_tradertype", "tradetypeid",
     "dbo.gettradertypefullname", "l_tradertype", "tradetypeid", "public.fn_gettradertypefullname", "往来类型", "", "往来类别"},
    {"income_expense_types", &import::masterdata::ImportIncomeExpenseTypes, "ietype", "ietypeid",
     "dbo.getietypefullname", "l_ietype", "ietypeid", "public.fn_getietypefullname", "收支类别", "", "收支类别"},
    {"goods_types", &import::masterdata::ImportGoodsTypes, "goodstype", "goodstypeid", "dbo.getgoodstypefullname",
     "l_goodstype", "gdtypeid", "public.fn_getgoodstypefullname", "货品类别", "C-", "货品类别"},
    {"areas", &import::masterdata::ImportAreas, "area", "areaid", "dbo.getareafullname", "l_area", "areaid",
     "public.fn_getareafullname", "地区", "", "地区"},
};

class TypeKindTest : public MasterDataTest, public ::testing::WithParamInterface<TypeCase> {};

// A three-level tree into a target that holds the top type under another code: the
// existing type is passed over, its new descendants hang below it with codes under its
// lcode, and both databases' functions give the same full names.
TEST_P(TypeKindTest, ThreeLevelTreeKeepsFullNamesEqualOnBothSides) {
    const TypeCase& c = GetParam();
    Target(QStringLiteral("INSERT INTO %1 (%2, code, lcode, name) VALUES (10, 'X', '03', '华东'), (11, 'Y', '01', '直营')")
               .arg(c.targetTable, c.targetId));
    Source(QStringLiteral("INSERT INTO %1 (%2, lcode, name) VALUES (1, '01', '华东'), (2, '0101', '上海'),"
                          " (3, '010101', '浦东'), (4, '02', '华南')")
               .arg(c.sourceTable, c.sourceId));

    c.routine(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入") + c.banner + QStringLiteral("开始")), QStringLiteral("成功导入3记录!"),
                          Banner(QStringLiteral("导入") + c.banner + QStringLiteral("结束")), QString()});
    const QString rowsSql = QStringLiteral("select %1, code, lcode, name, parentid from %2 order by %1").arg(c.targetId, c.targetTable);
    const auto expected = Rows({{"10", "X", "03", "华东", "NULL"},
                                {"11", "Y", "01", "直营", "NULL"},
                                {"12", c.codePrefix + "0101", "0301", "上海", "10"},
                                {"13", c.codePrefix + "010101", "030101", "浦东", "12"},
                                {"14", c.codePrefix + "02", "04", "华南", "NULL"}});
    EXPECT_EQ(TargetRows(rowsSql), expected);

    const QStringList sourceNames =
        SourceColumn(base, QStringLiteral("select %1(%2) from %3").arg(c.sourceFunction, c.sourceId, c.sourceTable));
    EXPECT_EQ(sourceNames, QStringList({"华东", "华东->上海", "华东->上海->浦东", "华南"}));
    QStringList targetNames;
    for (const QStringList& row : TargetRows(
             QStringLiteral("select %1(%2) from %3 where %2 <> 11").arg(c.targetFunction, c.targetId, c.targetTable)))
        targetNames << row[0];
    targetNames.sort();
    EXPECT_EQ(targetNames, sourceNames);

    c.routine(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入") + c.banner + QStringLiteral("开始")), QStringLiteral("成功导入0记录!"),
                          Banner(QStringLiteral("导入") + c.banner + QStringLiteral("结束")), QString()});
    EXPECT_EQ(TargetRows(rowsSql), expected);
}

// A name longer than 32 Chinese characters (64 bytes on a GBK source) still heads its
// children's full names; a type whose code has an odd length, on either side, is named
// with its code and passed over, and the rest of the tree is still imported.
TEST_P(TypeKindTest, LongNamesCarryTheirChildrenAndOddCodesAreSkipped) {
    const TypeCase& c = GetParam();
    const QString longName = QString(70, QChar(0x957F));  // 70 × "长"
    Target(QStringLiteral("ALTER TABLE %1 ALTER COLUMN name TYPE varchar(200);"
                          "INSERT INTO %1 (%2, code, lcode, name) VALUES (10, 'O', '033', '奇怪')")
               .arg(c.targetTable, c.targetId));
    Source(QStringLiteral("ALTER TABLE %1 ALTER COLUMN name TYPE varchar(200);"
                          "INSERT INTO %1 (%2, lcode, name) VALUES (1, '01', '%3'), (2, '0101', '子'),"
                          " (3, '011', '奇'), (4, '02', '华南')")
               .arg(c.sourceTable, c.sourceId, longName));

    c.routine(base);
    const QString prefix = QStringLiteral("导入") + c.errorLabel;
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入") + c.banner + QStringLiteral("开始")),
                          prefix + QStringLiteral("(奇怪)发生错误:新账套中编码(033)长度不是偶数,跳过!"),
                          prefix + QStringLiteral("(奇)发生错误:编码(011)长度不是偶数,跳过!"),
                          QStringLiteral("成功导入3记录!"),
                          Banner(QStringLiteral("导入") + c.banner + QStringLiteral("结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select c.lcode, c.name, p.name = '%3' from %1 c left join %1 p"
                                        " on p.%2 = c.parentid where c.%2 <> 10 order by c.lcode")
                             .arg(c.targetTable, c.targetId, longName)),
              Rows({{"01", longName, "NULL"}, {"0101", "子", "True"}, {"02", "华南", "NULL"}}));
    EXPECT_EQ(SourceColumn(base, QStringLiteral("select %1(%2) from %3").arg(c.sourceFunction, c.sourceId, c.sourceTable)),
              QStringList({QString(), QStringLiteral("华南"), longName, longName + QStringLiteral("->子")}));
    EXPECT_EQ(TargetRows(QStringLiteral("select %1(10) is null").arg(c.targetFunction)), Rows({{"True"}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TypeKindTest, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.title); });

// A failed parent costs its children a line each instead of ending the run; a type without
// a full name is logged and skipped; full names compare as the source compares names.
TEST_F(MasterDataTest, TraderTypesSkipOrphansAndNamelessTypes) {
    Target(QStringLiteral("INSERT INTO l_tradertype (tradetypeid, code, lcode, name) VALUES (10, 'V', '01', 'VIP')"));
    RefuseInTarget(QStringLiteral("l_tradertype"), QStringLiteral("name <> '坏'"));
    Source(QStringLiteral("INSERT INTO crm_tradertype (tradetypeid, lcode, name) VALUES (1, '01', '坏'), (2, '0101', '子'),"
                          " (3, '02', NULL), (4, '03', 'vip'), (5, '04', '零售')"));
    import::masterdata::ImportTraderTypes(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入往来类型开始")), QStringLiteral("导入往来类别(坏)发生错误:…"),
                          QStringLiteral("导入往来类别(坏->子)发生错误:上级类别(坏)不存在!"),
                          QStringLiteral("导入往来类别(lcode 02)发生错误:全名为空!"), QStringLiteral("成功导入1记录!"),
                          Banner(QStringLiteral("导入往来类型结束")), QString()});
    // The failed type's key is lost, and its code goes to the next top-level type; "vip" is
    // the target's "VIP".
    EXPECT_EQ(TargetRows(QStringLiteral("select tradetypeid, code, lcode, name from l_tradertype order by tradetypeid")),
              Rows({{"10", "V", "01", "VIP"}, {"12", "04", "02", "零售"}}));
}

// A type without a code (NULL, empty or blanks) has its own name as its full name in both
// functions: the target's is found again, the source's is written, and no code ends the run.
TEST_F(MasterDataTest, TypesWithoutCodeKeepTheirFullName) {
    for (const char* code : {"NULL", "''", "'  '", "' '"}) {
        SCOPED_TRACE(code);
        Target(QStringLiteral("DELETE FROM l_tradertype;"
                              "INSERT INTO l_tradertype (tradetypeid, code, lcode, name) VALUES (10, 'P', %1, '批发')")
                   .arg(QLatin1String(code)));
        Source(QStringLiteral("DELETE FROM crm_tradertype;"
                              "INSERT INTO crm_tradertype (tradetypeid, lcode, name) VALUES (1, %1, '批发'), (2, %1, '散客')")
                   .arg(QLatin1String(code)));
        import::masterdata::ImportTraderTypes(base);
        // The one written has no place in the source's tree and is said to be put at the top.
        ExpectLog(TakeLog(), {Banner(QStringLiteral("导入往来类型开始")),
                              QStringLiteral("导入往来类别(散客)发生错误:字段lcode为空,作为顶级类别导入"),
                              QStringLiteral("成功导入1记录!"), Banner(QStringLiteral("导入往来类型结束")), QString()});
        EXPECT_EQ(TargetRows(QStringLiteral("select name, public.fn_gettradertypefullname(tradetypeid) from l_tradertype"
                                            " order by tradetypeid")),
                  Rows({{"批发", "批发"}, {"散客", "散客"}}));
    }
}

TEST_F(MasterDataTest, IncomeExpenseTypesCarryRemarkFlagAndSubject) {
    Target(QStringLiteral("INSERT INTO al_subject (subjectid, subcode, name, allsubname) VALUES (5, '6601', '费用', '管理费用')"));
    Source(QStringLiteral(
        "INSERT INTO subject (subid, subcode, name, fullname) VALUES (1, '6601', '费用', '管理费用'), (2, '6602', '其他', '其他费用');"
        "INSERT INTO ietype (ietypeid, lcode, name, memo, flag, subid) VALUES (1, '01', '费用', '备注', 'T', 1),"
        " (2, '0101', '差旅费', NULL, 'F', NULL), (3, '0102', '办公费', NULL, NULL, 2), (4, '0103', '杂费', NULL, 'x', 99)"));
    import::masterdata::ImportIncomeExpenseTypes(base);
    // A subject the target lacks, and one the source lacks: the type is written without it, and said.
    const QStringList log = TakeLog();
    // A flag neither T nor F is written as F, and said.
    EXPECT_EQ(log.mid(1, 4),
              QStringList({QStringLiteral("导入收支类别(费用->办公费)发生错误:科目(其他费用)在目标账套中不存在,不带此项导入"),
                           QStringLiteral("导入收支类别(费用->杂费)发生错误:字段flag为x,不是T或F,按F导入"),
                           QStringLiteral("导入收支类别(费用->杂费)发生错误:科目ID 99 在源账套中不存在,不带此项导入"),
                           QStringLiteral("成功导入4记录!")}));
    EXPECT_EQ(TargetRows(QStringLiteral("select ietypeid, code, lcode, name, remark, stype, subid, parentid from l_ietype"
                                        " order by ietypeid")),
              Rows({{"1", "01", "01", "费用", "备注", "1", "5", "NULL"},
                    {"2", "0101", "0101", "差旅费", "NULL", "0", "NULL", "1"},
                    {"3", "0102", "0102", "办公费", "NULL", "0", "NULL", "1"},
                    {"4", "0103", "0103", "杂费", "NULL", "0", "NULL", "1"}}));
}

}  // namespace
}  // namespace mdtest

namespace mdtest {
namespace {

// A target ancestor with a name longer than 64 characters must not stop the import: the
// target function carries names of any length the table holds.
TEST_F(MasterDataTest, LongTargetAncestorNameDoesNotEndTheRun) {
    const QString longName = QString(80, QChar(0x957F));  // 80 × "长"
    Target(QStringLiteral("ALTER TABLE l_area ALTER COLUMN name TYPE varchar(200);"
                          "INSERT INTO l_area (areaid, code, lcode, name) VALUES (1, 'A', '01', '%1'), (2, 'B', '0101', '上海')")
               .arg(longName));
    Source(QStringLiteral("INSERT INTO area (areaid, lcode, name) VALUES (1, '01', '华南')"));
    import::masterdata::ImportAreas(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入地区开始")), QStringLiteral("成功导入1记录!"),
                          Banner(QStringLiteral("导入地区结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select public.fn_getareafullname(2) = '%1->上海'").arg(longName)), Rows({{"True"}}));
}

}  // namespace
}  // namespace mdtest
