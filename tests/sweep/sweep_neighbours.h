#pragma once
// The neighbours of the rows a kind changes: before a pair's two runs, beside every target row
// a kind writes, updates or deletes, rows that differ from it in one column that names it are
// planted (the same trader, account or item under another currency, month or branch; the same
// voucher's lines under another number; the same goods under another unit; a trader, account,
// item, card or bill no source record maps to; for an opening kind, a twin of every record its
// row names and the row of the year's opening month), and after each run every planted row must
// stand as it was planted, no table may hold more rows than the unchanged pair's run left
// there besides them, and no goods may hold one batch in two spellings. The rows a kind
// touches are found on copies of the pair first: an opening kind alone after the master data
// (it writes its rows anew on a later run, so every row it writes counts), the other modes
// whole (the rows they update or delete). Besides, a pair may plant a state of its own: a
// batch the target holds, which a later bill spells otherwise.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/provider.h"
#include "sweep.h"

namespace sweep {

// The source table of a neighbour case (Case::table); Case::column names the kind (an opening
// kind's row name), "every kind", or a planted state's label; Case::value is "planted".
extern const QString kNeighbourTable;

// Every neighbour case of a pair.
std::vector<Case> NeighbourCases(Mode mode, const QString& pair);

// What a neighbour case plants.
struct NeighbourCase {
    QString kind;       // the row name of the one kind the touched rows are found with; empty: every kind of the mode
    bool probe = true;  // find the rows the kind touches and plant beside them
    QString targetSql;  // a state planted on the target after its master data, before the runs
    QString sourceSql;  // a change of the source that goes with it
};
std::optional<NeighbourCase> NeighbourCaseOf(Mode mode, const Case& c);

// The target's rows as text (each row's every field), by table and primary key; the key
// counters are no data and are left out.
struct TargetTableRows {
    QStringList keyColumns;
    QMap<QString, QString> rows;  // row(key columns)::text -> to_jsonb(row)::text
};
using TargetRows = QMap<QString, TargetTableRows>;
TargetRows ReadTargetRows(data::Session& target);

// One row a run touched: written or changed (as it stands after), or deleted (as it stood).
struct TouchedRow {
    QString table;
    QStringList keyColumns;
    QString row;
};
// The rows between two states of a target: those changed or deleted, and when `written`
// those added too.
std::vector<TouchedRow> TouchedRows(const TargetRows& before, const TargetRows& after, bool written);

// The neighbours planted on one target copy, and what is judged of them after each run.
class Neighbours {
public:
    // Plants the case's state and the neighbours of the touched rows on the target (and the
    // state's change on the source). A statement that fails, or a state that reaches no row,
    // raises std::runtime_error.
    void Plant(data::Session& source, data::Session& target, const NeighbourCase& nc, const std::vector<TouchedRow>& touched);
    // What breaks after run `run`: a planted row gone or changed, a table past the unchanged
    // pair's count (`baseCounts`, by table) and the planted rows, a batch newly in two spellings.
    QStringList Judge(data::Session& target, int run, const QMap<QString, int>& baseCounts);
    // Deletes the planted rows (a row the state changed stays as changed), so that what follows
    // (the opening figures) judges the kinds' own rows alone.
    void TakeAway(data::Session& target);
    bool Empty() const { return planted_.empty(); }
    // What a line may name the planted rows by (their codes and names), and the rows as the report shows them.
    QStringList Names() const;
    QString Describe() const;

private:
    struct Planted {
        QString table;
        QString key;
        QString row;
        bool added = true;  // a row of its own, not one the state changed
    };
    std::vector<Planted> planted_;
    QStringList spellingsBefore_;
    QSet<QString> told_;
};

// Every goods (by name) whose batches hold one batch (letter case, character width and
// trailing blanks aside) in more than one spelling, over every target table of goods and
// batch: "goods 可乐: B01 / b01".
QStringList BatchSpellings(data::Session& target);

}  // namespace sweep
