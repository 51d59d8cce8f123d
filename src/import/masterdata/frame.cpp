#include "import/masterdata/frame.h"

#include "shell/services/keys_ahead.h"

#include "data/errors.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace shell {

namespace masterdata {

QString BannerTail() { return QString(53, QLatin1Char('-')); }

QString NameKey(const QHash<QString, QString>& keys, const QString& text) {
    const auto key = keys.constFind(text);
    return key != keys.constEnd() ? *key : QStringLiteral("\x01") + text;
}

void SourceNameIndex::Load(TMigrationBase& base, const QStringList& targetTexts, const QStringList& sourceTexts) {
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

QString CodeAndName(const data::TDataSet& source, const QString& codeColumn, const QString& nameColumn) {
    return source.FieldByName(codeColumn)->AsString() + QLatin1Char(' ') + source.FieldByName(nameColumn)->AsString();
}

void Copy(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
          const QString& sourceColumn) {
    target.FieldByName(targetColumn)->SetValue(source.FieldByName(sourceColumn)->Value());
}

void CopyFlag(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
              const QString& sourceColumn) {
    target.FieldByName(targetColumn)->SetAsInteger(data::FlagFromText(source.FieldByName(sourceColumn)->Value()));
}

std::optional<QString> IdText(const data::Variant& id) {
    if (id.IsNull()) return std::nullopt;
    // Ids arrive as floats; "12" and not "12.0" or a quoted text goes into the statement.
    return QString::number(id.AsInt64());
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
    return QStringLiteral(" case when ") + column + QStringLiteral(" = '折扣核算' then '折扣' when ") + column +
           QStringLiteral(" = '其他收费项目核算' then '其他收入' else ") + column + QStringLiteral(" end ");
}

std::vector<int> TakeChildKeys(TMigrationBase& base, const TMigrationBase::MasterDataKind& kind, size_t which,
                               int count) {
    std::vector<int> keys;
    if (which < kind.rowChildKeys.size() && kind.rowChildKeys[which]) {
        keys = std::move(*kind.rowChildKeys[which]);
        kind.rowChildKeys[which].reset();
    }
    if (int(keys.size()) != count) {
        // Through the reserve while it is there: a key drawn past it would come out of order.
        keys = which < kind.childReserves.size() ? kind.childReserves[which]->Take(count, 0)
                                                  : base.GetNewKeys(kind.childKeys.at(which).keyName, count);
    }
    // A record written again after its unit failed takes the same ones.
    if (which < kind.takenChildKeys.size()) kind.takenChildKeys[which] = keys;
    return keys;
}

}  // namespace masterdata

namespace {

// The kind's key reserves, new for a run (open) or done with (a chunk still coming is
// waited for; keys never taken are used up, like a refused record's).
void ResetKeyReserves(const TMigrationBase::MasterDataKind& kind, TMigrationBase& base, bool open) {
    kind.keyReserve.reset();
    kind.childReserves.clear();
    kind.countedTo = 0;
    kind.counted.clear();
    if (!open || !kind.keysAhead) return;
    kind.keyReserve = std::make_unique<KeyReserve>(base, kind.keyName);
    for (const MasterDataChildKeys& child : kind.childKeys)
        kind.childReserves.push_back(std::make_unique<KeyReserve>(base, child.keyName));
}

}  // namespace

void TMigrationBase::RunMasterDataKind(const MasterDataKind& kind) {
    const QString endBanner = QStringLiteral("导入") + (kind.endLabel.isEmpty() ? kind.label : kind.endLabel) +
                              QStringLiteral("结束") + masterdata::BannerTail();
    AddLog((kind.startBanner.isEmpty() ? QStringLiteral("导入") + kind.label + QStringLiteral("开始") : kind.startBanner) +
           masterdata::BannerTail());
    if (kind.beforeOpen && !kind.beforeOpen()) {
        AddLog(endBanner);
        AddLog(QString());
        return;
    }

    std::function<void()> restore;
    // Outside the try: the clean-up settles the records sent, which counts them here.
    int count = 0;
    AnswerLookupsFromMemory(kind.memoryLookups);
    try {
        adoqOld.SetSQL(kind.sourceSql);
        adoqOld.Open();
        adoqNew.SetSQL(kind.targetSql);
        adoqNew.Open();
        if (kind.afterOpen) restore = kind.afterOpen();

        ResetKeyReserves(kind, *this, true);
        kind.rowChildKeys.clear();
        kind.sent.clear();
        kind.outcomes.clear();
        kind.sentKeyCount.clear();
        kind.inUnit = false;
        kind.heldLines.clear();
        kind.recordLog = [this, &kind](const QString& line) {
            if (kind.inUnit)
                kind.heldLines << line;
            else
                AddLog(line);
        };
        kind.matchValues.clear();
        kind.indistinct.clear();
        kind.nameKeys.clear();
        if (!kind.test && !kind.matches.empty()) LoadMasterDataMatchValues(kind);
        if (kind.units) settleUnits_ = [this, &kind, &count] { SettleMasterDataUnits(kind, count); };
        for (adoqOld.First(); !adoqOld.Eof(); adoqOld.Next()) RunMasterDataRow(kind, count);
        SettleUnits();
        settleUnits_ = nullptr;

        if (restore) std::exchange(restore, nullptr)();
        AddLog(QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("记录!"));
        AddLog(endBanner);
        AddLog(QString());
    } catch (...) {
        // Whatever ends the run, the records sent before it are told of as they ended.
        if (kind.units) {
            try {
                SettleUnits();
            } catch (...) {
            }
            settleUnits_ = nullptr;
        }
        // The error ends the run; the setting a kind switched must not stay switched.
        if (restore) {
            try {
                restore();
            } catch (const data::Exception&) {
            }
        }
        ResetKeyReserves(kind, *this, false);
        AnswerLookupsFromMemory({});
        adoqOld.Close();
        adoqNew.Close();
        throw;
    }
    ResetKeyReserves(kind, *this, false);
    AnswerLookupsFromMemory({});
    adoqOld.Close();
    adoqNew.Close();
}

namespace {

// A match value as the tests compare it: its key under the source's rule.
QString MatchValue(const TMigrationBase::MasterDataKind& kind, const QString& text) {
    return masterdata::NameKey(kind.nameKeys, text);
}

}  // namespace

void TMigrationBase::LoadMasterDataMatchValues(const MasterDataKind& kind) {
    // The target rows loaded are read once: adoqNew keeps the row of a record whose unit or
    // transaction failed, so the tests do not read it again.
    QStringList texts;
    for (const MasterDataMatch& m : kind.matches) {
        const data::TField* target = adoqNew.FieldByName(m.targetColumn);
        for (adoqNew.First(); !adoqNew.Eof(); adoqNew.Next())
            if (!target->IsNull()) texts << target->AsString();
        const data::TField* source = adoqOld.FieldByName(m.sourceColumn);
        for (adoqOld.First(); !adoqOld.Eof(); adoqOld.Next())
            if (!source->IsNull()) texts << source->AsString();
    }
    kind.nameKeys = SourceNameKeys(texts);
    kind.matchValues.assign(kind.matches.size(), {});
    kind.indistinct.assign(kind.matches.size(), {});
    const data::TField* id = adoqNew.FindField(kind.keyColumn);
    for (size_t i = 0; i < kind.matches.size(); ++i) {
        struct Spellings {
            QStringList spellings;
            QStringList ids;
        };
        QHash<QString, Spellings> byKey;
        const data::TField* column = adoqNew.FieldByName(kind.matches[i].targetColumn);
        for (adoqNew.First(); !adoqNew.Eof(); adoqNew.Next()) {
            if (column->IsNull()) continue;
            const QString text = column->AsString();
            const QString key = MatchValue(kind, text);
            kind.matchValues[i].insert(key);
            Spellings& s = byKey[key];
            const QString spelling = QLatin1Char('\'') + text + QLatin1Char('\'');
            if (!s.spellings.contains(spelling)) s.spellings << spelling;
            if (id) s.ids << QString::number(id->AsInt64());
        }
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
            if (it->spellings.size() > 1)
                kind.indistinct[i].insert(it.key(), IndistinctNamesLine(kind.label, it->spellings, it->ids,
                                                                        QStringLiteral("不再新增!")));
    }
    adoqOld.First();
}

MasterDataRowAction TMigrationBase::TestMasterDataMatches(const MasterDataKind& kind) {
    for (size_t i = 0; i < kind.matches.size(); ++i) {
        const MasterDataMatch& m = kind.matches[i];
        const QString value = MatchValue(kind, adoqOld.FieldByName(m.sourceColumn)->AsString());
        if (i < kind.matchValues.size() ? kind.matchValues[i].contains(value)
                                        : adoqNew.Locate(m.targetColumn, data::Variant(value))) {
            if (i < kind.indistinct.size())
                if (const QString line = kind.indistinct[i].take(value); !line.isEmpty()) AddLog(line);
            AddLog(QStringLiteral("导入") + kind.label + QLatin1Char('(') + kind.keyText() +
                   QStringLiteral(")发生错误:") + m.reason);
            return MasterDataRowAction::Skip;
        }
    }
    return MasterDataRowAction::Append;
}

namespace {

// The match keys of the row source stands on, as the look-ahead and the units compare them.
QStringList MatchKeys(const TMigrationBase::MasterDataKind& kind, const data::TDataSet& source) {
    QStringList keys;
    for (const MasterDataMatch& m : kind.matches)
        keys << m.targetColumn + QLatin1Char('\n') + MatchValue(kind, source.FieldByName(m.sourceColumn)->AsString());
    return keys;
}

// A committed record's match keys join the values in memory.
void AddMatchKeys(const TMigrationBase::MasterDataKind& kind, const QStringList& keys) {
    for (size_t i = 0; i < kind.matches.size() && i < kind.matchValues.size(); ++i) {
        const QString prefix = kind.matches[i].targetColumn + QLatin1Char('\n');
        for (const QString& key : keys)
            if (key.startsWith(prefix)) kind.matchValues[i].insert(key.mid(prefix.size()));
    }
}

// The keys that tell rows apart for drawing ahead (MasterDataKind::aheadKeys).
QStringList AheadKeysOf(const TMigrationBase::MasterDataKind& kind, const data::TDataSet& source) {
    return kind.aheadKeys ? kind.aheadKeys() : MatchKeys(kind, source);
}

// The child-key counts of the row base.adoqOld stands on; nullopt when one is not at hand.
std::optional<std::vector<int>> ChildKeyCounts(const TMigrationBase::MasterDataKind& kind, bool ahead) {
    std::vector<int> counts;
    for (const MasterDataChildKeys& child : kind.childKeys) {
        const std::optional<int> count = child.count(ahead);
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
KeysWanted CountAppending(TMigrationBase& base, const TMigrationBase::MasterDataKind& kind, int from, int limit) {
    data::TADOQuery& adoqOld = base.adoqOld;
    data::TADOQuery& adoqNew = base.adoqNew;
    KeysWanted wanted{0, std::vector<int>(kind.childKeys.size(), 0)};
    if (from > adoqOld.RecordCount() || limit <= 0) return wanted;
    const auto appends = [&] {
        if (kind.appendsAhead) return kind.appendsAhead();
        for (size_t i = 0; i < kind.matches.size(); ++i) {
            const MasterDataMatch& m = kind.matches[i];
            const data::TField* source = adoqOld.FieldByName(m.sourceColumn);
            if (source->IsNull()) return false;
            const QString value = MatchValue(kind, source->AsString());
            if (i < kind.matchValues.size() ? kind.matchValues[i].contains(value)
                                            : adoqNew.Locate(m.targetColumn, data::Variant(value)))
                return false;
        }
        return true;
    };
    const int here = adoqOld.RecNo();
    bool stopped = false;
    for (adoqOld.SetRecNo(from); !adoqOld.Eof() && wanted.records < limit; adoqOld.Next()) {
        if (!appends()) continue;
        const QStringList keys = AheadKeysOf(kind, adoqOld);
        if (std::any_of(keys.begin(), keys.end(),
                        [&](const QString& k) { return kind.counted.contains(k) || kind.sentKeyCount.contains(k); }))
            continue;
        const std::optional<std::vector<int>> counts = ChildKeyCounts(kind, true);
        if (!counts) {
            stopped = true;
            break;
        }
        for (size_t c = 0; c < counts->size(); ++c) wanted.children[c] += (*counts)[c];
        for (const QString& key : keys) kind.counted.insert(key);
        ++wanted.records;
    }
    kind.countedTo = !stopped && adoqOld.Eof() ? adoqOld.RecordCount() + 1 : adoqOld.RecNo();
    adoqOld.SetRecNo(here);
    return wanted;
}

// The key of the row base.adoqOld stands on, which is appended (MasterDataKind::keysAhead),
// and its child keys into kind.rowChildKeys.
int NextMasterDataKey(TMigrationBase& base, const TMigrationBase::MasterDataKind& kind) {
    if (!kind.keysAhead) return base.GetNewKey(kind.keyName);
    data::TADOQuery& adoqOld = base.adoqOld;
    const int here = adoqOld.RecNo();
    for (const QString& key : AheadKeysOf(kind, adoqOld)) kind.counted.insert(key);
    KeysWanted more{0, std::vector<int>(kind.childKeys.size(), 0)};
    std::optional<int> key = kind.keyReserve->Take();
    if (!key) {
        // None held nor coming: this row's keys and those of the rows counted after it,
        // drawn now. A failing key procedure ends the run here.
        more = CountAppending(base, kind, qMax(here + 1, kind.countedTo), base.keysAhead - 1);
        kind.keyReserve->DrawNow(1 + more.records);
        key = kind.keyReserve->Take();
    }
    // The row's child keys, taken with its record key so that it waits for none of its own.
    std::vector<std::optional<std::vector<int>>> children(kind.childKeys.size());
    if (const std::optional<std::vector<int>> counts = ChildKeyCounts(kind, false)) {
        for (size_t c = 0; c < children.size(); ++c) {
            try {
                children[c] = kind.childReserves[c]->Take((*counts)[c], more.children[c]);
            } catch (const data::EConnectionLost&) {
                throw;
            } catch (const data::Exception&) {
                // The row draws its own within its handler, where a failure costs it only.
            }
        }
    }
    // The next rows' keys are drawn beside the target connection while the rows take these.
    if (!kind.keyReserve->Drawing() && int(kind.keyReserve->Held()) <= base.keysAhead / 2) {
        const KeysWanted next = CountAppending(base, kind, qMax(here + 1, kind.countedTo), base.keysAhead);
        if (next.records > 0) kind.keyReserve->DrawAside(next.records);
        for (size_t c = 0; c < next.children.size(); ++c)
            if (next.children[c] > 0) kind.childReserves[c]->DrawAside(next.children[c]);
    }
    kind.rowChildKeys = std::move(children);
    return *key;
}

}  // namespace

bool TMigrationBase::RefuseNullMasterDataKey(const MasterDataKind& kind) {
    // A NULL key is searched as "" and never found, so every run would write the record again.
    std::vector<QString> keys = kind.requiredKeys;
    for (const MasterDataMatch& m : kind.matches) keys.push_back(m.sourceColumn);
    for (const QString& key : keys) {
        if (!adoqOld.FieldByName(key)->IsNull()) continue;
        AddLog(QStringLiteral("导入") + kind.label + QLatin1Char('(') + kind.keyText() + QStringLiteral(")发生错误:") +
               key + QStringLiteral("为空,不能导入!"));
        return true;
    }
    return false;
}

namespace {

// The keys a kind with units and match keys but no test of its own compares.
QStringList SentKeysOf(const TMigrationBase::MasterDataKind& kind, const data::TDataSet& source) {
    if (kind.sentKeys) return kind.sentKeys();
    return kind.matchValues.empty() ? QStringList() : MatchKeys(kind, source);
}

void Committed(const TMigrationBase::MasterDataKind& kind, const QStringList& keys) {
    if (kind.committed)
        kind.committed(keys);
    else
        AddMatchKeys(kind, keys);
}

// A record whose unit failed, written again on its own (MasterDataKind::retryAlone).
void RetryAlone(TMigrationBase& base, const TMigrationBase::MasterDataKind& kind,
                const TMigrationBase::MasterDataKind::SentRecord& record, int& count) {
    // Only between records: the record being built would lose its row.
    if (base.adoqNew.State() != data::TDataSetState::dsBrowse)
        throw std::logic_error("a failed unit is written again only between records");
    // What the record being read has drawn stays its own.
    struct Restore {
        TMigrationBase& base;
        const TMigrationBase::MasterDataKind& kind;
        bool eof = base.adoqOld.Eof();
        int recNo = base.adoqOld.RecNo();
        std::vector<std::optional<std::vector<int>>> rowChildKeys = std::move(kind.rowChildKeys);
        std::vector<std::vector<int>> takenChildKeys = std::move(kind.takenChildKeys);
        ~Restore() {
            kind.rowChildKeys = std::move(rowChildKeys);
            kind.takenChildKeys = std::move(takenChildKeys);
            if (!eof) {
                base.adoqOld.SetRecNo(recNo);
                return;
            }
            base.adoqOld.Last();
            base.adoqOld.Next();
        }
    } restore{base, kind};
    base.adoqOld.SetRecNo(record.recNo);
    kind.rowChildKeys.clear();
    for (const std::vector<int>& keys : record.childKeys) kind.rowChildKeys.emplace_back(keys);
    if (base.WriteMasterDataRecord(kind, count, record.key, false)) Committed(kind, record.keys);
}

}  // namespace

void TMigrationBase::SettleMasterDataUnits(const MasterDataKind& kind, int& count) {
    // Not while a record's unit is open: it would go unsettled.
    if (kind.inUnit) return;
    for (data::UnitOutcome& outcome : adoPG.SettleUnits()) kind.outcomes.push_back(std::move(outcome));
    while (!kind.outcomes.empty() && !kind.sent.empty()) {
        const data::UnitOutcome outcome = std::move(kind.outcomes.front());
        kind.outcomes.pop_front();
        MasterDataKind::SentRecord record = std::move(kind.sent.front());
        kind.sent.pop_front();
        for (const QString& key : record.keys)
            if (--kind.sentKeyCount[key] <= 0) kind.sentKeyCount.remove(key);
        if (outcome.committed) {
            for (const QString& line : record.lines) AddLog(line);
            ++count;
            Committed(kind, record.keys);
            continue;
        }
        const data::EDatabaseError failure(outcome.error);
        const bool lost = ConnectionLost(failure);
        if (kind.retryAlone && !lost && record.key) {
            RetryAlone(*this, kind, record, count);
            continue;
        }
        for (const QString& line : record.lines) AddLog(line);
        AddLog(record.failure + outcome.error);
        // Every later record would fail the same way: the run ends here, once.
        if (lost) {
            kind.sent.clear();
            kind.outcomes.clear();
            kind.sentKeyCount.clear();
            throw failure;
        }
    }
}

void TMigrationBase::RunMasterDataRow(const MasterDataKind& kind, int& count) {
    kind.rowChildKeys.clear();
    if (RefuseNullMasterDataKey(kind)) return;
    // A record still unanswered with one of this one's keys decides whether this one exists.
    if (kind.units && !kind.sentKeyCount.isEmpty()) {
        const QStringList keys = SentKeysOf(kind, adoqOld);
        if (std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return kind.sentKeyCount.contains(k); }))
            SettleUnits();
    }
    const MasterDataRowAction action = kind.test ? kind.test() : TestMasterDataMatches(kind);
    if (action == MasterDataRowAction::Skip) return;
    std::optional<int> key;
    if (action == MasterDataRowAction::Append) {
        // The rows ahead are judged on what the records sent have become.
        if (kind.units && (!kind.keyReserve || (kind.keyReserve->Held() == 0 && !kind.keyReserve->Drawing())))
            SettleUnits();
        // The key first: drawing ahead looks the rows after this one up in adoqNew.
        key = NextMasterDataKey(*this, kind);
    }
    // A record written outside a unit is known to the tests from here on; one in a unit once
    // it has committed.
    if (WriteMasterDataRecord(kind, count, key, kind.units) && !kind.units) Committed(kind, SentKeysOf(kind, adoqOld));
}

bool TMigrationBase::WriteMasterDataRecord(const MasterDataKind& kind, int& count, std::optional<int> key,
                                           bool asUnit) {
    if (key) {
        adoqNew.Append();
        adoqNew.FieldByName(kind.keyColumn)->SetValue(*key);
    } else {
        adoqNew.Edit();
    }
    kind.takenChildKeys.assign(kind.childKeys.size(), {});
    if (kind.fill) kind.fill();

    // The per-row handler: from here on a failure costs this record only.
    bool posted = false;
    const auto failure = [&] {
        return QStringLiteral("导入") + (kind.errorLabel.isEmpty() ? kind.label : kind.errorLabel) + QLatin1Char('(') +
               kind.keyText() + QStringLiteral(")发生错误:");
    };
    // The record's rows go to the target together and are answered at the commit (or at
    // the first step that waits for the target), or, as a unit, when the kind settles. The
    // unit opens after guardedFill: what that writes (an employee's new duty) is the kind's
    // own and stays even when the record fails, as it does outside a unit.
    const bool transaction = !asUnit && kind.oneTransaction;
    if (transaction) adoPG.BeginTrans(true);
    try {
        if (kind.guardedFill) kind.guardedFill();
        if (asUnit) {
            adoPG.BeginUnit();
            kind.inUnit = true;
        }
        adoqNew.Post();
        posted = true;
        if (kind.afterPost) kind.afterPost();
        if (asUnit) {
            adoPG.EndUnit();
            kind.inUnit = false;
            MasterDataKind::SentRecord record{failure(),      SentKeysOf(kind, adoqOld),
                                              std::exchange(kind.heldLines, {}), adoqOld.RecNo(),
                                              key,            kind.takenChildKeys};
            for (const QString& k : record.keys) ++kind.sentKeyCount[k];
            kind.sent.push_back(std::move(record));
            return true;
        }
        if (transaction) adoPG.CommitTrans();
        ++count;
        return true;
    } catch (const data::Exception& e) {
        DiscardTargetRow();
        kind.inUnit = false;
        for (const QString& line : std::exchange(kind.heldLines, {})) AddLog(line);
        AddLog(failure() + e.Message());
        // Every later record would fail the same way: the run ends here, once.
        if (ConnectionLost(e)) throw;
        if (posted && (transaction || asUnit)) ReloadTargetRows();
        return false;
    } catch (...) {
        DiscardTargetRow();
        kind.inUnit = false;
        kind.heldLines.clear();
        throw;
    }
}

void TMigrationBase::DiscardTargetRow() {
    const data::TDataSetState state = adoqNew.State();
    if (state == data::TDataSetState::dsInsert || state == data::TDataSetState::dsEdit) adoqNew.Cancel();
    adoPG.RollbackIfOpen();
}

void TMigrationBase::ReloadTargetRows() {
    // A rolled-back row is still among the rows in memory; reload them so that the
    // existence tests see what the target really holds.
    adoqNew.Close();
    adoqNew.Open();
}

}  // namespace shell
