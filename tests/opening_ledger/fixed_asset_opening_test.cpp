// The fixed-asset opening: the cards held at the start, with their balance row of the start
// month, as opening cards with attachments, owner department and year figures.
#include "data/errors.h"
#include "opening_env.h"

namespace openingtest {
namespace {

using mdtest::Banner;
using mdtest::ExpectLog;
using mdtest::Rows;

// New cards are numbered upwards from the highest id in the target, so ascending fixedassetid is
// the order of writing. Dates are turned into text by the server to keep the comparison free of
// client formatting.
const QString kCards = QStringLiteral(
    "select fixedassetid, initflag, assetcode, cardcode, name, specific, location, to_char(useddate, 'YYYY-MM-DD'),"
    " quantity, price, fatypeid, statusid, deprmethodid, newtypeid, shopid, astsubid, dprsubid, deproption"
    " from af_fixedassetinitdata order by fixedassetid");
// A card fills one of two groups: unit and work values if it is depreciated by units of work,
// months otherwise. The source keeps both in the same columns, workload and usedall, so the
// depreciation method decides where they go.
const QString kMethods = QStringLiteral(
    "select fixedassetid, workunit, planworkvalue, startsumworkedvalue, sumworkedvalue, planusemonth,"
    " startsumusedmonth, sumusedmonth from af_fixedassetinitdata order by fixedassetid");
// rawamt and sumdepramt come from the balance row of the start month and are rounded to cents; the
// start figures and the monthly depreciation come from the card.
const QString kAmounts = QStringLiteral(
    "select fixedassetid, rawamt, startrawamt, sumdepramt, startsumdepramt, remainamt, remainrate, monthdepramt,"
    " monthdeprrate from af_fixedassetinitdata order by fixedassetid");
const QString kAttachments = QStringLiteral(
    "select fixedassetid, itemno, name, specific, unit, quantity, amount, to_char(usedate, 'YYYY-MM-DD'), remark,"
    " isynchronous from af_attachinit order by fixedassetid, itemno");
// fixedassetid alone gives a fixed order here, because each card gets a single owner row.
const QString kOwners = QStringLiteral(
    "select fixedassetid, itemno, departmentid, subjectid, pcode, used, ownerrate, isynchronous from af_ownerdepinit"
    " order by fixedassetid");
// For card 51 ydepramt is 300.5 - 10 = 290.5, the year's depreciation credit less its debit.
// ydprcredit is what was there before the year: 2000 + 150.333 - 290.5 = 1859.833, with the third
// decimal kept. Amounts that are NULL in the balance row count as 0.
const QString kYearFigures = QStringLiteral(
    "select fixedassetid, ybastdebit, sumdebit, sumcredit, bastdebit, sumdprdebit, sumdprcredbit, dprcredit,"
    " ydepramt, ydprcredit from af_fixinit order by fixedassetid");

// SetUp prepares the master data of both sides but no cards; tests add those with SeedCards, which
// allows a run against a source without any balance rows.
class FixedAssetOpeningTest : public OpeningTest {
protected:
    void SetUp() override {
        // The base environment has to stand first, as the start date and the rows below are
        // written into its databases.
        OpeningTest::SetUp();
        SetTargetStart(2024, 3);
        // Ids differ from the source's where it matters, so an id copied without mapping shows up:
        // source subjects 1 and 2 are 21 and 22 here. Three subjects have specialcode 165; 29 is
        // no detail subject, and of the details 30 and 31 the cards are expected to get 30. The
        // existing card 50 makes 51 the next id.
        Target(QStringLiteral(
            "insert into d_shop (shopid, name) values (1, '总部');"
            "insert into al_fatype (fatypeid, name) values (1, '电子设备');"
            "insert into al_fastatus (statusid, name) values (1, '使用中');"
            "insert into al_fanewtype (newtypeid, name) values (1, '购入');"
            "insert into l_department (departmentid, name) values (1, '行政部');"
            "insert into al_fadeprmethod (deprmethodid, name) values (1, '平均年限法'), (2, '工作量法');"
            "insert into al_subject (subjectid, subcode, allsubname, specialcode, isdetail) values"
            " (21, '1601', '固定资产', NULL, 1), (22, '6602', '管理费用-折旧', NULL, 1),"
            " (29, '1602', '累计折旧', '165', 0), (30, '160201', '累计折旧-设备', '165', 1),"
            " (31, '160202', '累计折旧-房屋', '165', 1);"
            "insert into af_fixedassetinitdata (fixedassetid, assetcode) values (50, 'OLD1');"));
        // Both variants of 平均年限法 have to end up at the one method of that name in the target. 分店,
        // 无此科目 and 双倍余额递减法 have no namesake there and serve the refusals.
        Source(QStringLiteral(
            "insert into shop (shopid, name) values (1, '总部'), (2, '分店');"
            "insert into assettype (id, name) values (1, '电子设备');"
            "insert into usedtype (id, name) values (1, '使用中');"
            "insert into incrdecr (id, name, incrordecr) values (1, '购入', 'T');"
            "insert into department (id, name) values (1, '行政部');"
            "insert into depreciate (id, name) values (1, '平均年限法（一）'), (2, '平均年限法（二）'), (3, '工作量法'),"
            " (4, '双倍余额递减法');"
            "insert into subject (subid, subcode, fullname) values (1, '1601', '固定资产'), (2, '6602', '管理费用-折旧'),"
            " (3, '9999', '无此科目');"));
    }

