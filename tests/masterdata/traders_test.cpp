// Traders with their addresses and contacts, each trader all or nothing, and the
// isautopayrecsub switch around the run.
#include <functional>

#include "core/exception_text.h"
#include "data/errors.h"
#include "masterdata_env.h"

namespace mdtest {
namespace {

class TraderTest : public MasterDataTest {
protected:
    // Branch, department, employee, one trader type and one area on both sides; the type
    // imports install the source functions the trader statement calls.
    void SetUp() override {
        MasterDataTest::SetUp();
        Target(QStringLiteral(
            "INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店');"
            "INSERT INTO l_department (departmentid, code, name, shopid) VALUES (3, 'D1', '销售部', 1);"
            "INSERT INTO l_employ (empid, name) VALUES (4, '张三');"
            "INSERT INTO al_subject (subjectid, subcode, allsubname) VALUES (51, '112201', '应收账款-甲'),"
            " (52, '220301', '预收账款-甲'), (53, '220201', '应付账款-己'), (54, '112301', '预付账款-己');"));
        Source(QStringLiteral(
            "INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总店');"
            "INSERT INTO department (id, code, name, shopid) VALUES (1, 'D1', '销售部', 1);"
            "INSERT INTO employ (empid, name) VALUES (1, '张三');"
            "INSERT INTO crm_tradertype (tradetypeid, lcode, name) VALUES (1, '01', '批发'), (2, '0101', '华东批发');"
            "INSERT INTO area (areaid, lcode, name) VALUES (1, '01', '华东');"
            "INSERT INTO subject (subid, subcode, fullname, relevantid) VALUES (1, '112201', '应收账款-甲', 11300001),"
            " (2, '220301', '预收账款-甲', 20400001), (3, '220201', '应付账款-己', 20300007),"
            " (4, '112301', '预付账款-己', 11500007), (5, '220202', '应付账款-乙', 20300002);"));
        import::masterdata::ImportTraderTypes(base);
        import::masterdata::ImportAreas(base);
        TakeLog();
    }

