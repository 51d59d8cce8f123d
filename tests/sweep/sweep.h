#pragma once
// The sweep over the end-to-end account sets: for each mode, every source table the mode's
// statements read and every column of it they read, one record of that table is changed to an
// awkward value (NULL, 0, -1, all blanks, longer than any target column, an id the source
// lacks, a code with a trailing blank, a flag in lower case), the mode runs twice through the
// main form, and four rules are judged against the same two runs of the unchanged pair:
//  R1 no run is ended by one record's data;
//  R2 the changed record is written, or a new log line names it (by code, name or id);
//  R3 the second run writes nothing that the unchanged pair's second run does not rewrite;
//  R4 nothing is written where the source had a value that the target lost (a partner id
//     or an amount turned NULL or 0, a text cut short, a blank key taken as a value) unless a
//     new line names the record.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace sweep {

enum class Mode { MasterData, Opening, Bills };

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

// One change of one record.
struct Case {
    QString pair;
    QString table;
    QString column;
    QString value;  // "NULL", "0", "-1", "77", "blanks", "300 chars", "trailing blank", "lower case"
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
    // Tables the unchanged pair's second run rewrites (by design: left out of R3).
    QStringList RewrittenBySecondRun() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The table by pair, source table and outcome, then every breach with its repro.
QString Report(const std::vector<Result>& results);

// One result as one line of tab-separated fields, and back (the shards of the full sweep
// write these; the report reads them).
QString ToLine(const Result& r);
Result FromLine(const QString& line);

}  // namespace sweep
