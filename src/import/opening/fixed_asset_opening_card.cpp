// The four target rows of one fixed-asset opening card: the card, its attachments, its
// owner department and its year figures.
#include "data/errors.h"
#include "data/query.h"
#include "import/line_refusals.h"
#include "import/masterdata/frame.h"
#include "import/opening/fixed_asset_opening.h"
#include "import/opening/opening_common.h"
#include "import/opening/text_fit.h"
#include "import/migration.h"
#include "core/services/rounding.h"

namespace import {

namespace {

const QString kUnitsOfWork = QStringLiteral("工作量法");
const QString kStraightLineTwo = QStringLiteral("平均年限法（二）");

// The card query brings the card's own shopid (m.*) first and the mapped one last.
data::Variant LastValueNamed(const data::TDataSet& set, const QString& name) {
    for (int i = set.FieldCount() - 1; i >= 0; --i)
        if (set.Fields(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0) return set.Fields(i)->Value();
    return set.FieldByName(name)->Value();
}

// The partners a card names by source key, as the card statement selects them (src_<alias>,
// found_<alias>), and as the refusal names them.
const std::vector<std::pair<const char*, const char*>> kCardPartners = {
    {"department", "部门"}, {"status", "使用状态"}, {"increase", "增加方式"},
    {"method", "折旧方法"}, {"subject", "科目"},    {"assetsubject", "资产科目"},
};

// The same partners and the asset type and branch as the target finds them by name
// (found_<alias>, name_<alias>, target_<alias>).
const std::vector<std::pair<const char*, const char*>> kCardTargetPartners = {
    {"fatype", "固定资产类别"}, {"department", "部门"}, {"status", "使用状态"}, {"increase", "增加方式"},
    {"method", "折旧方法"},    {"subject", "科目"},   {"assetsubject", "资产科目"}, {"shop", "分支机构"},
};

// The refusal of the card adoqOld stands on for a partner key the source has no row for, or
// one the target has no namesake for, or empty: either would be written as no partner at all.
QString MissingCardPartner(const data::TDataSet& card) {
    if (const auto missing = opening::FirstMissingPartner(card, kCardPartners))
        return opening::MissingInSource(missing->first, missing->second);
    if (const auto missing = opening::FirstPartnerNotInTarget(card, kCardTargetPartners))
        return opening::MissingInTarget(missing->first, missing->second, QStringLiteral("不能导入!"));
    return QString();
}

// A source statement that yields one number, read as 0 when NULL.
data::Decimal SourceNumber(TMigration& base, const QString& sql, const QString& column) {
    const std::unique_ptr<data::TADOQuery> q = base.NewSourceQuery(sql, true);
    return q->FieldByName(column)->AsDecimal();
}

}  // namespace

bool TMigration::ImportFixedAssetCard(data::TADOQuery& balance, const QString& cardSql, int depreciationSubjectId) {
    adoqOld.Close();
    adoqOld.SetSQL(cardSql);
    adoqOld.Open();
    const QString failure = QStringLiteral("导入固定资产(") + opening::FixedAssetCardName(balance, QStringLiteral("AstCode"), QStringLiteral("ID")) +
                            QStringLiteral(")发生错误:");
    // The card query reaches the card only through its asset type; without one the card
    // has nothing to carry over, and writing its fields as empty would make a broken card.
    if (adoqOld.IsEmpty()) {
        AddLog(failure + QStringLiteral("固定资产类别不存在!"));
        adoqOld.Close();
        return false;
    }
    // A partner key that is set and names no source row, or a source partner the target has
    // no namesake for, would be written as no partner at all: the card is refused, naming it.
    if (const QString reason = MissingCardPartner(adoqOld); !reason.isEmpty()) {
        AddLog(failure + reason);
        adoqOld.Close();
        return false;
    }

    auto card = [this](const char* column) { return adoqOld.FieldByName(QString::fromLatin1(column)); };
    auto amount = [&balance](const char* column) { return balance.FieldByName(QString::fromLatin1(column))->AsDecimal(); };
    auto set = [](data::TDataSet& target, const char* column, const data::Variant& v) {
        target.FieldByName(QString::fromLatin1(column))->SetValue(v);
    };
    const QString cardId = QString::number(card("id")->AsInt64());
    const QString deprName = card("deprname")->AsString();

    // The key is drawn outside the card's transaction: a key once handed out stays used.
    const int fixedAssetId = GetNewKey(QStringLiteral("AF_FIXEDASSETINITDATA"));
    // A card whose first row stayed without the others would be skipped as existing by every
    // later run: the card's rows are written in one target transaction. A card the target
    // refuses is refused alone; the others are carried.
    bool posted = false;
    adoPG.BeginTrans();
    try {
        adoqNew.Append();
        set(adoqNew, "fixedassetid", fixedAssetId);
        set(adoqNew, "initflag", 1);
        set(adoqNew, "assetcode", card("code")->Value());
        set(adoqNew, "cardcode", card("code")->Value());
        set(adoqNew, "name", opening::CopiedName(card("name")->Value()));
        set(adoqNew, "specific", card("spectype")->Value());
        set(adoqNew, "location", card("location")->Value());
        set(adoqNew, "useddate", card("startdate")->Value());
        set(adoqNew, "quantity", card("qty")->Value());
        set(adoqNew, "price", card("price")->Value());
        set(adoqNew, "fatypeid", card("fatypeid")->Value());
        set(adoqNew, "statusid", card("statusid")->Value());
        set(adoqNew, "deprmethodid", card("deprmethodid")->Value());
        set(adoqNew, "newtypeid", card("newtypeid")->Value());
        set(adoqNew, "shopid", LastValueNamed(adoqOld, QStringLiteral("shopid")));
        if (!card("assetsubjectid")->IsNull()) set(adoqNew, "astsubid", card("assetsubjectid")->Value());
        if (depreciationSubjectId > 0) set(adoqNew, "dprsubid", depreciationSubjectId);
        set(adoqNew, "DeprOption", deprName == kStraightLineTwo ? "1" : "0");

        // What the card has used up to now is what it used before it was taken on plus what
        // the depreciation months add; an unknown start leaves the sum unknown, not the
        // months alone.
        const auto usedSince = [&](const data::Decimal& added) {
            return card("usedall")->IsNull() ? data::Variant() : data::Variant(card("usedall")->AsDecimal() + added);
        };
        if (deprName == kUnitsOfWork) {
            set(adoqNew, "WorkUnit", card("unit")->AsString());
            set(adoqNew, "PlanWorkValue", card("workload")->Value());
            set(adoqNew, "StartSumWorkedValue", card("usedall")->Value());
            const data::Decimal worked = SourceNumber(*this,
                                               QStringLiteral("select sum(currwl) as wl  from astbalance  where  id = ") +
                                                   cardId + QStringLiteral(" and deprvalue <> 0  "),
                                               QStringLiteral("wl"));
            set(adoqNew, "SumWorkedValue", usedSince(worked));
        } else {
            set(adoqNew, "PlanUseMonth", card("workload")->Value());
            set(adoqNew, "StartSumUsedMonth", card("usedall")->Value());
            const data::Decimal months = SourceNumber(*this,
                                               QStringLiteral("select count(*) as reccount  from astbalance  where id = ") +
                                                   cardId + QStringLiteral(" and deprvalue <> 0  "),
                                               QStringLiteral("reccount"));
            set(adoqNew, "SumUsedMonth", usedSince(months));
        }

        const data::Decimal rawAmt = RoundValue(amount("BAstDebit") + amount("AstDebit") - amount("AstCredit"), 2);
        set(adoqNew, "rawamt", rawAmt);
        const data::Decimal originalRaw = card("originalrawvalue")->AsDecimal();
        set(adoqNew, "startrawamt", originalRaw.Sign() > 0 ? originalRaw : rawAmt);
        set(adoqNew, "SumDeprAmt", RoundValue(amount("BDprCredit") + amount("DprCredit") - amount("DprDebit"), 2));
        set(adoqNew, "StartSumDeprAmt", card("usedvalue")->Value());
        set(adoqNew, "RemainAmt", card("remainvalue")->Value());
        set(adoqNew, "RemainRate", card("remainrate")->Value());
        set(adoqNew, "MonthDeprAmt", card("deprvalue")->Value());
        set(adoqNew, "MonthDeprRate", card("deprrate")->Value());
        opening::RefuseTextTooLong(adoqNew);
        adoqNew.Post();
        posted = true;

        {
            const std::unique_ptr<data::TADOQuery> attachments =
                NewTargetQuery(QStringLiteral("select * from af_attachinit where 1=2"), true);
            const std::unique_ptr<data::TADOQuery> source = NewSourceQuery(
                QStringLiteral("select * from AttachAst where id=") +
                    QString::number(balance.FieldByName(QStringLiteral("ID"))->AsInt64()),
                true);
            for (source->First(); !source->Eof(); source->Next()) {
                auto from = [&source](const char* column) { return source->FieldByName(QString::fromLatin1(column)); };
                // An unknown count or sum written as 0 would change the card's equipment
                // without a word: the card is refused, naming the column.
                for (const char* column : {"attachsum", "amount"})
                    if (from(column)->IsNull())
                        throw data::Exception(QStringLiteral("附属设备") + from("itemno")->AsString() +
                                              refusals::RecordLeftOut(QString::fromLatin1(column), data::Variant()));
                attachments->Append();
                set(*attachments, "fixedassetid", fixedAssetId);
                set(*attachments, "itemno", from("itemno")->Value());
                set(*attachments, "name", opening::CopiedName(from("name")->Value()).AsString());
                set(*attachments, "specific", from("spectype")->AsString());
                set(*attachments, "unit", from("unit")->AsString());
                set(*attachments, "quantity", from("attachsum")->AsDecimal());
                set(*attachments, "amount", from("amount")->AsDecimal());
                set(*attachments, "usedate", from("startdate")->Value());
                set(*attachments, "remark", from("memo")->Value());
                set(*attachments, "isynchronous", 0);
                opening::RefuseTextTooLong(*attachments, QStringLiteral("附属设备") + from("itemno")->AsString());
                attachments->Post();
            }
        }

        {
            const std::unique_ptr<data::TADOQuery> owner =
                NewTargetQuery(QStringLiteral("select * from  af_ownerdepinit where 1=2"), true);
            owner->Append();
            set(*owner, "fixedassetid", fixedAssetId);
            set(*owner, "departmentid", card("departmentid")->Value());
            if (!card("subjectid")->IsNull()) set(*owner, "subjectid", card("subjectid")->Value());
            set(*owner, "itemno", 1);
            set(*owner, "pcode", 0);
            set(*owner, "used", 1);
            set(*owner, "ownerrate", 100.0);
            set(*owner, "isynchronous", 0);
            owner->Post();
        }
        adoqOld.Close();

        {
            const std::unique_ptr<data::TADOQuery> year =
                NewTargetQuery(QStringLiteral("select * from  af_fixinit where 1=2"), true);
            year->Append();
            set(*year, "fixedassetid", fixedAssetId);
            set(*year, "YBASTDEBIT", rawAmt + amount("YAstDebit") - amount("YAstCredit"));
            set(*year, "SumDebit", amount("YAstDebit"));
            set(*year, "SumCredit", amount("YAstCredit"));
            set(*year, "BASTDEBIT", amount("BAstDebit"));
            set(*year, "SumDprDebit", 0);
            set(*year, "SumDprCredbit", 0);
            set(*year, "DPRCREDIT", amount("BDprCredit"));
            set(*year, "YDEPRAMT", amount("YDprCredit") - amount("YDprDebit"));
            set(*year, "YDPRCREDIT", amount("BDprCredit") + amount("DprCredit") - amount("YDprCredit") + amount("YDprDebit"));
            year->Post();
        }
        adoPG.CommitTrans();
    } catch (const data::Exception& e) {
        DiscardTargetRow();
        adoqOld.Close();
        // Every later card would fail the same way: the run ends here, once.
        if (FailureEndsRun(e, [&] { AddLog(failure + ExceptionText(e)); })) throw;
        if (posted) ReloadTargetRows();
        return false;
    } catch (...) {
        DiscardTargetRow();
        throw;
    }
    return true;
}

}  // namespace import