    QString SwitchValue() {
        return TargetRows(QStringLiteral("select datavalue from am_sysparam where name = 'isautopayrecsub'")).at(0).at(0);
    }
};

// The traders read whole, or in pages of a few traders whose edges fall beside the refused,
// failed and retried traders and those that repeat one before them: the same traders, child
// rows, lines and keys.
class TraderPagesTest : public SourcePageSizes<TraderTest> {
protected:
    // Whether a run of this test read the traders in pages.
    bool ReadInPages() { return ReadAPage(QStringLiteral("and a.clientid >")); }
};

INSTANTIATE_TEST_SUITE_P(PageSizes, TraderPagesTest, ::testing::Values(1000, 2, 3));

TEST_P(TraderPagesTest, TradersAreWrittenWithTheirChildRowsAllOrNothing) {
    // The child rows of two traders per read, so that traders meet their rows across pages.
    base.childPageSize = 2;
    Source(QStringLiteral("UPDATE accoptions SET OptionValue = '1' WHERE optionname = 'ISBAND'"));
    RefuseInTarget(QStringLiteral("c_contact"), QStringLiteral("name <> '坏'"));
    Target(QStringLiteral("ALTER TABLE l_traderaddress ADD CONSTRAINT bad_address CHECK (detailaddress <> '己路2号')"));
    Source(QStringLiteral(
        "INSERT INTO client (clientid, code, shortname, name, pyassist, clientkind, credit, isexpress, tradetypeid, areaid,"
        " shopid, departmentid, empid, traderid, contator, mobilephone, phone, bankid, taxid, memo) VALUES"
        " (1, 'C1', '甲公司', '甲有限公司', 'JGS', 1, NULL, 'T', 2, 1, 1, 1, 1, 100, '王五', '139', '021', 'B1', 'T1', '备'),"
        " (2, 'C2', '乙公司', NULL, NULL, 2, 1000, 'F', NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (3, 'C1', '丙', NULL, NULL, 1, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (4, 'C4', '甲公司', NULL, NULL, 1, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (5, 'C5', '丁', NULL, NULL, 1, NULL, NULL, NULL, NULL, 9, NULL, NULL, 500, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (6, 'C6', '戊', NULL, NULL, 1, NULL, NULL, NULL, NULL, 1, NULL, NULL, 600, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (7, 'C7', '己', NULL, NULL, 3, NULL, 'x', NULL, NULL, 1, NULL, NULL, 700, NULL, NULL, NULL, NULL, NULL, NULL),"
        // Same code as the rolled-back C6: the target does not hold it, so it is imported.
        " (8, 'C6', '戊二', NULL, NULL, 2, NULL, NULL, NULL, NULL, 1, NULL, NULL, 800, NULL, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO clientaddress (addressid, clientid, shipto, consignee, consigneephone) VALUES"
        " (1, 1, '甲路1号', '收货人甲', '111'), (2, 1, '甲路2号', NULL, NULL), (3, 6, '戊路', '戊', NULL),"
        " (4, 7, '己路1号', NULL, NULL), (5, 7, '己路2号', NULL, NULL), (6, 7, '己路3号', NULL, NULL);"
        "INSERT INTO crm_linkman (linkmanid, traderid, code, name, sex, tel1, phone, ismaster, birthday) VALUES"
        " (1, 100, 'L1', '李四', 1, '021-1', '138', 1, '1990-05-06'), (2, 100, NULL, '赵六', NULL, NULL, NULL, 0, NULL),"
        " (3, 600, 'L3', '好', 1, NULL, NULL, 0, NULL), (4, 600, 'L4', '坏', 1, NULL, NULL, 0, NULL),"
        " (5, 700, 'L5', '钱七', 2, NULL, NULL, 1, NULL);"));

    import::masterdata::ImportTraders(base);
    EXPECT_EQ(ReadInPages(), GetParam() < 8);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入往来单位开始")),
                          // Its subject the target lacks is named, not dropped.
                          QStringLiteral("导入往来单位(C2 乙公司)发生错误:科目(应付账款-乙)在目标账套中不存在,不带此项导入"),
                          QStringLiteral("导入客户(C2 乙公司)跳过联系人:traderid为空"),
                          QStringLiteral("导入往来单位(C1 丙)发生错误:编码已存在"),
                          QStringLiteral("导入往来单位(C4 甲公司)发生错误:名称已存在"),
                          QStringLiteral("导入客户(C5 丁)发生错误:分支机构ID 9 在源账套中不存在,不能导入!"),
                          // A contact the target refuses costs that contact alone.
                          QStringLiteral("导入客户(C6 戊)发生错误:联系人(linkmanid 4 L4 坏)…"),
                          // Said once, though C7 is written again on its own after its refused address.
                          QStringLiteral("导入往来单位(C7 己)发生错误:字段isexpress为x,不是T或F,按F导入"),
                          QStringLiteral("导入客户(C7 己)发生错误:送货地址(addressid 5 己路2号)…"),
                          QStringLiteral("导入往来单位(C6 戊二)发生错误:编码已存在"), QStringLiteral("成功导入4记录!"),
                          Banner(QStringLiteral("导入客户结束")), QString()});

    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select t.code, t.name, t.fullname, t.speedsymbol, t.isclient, t.isvendor, t.credit, t.isexpress::int,"
                  " y.name, t.areaid = a.areaid, t.shopid, t.departmentid, t.empid, t.balsubid, t.sursubid, t.contactor,"
                  " t.phone, t.tel1, t.bankaccno, t.taxno, t.remark"
                  " from l_trader t left join l_tradertype y on y.tradetypeid = t.tradetypeid"
                  " left join l_area a on a.name = '华东' order by t.code")),
              Rows({{"C1", "甲公司", "甲有限公司", "JGS", "1", "0", "0", "1", "华东批发", "True", "1", "3", "4", "51", "52",
                     "王五", "139", "021", "B1", "T1", "备"},
                    {"C2", "乙公司", "乙公司", "NULL", "0", "1", "1000", "0", "NULL", "NULL", "1", "NULL", "NULL", "NULL",
                     "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"C6", "戊", "戊", "NULL", "1", "0", "0", "0", "NULL", "NULL", "1", "NULL", "NULL", "NULL", "NULL",
                     "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"C7", "己", "己", "NULL", "0", "0", "0", "0", "NULL", "NULL", "1", "NULL", "NULL", "53", "54",
                     "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    // Addresses: the refused one costs itself alone, with a line saying so; the trader keeps
    // the ones before and after it.
    EXPECT_EQ(TargetRows(QStringLiteral("select t.code, a.detailaddress, a.goodsreceiver, a.phonenumber from l_traderaddress a"
                                        " join l_trader t on t.traderid = a.traderid order by a.addressid")),
              Rows({{"C1", "甲路1号", "收货人甲", "111"}, {"C1", "甲路2号", "NULL", "NULL"}, {"C6", "戊路", "戊", "NULL"},
                    {"C7", "己路1号", "NULL", "NULL"}, {"C7", "己路3号", "NULL", "NULL"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from l_traderaddress")), Rows({{"5"}}));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select t.code, c.code, c.name, c.sex, c.phone, c.mobile, c.mainlink, c.birthdaydate, c.closed, c.opid,"
                  " c.opdate = current_date from c_contact c join l_trader t on t.traderid = c.clientid order by c.id")),
              Rows({{"C1", "L1", "李四", "1", "021-1", "138", "1", "1990-05-06", "0", "0", "True"},
                    {"C1", "赵六", "赵六", "0", "NULL", "NULL", "0", "NULL", "0", "0", "True"},
                    {"C6", "L3", "好", "1", "NULL", "NULL", "0", "NULL", "0", "0", "True"},
                    {"C7", "L5", "钱七", "2", "NULL", "NULL", "1", "NULL", "0", "0", "True"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from c_contact")), Rows({{"4"}}));
    EXPECT_EQ(SwitchValue(), QStringLiteral("0"));
    // Each trader that got as far as its key has used one up (C5 refused), in source order,
    // as one call of the key procedure per trader gives them.
    EXPECT_EQ(TargetRows(QStringLiteral("select code, traderid from l_trader order by traderid")),
              Rows({{"C1", "1"}, {"C2", "2"}, {"C6", "4"}, {"C7", "5"}}));
    // No key was drawn for a trader refused before its key: the next one drawn is 6.
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = 'L_TRADER'")),
              Rows({{"5"}}));

    // A second run refuses every trader written by the first.
    import::masterdata::ImportTraders(base);
    const QStringList second = TakeLog();
    EXPECT_TRUE(second.contains(QStringLiteral("导入往来单位(C1 甲公司)发生错误:编码已存在")));
    EXPECT_EQ(second[second.size() - 3], QStringLiteral("成功导入0记录!"));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from l_trader")), Rows({{"4"}}));
}

// A trader in a later page that the source cannot tell apart from one in the target or from
// one written before it (letter case, trailing blanks) is found, as in the whole read: the
// texts the match keys compare are those of every trader, not of the page in hand.
TEST_P(TraderPagesTest, TradersSpelledOtherwiseInLaterPagesAreFound) {
    Target(QStringLiteral("INSERT INTO l_trader (traderid, code, name) VALUES (90, 'T1', '老客户');"));
    Source(QStringLiteral(
        "INSERT INTO client (clientid, code, shortname, clientkind, shopid) VALUES"
        " (1, 'X1', '乙', 1, 1), (2, 'X2', '丙', 1, 1), (3, 'X3', '丁', 1, 1), (4, 't1 ', '戊', 1, 1),"
        " (5, 'x2', '己', 1, 1), (6, 'X6', '乙 ', 1, 1), (7, 'X7', '老客户', 1, 1);"));
    import::masterdata::ImportTraders(base);
    EXPECT_EQ(ReadInPages(), GetParam() < 7);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入往来单位开始")),
                          QStringLiteral("导入客户(X1 乙)跳过联系人:traderid为空"),
                          QStringLiteral("导入客户(X2 丙)跳过联系人:traderid为空"),
                          QStringLiteral("导入客户(X3 丁)跳过联系人:traderid为空"),
                          QStringLiteral("导入往来单位(t1  戊)发生错误:编码已存在"),
                          QStringLiteral("导入往来单位(x2 己)发生错误:编码已存在"),
                          QStringLiteral("导入往来单位(X6 乙 )发生错误:名称已存在"),
                          QStringLiteral("导入往来单位(X7 老客户)发生错误:名称已存在"), QStringLiteral("成功导入3记录!"),
                          Banner(QStringLiteral("导入客户结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select code from l_trader order by code")),
              Rows({{"T1"}, {"X1"}, {"X2"}, {"X3"}}));
}

// A source whose address and contact tables have no id column of their own imports them
// all the same, in the order of the columns read.
TEST_F(TraderTest, ChildRowsNeedNoIdColumnOfTheirOwn) {
    Source(QStringLiteral(
        "ALTER TABLE clientaddress DROP COLUMN addressid; ALTER TABLE crm_linkman DROP COLUMN linkmanid;"
        "INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid) VALUES"
        " (1, 'C1', '甲公司', 1, 1, 100), (2, 'C2', '乙公司', 2, 1, 200);"
        "INSERT INTO clientaddress (clientid, shipto) VALUES (2, '乙路'), (1, '甲路2号'), (1, '甲路1号');"
        "INSERT INTO crm_linkman (traderid, code, name) VALUES (200, 'L3', '王'), (100, 'L2', '赵'), (100, 'L1', '李');"));
    import::masterdata::ImportTraders(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入往来单位开始")), QStringLiteral("成功导入2记录!"),
                          Banner(QStringLiteral("导入客户结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select t.code, a.detailaddress from l_traderaddress a"
                                        " join l_trader t on t.traderid = a.traderid order by a.addressid")),
              Rows({{"C1", "甲路1号"}, {"C1", "甲路2号"}, {"C2", "乙路"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select t.code, c.code, c.name from c_contact c"
                                        " join l_trader t on t.traderid = c.clientid order by c.id")),
              Rows({{"C1", "L1", "李"}, {"C1", "L2", "赵"}, {"C2", "L3", "王"}}));
}

// A trader row the target refuses is the trader's failure, said in the target's words, even
// when it has addresses that follow it to the target; neither it nor its child rows stay, and
// the traders around it are written whole.
TEST_F(TraderTest, ATraderTheTargetRefusesLeavesNothingAndSaysWhy) {
    RefuseInTarget(QStringLiteral("l_trader"), QStringLiteral("name <> '坏'"));
    Source(QStringLiteral(
        "INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid) VALUES"
        " (1, 'C1', '甲', 1, 1, 10), (2, 'C2', '坏', 1, 1, 20), (3, 'C3', '丙', 1, 1, 30);"
        "INSERT INTO clientaddress (addressid, clientid, shipto) VALUES (1, 1, '甲路'), (2, 2, '坏路'), (3, 3, '丙路');"
        "INSERT INTO crm_linkman (linkmanid, traderid, code, name) VALUES (1, 10, 'L1', '李'), (2, 20, 'L2', '王'),"
        " (3, 30, 'L3', '赵');"));
    import::masterdata::ImportTraders(base);
    const QStringList lines = TakeLog();
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("导入客户(C2 坏)发生错误:")) && lines[1].contains(QStringLiteral("refused_row")))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("成功导入2记录!"));
    EXPECT_EQ(TargetRows(QStringLiteral("select t.code, a.detailaddress, c.name from l_trader t"
                                        " left join l_traderaddress a on a.traderid = t.traderid"
                                        " left join c_contact c on c.clientid = t.traderid order by t.code")),
              Rows({{"C1", "甲路", "李"}, {"C3", "丙路", "赵"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select (select count(*) from l_traderaddress), (select count(*) from c_contact)")),
              Rows({{"2", "2"}}));
}

// Traders go to the target without waiting for each other. One the target refuses in their
// midst (T3, for its own row) leaves nothing and says why, in its place among the lines; those
// before and after it are written whole under the keys one call per trader gives them. A
// refused address (T4's second) costs that address alone, as the trader is written again on
// its own; T6 is matched against T2 only once T2 has been answered,
// and T7 takes the code of the refused T3.
TEST_P(TraderPagesTest, ATraderRefusedAmongTradersOnTheirWayLeavesOnlyItselfOut) {
    // Chunks of two keys: the repeated codes and the traders written again fall across their edges.
    base.keysAhead = 2;
    RefuseInTarget(QStringLiteral("l_trader"), QStringLiteral("name <> '丙'"));
    Target(QStringLiteral("ALTER TABLE l_traderaddress ADD CONSTRAINT bad_address CHECK (detailaddress <> '丁路2号')"));
    Source(QStringLiteral(
        "INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid) VALUES"
        " (1, 'T1', '甲', 1, 1, 10), (2, 'T2', '乙', 1, 1, 20), (3, 'T3', '丙', 1, 1, 30), (4, 'T4', '丁', 1, 1, 40),"
        " (5, 'T5', '戊', 1, 1, NULL), (6, 'T2', '庚', 1, 1, 60), (7, 'T3', '己', 1, 1, 70);"
        "INSERT INTO clientaddress (addressid, clientid, shipto) VALUES (1, 1, '甲路'), (2, 3, '丙路'),"
        " (3, 4, '丁路1号'), (4, 4, '丁路2号'), (5, 4, '丁路3号'), (6, 7, '己路');"
        "INSERT INTO crm_linkman (linkmanid, traderid, code, name) VALUES (1, 10, 'L1', '李'), (2, 30, 'L2', '坏'),"
        " (3, 40, 'L3', '赵'), (4, 70, 'L4', '钱');"));
    import::masterdata::ImportTraders(base);
    EXPECT_EQ(ReadInPages(), GetParam() < 7);
    const QStringList lines = TakeLog();
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("导入客户(T3 丙)发生错误:")) && lines[1].contains(QStringLiteral("refused_row")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("导入客户(T4 丁)发生错误:送货地址(addressid 4 丁路2号)")) &&
                lines[2].contains(QStringLiteral("bad_address")))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("导入客户(T5 戊)跳过联系人:traderid为空"));
    EXPECT_EQ(lines[4], QStringLiteral("导入往来单位(T2 庚)发生错误:编码已存在"));
    EXPECT_EQ(lines[5], QStringLiteral("成功导入5记录!"));
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "select t.traderid, t.code, t.name,"
                  " (select string_agg(a.detailaddress, ',' order by a.addressid) from l_traderaddress a where a.traderid = t.traderid),"
                  " (select string_agg(c.name, ',' order by c.id) from c_contact c where c.clientid = t.traderid)"
                  " from l_trader t order by t.traderid")),
              Rows({{"1", "T1", "甲", "甲路", "李"}, {"2", "T2", "乙", "NULL", "NULL"}, {"4", "T4", "丁", "丁路1号,丁路3号", "赵"},
                    {"5", "T5", "戊", "NULL", "NULL"}, {"6", "T3", "己", "己路", "钱"}}));
    EXPECT_EQ(TargetRows(QStringLiteral("select (select count(*) from l_traderaddress), (select count(*) from c_contact)")),
              Rows({{"4", "3"}}));
    // No key was drawn but those the traders took, T3's included.
    EXPECT_EQ(TargetRows(QStringLiteral("select tablename, maxkey from as_tablekeys where tablename in"
                                        " ('L_TRADER', 'L_TRADERADDRESS', 'C_CONTACT') order by tablename")),
              Rows({{"C_CONTACT", "4"}, {"L_TRADER", "6"}, {"L_TRADERADDRESS", "6"}}));
}