    // Cards 1 to 3 are the ones to be carried. The others are built to fail or to be passed over
    // for one reason each, so a log line can be traced to its cause.
    void SeedCards() {
        // The balance rows carry the history. Card 1 has depreciation in 202401 and 202402, which
        // adds two months to the 10 already used. Card 2 has work of 20 and 30 in months with
        // depreciation, and 99 in a month without any, which must not be counted. Card 7 has a row
        // for 202402 only. Card 3 has an original value of 0 and card 2 none, to test what stands
        // in for it.
        Source(QStringLiteral(
            "insert into assetcard (id, code, name, spectype, location, startdate, qty, price, unit, workload, usedall,"
            " originalrawvalue, usedvalue, remainvalue, remainrate, deprvalue, deprrate, rawvalue, assettypeid,"
            " usedtypeid, incrdecrid, deptid, depreciateid, subid, assetsubid, shopid) values"
            " (1, 'A001', '电脑', 'X1', '一楼', '2020-01-15', 1, 12000, '台', 60, 10, 12000, 2000, 500, 5, 150, 1.25,"
            "  12000, 1, 1, 1, 1, 2, 2, 1, 1),"
            // Units of work; no subject, department or status.
            " (2, 'A002', '汽车', NULL, NULL, NULL, NULL, NULL, '公里', 1000, 100, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  5000, 1, NULL, NULL, NULL, 3, NULL, NULL, 1),"
            " (3, 'A003', '桌子', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL,"
            "  800, 1, NULL, NULL, NULL, 1, NULL, NULL, 1),"
            // Codes the target already holds, before and during the run.
            " (4, 'OLD1', '旧', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 1, NULL, NULL, NULL, 1, NULL, NULL, 1),"
            " (5, 'A001', '重复', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 1, NULL, NULL, NULL, 1, NULL, NULL, 1),"
            // Not taken: no depreciation method, no balance row of the start month, a branch
            // missing in the source, cleared late on the day before the start.
            " (6, 'A006', '无折旧', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 1, NULL, NULL, NULL, 0, NULL, NULL, 1),"
            " (7, 'A007', '无余额', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 1, NULL, NULL, NULL, 1, NULL, NULL, 1),"
            " (8, 'A008', '无分支', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 1, NULL, NULL, NULL, 1, NULL, NULL, 9),"
            " (9, 'A009', '已清理', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 1, NULL, NULL, NULL, 1, NULL, NULL, 1),"
            // Cleared only on the first day of the start month; a method the target lacks.
            " (10, 'A010', '月初清理', NULL, NULL, NULL, NULL, NULL, NULL, 24, 3, -5, NULL, NULL, NULL, NULL, NULL,"
            "  300, 1, NULL, NULL, NULL, 4, NULL, NULL, 1),"
            // An asset type the source lacks.
            " (11, 'A011', '无类别', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 99, NULL, NULL, NULL, 1, NULL, NULL, 1),"
            // Not taken either: no branch, no depreciation method, and no code to name it by.
            " (12, 'A012', '无分支号', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 1, NULL, NULL, NULL, 1, NULL, NULL, NULL),"
            " (13, NULL, '无折旧号', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 1),"
            // A subject and a branch the source holds and the target has no namesake for.
            " (14, 'A014', '无目标科目', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, 1, 1, NULL, NULL, NULL, 1, 3, NULL, 1),"
            " (15, 'A015', '无目标分支', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            "  NULL, 1, 1, NULL, NULL, NULL, 1, NULL, NULL, 2);"
            "insert into astclear (id, cleardate) values (9, '2024-02-29 18:00'), (10, '2024-03-01');"
            "insert into astbalance (id, yearmon, bastdebit, astdebit, astcredit, yastdebit, yastcredit, bdprcredit,"
            " dprdebit, dprcredit, ydprdebit, ydprcredit, deprvalue, currwl) values"
            " (1, '202403', 10000, 0.125, 0, 500, 100, 2000, 0, 150.333, 10, 300.5, 0, NULL),"
            " (1, '202402', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 150, NULL),"
            " (1, '202401', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 150, NULL),"
            " (2, '202403', 5000, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 10, 20),"
            " (2, '202402', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 10, 30),"
            " (2, '202401', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 99),"
            " (3, '202403', 800, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (4, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (5, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (6, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (7, '202402', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (8, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (9, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (10, '202403', 300, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 5, NULL),"
            " (11, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (12, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (13, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (14, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),"
            " (15, '202403', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL);"
            // The second attachment has no texts (written empty); an unknown count or sum would
            // refuse the card.
            "insert into attachast (id, itemno, name, spectype, unit, attachsum, amount, startdate, memo) values"
            " (1, 1, '键盘', 'K', '个', 2, 50, '2020-01-15', '备注'), (1, 2, NULL, NULL, NULL, 0, 0, NULL, NULL);"));
        // Built last, so that the mapping sees the complete master data of both sides.
        BuildMappingTables();
    }
};

TEST_F(FixedAssetOpeningTest, WritesTheCardsHeldAtTheStart) {
    SeedCards();
    import::opening::ImportInitialFixedAssets(base);
    // After the cards named in advance, the rest follow in the order of their source ids. A009 was
    // cleared before the start and is no longer held, so it is passed over without a line; A010,
    // cleared on the first day of the start month, is still held and gets as far as the check of
    // its method. Card 13 has no code and is named by its id.
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入固定资产初始化开始")),
                          // The cards held at the start that no statement takes are named first: one
                          // without a balance row of the start month, then those the balance statement
                          // leaves out.
                          QStringLiteral("导入固定资产(A007)发生错误:源账套没有它202403期间的余额(AstBalance),不能导入!"),
                          QStringLiteral("导入固定资产(A006)发生错误:字段depreciateid为0,不能导入!"),
                          QStringLiteral("导入固定资产(A008)发生错误:分支机构ID 9 在源账套中不存在,不能导入!"),
                          QStringLiteral("导入固定资产(A012)发生错误:字段shopid为空,不能导入!"),
                          QStringLiteral("导入固定资产(ID 13)发生错误:字段depreciateid为空,不能导入!"),
                          QStringLiteral("导入固定资产(OLD1)发生错误:固定资产已存在!"),
                          QStringLiteral("导入固定资产(A001)发生错误:单据编号在源账套中重复使用,不能导入!"),
                          // A partner the target has no namesake for refuses the card, named.
                          QStringLiteral("导入固定资产(A010)发生错误:折旧方法双倍余额递减法在目标账套中找不到,不能导入!"),
                          QStringLiteral("导入固定资产(A011)发生错误:固定资产类别不存在!"),
                          QStringLiteral("导入固定资产(A014)发生错误:科目无此科目在目标账套中找不到,不能导入!"),
                          QStringLiteral("导入固定资产(A015)发生错误:分支机构分店在目标账套中找不到,不能导入!"),
                          QStringLiteral("成功导入3条固定资产!"), Banner(QStringLiteral("导入固定资产初始化结束")),
                          QString()});

    // Card 50 must stay as it was. A001 and A003 use different variants of 平均年限法 and both get
    // method 1. Their asset subject is mapped from assetsubid (1 to 21), whereas the card's subid
    // goes to the owner row. A status, date or quantity missing in the source stays NULL and does
    // not refuse the card.
    EXPECT_EQ(TargetRows(kCards),
              Rows({
                  {"50", "NULL", "OLD1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                   "NULL", "NULL", "NULL", "NULL", "NULL"},
                  {"51", "1", "A001", "A001", "电脑", "X1", "一楼", "2020-01-15", "1", "12000", "1", "1", "1", "1", "1",
                   "21", "30", "1"},
                  {"52", "1", "A002", "A002", "汽车", "NULL", "NULL", "NULL", "NULL", "NULL", "1", "NULL", "2", "NULL",
                   "1", "NULL", "30", "0"},
                  {"53", "1", "A003", "A003", "桌子", "NULL", "NULL", "NULL", "NULL", "NULL", "1", "NULL", "1", "NULL",
                   "1", "NULL", "30", "0"},
              }));
    // A003 used an unknown number of months before it was taken on: its months used so far
    // stay unknown too, not the months of depreciation alone.
    EXPECT_EQ(TargetRows(kMethods), Rows({
                                        {"50", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                                        {"51", "NULL", "NULL", "NULL", "NULL", "60", "10", "12"},
                                        {"52", "公里", "1000", "100", "150", "NULL", "NULL", "NULL"},
                                        {"53", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                                    }));
    // Card 51 has 10000 + 0.125 = 10000.125, rounded up to 10000.13, and 2000 + 150.333 =
    // 2150.333, rounded to 2150.33. Where the original value is NULL (52) or 0 (53), startrawamt
    // takes the present value, 5000 and 800. An accumulated depreciation without any source
    // amounts is written as 0, while the missing start figure stays NULL.
    EXPECT_EQ(TargetRows(kAmounts), Rows({
                                        {"50", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                                        {"51", "10000.13", "12000", "2150.33", "2000", "500", "5", "150", "1.25"},
                                        {"52", "5000", "5000", "0", "NULL", "NULL", "NULL", "NULL", "NULL"},
                                        {"53", "800", "800", "0", "NULL", "NULL", "NULL", "NULL", "NULL"},
                                    }));
    // Only the name, the specification and the unit turn from NULL into empty text; the date and
    // the remark stay NULL.
    EXPECT_EQ(TargetRows(kAttachments), Rows({
                                            {"51", "1", "键盘", "K", "个", "2", "50", "2020-01-15", "备注", "0"},
                                            {"51", "2", "", "", "", "0", "0", "NULL", "NULL", "0"},
                                        }));
    // Each card gets an owner row with the full rate of 100, even without a department or subject.
    // Subject 22 is the mapped subid 2 of A001.
    EXPECT_EQ(TargetRows(kOwners), Rows({
                                       {"51", "1", "1", "22", "0", "1", "100", "0"},
                                       {"52", "1", "NULL", "NULL", "0", "1", "100", "0"},
                                       {"53", "1", "NULL", "NULL", "0", "1", "100", "0"},
                                   }));
    // The year figures build on the rounded rawamt and round nothing themselves.
    EXPECT_EQ(TargetRows(kYearFigures), Rows({
                                            {"51", "10400.13", "500", "100", "10000", "0", "0", "2000", "290.5", "1859.833"},
                                            {"52", "5000", "0", "0", "5000", "0", "0", "0", "0", "0"},
                                            {"53", "800", "0", "0", "800", "0", "0", "0", "0", "0"},
                                        }));
    EXPECT_TRUE(SessionsIdle());

    // Run again: every card is there already.
    import::opening::ImportInitialFixedAssets(base);
    // The log closes with the count, the end banner and an empty line, so the count is the third
    // line from the end.
    const QStringList again = TakeLog();
    EXPECT_EQ(again.value(again.size() - 3), QStringLiteral("成功导入0条固定资产!"));
    // Still one row for each of the three cards: a card already present gets no second set of
    // dependent rows.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from af_ownerdepinit")), Rows({{"3"}}));
}

// Two ways in which a run ends before it looks at single cards. Both log one reason between the
// banners and no count line, and neither throws.
TEST_F(FixedAssetOpeningTest, NothingToTakeAndRefusal) {
    // SeedCards is left out on purpose: the mapping stands, but the source has no balance row for
    // 202403.
    BuildMappingTables();
    import::opening::ImportInitialFixedAssets(base);
    // A start month the source never closed: nothing to take, and said so.
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入固定资产初始化开始")),
                          QStringLiteral("源账套没有202403期间的月结数据(AstBalance),固定资产初始化不能导入!"),
                          Banner(QStringLiteral("导入固定资产初始化结束")), QString()});

    // The cards are there this time, so an unchanged target proves the refusal and not a lack of
    // input.
    SeedCards();
    Target(QStringLiteral("update am_sysparam set datavalue = '15' where name = 'CompanyKind'"));
    // The names are set on the facts held by base, which the refusal quotes; no database row has
    // to change for them.
    base.targetFacts.corpName = QStringLiteral("小企业会计准则");
    base.sourceFacts.corpName = QStringLiteral("企业会计制度");
    import::opening::ImportInitialFixedAssets(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入固定资产初始化开始")),
                          QStringLiteral("目标账套会计制度(小企业会计准则)不支持导入源账套的会计制度(企业会计制度)"),
                          Banner(QStringLiteral("导入固定资产初始化结束")), QString()});
    // The one row is OLD1 from SetUp.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from af_fixedassetinitdata")), Rows({{"1"}}));
}

