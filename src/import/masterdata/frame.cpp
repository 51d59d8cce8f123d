#include "import/masterdata/frame.h"

#include "core/routine_table.h"
#include "core/services/keys_ahead.h"

#include "data/errors.h"
#include "import/line_refusals.h"
#include "import/shared/text_fit.h"
#include "core/services/key_pages.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace import::masterdata {

bool SourceHasTable(TMigration& base, const QString& table) {
    auto q = base.NewSourceQuery(
        QStringLiteral("select TABLE_NAME from INFORMATION_SCHEMA.TABLES where TABLE_NAME = ") + TSqlText(table), true);
    return !q->IsEmpty();
}

QString NameKey(const QHash<QString, QString>& keys, const QString& text) {
    const auto key = keys.constFind(text);
    return key != keys.constEnd() ? *key : QStringLiteral("\x01") + text;
}

void SourceNameIndex::Load(TMigration& base, const QStringList& targetTexts, const QStringList& sourceTexts) {
    keys_ = base.SourceNameKeys(targetTexts + sourceTexts);
    spellings_.clear();
    for (const QString& text : targetTexts) spellings_.insert(NameKey(keys_, text), text);
}

std::optional<QString> SourceNameIndex::Find(const QString& text) const {
    const auto it = spellings_.constFind(NameKey(keys_, text));
    if (it == spellings_.constEnd()) return std::nullopt;
    return *it;
}

void SourceNameIndex::Add(const QString& text) {
    const QString key = NameKey(keys_, text);
    if (!spellings_.contains(key)) spellings_.insert(key, text);
}

QString RecordText(const data::TDataSet& source, const QString& text, const QStringList& columns) {
    if (!text.trimmed().isEmpty()) return text;
    for (const QString& column : columns) {
        const QString value = source.FieldByName(column)->AsString();
        if (!value.trimmed().isEmpty()) return column + QLatin1Char(' ') + value;
    }
    return text;
}

QString NameOr(const data::TDataSet& source, const QString& nameColumn, const QStringList& columns) {
    return RecordText(source, source.FieldByName(nameColumn)->AsString(), columns);
}

QString RecordLine(const MasterDataKind& kind, const data::TDataSet& source, const QString& reason) {
    return QStringLiteral("导入") + kind.label + QLatin1Char('(') + kind.keyText(source) + QStringLiteral(")发生错误:") +
           reason;
}

QString CodeAndName(const data::TDataSet& source, const QString& codeColumn, const QString& nameColumn) {
    return source.FieldByName(codeColumn)->AsString() + QLatin1Char(' ') + source.FieldByName(nameColumn)->AsString();
}

void CopyName(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
              const QString& sourceColumn) {
    const data::Variant name = source.FieldByName(sourceColumn)->Value();
    target.FieldByName(targetColumn)->SetValue(data::EmptyKey(name) ? data::Variant() : name);
}

int FlagOf(const std::function<void(const QString&)>& log, const MasterDataKind& kind,
           const data::TDataSet& source, const QString& sourceColumn) {
    QString said;
    const int flag = import::FlagValue(source.FieldByName(sourceColumn)->Value(), sourceColumn, said);
    if (!said.isEmpty()) log(RecordLine(kind, source, said));
    return flag;
}

void CopyFlag(const std::function<void(const QString&)>& log, const MasterDataKind& kind,
              data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
              const QString& sourceColumn) {
    target.FieldByName(targetColumn)->SetAsInteger(FlagOf(log, kind, source, sourceColumn));
}

std::optional<QString> IdText(const data::Variant& id) {
    if (id.IsNull()) return std::nullopt;
    // Ids arrive as floats; "12" and not "12.0" or a quoted text goes into the statement.
    return QString::number(id.AsInt64());
}

data::Variant LinkOptional(TMigration& base, const MasterDataKind& kind,
                           const std::function<void(const QString&)>& log, const data::TDataSet& source,
                           const char* keyColumn, const import::SourceList& list, const QString& name,
                           const std::function<data::Variant(const QString&)>& lookup) {
    const import::OptionalLink link =
        import::LinkOptional(base, source.FieldByName(QLatin1String(keyColumn)), list, name, lookup);
    if (link.line) log(RecordLine(kind, source, *link.line));
    return link.id;
}

namespace {

// The master-data kinds ticked for this run, by id: read from the list the first time a kind
// asks in a run, the list's current row kept (the run loop is walking it).
struct TickedKinds {
    bool read = false;
    QSet<QString> ids;
};

const QSet<QString>& TickedKindIds(TMigration& base) {
    TickedKinds& ticked = base.remembered.Of<TickedKinds>();
    if (std::exchange(ticked.read, true)) return ticked.ids;
    data::TClientDataSet& list = base.cdsBaseData;
    if (!list.Active() || list.IsEmpty()) return ticked.ids;
    const data::TBookmark at = list.GetBookmark();
    for (list.First(); !list.Eof(); list.Next()) {
        if (!list.FieldByName(core::kSelectedField)->AsBoolean()) continue;
        const QString name = list.FieldByName(QStringLiteral("basename"))->AsString();
        if (const core::TRoutineEntry* e = core::FindRoutine(core::MasterDataRoutines(), name))
            ticked.ids.insert(QString::fromUtf8(e->id));
    }
    list.GotoBookmark(at);
    return ticked.ids;
}

}  // namespace