// The target session dies while traders are on their way (here: as T3 is written). Nothing
// is left half-written: the traders the target committed are whole, the rest absent; the run
// ends on T3 with the server's reason, and a second run writes what is missing.
TEST_F(TraderTest, ALostTargetConnectionLeavesWholeTradersAndASecondRunCompletesThem) {
    Source(QStringLiteral(
        "INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid) VALUES"
        " (1, 'T1', '甲', 1, 1, 10), (2, 'T2', '乙', 1, 1, 20), (3, 'T3', '丙', 1, 1, 30), (4, 'T4', '丁', 1, 1, 40);"
        "INSERT INTO clientaddress (addressid, clientid, shipto) VALUES (1, 1, '甲路'), (2, 2, '乙路'), (3, 3, '丙路'),"
        " (4, 4, '丁路');"
        "INSERT INTO crm_linkman (linkmanid, traderid, code, name) VALUES (1, 10, 'L1', '李'), (2, 20, 'L2', '王'),"
        " (3, 30, 'L3', '赵'), (4, 40, 'L4', '钱');"));
    Target(QStringLiteral("create function end_own_session() returns trigger language plpgsql as $$ begin "
                          "  perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
                          "create trigger end_own_session after insert on l_trader for each row "
                          "when (new.code = 'T3') execute function end_own_session()"));
    QString reason;
    try {
        import::masterdata::ImportTraders(base);
        ADD_FAILURE() << "the run went on";
    } catch (const data::EDatabaseError& e) {
        reason = core::ExceptionText(e);  // as the user reads it
    }
    const QStringList lines = TakeLog();
    EXPECT_TRUE(reason.contains(QStringLiteral("terminating connection"))) << reason.toStdString();
    // The setting switched for the run cannot go back over the dead session, and the log says so.
    EXPECT_EQ(lines.value(lines.size() - 2), QStringLiteral("导入客户(T3 丙)发生错误:") + reason)
        << lines.join(QLatin1Char('\n')).toStdString();
    // ... in the words the server ended the session with, not as a session that is merely gone.
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("恢复系统参数isautopayrecsub失败:") + reason)
        << lines.join(QLatin1Char('\n')).toStdString();
    const QString whole = QStringLiteral(
        "select t.code, (select count(*) from l_traderaddress a where a.traderid = t.traderid),"
        " (select count(*) from c_contact c where c.clientid = t.traderid) from l_trader t order by t.code");
    EXPECT_EQ(TargetRows(whole), Rows({{"T1", "1", "1"}, {"T2", "1", "1"}}));

    EXPECT_EQ(SwitchValue(), QStringLiteral("1"));

    // The second run knows the "1" as the first run's own: it puts it back, says so, and
    // switches and restores it around its own traders.
    Target(QStringLiteral("drop trigger end_own_session on l_trader"));
    base.adoPG.Close();
    base.adoPG.Open();
    import::masterdata::ImportTraders(base);
    const QStringList again = TakeLog();
    EXPECT_EQ(again.value(1), QStringLiteral("上次导入未能恢复系统参数isautopayrecsub,现已恢复为0!"))
        << again.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(again.value(4), QStringLiteral("成功导入2记录!"));
    EXPECT_EQ(TargetRows(whole), Rows({{"T1", "1", "1"}, {"T2", "1", "1"}, {"T3", "1", "1"}, {"T4", "1", "1"}}));
    EXPECT_EQ(SwitchValue(), QStringLiteral("0"));
}

