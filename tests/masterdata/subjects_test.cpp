// The subject-structure gate and the subject import.
#include "import/shared/subject_structure.h"
#include "masterdata_env.h"

namespace mdtest {
namespace {

// One pairing of source and target facts with the verdict and message the gate must give. The
// settings go into the two databases, while the level strings go straight into the facts on base.
struct GateCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* title;
    QString sourceLevels;
    QString targetLevels;
    QString companyKind;     // target CompanyKind
    QString cropId;          // source CROPID; empty: the setting is missing
    bool accepted;
    QString message;
};

// Found by googletest through argument-dependent lookup, so a failing case prints its title
// instead of the struct's bytes.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.title; }

// Ten level lengths, unused levels 0: codes are 4, 6, 8 or 10 characters long. It must stay above
// kGateCases, which copies it during dynamic initialisation, and that runs in order of definition
// within a file.
const QString kLevels = QStringLiteral("4-2-2-2-0-0-0-0-0-0");
// The two names quoted here are the corpName texts the test puts into the facts; a change to
// either must be made in both places.
const QString kRefusedSystems = QStringLiteral(
    "目标账套会计制度(企业会计准则(使用2007年企业会计制度科目))不支持导入源账套的会计制度(2013年会计制度)");

// CompanyKind 15 takes 2013 with or without brackets; with CROPID 2, kind 13 is accepted and kind
// 12 refused. The last case differs only in "4" against "04", equal as numbers but not as text,
// and its CROPID row is deleted: the structure message must still be the one given.
const GateCase kGateCases[] = {
    {"small_business_2013_bracketed", kLevels, kLevels, "15", "[2013]", true, {}},
    {"small_business_2013", kLevels, kLevels, "15", "2013", true, {}},
    {"enterprise_2006", kLevels, kLevels, "13", "2", true, {}},
    {"enterprise_refuses_2013", kLevels, kLevels, "13", "2013", false, kRefusedSystems},
    {"kind_12_refuses_all", kLevels, kLevels, "12", "2", false,
     "目标账套会计制度(企业会计准则(使用2007年企业会计制度科目))不支持导入源账套的会计制度(2013年会计制度)"},
    {"structure_first_no_setting_read", QStringLiteral("4-2-2-2-0-0-0-0-0-0"), QStringLiteral("04-2-2-2-0-0-0-0-0-0"),
     "13", "", false, "科目结构不一致，不能导入科目!"},
};

class SubjectGateTest : public MasterDataTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(SubjectGateTest, AcceptsOnlyEqualStructuresAndKnownSystemPairs) {
    const GateCase& c = GetParam();
    base.sourceFacts.subjectLev = c.sourceLevels;
    base.targetFacts.subjectLev = c.targetLevels;
    base.sourceFacts.corpName = QStringLiteral("2013年会计制度");
    base.targetFacts.corpName = QStringLiteral("企业会计准则(使用2007年企业会计制度科目)");
    // An UPDATE changes nothing when the row is absent, so this relies on the CompanyKind row
    // being there already.
    Target(QStringLiteral("UPDATE am_sysparam SET datavalue = '%1' WHERE name = 'CompanyKind'").arg(c.companyKind));
    if (c.cropId.isEmpty())
        Source(QStringLiteral("DELETE FROM accoptions WHERE optionname = 'CROPID'"));
    else
        Source(QStringLiteral("UPDATE accoptions SET OptionValue = '%1' WHERE optionname = 'CROPID'").arg(c.cropId));