bool KindRunsLater(TMigration& base, const char* kindId, const char* runningId) {
    if (!TickedKindIds(base).contains(QString::fromUtf8(kindId))) return false;
    std::optional<size_t> running;
    const std::span<const core::TRoutineEntry> kinds = core::MasterDataRoutines();
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (qstrcmp(kinds[i].id, runningId) == 0) running = i;
        if (qstrcmp(kinds[i].id, kindId) == 0) return running.has_value();
    }
    return false;
}

data::Variant LinkOptionalOrLater(TMigration& base, const MasterDataKind& kind,
                                  const std::function<void(const QString&)>& log, const data::TDataSet& source,
                                  const char* keyColumn, const import::SourceList& list, const QString& name,
                                  const std::function<data::Variant(const QString&)>& lookup,
                                  const char* partnerKind, const char* runningKind, bool& waits) {
    const import::OptionalLink link =
        import::LinkOptional(base, source.FieldByName(QLatin1String(keyColumn)), list, name, lookup);
    waits = link.notInTarget && KindRunsLater(base, partnerKind, runningKind);
    if (link.line && !waits) log(RecordLine(kind, source, *link.line));
    return link.id;
}

MasterDataLeftOut WithoutSourceBranch(const QString& table, const QString& keyColumn) {
    return {table, keyColumn, QStringLiteral("shopid"),
            QStringLiteral("(not exists (select 1 from shop s where s.shopid = a.shopid))")};
}

QString ChildRowText(const data::TDataSet& row, const QStringList& idColumns, const QStringList& nameColumns) {
    QStringList text;
    for (const QString& column : idColumns) {
        const data::TField* id = row.FindField(column);
        if (!id || id->IsNull()) continue;
        text << column + QLatin1Char(' ') + id->AsString();
        break;
    }
    for (const QString& column : nameColumns) {
        const data::TField* name = row.FindField(column);
        if (name && !data::EmptyKey(name->Value())) text << name->AsString();
    }
    return text.join(QLatin1Char(' '));
}

void NameChildrenWithoutParent(TMigration& base, const std::function<void(const QString&)>& log,
                               const ChildrenWithoutParent& children) {
    // One anti-join, so that the statement reads each table once however many rows it holds.
    const std::unique_ptr<data::TADOQuery> rows = base.NewSourceQuery(
        QStringLiteral("select a.* from %1 a left join %2 p on %3 where p.%4 is null order by %5")
            .arg(children.table, children.parentTable, children.parentJoin, children.parentKey, children.order),
        true);
    for (; !rows->Eof(); rows->Next()) {
        log(QStringLiteral("导入") + children.label + QLatin1Char('(') +
            ChildRowText(*rows, children.idColumns, children.nameColumns) +
            QStringLiteral(")发生错误:") +
            import::RecordLeftOut(children.parentColumn, rows->FieldByName(children.parentColumn)->Value()));
    }
}

QString ChildRow::Text() const {
    return what + QLatin1Char('(') + ChildRowText(source, idColumns, nameColumns) + QLatin1Char(')');
}

void RefuseChildRow(MasterDataRun& run, data::TADOQuery& target, const ChildRow& row, const QString& reason) {
    target.Cancel();
    run.RecordLog(row.head + row.Text() + reason);
}

bool RefuseChildTooLong(MasterDataRun& run, data::TADOQuery& target, const ChildRow& row) {
    const QString tooLong = shared::TextTooLong(target);
    if (tooLong.isEmpty()) return false;
    RefuseChildRow(run, target, row, tooLong);
    return true;
}

bool SendChildRow(MasterDataRun& run, data::TADOQuery& target, const ChildRow& row, bool optional) {
    TMigration& base = run.base;
    // A dataset that caches its rows sends them at UpdateBatch, one that does not at Post.
    const auto send = [&target] {
        target.Post();
        target.UpdateBatch();
    };
    if (run.InUnit()) {
        target.Post();
        return true;
    }
    if (!optional) {
        send();
        return true;
    }
    const QString savepoint = QStringLiteral("optional_child");
    try {
        base.adoPG.SendCommand(QStringLiteral("SAVEPOINT ") + savepoint);
        send();
        base.adoPG.WaitForSent();
        return true;
    } catch (const data::Exception& e) {
        // A failure of the target as a whole is the run's. Whether the connection went is
        // not asked here: asking ends the transaction; the roll-back below tells it.
        if (data::ClassOf(e) == data::TFailureClass::WholeSide) throw;
        const std::exception_ptr failed = std::current_exception();
        target.CancelBatch();
        try {
            base.adoPG.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        } catch (const data::Exception&) {
            // No savepoint to return to: what failed came before the row (the record's own
            // row, a required child), or the connection went; it is the record's failure,
            // and the frame's rule decides whether it ends the run.
            std::rethrow_exception(failed);
        }
        run.RecordLog(row.head + row.Text() + ExceptionText(e));
        return false;
    }
}