// The target session dies after the last trader has committed and before the switch goes
// back (here: ended by another session as the trader's held line is logged). The switch
// cannot go back, and the line that says so gives the reason the session went, as the server
// gave it, not a text that only says there is no connection.
TEST_F(TraderTest, ARestoreOverADeadTargetSessionSaysWhyTheSessionWent) {
    // The trader's own line, held while its unit is open, comes when the unit has committed.
    Source(QStringLiteral("INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid) VALUES"
                          " (1, 'C1', '甲', 1, 1, NULL);"));
    const QString heldLine = QStringLiteral("导入客户(C1 甲)跳过联系人:traderid为空");
    struct EndingLog : RecordingLog {
        std::function<void(const QString&)> onLine;
        void AddLog(const QString& text) override {
            RecordingLog::AddLog(text);
            if (onLine) onLine(text);
        }
    } endingLog;
    endingLog.onLine = [&](const QString& line) {
        if (line != heldLine) return;
        // pg_terminate_backend waits until the tool's sessions have ended.
        Target(QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity"
                              " where datname = current_database() and pid <> pg_backend_pid()"));
    };
    base.frmRuning = &endingLog;
    ASSERT_EQ(SwitchValue(), QStringLiteral("0"));

    EXPECT_THROW(import::masterdata::ImportTraders(base), data::Exception);
    const QStringList lines = endingLog.lines;
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.at(1), heldLine);
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("恢复系统参数isautopayrecsub失败:")) &&
                lines.at(2).contains(QStringLiteral("terminating connection due to administrator command")))
        << lines.at(2).toStdString();
    EXPECT_EQ(SwitchValue(), QStringLiteral("1"));
}

