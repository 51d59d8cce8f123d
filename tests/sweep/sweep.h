#pragma once
// The sweep over the end-to-end account sets, with the source as its oracle: for each mode,
// every source table the mode's statements read and every column of it they read, one record
// of that table is changed to an awkward value (NULL, 0, -1, blanks, longer than any target
// column, an id the source lacks, a code with a trailing blank, a flag in lower case, a
// leading blank, case and width twins, a four-byte character, quotes and wildcards, a
// namesake of another branch's, dates at the ends of the calendar and of the period, amounts
// past a double's digits, half cents); besides, the target copy is put in states a user's
// target may be in (a partner renamed, a local currency of another name, a cash-flow code
// that is no number). The mode runs twice through the main form and is judged:
//  R1 no run is ended by one record's data;
//  R2 the changed record is written, or a new log line's record part names it (the kind's
//     words with its code, or its id when it has none; never a name its ids point at, never
//     another bill's line that refers to it);
//  R3 the second run writes nothing but the tables listed, with their reason, as rewritten
//     by design;
//  R4 every field of the record's rows that carried the source value before the change
//     carries the new one by the column's rule (texts and dates equal, flags 'T'/'F' as 1/0,
//     numbers equal at the target column's scale), and no partner or amount is lost, unless
//     a new line names the record;
// and after an opening case every opening figure of the target that differs from the
// source's is named by a line. The unchanged pair is judged by the same rules: its second run
// writes nothing unlisted, and every record of a kind's own table is written or named.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace sweep {

enum class Mode { MasterData, Opening, Bills };

// A name made of parts that must all stand in a line's record part (kAllOf), each by one of
// its alternatives (kAlternative), right after its label as in "仓库东区仓".
inline constexpr QChar kAllOf{char16_t(0x1e)};
inline constexpr QChar kAlternative{char16_t(0x1f)};

QString ModeName(Mode mode);  // "masterdata", "opening", "bills"

// One account-set pair of the end-to-end tests that a mode is swept on.
struct Pair {
    Mode mode;
    QString name;
    QStringList sourceFiles;  // tests/e2e/*.sql, loaded in order on the test fixtures' lists
    QStringList targetFiles;
    QStringList onlyTables;   // when set, the source tables swept (the kinds an earlier pair lacks)
};

// Every pair the full sweep runs.
std::vector<Pair> Pairs();

// What the full sweep is asked to run (MIG_SWEEP: "all", modes and pairs by name, separated by
// commas) checked against what it knows: empty when every name is known, else the sentence that
// names the unknown ones and lists the modes and the pairs. A misspelt mode runs no case, which
// would pass.
QString UnknownSweepNames(const QString& names);

// One change of one record.
struct Case {
    QString pair;
    QString table;
    QString column;
    QString value;  // "NULL", "0", "-1", "77", "blanks", "300 chars", "trailing blank", "lower case", "case twin", ...;
                    // table "@target" with the state's label as column and "state" as value for a target state
    QString Key() const { return pair + QLatin1Char('|') + table + QLatin1Char('.') + column + QLatin1Char('=') + value; }
};

// Unchanged: no new line and the target exactly as the unchanged pair leaves it (the
// record is not read, or the column only chooses records it still passes).
enum class Outcome { Written, WrittenWithLine, RefusedWithLine, Breach, NotApplicable, Unchanged };
QString OutcomeName(Outcome outcome);

struct Result {
    Case c;
    QString mode;
    Outcome outcome = Outcome::NotApplicable;
    QStringList rules;   // the rules broken, each with what broke it
    QString record;      // the changed record: its key and the names a line may use
    QStringList lines;   // the new lines of the first run (or the last lines when a run ended)
    QString note;
    QString known;       // the reason when the breach is a known one
};

// A breach that is reported but does not fail the fixed sample: the fault is known and is
// being mended elsewhere, or the value is carried as the source holds it.
struct KnownBreach {
    const char* key;     // Case::Key()
    const char* reason;
};

// One pair, with its template databases and the unchanged runs it is judged against.
class PairSweep {
public:
    explicit PairSweep(const Pair& pair);
    ~PairSweep();
    // Every case of the pair, in table and column order.
    std::vector<Case> Cases() const;
    Result Run(const Case& c);
    const QStringList& BaselineLog() const;
    // Tables the unchanged pair's second run rewrites.
    QStringList RewrittenBySecondRun() const;
    // What the rules find in the unchanged pair itself (empty when it keeps them).
    QStringList BaselineBreaches() const;
    // The read columns no record of the pair holds a value in (no case can change a value
    // there), and the mapped tables' columns the unchanged run writes that no field map names.
    QStringList Unswept() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The kinds of `mode` (by routine and source table) that none of `cases` changes.
QStringList KindsWithoutCases(Mode mode, const std::vector<Case>& cases);
// The kinds (by the words of their banners) that neither write nor name a record in any of the
// unchanged runs' logs given: a kind whose statements find nothing in the account sets.
QStringList KindsWithoutBills(const std::vector<QStringList>& logs);

// The table by pair, source table and outcome, then every breach with its repro.
QString Report(const std::vector<Result>& results);

// One result as one line of tab-separated fields, and back (the shards of the full sweep
// write these; the report reads them).
QString ToLine(const Result& r);
Result FromLine(const QString& line);

}  // namespace sweep