void ReadyForNextRecord(data::TADOQuery& q) {
    // Posted rows stay in a dataset's memory: after this many it is opened again.
    constexpr int kRowsBeforeReopen = 1000;
    if (q.State() == data::TDataSetState::dsInsert || q.State() == data::TDataSetState::dsEdit) q.Cancel();
    // Rows of a failed record that were never sent must not go with the next record's.
    if (q.PendingUpdates() > 0) q.CancelBatch();
    if (q.RecordCount() < kRowsBeforeReopen) return;
    q.Close();
    q.Open();
}

QString InventoryClassNameSql(const QString& column) {
    return QStringLiteral(R"(
        case when %1 = '折扣核算' then '折扣' when %1 = '其他收费项目核算' then '其他收入' else %1 end
    )").arg(column);
}

MasterDataRun::MasterDataRun(TMigration& b, const MasterDataKind& k)
    : base(b), kind(k), source(&b.adoSQLServer), target(&b.adoPG) {}

MasterDataRun::~MasterDataRun() = default;

void MasterDataRun::RecordLog(const QString& line) {
    if (inUnit)
        heldLines << line;
    else
        base.AddLog(line);
}

std::vector<int> MasterDataRun::TakeChildKeys(size_t which, int count) {
    std::vector<int> keys;
    if (which < rowChildKeys.size() && rowChildKeys[which]) {
        keys = std::move(*rowChildKeys[which]);
        rowChildKeys[which].reset();
    }
    if (int(keys.size()) != count) {
        // Through the reserve while it is there: a key drawn past it would come out of order.
        keys = which < childReserves.size() ? childReserves[which]->Take(count, 0)
                                            : base.GetNewKeys(kind.childKeys.at(which).keyName, count);
    }
    // A record written again after its unit failed takes the same ones.
    if (which < takenChildKeys.size()) takenChildKeys[which] = keys;
    return keys;
}

void MasterDataRun::ResetKeyReserves(bool open) {
    keyReserve.reset();
    childReserves.clear();
    countedTo = 0;
    counted.clear();
    if (!open || !kind.keysAhead) return;
    keyReserve = std::make_unique<KeyReserve>(base, kind.keyName);
    for (const MasterDataChildKeys& child : kind.childKeys)
        childReserves.push_back(std::make_unique<KeyReserve>(base, child.keyName));
}

namespace {

// A kind's source rows in the run's source dataset: read whole, or a page at a time
// (MasterDataKind::pages).
class SourceRows {
public:
    SourceRows(TMigration& base, const MasterDataKind& kind, data::TADOQuery& rows)
        : base_(base), kind_(kind), rows_(rows) {}

    // The first page (or every row) in the source dataset, and the kind told of the keys.
    void Open() {
        data::TADOQuery& sourceRows = rows_;
        std::vector<qint64> keys;
        if (kind_.pages && base_.sourcePageSize > 0) keys = PagedKeys();
        if (keys.empty()) {
            sourceRows.SetSQL(kind_.sourceSql);
            sourceRows.Open();
            if (kind_.pages) {
                const data::TField* key = sourceRows.FieldByName(kind_.pages->keyColumn);
                for (sourceRows.First(); !sourceRows.Eof(); sourceRows.Next())
                    if (!key->IsNull()) keys.push_back(key->AsInt64());
                sourceRows.First();
                if (kind_.pages->rowsRead) {
                    kind_.pages->rowsRead(sourceRows);
                    sourceRows.First();
                }
            }
        } else {
            pages_.emplace(base_, kind_.pages->keyExpr, kind_.pages->sql, keys, size_t(base_.sourcePageSize),
                           size_t(base_.sourcePageSize));
            pages_->OpenNext(sourceRows);
        }
        if (kind_.pages && kind_.pages->keysRead) kind_.pages->keysRead(keys);
    }
    // The page after the one in the source dataset, read ahead while that one's rows are written; the
    // source session answers whatever it is asked later after it.
    void AskNext() {
        if (pages_) pages_->AskNext();
    }
    // The next page in the source dataset; false when the rows are all read.
    bool OpenNext() { return pages_ && pages_->OpenNext(rows_); }
    // Per match: the source's texts, read with the keys when the rows are paged; nullopt when
    // the source dataset holds every row.
    const std::optional<std::vector<QStringList>>& MatchTexts() const { return matchTexts_; }

private:
    // The keys of the rows when they can be paged (several pages of distinct integers in
    // ascending order); none when they are to be read whole.
    std::vector<qint64> PagedKeys() {
        const size_t rows = size_t(base_.sourcePageSize);
        auto read = base_.NewSourceQuery(kind_.pages->keySql, true);
        // The match keys compare the texts of every row: when the key statement lacks them
        // they are only in the whole read.
        std::vector<const data::TField*> matchColumns;
        if (!kind_.test) {
            for (const MasterDataMatch& m : kind_.matches) {
                matchColumns.push_back(read->FindField(m.sourceColumn));
                if (!matchColumns.back()) return {};
            }
        }
        std::vector<qint64> keys;
        const data::TField* key = read->Fields(0);
        for (; !read->Eof(); read->Next()) {
            const data::Variant value = key->Value();
            // NULL sorts apart from the numbers, and a page's condition never holds for it.
            if (value.IsNull()) return {};
            double number = 0;
            try {
                number = value.AsFloat();
            } catch (const data::Exception&) {
                return {};
            }
            const qint64 id = qint64(number);
            // A repeated key could be read in another order than the whole statement reads
            // it; a key out of order, or not a whole number, would not fit the conditions.
            if (double(id) != number || (!keys.empty() && id <= keys.back())) return {};
            keys.push_back(id);
        }
        if (keys.size() <= rows) return {};
        if (!matchColumns.empty()) {
            std::vector<QStringList> texts(matchColumns.size());
            for (read->First(); !read->Eof(); read->Next())
                for (size_t i = 0; i < matchColumns.size(); ++i)
                    if (!matchColumns[i]->IsNull()) texts[i] << matchColumns[i]->AsString();
            matchTexts_ = std::move(texts);
        }
        if (kind_.pages->rowsRead) {
            read->First();
            kind_.pages->rowsRead(*read);
        }
        return keys;
    }