// Addresses are optional in older account sets: without their table the traders and their
// contacts still come over, and nothing is said about it.
TEST_F(TraderTest, SourceWithoutAddressTableImportsTradersAndContacts) {
    Source(QStringLiteral(
        "DROP TABLE clientaddress;"
        "INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid) VALUES (1, 'C1', '甲', 1, 1, 10);"
        "INSERT INTO crm_linkman (linkmanid, traderid, code, name) VALUES (1, 10, 'L1', '李四');"));
    import::masterdata::ImportTraders(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入往来单位开始")), QStringLiteral("成功导入1记录!"),
                          Banner(QStringLiteral("导入客户结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select t.code, c.name from c_contact c join l_trader t on t.traderid = c.clientid")),
              Rows({{"C1", "李四"}}));
}

// The source session dies while the traders are written (here: while the first trader is
// written; the second trader's page is read ahead meanwhile, so either its read or the third
// trader's is the first to meet the closed session). The run ends there, once, with the
// server's reason: no line for the later traders, nothing of the broken trader in the target,
// the traders before it whole, the switch set back.
TEST_F(TraderTest, ALostSourceConnectionEndsTheRunWithItsReason) {
    Source(QStringLiteral("INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid) VALUES"
                          " (1, 'C1', '甲', 1, 1, 1), (2, 'C2', '乙', 1, 1, 2), (3, 'C3', '丙', 1, 1, 3),"
                          " (4, 'C4', '丁', 1, 1, 4);"));
    // The source goes while C1 is written, before C3's child rows are read (a page per
    // trader). pg_terminate_backend waits until the session has ended: no race with the read.
    base.childPageSize = 1;
    Target(QStringLiteral("create function end_source_sessions() returns trigger language plpgsql as $$ begin "
                          "  perform pg_terminate_backend(pid, 10000) from pg_stat_activity where datname = '%1'; "
                          "  return new; end $$;"
                          "create trigger end_source_sessions after insert on l_trader for each row "
                          "when (new.code = 'C1') execute function end_source_sessions()")
               .arg(sourceDb));
    const QString before = SwitchValue();

    QString reason;
    try {
        import::masterdata::ImportTraders(base);
        ADD_FAILURE() << "the run went on";
    } catch (const data::EDatabaseError& e) {
        reason = core::ExceptionText(e);  // as the user reads it
    }

    EXPECT_TRUE(reason.contains(QStringLiteral("terminating connection"))) << reason.toStdString();
    const QStringList log = TakeLog();
    const bool secondRead = log.value(1).startsWith(QStringLiteral("导入客户(C3 丙)"));
    EXPECT_EQ(log, (QStringList{Banner(QStringLiteral("导入往来单位开始")),
                                (secondRead ? QStringLiteral("导入客户(C3 丙)发生错误:")
                                            : QStringLiteral("导入客户(C2 乙)发生错误:")) +
                                    reason}));
    EXPECT_EQ(TargetRows(QStringLiteral("select t.code, (select count(*) from l_traderaddress a where a.traderid = "
                                        "t.traderid) + (select count(*) from c_contact c where c.clientid = "
                                        "t.traderid) from l_trader t order by t.traderid")),
              secondRead ? Rows({{"C1", "0"}, {"C2", "0"}}) : Rows({{"C1", "0"}}));
    EXPECT_EQ(SwitchValue(), before);
}

