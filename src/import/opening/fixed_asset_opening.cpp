// The fixed-asset opening: every card the source still holds at the target's start, with
// its balance row of the start month, becomes an opening card of the target.
#include <QSet>

#include "data/query.h"
#include "import/opening/kinds.h"
#include "import/code_keys.h"
#include "import/line_refusals.h"
#include "import/shared/kind_steps.h"
#include "import/opening/fixed_asset_opening.h"
#include "import/opening/opening_common.h"
#include "import/migration.h"
#include "import/shared/subject_structure.h"

namespace import::opening {

namespace {

QString FixedAssetBalanceSql(const QString& period, const QString& cutOff) {
    return QStringLiteral(R"(
        Select a.YearMon,a.ID,ast.code as AstCode, ast.name as AstName,
               ast.rawvalue-a.usedvalue-a.deprvalue as netvalue, ast.shopid, s.name as shopname,
               isnull(a.BAstDebit,0) BAstDebit, isnull(a.YAstDebit,0) YAstDebit,isnull(a.YAstCredit,0) YAstCredit,
               isnull(a.AstDebit,0) AstDebit,isnull(a.AstCredit,0) AstCredit,
               isnull(a.BDprCredit,0) BDprCredit, isnull(a.YDprDebit,0) YDprDebit, isnull(a.YDprCredit,0) YDprCredit,
               isnull(a.DprDebit,0) DprDebit,isnull(a.DprCredit,0) DprCredit
          From AssetCard ast,AstBalance a, shop s
         Where a.ID=ast.ID and ast.shopid = s.shopid and ast.depreciateid > 0 and 1=1
           and a.YearMon between '%1' and '%1'
           and ast.id Not In (Select id From AstClear Where ClearDate<'%2')
         order by a.id
    )").arg(period, cutOff);
}

QString FixedAssetCardSql(const QString& cardId) {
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
         where m.id = )") + cardId;
}

// The cards the balance query leaves out only for a branch or depreciation method that is
// NULL or names nothing: held at the start like the others, so each is named.
QString FixedAssetsLeftOutSql(const QString& period, const QString& cutOff) {
    return QStringLiteral(R"(
        select ast.id, ast.code, ast.shopid, ast.depreciateid, s.shopid as source_shopid
          from AssetCard ast
         inner join AstBalance a on a.ID = ast.ID
          left join shop s on ast.shopid = s.shopid
         where a.YearMon between '%1' and '%1'
           and ast.id Not In (Select id From AstClear Where ClearDate<'%2')
           and (s.shopid is null or ast.depreciateid is null or ast.depreciateid <= 0)
         order by ast.id
    )").arg(period, cutOff);
}

// The cards held at the start (not cleared before it, in use by the end of the start month)
// that have no balance row of the start month: the balance statement cannot see them.
QString CardsWithoutMonthRowSql(const QString& period, const QString& cutOff, const QString& nextMonth) {
    return QStringLiteral(R"(
        select ast.id, ast.code
          from AssetCard ast
         where ast.id Not In (Select id From AstClear Where ClearDate<'%2')
           and (ast.startdate is null or ast.startdate < '%3')
           and not exists (select 1 from AstBalance a where a.ID = ast.ID and a.YearMon between '%1' and '%1')
         order by ast.id
    )").arg(period, cutOff, nextMonth);
}

QString LeftOutReason(const data::TDataSet& card) {
    const data::Variant shopId = card.FieldByName(QStringLiteral("shopid"))->Value();
    const data::Variant method = card.FieldByName(QStringLiteral("depreciateid"))->Value();
    if (shopId.IsNull()) return import::RecordLeftOut(QStringLiteral("shopid"), shopId);
    if (card.FieldByName(QStringLiteral("source_shopid"))->IsNull())
        return opening::MissingInSource(QStringLiteral("分支机构"), shopId.AsString());
    return import::RecordLeftOut(QStringLiteral("depreciateid"), method);
}

// The detail subject of accumulated depreciation, 0 when the target has none. The code is
// compared as text: the target keeps special codes in a text column, where a bare number
// would not compare at all.
int DepreciationSubjectId(TMigration& base) {
    const std::unique_ptr<data::TADOQuery> q = base.NewTargetQuery(
        QStringLiteral(R"(
            select min(subjectid) as subjectid
            from al_subject
            where specialcode = '165' and isdetail = 1)"),
        true);
    return q->FieldByName(QStringLiteral("subjectid"))->AsInteger();
}

}  // namespace

QString FixedAssetCardName(const data::TDataSet& row, const QString& codeColumn, const QString& idColumn) {
    return RecordCode(row.FieldByName(codeColumn)->AsString(), row.FieldByName(idColumn)->AsString());
}