    TMigration& base_;
    const MasterDataKind& kind_;
    data::TADOQuery& rows_;
    std::optional<KeyPages> pages_;   // none when read whole
    std::optional<std::vector<QStringList>> matchTexts_;
};

// The hook and flag combinations the loop cannot honour: one set without the flag or hook it
// works with would be ignored, or read rows as the kind does not mean them, without a word.
void RejectUnhonouredCombinations(const MasterDataKind& kind) {
    const auto reject = [&kind](const char* why) {
        throw std::logic_error("master-data kind " + kind.label.toStdString() + ": " + why);
    };
    if (kind.retryAlone && !kind.units) reject("retryAlone writes again a record whose unit failed; it needs units");
    if ((kind.appendsAhead || kind.aheadKeys) && !kind.keysAhead)
        reject("appendsAhead and aheadKeys count the rows for keys drawn ahead; they need keysAhead");
    if (kind.keysAhead && !kind.appendsAhead && (kind.test || kind.matches.empty()))
        reject("keysAhead without appendsAhead counts the rows by the match keys; a kind with a test of its own "
               "or without match keys must say which rows it appends");
    if (kind.units && kind.test && (!kind.sentKeys || !kind.committed))
        reject("units with a test of its own need sentKeys and committed: the records still unanswered and the "
               "ones committed are known to the test only through them");
}

}  // namespace

void RunMasterDataKind(TMigration& base, const MasterDataKind& kind) {
    RejectUnhonouredCombinations(kind);
    // A restore step of afterOpen that fails: on the normal path the failure ends the run,
    // which reports it, and a kind that named the step (restoreFailure) says which setting
    // stayed; on the error path that error is already on its way out, so the step's own
    // failure is logged here with the server's reason, or it would be lost. A connection that
    // no longer answers is told once, by the error that ends the run.
    const auto runRestore = [&base, &kind](const std::function<void()>& restore, bool errorPath) {
        try {
            restore();
        } catch (const data::Exception& e) {
            if (!kind.restoreFailure.isEmpty())
                base.AddLog(kind.restoreFailure + ExceptionText(e));
            else if (errorPath && !base.EndsRun(e))
                base.AddLog(QStringLiteral("导入") + kind.label + QStringLiteral("结束时发生错误:") + ExceptionText(e));
            if (!errorPath) throw;
        }
    };
    const QString endBanner = QStringLiteral("导入") + (kind.endLabel.isEmpty() ? kind.label : kind.endLabel) +
                              QStringLiteral("结束") + shared::BannerTail();
    base.AddLog((kind.startBanner.isEmpty() ? QStringLiteral("导入") + kind.label + QStringLiteral("开始") : kind.startBanner) +
           shared::BannerTail());
    if (kind.beforeOpen && !kind.beforeOpen()) {
        base.AddLog(endBanner);
        base.AddLog(QString());
        return;
    }

    std::function<void()> restore;
    // Outside the try: the clean-up settles the records sent, which counts them in it.
    MasterDataRun run(base, kind);
    base.AnswerLookupsFromMemory(kind.memoryLookups);
    try {
        run.NameLeftOut();
        SourceRows rows(base, kind, run.source);
        rows.Open();
        run.target.SetSQL(kind.targetSql);
        run.target.Open();
        if (kind.afterOpen) restore = kind.afterOpen(run);

        run.ResetKeyReserves(true);
        if (!kind.test && !kind.matches.empty()) {
            run.sourceMatchTexts = rows.MatchTexts();
            run.LoadMatchValues();
        }
        if (kind.units) base.settleUnits_ = [&run] { run.SettleUnits(); };
        for (;;) {
            // Asked after the page's own reads, which the source would answer after it.
            rows.AskNext();
            for (run.source.First(); !run.source.Eof(); run.source.Next()) run.Row();
            // The records sent are answered before their page goes: one written again on its
            // own reads its row there.
            base.SettleUnits();
            run.RetryWaiting();
            if (!rows.OpenNext()) break;
            // The rows ahead are counted within the page.
            run.countedTo = 0;
        }
        base.settleUnits_ = nullptr;

        if (restore) runRestore(std::exchange(restore, nullptr), false);
        base.AddLog(QStringLiteral("成功导入") + QString::number(run.count) + QStringLiteral("记录!"));
        base.AddLog(endBanner);
        base.AddLog(QString());
    } catch (...) {
        // Whatever ends the run, the records sent before it are told of as they ended.
        if (kind.units) {
            try {
                base.SettleUnits();
            } catch (...) {
            }
            base.settleUnits_ = nullptr;
            // A record that waited to be written again is not: it is named as its unit failed.
            for (const MasterDataRun::SentRecord& record : std::exchange(run.retries, {})) {
                for (const QString& line : record.lines) base.AddLog(line);
                base.AddLog(record.failure + record.reason);
            }
        }
        // The error ends the run; the setting a kind switched must not stay switched.
        if (restore) runRestore(restore, true);
        run.ResetKeyReserves(false);
        base.AnswerLookupsFromMemory({});
        run.source.Close();
        run.target.Close();
        throw;
    }
    run.ResetKeyReserves(false);
    base.AnswerLookupsFromMemory({});
    run.source.Close();
    run.target.Close();
}