    // Starts empty and is compared in accepted cases too, so the gate must leave no text behind
    // when it accepts.
    QString message;
    EXPECT_EQ(import::shared::CheckSubjectStructure(base, message), c.accepted);
    EXPECT_EQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Pairs, SubjectGateTest, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(MasterDataTest, SubjectImportRefusedByTheGateLogsOnlyTheReason) {
    // Differs from kLevels in the fourth level alone, 0 against 2.
    base.sourceFacts.subjectLev = QStringLiteral("4-2-2-0-0-0-0-0-0-0");
    base.targetFacts.subjectLev = kLevels;
    // A plain first-level subject, there so that the empty target table below shows the gate at
    // work and not a lack of rows.
    Source(QStringLiteral("INSERT INTO subject (subid, subcode, name, fullname) VALUES (1, '1001', '现金', '现金')"));
    import::masterdata::ImportSubjects(base);
    // A refusal ends the run before any count: no line for the imported total stands between the
    // reason and the closing banner.
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入科目开始")), QStringLiteral("科目结构不一致，不能导入科目!"),
                          Banner(QStringLiteral("导入科目结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from al_subject")), Rows({{"0"}}));
    EXPECT_TRUE(SessionsIdle());
}

// Level lengths 4-2-2-2: inserts with level, parent type and inherited special code; the
// parent loses its detail flag only with a child written; a changed full name rewrites the
// subject; an equal one and an empty one are passed over silently; a code of no level's
// length gets level 0 and no parent.
TEST_F(MasterDataTest, SubjectsInsertUnderTheirParentsAndUpdateChangedFullNames) {
    SetCompatibleFacts();
    // 1001 starts as a detail subject with a special code to hand down, 1002 as a non-detail one
    // without. 2202 starts as detail, and its only child is the one refused, so its flag must
    // survive.
    Target(QStringLiteral(
        "INSERT INTO al_money (moneyid, code, name, rate, calctype) VALUES (7, '人民币', '人民币', 1, 0);"
        "INSERT INTO al_subject (subjectid, subcode, sclevels, subtypeid, name, allsubname, specialcode, isdebit,"
        " isdetail, helpcode, moneyid) VALUES"
        " (1, '1001', 1, 1, '库存现金', '库存现金', 'XJ', 1, 1, NULL, NULL),"
        " (2, '1002', 1, 1, '银行存款', '银行存款', NULL, 1, 0, NULL, NULL),"
        " (3, '2202', 1, 2, '应付账款', '应付账款', NULL, 0, 1, NULL, NULL);"));
    RefuseInTarget(QStringLiteral("al_subject"), QStringLiteral("name <> '坏'"));
    // The rows are handled by code, not by subid: 100202, subid 12, gets its key before 3001,
    // subid 6. Parents thus come before their children, and 100202 can inherit the YH that 1002
    // receives in this same run.
    Source(QStringLiteral(
        "INSERT INTO currency (moneyid, shopid, name, rate) VALUES (1, 1, '美元', 7), (2, 1, '人民币', 1);"
        "INSERT INTO subject (subid, subcode, name, fullname, specialcode, dcflag, detailflag, helpcode, moneyid) VALUES"
        " (1, '1001', '库存现金', '库存现金', NULL, 'T', 'T', NULL, NULL),"
        " (2, '1002', '银行存款', '银行存款-改', 'YH', 'T', 'F', 'yhck', 1),"
        " (3, '100101', '人民币', '库存现金-人民币', NULL, 'T', 'T', NULL, NULL),"
        " (4, '10010101', '现钞', '库存现金-人民币-现钞', NULL, 'F', 'T', NULL, NULL),"
        // Its trailing blank aside, a code of the second level.
        " (12, '100202 ', '建行', '银行存款-建行', NULL, 'T', 'T', NULL, NULL),"
        " (5, '220201', '坏', '应付账款-坏', NULL, 'F', 'T', NULL, NULL),"
        " (6, '3001', '实收资本', '实收资本', NULL, NULL, NULL, 'sszb', NULL),"
        " (7, '990101', '孤', '孤儿-子', NULL, 'T', 'T', NULL, NULL),"
        " (8, '4001', '空', NULL, NULL, 'T', 'T', NULL, NULL),"
        " (9, '5001', '主营收入', '主营收入', 'SR', 'F', 'T', NULL, 2),"
        " (10, '8''01', '引号', '引号科目', NULL, 'F', 'T', NULL, NULL),"
        " (11, '99999', '畸形', '畸形科目', NULL, 'T', 'T', NULL, NULL);"));

    import::masterdata::ImportSubjects(base);
    // A currency the target lacks leaves the subject's own; a subject without a full name is
    // said, not passed over.
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入科目开始")),
                          QStringLiteral("导入科目(银行存款-改)发生错误:币种(美元)在目标账套中不存在,不带此项导入"),
                          QStringLiteral("导入科目(应付账款-坏)发生错误:…"),
                          QStringLiteral("导入科目(subcode 4001)发生错误:fullname为空,不能导入!"),
                          // Written outside the tree: said, the parent the target lacks or the
                          // code no level of the target's structure fits.
                          QStringLiteral("导入科目(孤儿-子)发生错误:上级科目(9901)在目标账套中不存在,不带上级科目导入"),
                          QStringLiteral("导入科目(畸形科目)发生错误:科目编码99999的长度5不符合目标账套的科目编码结构,不带上级科目导入"),
                          QStringLiteral("成功导入9记录!"), Banner(QStringLiteral("导入科目结束")), QString()});
    const QString rowsSql = QStringLiteral(
        "select subjectid, subcode, sclevels, subtypeid, name, allsubname, specialcode, isdebit, isdetail, helpcode,"
        " moneyid from al_subject order by subjectid");
    // Nine are counted: eight inserts and the update of 1002. Key 7 is missing because the refused
    // 220201 had drawn it, while 4001 drew none. 100101 ends with isdetail 0 despite its source
    // flag T, as 10010101 was written below it. Currency 2 becomes 7 by way of the name 人民币.
    const auto expected = Rows({
        {"1", "1001", "1", "1", "库存现金", "库存现金", "XJ", "1", "0", "NULL", "NULL"},
        {"2", "1002", "1", "1", "银行存款", "银行存款-改", "YH", "1", "0", "yhck", "NULL"},
        {"3", "2202", "1", "2", "应付账款", "应付账款", "NULL", "0", "1", "NULL", "NULL"},
        {"4", "100101", "2", "1", "人民币", "库存现金-人民币", "XJ", "1", "0", "NULL", "NULL"},
        {"5", "10010101", "3", "1", "现钞", "库存现金-人民币-现钞", "XJ", "0", "1", "NULL", "NULL"},
        {"6", "100202 ", "2", "1", "建行", "银行存款-建行", "YH", "1", "1", "NULL", "NULL"},
        {"8", "3001", "1", "0", "实收资本", "实收资本", "NULL", "0", "0", "sszb", "NULL"},
        {"9", "5001", "1", "0", "主营收入", "主营收入", "SR", "0", "1", "NULL", "7"},
        {"10", "8'01", "1", "0", "引号", "引号科目", "NULL", "0", "1", "NULL", "NULL"},
        {"11", "990101", "2", "NULL", "孤", "孤儿-子", "NULL", "1", "1", "NULL", "NULL"},
        {"12", "99999", "0", "NULL", "畸形", "畸形科目", "NULL", "1", "1", "NULL", "NULL"},
    });
    EXPECT_EQ(TargetRows(rowsSql), expected);
    // Each entry is a level's own length, not a running total: the fourth is 2, not 10.
    EXPECT_EQ(base.SCLength[0], 4);
    EXPECT_EQ(base.SCLength[3], 2);

    import::masterdata::ImportSubjects(base);
    // Rows already written now have equal full names and pass silently, so their currency and
    // parent lines do not return. Only the two subjects that never reached the target are reported
    // again.
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入科目开始")), QStringLiteral("导入科目(应付账款-坏)发生错误:…"),
                          QStringLiteral("导入科目(subcode 4001)发生错误:fullname为空,不能导入!"),
                          QStringLiteral("成功导入0记录!"), Banner(QStringLiteral("导入科目结束")), QString()});
    EXPECT_EQ(TargetRows(rowsSql), expected);
}