// A card the target refuses, for a text longer than its column (of the card or of an
// attachment) or for whatever the server says halfway, is refused alone, named, and leaves no
// part of it behind; the other cards are carried. A later card of a refused card's code is
// refused as repeated in the source, as the opening bills of one code are.
TEST_F(FixedAssetOpeningTest, ACardTheTargetRefusesIsRefusedAlone) {
    SeedCards();
    // Lengths count characters: the remark 备注 has 2 and exceeds 1, which refuses A001 through its
    // first attachment. The names of cards 1 to 3 have 2 characters and fit into 3. A010 has a
    // name of 4, but its missing method is what gets reported.
    Target(QStringLiteral("alter table af_fixedassetinitdata alter column name type varchar(3);"
                          "alter table af_attachinit alter column remark type varchar(1)"));
    // The condition says what is accepted. 52 is A002, because A001 takes 51 before it is refused.
    RefuseInTarget(QStringLiteral("af_fixinit"), QStringLiteral("fixedassetid <> 52"));
    import::opening::ImportInitialFixedAssets(base);
    const QStringList lines = TakeLog();
    // Skips the start banner and the five cards named in advance, which are the same as in the
    // full run. The second A001 is refused as a repetition although the first was not written.
    ExpectLog(lines.mid(6), {QStringLiteral("导入固定资产(A001)发生错误:附属设备1字段remark超过目标账套的长度1,不能导入!"),
                             QStringLiteral("导入固定资产(A002)发生错误:…"),
                             QStringLiteral("导入固定资产(OLD1)发生错误:固定资产已存在!"),
                             QStringLiteral("导入固定资产(A001)发生错误:单据编号在源账套中重复使用,不能导入!"),
                             QStringLiteral("导入固定资产(A010)发生错误:折旧方法双倍余额递减法在目标账套中找不到,不能导入!"),
                             QStringLiteral("导入固定资产(A011)发生错误:固定资产类别不存在!"),
                             QStringLiteral("导入固定资产(A014)发生错误:科目无此科目在目标账套中找不到,不能导入!"),
                             QStringLiteral("导入固定资产(A015)发生错误:分支机构分店在目标账套中找不到,不能导入!"),
                             QStringLiteral("成功导入1条固定资产!"), Banner(QStringLiteral("导入固定资产初始化结束")),
                             QString()});
    // The expected log leaves the server's text open with "…"; here it is checked that the refusal
    // set up above is the reason and not some other error.
    EXPECT_TRUE(lines.value(7).contains(QStringLiteral("refused_row"))) << lines.value(7).toStdString();
    // Counts the dependent rows per card, so a card that lost a part, or a refused card that left
    // one, shows up in a single comparison.
    const QString cards = QStringLiteral(
        "select a.fixedassetid, a.assetcode, a.name, (select count(*) from af_attachinit t where t.fixedassetid ="
        " a.fixedassetid), (select count(*) from af_ownerdepinit o where o.fixedassetid = a.fixedassetid),"
        " (select count(*) from af_fixinit f where f.fixedassetid = a.fixedassetid) from af_fixedassetinitdata a"
        " order by 1");
    // A003 has 53, the same id as in the full run: unlike the opening bills, a refused card does
    // not pass its id on, and gaps remain.
    EXPECT_EQ(TargetRows(cards), Rows({{"50", "OLD1", "NULL", "0", "0", "0"},
                                       {"53", "A003", "桌子", "0", "1", "1"}}));
    // The query above starts from the cards and would miss attachments whose card is gone.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from af_attachinit")), Rows({{"0"}}));
    // The refusals were caught inside the run, so the rollback must have closed the transaction of
    // each refused card.
    EXPECT_FALSE(base.adoPG.InTransaction());
    EXPECT_TRUE(SessionsIdle());
}