namespace {

// A match value as the tests compare it: its key under the source's rule.
QString MatchValue(const MasterDataRun& run, const QString& text) { return masterdata::NameKey(run.nameKeys, text); }

}  // namespace

void MasterDataRun::LoadMatchValues() {
    data::TADOQuery& sourceRows = source;
    data::TADOQuery& targetRows = target;
    // The target rows loaded are read once: the target dataset keeps the row of a record whose unit or
    // transaction failed, so the tests do not read it again.
    QStringList texts;
    for (size_t i = 0; i < kind.matches.size(); ++i) {
        const MasterDataMatch& m = kind.matches[i];
        const data::TField* target = targetRows.FieldByName(m.targetColumn);
        for (targetRows.First(); !targetRows.Eof(); targetRows.Next())
            if (!target->IsNull()) texts << target->AsString();
        if (sourceMatchTexts) {
            texts << sourceMatchTexts->at(i);
            continue;
        }
        const data::TField* source = sourceRows.FieldByName(m.sourceColumn);
        for (sourceRows.First(); !sourceRows.Eof(); sourceRows.Next())
            if (!source->IsNull()) texts << source->AsString();
    }
    nameKeys = base.SourceNameKeys(texts);
    matchValues.assign(kind.matches.size(), {});
    indistinct.assign(kind.matches.size(), {});
    const data::TField* id = targetRows.FindField(kind.keyColumn);
    for (size_t i = 0; i < kind.matches.size(); ++i) {
        struct Spellings {
            QStringList spellings;
            QStringList ids;
        };
        QHash<QString, Spellings> byKey;
        const data::TField* column = targetRows.FieldByName(kind.matches[i].targetColumn);
        for (targetRows.First(); !targetRows.Eof(); targetRows.Next()) {
            if (column->IsNull()) continue;
            const QString text = column->AsString();
            const QString key = MatchValue(*this, text);
            matchValues[i].insert(key);
            Spellings& s = byKey[key];
            const QString spelling = TMigration::QuotedSpelling({text});
            if (!s.spellings.contains(spelling)) s.spellings << spelling;
            if (id) s.ids << QString::number(id->AsInt64());
        }
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
            if (it->spellings.size() > 1)
                indistinct[i].insert(it.key(), base.IndistinctNamesLine(kind.label, it->spellings, it->ids,
                                                                        QStringLiteral("不再新增!")));
    }
    sourceRows.First();
}

MasterDataRowAction MasterDataRun::TestMatches() {
    for (size_t i = 0; i < kind.matches.size(); ++i) {
        const MasterDataMatch& m = kind.matches[i];
        const QString value = MatchValue(*this, source.FieldByName(m.sourceColumn)->AsString());
        if (i < matchValues.size() ? matchValues[i].contains(value)
                                   : target.Locate(m.targetColumn, data::Variant(value))) {
            if (i < indistinct.size())
                if (const QString line = indistinct[i].take(value); !line.isEmpty()) base.AddLog(line);
            base.AddLog(masterdata::RecordLine(kind, source, m.reason));
            return MasterDataRowAction::Skip;
        }
    }
    return MasterDataRowAction::Append;
}

