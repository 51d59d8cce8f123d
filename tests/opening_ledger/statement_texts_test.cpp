// The statements the ledger and fixed-asset openings send (runs of whitespace made one blank,
// as the servers read them).

#include "support/recording_fixture.h"
#include "support/sql_text.h"
#include "opening_env.h"

namespace openingtest {
namespace {

using testsupport::OneBlank;

// Each test seeds both sides, builds the mapping tables, empties the two recordings, runs one
// opening routine and compares what was recorded with the full expected text. The lists are
// compared whole and in order, so an added, dropped, reworded or moved statement fails the test
// even when the imported data would be the same.
class OpeningStatementsTest : public testsupport::RecordingTest<OpeningTest> {
protected:
    // Both tests share the start of March 2024. The ledger opening takes the month before it, so
    // its statements name 202402; the fixed-asset opening takes the start month itself and names
    // 202403.
    void Prepare() override { SetTargetStart(2024, 3); }
    // The recorded statements of the routine, without those of the settings and the check.
    static QStringList Sent(const QStringList& all) {
        QStringList sent;
        // The match is on a substring and is case-sensitive: a statement that mentions either
        // settings table anywhere is dropped, and one that spells the name in other capitals stays
        // in. The rest keep the order they were sent in, which the comparisons rely on.
        for (const QString& sql : all)
            if (!sql.contains(QStringLiteral("accoptions")) && !sql.contains(QStringLiteral("am_sysparam")))
                sent << sql;
        return sent;
    }
};

TEST_F(OpeningStatementsTest, Ledger) {
    // The same month as the target's start is the earliest source period the ledger opening
    // accepts; with an earlier one it logs a refusal and ends before the statements expected
    // below.
    SetSourceLedgerPeriod(2024, 3);
    // One row in 202402 gives the count of that month something to find. Its amounts are not set,
    // as the test is about the text of the statements and not about the vouchers written.
    Source(QStringLiteral("insert into balance (yearmon, subid, moneyid) values (202402, 1, 0)"));
    // The expected statements join #subject and #money, so these have to be in place before the
    // routine runs. Building them before the recordings are emptied also keeps their own
    // statements out of the comparison.
    BuildMappingTables();
    source_ = {};
    target_ = {};
    import::opening::ImportInitialLedger(base);

    // The second statement joins subject and currency with inner joins, so a balance row lacking
    // either drops out of it; the third repeats the same amount test with left joins to find just
    // those rows. A row counts when its opening or end balance nets to something other than zero:
    // 500 debit against 500 credit at both ends is passed over. The null tests are needed because
    // a comparison with null is never true and would lose the row silently. Rows without a target
    // subject sort first. The month is quoted text for balance but a bare number for profitloss.
    EXPECT_EQ(OneBlank(Sent(source_.queries)),
              OneBlank(QStringList{
                  // Whether the month was closed at all.
                  QStringLiteral("select count(*) as n from balance where yearmon = '202402'"),
                  QStringLiteral(R"(
                      select m.*,s.subjectid,mo.moneyid,s.isdebit,s.isdetail
                        from ( select s.fullname,s.subcode,s.subid as src_subid,c.name as currencyname,
                                      ybdebit,ybcredit,ybrawdebit,ybrawcredit,edebit,ecredit,erawdebit,erawcredit,
                                      ybrawdebit - ybrawcredit as ybrawamt ,
                                      yrawdebit,yrawcredit,erawdebit-erawcredit as erawamt,
                                      ybdebit - ybcredit as ybamt ,
                                      ydebit,ycredit,edebit-ecredit as eamt
                                 from balance a
                                inner join subject s on a.subid = s.subid
                                inner join currency c on a.moneyid = c.moneyid
                                where a.yearmon= '202402'
                                  and ( ybrawdebit - ybrawcredit <> 0 or ybdebit - ybcredit <> 0
                                        or a.erawdebit - a.erawcredit <> 0 or a.edebit - a.ecredit <> 0
                               or a.ybdebit is null or a.ybcredit is null or a.ybrawdebit is null or a.ybrawcredit is null
                               or a.ydebit is null or a.ycredit is null or a.yrawdebit is null or a.yrawcredit is null
                               or a.edebit is null or a.ecredit is null or a.erawdebit is null or a.erawcredit is null)
                                  and a.moneyid <> 99 ) as m
                        left join #subject s on m.fullname = s.allsubname
                        left join #money mo on mo.name = m.currencyname
                       order by case when s.subjectid is null then 0 else 1 end, s.subjectid, m.src_subid
                  )"),
                  // The rows left out for a subject or currency the source does not hold, to be named.
                  QStringLiteral(R"(
                      select s.fullname,s.subcode,a.subid,a.moneyid,s.subid as found_subject
                        from balance a
                        left join subject s on a.subid = s.subid
                        left join currency c on a.moneyid = c.moneyid
                       where a.yearmon= '202402'
                         and ( ybrawdebit - ybrawcredit <> 0 or ybdebit - ybcredit <> 0
                               or a.erawdebit - a.erawcredit <> 0 or a.edebit - a.ecredit <> 0
                               or a.ybdebit is null or a.ybcredit is null or a.ybrawdebit is null or a.ybrawcredit is null
                               or a.ydebit is null or a.ycredit is null or a.yrawdebit is null or a.yrawcredit is null
                               or a.edebit is null or a.ecredit is null or a.erawdebit is null or a.erawcredit is null)
                         and (s.subid is null or ((a.moneyid is null or a.moneyid <> 99) and c.moneyid is null))
                       order by a.subid
                  )"),
                  // Every profit-and-loss row of the month: one the source or the target cannot place is named.
                  QStringLiteral(R"(
                      select ns.subjectid,ns.isdebit,ns.isdetail,a.ydebit,a.ycredit,s.fullname,s.subcode,a.subid as src_subid,
                             s.subid as found_subject
                        from profitloss a
                        left join subject s on a.subid = s.subid
                        left join #subject ns on s.fullname = ns.allsubname
                       where a.yearmon=202402)"),
              }));
    // The commands are compared without any filter, so these two deletes must be the only ones
    // recorded. Both tables are cleared by the same two voucher numbers, which leaves vouchers
    // under other negative numbers alone.
    EXPECT_EQ(OneBlank(target_.commands), OneBlank(QStringList{QStringLiteral("delete from aa_cred where credid in (-1, -2)"),
                                                               QStringLiteral("delete from aa_creditem where credid in (-1, -2)")}));
    // The filter text is also part of aa_creditem, so both tables' queries pass it. The condition
    // 1=2 returns the columns of the lines table without a row. Queries and commands are recorded
    // in separate lists, so nothing here checks that the deletes come before these selects.
    EXPECT_EQ(OneBlank(Sent(target_.queries).filter(QStringLiteral("aa_cred"))),
              OneBlank(QStringList{QStringLiteral("select * from aa_cred where credid = -1 or credid = -2"),
                                   QStringLiteral("select * from aa_creditem where 1=2")}));
}

// Two cards are used because the depreciation method decides one of the statements: card 7, on a
// straight-line method, has its depreciated months counted, while card 8, on the workload method,
// has its currwl summed.
TEST_F(OpeningStatementsTest, FixedAssets) {
    Target(QStringLiteral("insert into d_shop (shopid, name) values (1, '总部');"
                          "insert into al_fatype (fatypeid, name) values (1, '电子设备');"
                          "insert into al_fadeprmethod (deprmethodid, name) values (1, '平均年限法'), (2, '工作量法');"));
    // Entries are matched by name and not by number: the workload method is 3 here and 2 in the
    // target. Method 1 carries a suffix the target's name lacks, which the card statement strips
    // before it compares. Both cards need a shop, a method above zero and a balance row in 202403,
    // or the balance statement would leave them out and no card statement would follow.
    Source(QStringLiteral(
        "insert into shop (shopid, name) values (1, '总部');"
        "insert into assettype (id, name) values (1, '电子设备');"
        "insert into depreciate (id, name) values (1, '平均年限法（一）'), (3, '工作量法');"
        "insert into assetcard (id, code, assettypeid, depreciateid, shopid) values (7, 'A', 1, 1, 1), "
        "(8, 'B', 1, 3, 1);"
        "insert into astbalance (id, yearmon) values (7, '202403'), (8, '202403')"));
    BuildMappingTables();
    source_ = {};
    target_ = {};
    import::opening::ImportInitialFixedAssets(base);

    const auto card = [](const QString& id) {
        // For the optional references, src_ is the number on the card, found_ the source row it
        // leads to and target_ the namesake in the target. Left joins keep the card when one
        // fails, and the three columns tell the cases apart: src_ empty means nothing was entered,
        // found_ empty under a filled src_ means the source lacks the entry, target_ empty under a
        // filled found_ means the target has no namesake. The asset type alone is an inner join,
        // so a card whose type the source lacks returns no row.
        return QStringLiteral(R"(
            select m.*,nct.fatypeid,nut.statusid,
                   nc.deprmethodid, nd.departmentid,nb.newtypeid,c.name as deprname,ns.shopid,nsub.subjectid
                   ,nsub2.subjectid as assetsubjectid
                   ,m.deptid as src_department, d.id as found_department
                   ,m.usedtypeid as src_status, ut.id as found_status
                   ,m.incrdecrid as src_increase, b.id as found_increase
                   ,m.depreciateid as src_method, c.id as found_method
                   ,m.subid as src_subject, sub.subid as found_subject
                   ,m.assetsubid as src_assetsubject, sub2.subid as found_assetsubject
                   ,ct.id as found_fatype, ct.name as name_fatype, nct.fatypeid as target_fatype
                   ,ut.name as name_status, nut.statusid as target_status
                   ,b.name as name_increase, nb.newtypeid as target_increase
                   ,d.name as name_department, nd.departmentid as target_department
                   ,c.name as name_method, nc.deprmethodid as target_method
                   ,sub.fullname as name_subject, nsub.subjectid as target_subject
                   ,sub2.fullname as name_assetsubject, nsub2.subjectid as target_assetsubject
                   ,s.shopid as found_shop, s.name as name_shop, ns.shopid as target_shop
              from assetcard m
             inner join assettype ct on m.assettypeid = ct.id
              left join #fatype nct on ct.name = nct.name
              left join usedtype ut on m.usedtypeid = ut.id
              left join #fastatus nut on ut.name = nut.name
              left join incrdecr b on m.incrdecrid = b.id
              left join #fanewtype nb on b.name = nb.name
              left join department d on m.deptid = d.id
              left join #department nd on d.name = nd.name
              left join depreciate c on m.depreciateid = c.id
              left join #fadeprmethod nc
                on case when c.name ='平均年限法（一）' or c.name ='平均年限法（二）' then '平均年限法' else c.name end = nc.name
              left join subject sub on m.subid = sub.subid
              left join #subject nsub on sub.fullname = nsub.allsubname
              left join subject sub2 on m.assetsubid = sub2.subid
              left join #subject nsub2 on sub2.fullname = nsub2.allsubname
              left join shop s on m.shopid = s.shopid
              left join #shop ns on s.name = ns.name
             where m.id = %1)").arg(id);
    };
    // The statements for the whole month come first, then three for each card in the order of the
    // balance statement, so all of card 7 precedes card 8. A card counts as held unless it was
    // cleared before 1 March; one cleared on that day is still included. In the search for cards
    // without a balance row, a start date of 31 March qualifies and 1 April does not. The third
    // statement picks out what the fourth excludes: cards with no matching shop or no method above
    // zero.
    EXPECT_EQ(OneBlank(Sent(source_.queries)),
              OneBlank(QStringList{
                  // Whether the start month was closed at all.
                  QStringLiteral("select count(*) as n from AstBalance where YearMon = '202403'"),
                  // The cards held at the start without a balance row of the month, to name them.
                  QStringLiteral(R"(
                      select ast.id, ast.code
                        from AssetCard ast
                       where ast.id Not In (Select id From AstClear Where ClearDate<'2024-03-01')
                         and (ast.startdate is null or ast.startdate < '2024-04-01')
                         and not exists (select 1 from AstBalance a where a.ID = ast.ID and a.YearMon between '202403' and '202403')
                       order by ast.id
                  )"),
                  // The cards held at the start that the balance statement leaves out, to name them.
                  QStringLiteral(R"(
                      select ast.id, ast.code, ast.shopid, ast.depreciateid, s.shopid as source_shopid
                        from AssetCard ast
                       inner join AstBalance a on a.ID = ast.ID
                        left join shop s on ast.shopid = s.shopid
                       where a.YearMon between '202403' and '202403'
                         and ast.id Not In (Select id From AstClear Where ClearDate<'2024-03-01')
                         and (s.shopid is null or ast.depreciateid is null or ast.depreciateid <= 0)
                       order by ast.id
                  )"),
                  QStringLiteral(R"(
                      Select a.YearMon,a.ID,ast.code as AstCode, ast.name as AstName,
                             ast.rawvalue-a.usedvalue-a.deprvalue as netvalue, ast.shopid, s.name as shopname,
                             isnull(a.BAstDebit,0) BAstDebit, isnull(a.YAstDebit,0) YAstDebit,isnull(a.YAstCredit,0) YAstCredit,
                             isnull(a.AstDebit,0) AstDebit,isnull(a.AstCredit,0) AstCredit,
                             isnull(a.BDprCredit,0) BDprCredit, isnull(a.YDprDebit,0) YDprDebit, isnull(a.YDprCredit,0) YDprCredit,
                             isnull(a.DprDebit,0) DprDebit,isnull(a.DprCredit,0) DprCredit
                        From AssetCard ast,AstBalance a, shop s
                       Where a.ID=ast.ID and ast.shopid = s.shopid and ast.depreciateid > 0 and 1=1
                         and a.YearMon between '202403' and '202403'
                         and ast.id Not In (Select id From AstClear Where ClearDate<'2024-03-01')
                       order by a.id
                  )"),
                  card(QStringLiteral("7")),
                  QStringLiteral("select count(*) as reccount from astbalance where id = 7 and deprvalue <> 0"),
                  QStringLiteral("select * from AttachAst where id=7"),
                  card(QStringLiteral("8")),
                  QStringLiteral("select sum(currwl) as wl from astbalance where id = 8 and deprvalue <> 0"),
                  QStringLiteral("select * from AttachAst where id=8"),
              }));
    // The special code is compared as the text the target keeps it in; the asset code's type
    // tells whether codes are compared trimmed.
    const QStringList perCard = {QStringLiteral("select * from af_attachinit where 1=2"),
                                 QStringLiteral("select * from af_ownerdepinit where 1=2"),
                                 QStringLiteral("select * from af_fixinit where 1=2")};
    // The filter keeps queries holding a lower-case select followed by a blank. Without grouping,
    // min returns one row even when no subject matches, with a null in it. The three lookups run
    // once for the whole import, whereas the statements of perCard are sent for each card, hence
    // the list added twice for cards 7 and 8; seeding another card would call for another copy.
    EXPECT_EQ(OneBlank(Sent(target_.queries).filter(QStringLiteral("select "))),
              OneBlank(QStringList({QStringLiteral(R"(
                                        select min(subjectid) as subjectid from al_subject
                                         where specialcode = '165' and isdetail = 1)"),
                                    QStringLiteral("select * from af_fixedassetinitdata"),
                                    QStringLiteral("select t.typname from pg_attribute a join pg_type t on t.oid = "
                                                   "a.atttypid where a.attrelid = to_regclass('af_fixedassetinitdata') "
                                                   "and a.attname = 'assetcode'")}) +
                       perCard + perCard));
}

}  // namespace
}  // namespace openingtest