// The parent's flag and the child go together: when clearing the flag fails, the child is
// not written either.
TEST_F(MasterDataTest, SubjectAndParentFlagAreWrittenTogether) {
    SetCompatibleFacts();
    // The constraint concerns 1001 alone: the child's own row would be accepted, so only clearing
    // the parent's flag can fail.
    Target(QStringLiteral(
        "INSERT INTO al_subject (subjectid, subcode, sclevels, subtypeid, name, allsubname, isdetail) VALUES"
        " (1, '1001', 1, 1, '库存现金', '库存现金', 1);"
        "ALTER TABLE al_subject ADD CONSTRAINT parent_keeps_flag CHECK (subcode <> '1001' OR isdetail = 1);"));
    // 2001 has no parent to touch and shows that the failure before it does not stop the run.
    Source(QStringLiteral("INSERT INTO subject (subid, subcode, name, fullname, detailflag) VALUES"
                          " (1, '100101', '人民币', '库存现金-人民币', 'T'), (2, '2001', '借款', '借款', 'T');"));
    import::masterdata::ImportSubjects(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入科目开始")), QStringLiteral("导入科目(库存现金-人民币)发生错误:…"),
                          QStringLiteral("成功导入1记录!"), Banner(QStringLiteral("导入科目结束")), QString()});
    // 100101 is absent and 1001 still has its flag: neither half of the pair stayed.
    EXPECT_EQ(TargetRows(QStringLiteral("select subcode, isdetail from al_subject order by subcode")),
              Rows({{"1001", "1"}, {"2001", "1"}}));
}

}  // namespace
}  // namespace mdtest
