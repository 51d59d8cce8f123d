// The four target rows of one fixed-asset opening card: the card, its attachments, its
// owner department and its year figures.
#include "data/errors.h"
#include "data/query.h"
#include "import/line_refusals.h"
#include "import/shared/kind_steps.h"
#include "import/opening/fixed_asset_opening.h"
#include "import/opening/opening_common.h"
#include "import/shared/text_fit.h"
#include "import/migration.h"
#include "core/services/rounding.h"

namespace import::opening {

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

// The refusal of the card `card` stands on for a partner key the source has no row for, or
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

bool ImportFixedAssetCard(TMigration& m, data::TADOQuery& balance, data::TADOQuery& cards, const QString& cardSql,
                          int depreciationSubjectId) {
    const std::unique_ptr<data::TADOQuery> cardRows = m.NewSourceQuery(cardSql, true);
    const QString failure = QStringLiteral("导入固定资产(") + opening::FixedAssetCardName(balance, QStringLiteral("AstCode"), QStringLiteral("ID")) +
                            QStringLiteral(")发生错误:");
    // The card query reaches the card only through its asset type; without one the card
    // has nothing to carry over, and writing its fields as empty would make a broken card.
    if (cardRows->IsEmpty()) {
        m.AddLog(failure + QStringLiteral("固定资产类别不存在!"));
        cardRows->Close();
        return false;
    }
    // A partner key that is set and names no source row, or a source partner the target has
    // no namesake for, would be written as no partner at all: the card is refused, naming it.
    if (const QString reason = MissingCardPartner(*cardRows); !reason.isEmpty()) {
        m.AddLog(failure + reason);
        cardRows->Close();
        return false;
    }

    auto card = [&cardRows](const char* column) { return cardRows->FieldByName(QString::fromLatin1(column)); };
    auto amount = [&balance](const char* column) { return balance.FieldByName(QString::fromLatin1(column))->AsDecimal(); };
    auto set = [](data::TDataSet& target, const char* column, const data::Variant& v) {
        target.FieldByName(QString::fromLatin1(column))->SetValue(v);
    };
    const QString cardId = QString::number(card("id")->AsInt64());
    const QString deprName = card("deprname")->AsString();

    // The key is drawn outside the card's transaction: a key once handed out stays used.
    const int fixedAssetId = m.GetNewKey(QStringLiteral("AF_FIXEDASSETINITDATA"));
    // A card whose first row stayed without the others would be skipped as existing by every
    // later run: the card's rows are written in one target transaction. A card the target
    // refuses is refused alone; the others are carried.
    bool posted = false;
    m.adoPG.BeginTrans();
    try {
        cards.Append();
        set(cards, "fixedassetid", fixedAssetId);
        set(cards, "initflag", 1);
        set(cards, "assetcode", card("code")->Value());
        set(cards, "cardcode", card("code")->Value());
        set(cards, "name", opening::CopiedName(card("name")->Value()));
        set(cards, "specific", card("spectype")->Value());
        set(cards, "location", card("location")->Value());
        set(cards, "useddate", card("startdate")->Value());
        set(cards, "quantity", card("qty")->Value());
        set(cards, "price", card("price")->Value());
        set(cards, "fatypeid", card("fatypeid")->Value());
        set(cards, "statusid", card("statusid")->Value());
        set(cards, "deprmethodid", card("deprmethodid")->Value());
        set(cards, "newtypeid", card("newtypeid")->Value());
        set(cards, "shopid", LastValueNamed(*cardRows, QStringLiteral("shopid")));
        if (!card("assetsubjectid")->IsNull()) set(cards, "astsubid", card("assetsubjectid")->Value());
        if (depreciationSubjectId > 0) set(cards, "dprsubid", depreciationSubjectId);
        set(cards, "DeprOption", deprName == kStraightLineTwo ? "1" : "0");

        // What the card has used up to now is what it used before it was taken on plus what
        // the depreciation months add; an unknown start leaves the sum unknown, not the
        // months alone.
        const auto usedSince = [&](const data::Decimal& added) {
            return card("usedall")->IsNull() ? data::Variant() : data::Variant(card("usedall")->AsDecimal() + added);
        };
        if (deprName == kUnitsOfWork) {
            set(cards, "WorkUnit", card("unit")->AsString());
            set(cards, "PlanWorkValue", card("workload")->Value());
            set(cards, "StartSumWorkedValue", card("usedall")->Value());
            const data::Decimal worked = SourceNumber(m,
                                               QStringLiteral("select sum(currwl) as wl  from astbalance  where  id = ") +
                                                   cardId + QStringLiteral(" and deprvalue <> 0  "),
                                               QStringLiteral("wl"));
            set(cards, "SumWorkedValue", usedSince(worked));
        } else {
            set(cards, "PlanUseMonth", card("workload")->Value());
            set(cards, "StartSumUsedMonth", card("usedall")->Value());
            const data::Decimal months = SourceNumber(m,
                                               QStringLiteral("select count(*) as reccount  from astbalance  where id = ") +
                                                   cardId + QStringLiteral(" and deprvalue <> 0  "),
                                               QStringLiteral("reccount"));
            set(cards, "SumUsedMonth", usedSince(months));
        }

        const data::Decimal rawAmt = RoundValue(amount("BAstDebit") + amount("AstDebit") - amount("AstCredit"), 2);
        set(cards, "rawamt", rawAmt);
        const data::Decimal originalRaw = card("originalrawvalue")->AsDecimal();
        set(cards, "startrawamt", originalRaw.Sign() > 0 ? originalRaw : rawAmt);
        set(cards, "SumDeprAmt", RoundValue(amount("BDprCredit") + amount("DprCredit") - amount("DprDebit"), 2));
        set(cards, "StartSumDeprAmt", card("usedvalue")->Value());
        set(cards, "RemainAmt", card("remainvalue")->Value());
        set(cards, "RemainRate", card("remainrate")->Value());
        set(cards, "MonthDeprAmt", card("deprvalue")->Value());
        set(cards, "MonthDeprRate", card("deprrate")->Value());
        shared::RefuseTextTooLong(cards);
        cards.Post();
        posted = true;

        {
            const std::unique_ptr<data::TADOQuery> attachments =
                m.NewTargetQuery(QStringLiteral("select * from af_attachinit where 1=2"), true);
            const std::unique_ptr<data::TADOQuery> source = m.NewSourceQuery(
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
                                              import::RecordLeftOut(QString::fromLatin1(column), data::Variant()));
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
                shared::RefuseTextTooLong(*attachments, QStringLiteral("附属设备") + from("itemno")->AsString());
                attachments->Post();
            }
        }

        {
            const std::unique_ptr<data::TADOQuery> owner =
                m.NewTargetQuery(QStringLiteral("select * from  af_ownerdepinit where 1=2"), true);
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
        cardRows->Close();

        {
            const std::unique_ptr<data::TADOQuery> year =
                m.NewTargetQuery(QStringLiteral("select * from  af_fixinit where 1=2"), true);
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
        m.adoPG.CommitTrans();
    } catch (const data::Exception& e) {
        shared::DiscardTargetRow(m, cards);
        cardRows->Close();
        // Every later card would fail the same way: the run ends here, once.
        if (m.FailureEndsRun(e, [&] { m.AddLog(failure + ExceptionText(e)); })) throw;
        if (posted) shared::ReloadTargetRows(cards);
        return false;
    } catch (...) {
        shared::DiscardTargetRow(m, cards);
        throw;
    }
    return true;
}

}  // namespace import::opening