void ImportInitialFixedAssets(TMigration& m) {
    const QString endBanner = QStringLiteral("导入固定资产初始化结束") + shared::BannerTail();
    m.AddLog(QStringLiteral("导入固定资产初始化开始") + shared::BannerTail());
    QString message;
    if (!shared::CheckSubjectStructure(m, message)) return opening::LogOpeningEnd(m, message, endBanner);

    const opening::StartPeriod start = opening::ReadStartPeriod(m);
    const QString period = QStringLiteral("%1").arg(start.year * 100 + start.month, 4, 10, QLatin1Char('0'));
    // Cleared before the start month began, at whatever time of day: as the opening bills.
    const QString cutOff = start.firstDay.toString(QStringLiteral("yyyy-MM-dd"));
    // A start month the source never closed leaves no card a figure: nothing is written, and
    // the target keeps the cards it holds.
    if (!opening::SourceHoldsMonth(m, QStringLiteral("AstBalance"), QStringLiteral("YearMon"), period))
        return opening::LogOpeningEnd(m, opening::NoMonthRowsLine(period, QStringLiteral("AstBalance"), QStringLiteral("固定资产初始化")),
                             endBanner);
    const int depreciationSubjectId = DepreciationSubjectId(m);
    {
        const std::unique_ptr<data::TADOQuery> unbalanced = m.NewSourceQuery(
            CardsWithoutMonthRowSql(period, cutOff, start.firstDay.addMonths(1).toString(QStringLiteral("yyyy-MM-dd"))),
            true);
        for (unbalanced->First(); !unbalanced->Eof(); unbalanced->Next())
            m.AddLog(QStringLiteral("导入固定资产(") +
                   opening::FixedAssetCardName(*unbalanced, QStringLiteral("code"), QStringLiteral("id")) +
                   QStringLiteral(")发生错误:源账套没有它") + period + QStringLiteral("期间的余额(AstBalance),不能导入!"));
    }
    {
        const std::unique_ptr<data::TADOQuery> leftOut = m.NewSourceQuery(FixedAssetsLeftOutSql(period, cutOff), true);
        for (leftOut->First(); !leftOut->Eof(); leftOut->Next())
            m.AddLog(QStringLiteral("导入固定资产(") +
                   opening::FixedAssetCardName(*leftOut, QStringLiteral("code"), QStringLiteral("id")) +
                   QStringLiteral(")发生错误:") + LeftOutReason(*leftOut));
    }
    const std::unique_ptr<data::TADOQuery> balances = m.NewSourceQuery(FixedAssetBalanceSql(period, cutOff), true);

    opening::WithOwnQueries(m, [&](data::TADOQuery&, data::TADOQuery& cards) {
        cards.SetSQL(QStringLiteral("select * from af_fixedassetinitdata "));
        cards.Open();
        // Card codes compare as the target's assetcode column compares them (a char(n) column
        // pads, so trailing blanks do not count), as the opening bills' codes do: the target
        // holds one card of a code, and of the source cards of one code the first is carried.
        const bool padded =
            import::TargetColumnPadded(m, QStringLiteral("af_fixedassetinitdata"), QStringLiteral("assetcode"));
        QSet<QString> inTarget;
        QSet<QString> inSource;
        for (cards.First(); !cards.Eof(); cards.Next())
            if (!cards.FieldByName(QStringLiteral("assetcode"))->IsNull())
                inTarget.insert(import::Key(cards.FieldByName(QStringLiteral("assetcode"))->AsString(), padded));
        int count = 0;
        for (balances->First(); !balances->Eof(); balances->Next()) {
            const QString failure = QStringLiteral("导入固定资产(") +
                                    opening::FixedAssetCardName(*balances, QStringLiteral("AstCode"), QStringLiteral("ID")) +
                                    QStringLiteral(")发生错误:");
            const QString code = balances->FieldByName(QStringLiteral("AstCode"))->AsString();
            // Without a code the card could not be told from the next one without a code.
            if (code.trimmed().isEmpty()) {
                m.AddLog(failure + import::NoBillCode());
                continue;
            }
            const QString key = import::Key(code, padded);
            if (inSource.contains(key)) {
                m.AddLog(failure + import::RepeatedBillCode());
                continue;
            }
            inSource.insert(key);
            if (inTarget.contains(key)) {
                m.AddLog(failure + QStringLiteral("固定资产已存在!"));
                continue;
            }
            const QString cardId = QString::number(balances->FieldByName(QStringLiteral("ID"))->AsInt64());
            if (!opening::ImportFixedAssetCard(m, *balances, cards, FixedAssetCardSql(cardId), depreciationSubjectId)) continue;
            inTarget.insert(key);
            ++count;
        }
        opening::LogOpeningEnd(m, QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("条固定资产!"), endBanner);
    });
}

}  // namespace import::opening