struct SwitchCase {
    const char* title;
    QString before;
    bool failing;     // the run ends by an error after the first trader
    QString during;
    QString after;
    bool restoreRefused = false;   // the target refuses to switch the setting back
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.title; }

class TraderSwitchTest : public TraderTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(TraderSwitchTest, SwitchHeldDuringTheRunAndRestoredOnEveryPath) {
    const SwitchCase& c = GetParam();
    Target(QStringLiteral(
        "UPDATE am_sysparam SET datavalue = '%1' WHERE name = 'isautopayrecsub';"
        // Each written trader records in url what the switch said when it was written.
        "CREATE FUNCTION record_switch() RETURNS trigger AS $$ BEGIN"
        " NEW.url := (SELECT datavalue FROM am_sysparam WHERE name = 'isautopayrecsub'); RETURN NEW; END $$"
        " LANGUAGE plpgsql;"
        "CREATE TRIGGER record_switch BEFORE INSERT ON l_trader FOR EACH ROW EXECUTE FUNCTION record_switch();")
               .arg(c.before));
    if (c.failing)
        Target(QStringLiteral(
            "CREATE FUNCTION refuse_key() RETURNS trigger AS $$ BEGIN"
            " IF NEW.tablename = 'L_TRADER' AND NEW.maxkey > 1 THEN RAISE EXCEPTION 'key register locked'; END IF;"
            " RETURN NEW; END $$ LANGUAGE plpgsql;"
            "CREATE TRIGGER refuse_key BEFORE INSERT OR UPDATE ON as_tablekeys FOR EACH ROW EXECUTE FUNCTION refuse_key();"));
    if (c.restoreRefused)
        Target(QStringLiteral(
            "CREATE FUNCTION refuse_reset() RETURNS trigger AS $$ BEGIN"
            " IF NEW.name = 'isautopayrecsub' AND NEW.datavalue = '0' THEN RAISE EXCEPTION 'parameter locked'; END IF;"
            " RETURN NEW; END $$ LANGUAGE plpgsql;"
            "CREATE TRIGGER refuse_reset BEFORE UPDATE ON am_sysparam FOR EACH ROW EXECUTE FUNCTION refuse_reset();"));
    Source(QStringLiteral("INSERT INTO client (clientid, code, shortname, clientkind, shopid, traderid) VALUES"
                          " (1, 'C1', '甲', 1, 1, 1), (2, 'C2', '乙', 1, 1, 2);"));

