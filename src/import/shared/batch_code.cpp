#include "import/shared/batch_code.h"

#include "core/migration_base.h"
#include "data/query.h"

namespace import::shared {

namespace {

QString WithoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

}  // namespace

data::Variant BatchCode(const data::Variant& code) {
    if (code.IsNull()) return code;
    return data::Variant(WithoutTrailingBlanks(code.AsString()));
}

QString BatchKey(const QString& code) {
    // The compatibility form turns full-width letters, digits and blanks into their usual ones.
    return WithoutTrailingBlanks(code.normalized(QString::NormalizationForm_KC).toCaseFolded());
}

QString BatchSpellings::Key(const data::Variant& goodsId, const data::Variant& storeId, const QString& code) {
    const auto id = [](const data::Variant& v) { return v.IsNull() ? QString() : QString::number(v.AsInt64()); };
    return id(goodsId) + QLatin1Char('|') + id(storeId) + QLatin1Char('|') + BatchKey(code);
}

data::Variant BatchSpellings::Spelling(core::TMigrationBase& base, const data::Variant& goodsId,
                                       const data::Variant& storeId, const data::Variant& code) {
    if (code.IsNull()) return code;
    if (!read_) {
        // Lowest id first: of two spellings the target already holds apart, the earlier one.
        const std::unique_ptr<data::TADOQuery> held = base.NewTargetQuery(
            QStringLiteral("select goodsid, storeid, batchcode from aa_billflowbatch where batchcode is not null"
                           " order by pid"),
            true);
        for (held->First(); !held->Eof(); held->Next()) {
            const QString spelling = held->FieldByName(QStringLiteral("batchcode"))->AsString();
            const QString key = Key(held->FieldByName(QStringLiteral("goodsid"))->Value(),
                                    held->FieldByName(QStringLiteral("storeid"))->Value(), spelling);
            if (!spellings_.contains(key)) spellings_.insert(key, spelling);
        }
        read_ = true;
    }
    const QString own = BatchCode(code).AsString();
    const QString key = Key(goodsId, storeId, own);
    const auto found = spellings_.constFind(key);
    if (found != spellings_.cend()) return data::Variant(*found);
    spellings_.insert(key, own);
    return data::Variant(own);
}

void BatchSpellings::Forget() {
    read_ = false;
    spellings_.clear();
}

}  // namespace import::shared
