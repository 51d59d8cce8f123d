#pragma once
// The one spelling of a batch that the opening stock and the bills both write.
#include <QHash>
#include <QString>

#include "data/variant.h"

namespace core {
class TMigrationBase;
}

namespace import::shared {

// A batch code as the target keeps it: the source's trailing blanks dropped (the source's
// comparisons never count them, so "P5 " and "P5" are one batch there), NULL staying NULL.
// The opening stock and every bill line carry a batch in this spelling, so an issue finds the
// batch the opening stock wrote.
data::Variant BatchCode(const data::Variant& code);

// What makes two spellings one batch, as the source counts a batch's rows as one: letter case,
// character width and trailing blanks aside ("b01 ", "B01" and "Ｂ０１" are one batch).
QString BatchKey(const QString& code);

// One spelling per batch of a goods in a store, for one run (kept in the run's memory, read
// through BatchSpelling): a batch the target already holds
// for the goods and store (its batch register, its stock flow or a bill line, whichever run
// wrote it), matched by BatchKey, is written in the target's spelling; a batch the target does
// not hold is written as BatchCode spells it, and that spelling is the batch's for every later
// line of the run. The opening
// stock and every bill line take their batch from here.
class BatchSpellings {
public:
    // The spelling of `code` for the target goods and store; NULL stays NULL. The target's
    // batches are read on the first call of a run.
    data::Variant Spelling(core::TMigrationBase& base, const data::Variant& goodsId, const data::Variant& storeId,
                           const data::Variant& code);

private:
    static QString Key(const data::Variant& goodsId, const data::Variant& storeId, const QString& code);
    bool read_ = false;
    QHash<QString, QString> spellings_;   // goods|store|BatchKey -> the spelling written
};

// The spelling of `code` for the target goods and store under this run's BatchSpellings: the
// first call of a run reads the target's batches again.
data::Variant BatchSpelling(core::TMigrationBase& base, const data::Variant& goodsId, const data::Variant& storeId,
                            const data::Variant& code);

}  // namespace import::shared