namespace {

// The match keys of the row source stands on, as the look-ahead and the units compare them.
QStringList MatchKeys(const MasterDataRun& run, const data::TDataSet& source) {
    QStringList keys;
    for (const MasterDataMatch& m : run.kind.matches)
        keys << m.targetColumn + QLatin1Char('\n') + MatchValue(run, source.FieldByName(m.sourceColumn)->AsString());
    return keys;
}

// A committed record's match keys join the values in memory.
void AddMatchKeys(MasterDataRun& run, const QStringList& keys) {
    for (size_t i = 0; i < run.kind.matches.size() && i < run.matchValues.size(); ++i) {
        const QString prefix = run.kind.matches[i].targetColumn + QLatin1Char('\n');
        for (const QString& key : keys)
            if (key.startsWith(prefix)) run.matchValues[i].insert(key.mid(prefix.size()));
    }
}

// The keys that tell rows apart for drawing ahead (MasterDataKind::aheadKeys).
QStringList AheadKeysOf(const MasterDataRun& run, const data::TDataSet& source) {
    return run.kind.aheadKeys ? run.kind.aheadKeys(source) : MatchKeys(run, source);
}

// The child-key counts of the row source stands on; nullopt when one is not at hand.
std::optional<std::vector<int>> ChildKeyCounts(const MasterDataKind& kind, const data::TDataSet& source, bool ahead) {
    std::vector<int> counts;
    for (const MasterDataChildKeys& child : kind.childKeys) {
        const std::optional<int> count = child.count(source, ahead);
        if (!count) return std::nullopt;
        counts.push_back(*count);
    }
    return counts;
}

// What rows after the current one will take: record keys, and child keys per entry of
// kind.childKeys.
struct KeysWanted {
    int records = 0;
    std::vector<int> children;
};

// Counts, from the row at RecNo `from` on, up to `limit` rows that will be appended
// (MasterDataKind::keysAhead); countedTo moves past the last row looked at, or stops at a
// row whose child-key counts are not at hand yet, to count it once they are.
KeysWanted CountAppending(MasterDataRun& run, int from, int limit) {
    const MasterDataKind& kind = run.kind;
    data::TADOQuery& sourceRows = run.source;
    data::TADOQuery& targetRows = run.target;
    KeysWanted wanted{0, std::vector<int>(kind.childKeys.size(), 0)};
    if (from > sourceRows.RecordCount() || limit <= 0) return wanted;
    const auto appends = [&] {
        if (kind.appendsAhead) return kind.appendsAhead(sourceRows);
        for (size_t i = 0; i < kind.matches.size(); ++i) {
            const MasterDataMatch& m = kind.matches[i];
            const data::TField* source = sourceRows.FieldByName(m.sourceColumn);
            if (data::EmptyKey(source->Value())) return false;
            const QString value = MatchValue(run, source->AsString());
            if (i < run.matchValues.size() ? run.matchValues[i].contains(value)
                                           : targetRows.Locate(m.targetColumn, data::Variant(value)))
                return false;
        }
        return true;
    };
    const int here = sourceRows.RecNo();
    bool stopped = false;
    for (sourceRows.SetRecNo(from); !sourceRows.Eof() && wanted.records < limit; sourceRows.Next()) {
        if (!appends()) continue;
        const QStringList keys = AheadKeysOf(run, sourceRows);
        if (std::any_of(keys.begin(), keys.end(),
                        [&](const QString& k) { return run.counted.contains(k) || run.sentKeyCount.contains(k); }))
            continue;
        const std::optional<std::vector<int>> counts = ChildKeyCounts(kind, sourceRows, true);
        if (!counts) {
            stopped = true;
            break;
        }
        for (size_t c = 0; c < counts->size(); ++c) wanted.children[c] += (*counts)[c];
        for (const QString& key : keys) run.counted.insert(key);
        ++wanted.records;
    }
    run.countedTo = !stopped && sourceRows.Eof() ? sourceRows.RecordCount() + 1 : sourceRows.RecNo();
    sourceRows.SetRecNo(here);
    return wanted;
}

// The key of the row run.source stands on, which is appended (MasterDataKind::keysAhead),
// and its child keys into run.rowChildKeys.
int NextMasterDataKey(MasterDataRun& run) {
    const MasterDataKind& kind = run.kind;
    TMigration& base = run.base;
    if (!kind.keysAhead) return base.GetNewKey(kind.keyName);
    data::TADOQuery& sourceRows = run.source;
    const int here = sourceRows.RecNo();
    for (const QString& key : AheadKeysOf(run, sourceRows)) run.counted.insert(key);
    KeysWanted more{0, std::vector<int>(kind.childKeys.size(), 0)};
    std::optional<int> key = run.keyReserve->Take();
    if (!key) {
        // None held nor coming: this row's keys and those of the rows counted after it,
        // drawn now. A failing key procedure ends the run here.
        more = CountAppending(run, qMax(here + 1, run.countedTo), base.keysAhead - 1);
        run.keyReserve->DrawNow(1 + more.records);
        key = run.keyReserve->Take();
    }
    // The row's child keys, taken with its record key so that it waits for none of its own.
    std::vector<std::optional<std::vector<int>>> children(kind.childKeys.size());
    if (const std::optional<std::vector<int>> counts = ChildKeyCounts(kind, sourceRows, false)) {
        for (size_t c = 0; c < children.size(); ++c) {
            try {
                children[c] = run.childReserves[c]->Take((*counts)[c], more.children[c]);
            } catch (const data::Exception& e) {
                // The row draws its own within its handler, where a failure costs it only;
                // one of the target as a whole ends the run.
                if (data::ClassOf(e) == data::TFailureClass::WholeSide) throw;
            }
        }
    }
    // The next rows' keys are drawn beside the target connection while the rows take these.
    if (!run.keyReserve->Drawing() && int(run.keyReserve->Held()) <= base.keysAhead / 2) {
        const KeysWanted next = CountAppending(run, qMax(here + 1, run.countedTo), base.keysAhead);
        if (next.records > 0) run.keyReserve->DrawAside(next.records);
        for (size_t c = 0; c < next.children.size(); ++c)
            if (next.children[c] > 0) run.childReserves[c]->DrawAside(next.children[c]);
    }
    run.rowChildKeys = std::move(children);
    return *key;
}

}  // namespace