    // A refused switch back ends an otherwise clean run too: the setting is not what it was.
    if (c.failing || c.restoreRefused) {
        EXPECT_THROW(import::masterdata::ImportTraders(base), data::Exception);
        const QStringList log = TakeLog();
        QStringList expected{Banner(QStringLiteral("导入往来单位开始"))};
        if (c.restoreRefused) {
            expected << QStringLiteral("恢复系统参数isautopayrecsub失败:…");
            EXPECT_TRUE(log.value(1).contains(QStringLiteral("parameter locked"))) << log.value(1).toStdString();
        }
        ExpectLog(log, expected);
        EXPECT_TRUE(SessionsIdle());
    } else {
        import::masterdata::ImportTraders(base);
    }
    EXPECT_EQ(TargetRows(QStringLiteral("select code, url from l_trader order by code")).value(0),
              QStringList({"C1", c.during}));
    EXPECT_EQ(SwitchValue(), c.after);
}

const SwitchCase kSwitchCases[] = {
    {"off_is_switched_on_and_back", "0", false, "1", "0"},
    {"on_stays_on", "1", false, "1", "1"},
    {"off_comes_back_after_an_error", "0", true, "1", "0"},
    {"refused_restore_is_told", "0", false, "1", "1", true},
    {"refused_restore_after_an_error_is_told", "0", true, "1", "1", true},
};

INSTANTIATE_TEST_SUITE_P(Values, TraderSwitchTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace mdtest