// A lost connection is no refusal of a card: the run ends, the cards before stay whole and
// the card being written leaves nothing behind.
TEST_F(FixedAssetOpeningTest, ALostConnectionEndsTheRun) {
    SeedCards();
    // The trigger ends the server process of its own connection at the moment A002 gets its row in
    // af_fixinit. By then the card itself has been inserted in the open transaction, which makes
    // this a loss in the middle of a card and not between two.
    Target(QStringLiteral("create function end_own_session() returns trigger language plpgsql as $$ begin "
                          "  perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
                          "create trigger end_own_session after insert on af_fixinit for each row "
                          "when (new.fixedassetid = 52) execute function end_own_session()"));
    // The run ends on the card being written, with the server's reason, not on a later card.
    QString reason;
    // Caught by hand and not with EXPECT_THROW, because the message is needed: it has to be the
    // server's first reason and not a later complaint about a dead connection.
    try {
        import::opening::ImportInitialFixedAssets(base);
        ADD_FAILURE() << "the run went on";
    } catch (const data::EDatabaseError& e) {
        reason = e.Message();
    }
    EXPECT_TRUE(reason.contains(QStringLiteral("terminating connection"))) << reason.toStdString();
    const QStringList lines = TakeLog();
    // The card being written is still named, and its line is the last one. A count or an end
    // banner after it would present the broken run as completed.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("导入固定资产(A002)发生错误:")) &&
                lines.last().contains(QStringLiteral("terminating connection")))
        << lines.join(QLatin1Char('\n')).toStdString();
    // A001 was committed in its own transaction before A002 began, so it outlives the lost
    // connection; A002 is rolled back by the server.
    EXPECT_EQ(TargetRows(QStringLiteral("select fixedassetid from af_fixedassetinitdata order by 1")),
              Rows({{"50"}, {"51"}}));
    // The figures match the cards: 51 has its row, and the row whose insert fired the trigger is
    // gone.
    EXPECT_EQ(TargetRows(QStringLiteral("select fixedassetid from af_fixinit")), Rows({{"51"}}));
    EXPECT_TRUE(SessionsIdle());
}

}  // namespace
}  // namespace openingtest