void MasterDataRun::NameLeftOut() {
    data::TADOQuery& sourceRows = source;
    for (const MasterDataLeftOut& left : kind.leftOut) {
        // In the source dataset, as the records it reads later.
        sourceRows.SetSQL(QStringLiteral("select a.* from %1 a where (%2) order by a.%3")
                           .arg(left.table, left.condition, left.keyColumn));
        sourceRows.Open();
        for (; !sourceRows.Eof(); sourceRows.Next()) {
            if (!base.recordsLeftOut.FirstTime(left.table, sourceRows.FieldByName(left.keyColumn)->AsString())) continue;
            base.AddLog(masterdata::RecordLine(
                kind, sourceRows, import::RecordLeftOut(left.column, sourceRows.FieldByName(left.column)->Value())));
        }
        sourceRows.Close();
    }
}

bool MasterDataRun::RefuseNullKey() {
    // A NULL key is searched as "" and never found, so every run would write the record again;
    // a key of blanks is that empty key too (data::EmptyKey), and names nothing.
    std::vector<QString> keys = kind.requiredKeys;
    for (const MasterDataMatch& m : kind.matches) keys.push_back(m.sourceColumn);
    for (const QString& key : keys) {
        if (!data::EmptyKey(source.FieldByName(key)->Value())) continue;
        base.AddLog(masterdata::RecordLine(kind, source, key + QStringLiteral("为空,不能导入!")));
        return true;
    }
    return false;
}

namespace {

// The keys a kind with units and match keys but no test of its own compares.
QStringList SentKeysOf(const MasterDataRun& run, const data::TDataSet& source) {
    if (run.kind.sentKeys) return run.kind.sentKeys(source);
    return run.matchValues.empty() ? QStringList() : MatchKeys(run, source);
}

void Committed(MasterDataRun& run, const QStringList& keys) {
    if (run.kind.committed)
        run.kind.committed(keys);
    else
        AddMatchKeys(run, keys);
}

// A record whose unit failed, written again on its own (MasterDataKind::retryAlone).
void RetryAlone(MasterDataRun& run, const MasterDataRun::SentRecord& record) {
    data::TADOQuery& sourceRows = run.source;
    // Only between records: the record being built would lose its row.
    if (run.target.State() != data::TDataSetState::dsBrowse)
        throw std::logic_error("a failed unit is written again only between records");
    // What the record being read has drawn stays its own.
    struct Restore {
        MasterDataRun& run;
        data::TADOQuery& sourceRows;
        bool eof = sourceRows.Eof();
        int recNo = sourceRows.RecNo();
        std::vector<std::optional<std::vector<int>>> rowChildKeys = std::move(run.rowChildKeys);
        std::vector<std::vector<int>> takenChildKeys = std::move(run.takenChildKeys);
        ~Restore() {
            run.rowChildKeys = std::move(rowChildKeys);
            run.takenChildKeys = std::move(takenChildKeys);
            if (!eof) {
                sourceRows.SetRecNo(recNo);
                return;
            }
            sourceRows.Last();
            sourceRows.Next();
        }
    } restore{run, sourceRows};
    sourceRows.SetRecNo(record.recNo);
    run.rowChildKeys.clear();
    for (const std::vector<int>& keys : record.childKeys) run.rowChildKeys.emplace_back(keys);
    if (run.WriteRecord(record.key, false)) Committed(run, record.keys);
}

}  // namespace

void MasterDataRun::SettleUnits() {
    // Not while a record's unit is open: it would go unsettled.
    if (inUnit) return;
    for (data::UnitOutcome& outcome : base.adoPG.SettleUnits()) outcomes.push_back(std::move(outcome));
    while (!outcomes.empty() && !sent.empty()) {
        const data::UnitOutcome outcome = std::move(outcomes.front());
        outcomes.pop_front();
        SentRecord record = std::move(sent.front());
        sent.pop_front();
        for (const QString& key : record.keys)
            if (--sentKeyCount[key] <= 0) sentKeyCount.remove(key);
        // Cancelled behind a record whose failure ends the run: that failure is told, these
        // records are simply not written, as every record after them.
        if (outcome.abandoned) continue;
        if (outcome.committed) {
            for (const QString& line : record.lines) base.AddLog(line);
            ++count;
            Committed(*this, record.keys);
            base.lastKnownWritten = record.name;
            continue;
        }
        if (outcome.unknown) {
            // The connection went before the target said how this record ended, and the ones
            // after it: none of them is named as not written.
            sent.clear();
            outcomes.clear();
            sentKeyCount.clear();
            base.TellUnknownOutcomes();
            throw data::ERunEnding(outcome.Loss());
        }
        const data::EDatabaseError failure = outcome.Failure();
        const bool lost = base.EndsRun(failure);
        if (kind.retryAlone && !lost && record.key) {
            if (target.State() == data::TDataSetState::dsBrowse) {
                RetryAlone(*this, record);
            } else {
                record.reason = FailureText(outcome);
                retries.push_back(std::move(record));
            }
            continue;
        }
        for (const QString& line : record.lines) base.AddLog(line);
        base.AddLog(record.failure + FailureText(outcome));
        // Every later record would fail the same way: the run ends here, once.
        if (lost) {
            sent.clear();
            outcomes.clear();
            sentKeyCount.clear();
            throw data::ERunEnding(failure);
        }
    }
}

void MasterDataRun::RetryWaiting() {
    while (!retries.empty()) {
        const SentRecord record = std::move(retries.front());
        retries.pop_front();
        RetryAlone(*this, record);
    }
}

void MasterDataRun::Row() {
    RetryWaiting();
    rowChildKeys.clear();
    if (RefuseNullKey()) return;
    // A record still unanswered with one of this one's keys decides whether this one exists.
    if (kind.units && !sentKeyCount.isEmpty()) {
        const QStringList keys = SentKeysOf(*this, source);
        if (std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return sentKeyCount.contains(k); }))
            base.SettleUnits();
    }
    const MasterDataRowAction action = kind.test ? kind.test(*this) : TestMatches();
    if (action == MasterDataRowAction::Skip) return;
    std::optional<int> key;
    if (action == MasterDataRowAction::Append) {
        // The rows ahead are judged on what the records sent have become.
        if (kind.units && (!keyReserve || (keyReserve->Held() == 0 && !keyReserve->Drawing()))) base.SettleUnits();
        // The key first: drawing ahead looks the rows after this one up among the target rows.
        key = NextMasterDataKey(*this);
    }
    // A record written outside a unit is known to the tests from here on; one in a unit once
    // it has committed.
    if (WriteRecord(key, kind.units) && !kind.units) Committed(*this, SentKeysOf(*this, source));
}

bool MasterDataRun::WriteRecord(std::optional<int> key, bool asUnit) {
    data::TADOQuery& sourceRows = source;
    data::TADOQuery& targetRows = target;
    if (key) {
        targetRows.Append();
        targetRows.FieldByName(kind.keyColumn)->SetValue(*key);
    } else {
        targetRows.Edit();
    }
    takenChildKeys.assign(kind.childKeys.size(), {});

    // The per-row handler: whatever fails from here on (a copy, a look-up, the next code of a
    // level used up) costs this record only.
    bool posted = false;
    const auto name = [&] {
        return (kind.errorLabel.isEmpty() ? kind.label : kind.errorLabel) + QLatin1Char('(') + kind.keyText(sourceRows) +
               QLatin1Char(')');
    };
    const auto failure = [&] { return QStringLiteral("导入") + name() + QStringLiteral("发生错误:"); };
    // The record's rows go to the target together and are answered at the commit (or at
    // the first step that waits for the target), or, as a unit, when the kind settles. The
    // unit opens after guardedFill: what that writes (an employee's new duty) is the kind's
    // own and stays even when the record fails, as it does outside a unit.
    const bool transaction = !asUnit && kind.oneTransaction;
    try {
        if (kind.fill) kind.fill(*this);
        if (transaction) base.adoPG.BeginTrans(true);
        if (kind.guardedFill) kind.guardedFill(*this);
        // A text longer than its target column refuses the record by the column, for every
        // kind alike, rather than by the server's bare "value too long".
        shared::RefuseTextTooLong(targetRows);
        if (asUnit) {
            base.adoPG.BeginUnit();
            inUnit = true;
        }
        targetRows.Post();
        posted = true;
        if (kind.afterPost) kind.afterPost(*this);
        if (asUnit) {
            base.adoPG.EndUnit();
            inUnit = false;
            SentRecord record{failure(), name(), SentKeysOf(*this, sourceRows), std::exchange(heldLines, {}),
                              sourceRows.RecNo(), key, takenChildKeys, QString()};
            for (const QString& k : record.keys) ++sentKeyCount[k];
            sent.push_back(std::move(record));
            return true;
        }
        if (transaction) base.adoPG.CommitTrans();
        ++count;
        // Written outside a unit, the record is known written here, as one in a unit is once
        // settled: a connection lost later must not name an earlier record as the last.
        base.lastKnownWritten = name();
        return true;
    } catch (const data::Exception& e) {
        shared::DiscardTargetRow(base, targetRows);
        inUnit = false;
        // Part of the record may have gone out with the target connection (its commit, its
        // unit), or the loss of it showed first in a statement the record waited for: then it
        // is not named as not written. With the source gone it was never written, and is
        // named. Every later record would fail the same way: the run ends here, once.
        const QStringList held = std::exchange(heldLines, {});
        if (base.FailureEndsRun(e, [&] {
                for (const QString& line : held) base.AddLog(line);
                base.AddLog(failure() + ExceptionText(e));
            }))
            throw;
        if (posted && (transaction || asUnit)) shared::ReloadTargetRows(targetRows);
        return false;
    } catch (...) {
        shared::DiscardTargetRow(base, targetRows);
        inUnit = false;
        heldLines.clear();
        throw;
    }
}

}  // namespace import::masterdata
