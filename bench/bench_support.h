#pragma once
// What the mode benchmarks share: a log that counts failed rows and times each kind, the
// row counts of a target account set, ticking the selection lists, the floors (PostgreSQL's
// COPY of the very rows the run wrote, into a fresh target; the key procedure's calls alone;
// the source's reads of the rows the run read, alone on the same session and driver) and the
// peak resident memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSet>
#include <cstdio>
#include <sys/resource.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "data/pq_session.h"
#include "import/migration.h"
#include "support/fixtures.h"
#include "support/pg_cluster.h"
#include "support/recording_session.h"
#include "support/standin.h"

namespace bench {

// Counts the log's lines of failed rows and prints each kind's time, from one end banner
// (or the start) to the next.
class CountingLog : public core::IRunLog {
public:
    CountingLog() { lap.start(); }
    void AddLog(const QString& text) override {
        if (text.contains(QStringLiteral("发生错误")) || text.contains(QStringLiteral("出错"))) {
            if (errors++ < 5) std::printf("  log: %s\n", qPrintable(text));
        }
        if (text.startsWith(QStringLiteral("导入")) && text.contains(QStringLiteral("结束---"))) {
            const QString kind = text.left(text.indexOf(QLatin1Char('-')));
            const double seconds = lap.restart() / 1000.0;
            kindSeconds[kind] = seconds;
            std::printf("  %6.2f s  %s\n", seconds, qPrintable(kind));
        }
    }
    int errors = 0;
    QElapsedTimer lap;
    // Each kind's time by its end banner's words, e.g. "导入货品结束".
    QMap<QString, double> kindSeconds;
};

inline QMap<QString, qint64> RowCounts(const QString& db) {
    QMap<QString, qint64> counts;
    const auto tables = testsupport::QueryRows(
        db, QStringLiteral("select relname from pg_class where relkind = 'r' and relnamespace = 'public'::regnamespace"
                           " and relname not in ('am_sysparam', 'as_tablekeys') order by relname"));
    for (const QStringList& t : tables)
        counts[t[0]] = testsupport::QueryRows(db, QStringLiteral("select count(*) from %1").arg(t[0])).at(0).at(0).toLongLong();
    return counts;
}

inline qint64 RowsWritten(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after) {
    qint64 written = 0;
    for (auto it = after.begin(); it != after.end(); ++it) written += it.value() - before.value(it.key());
    return written;
}

// Ticks the rows of a selection list whose name is in `names` (every row when empty) and
// unticks the others.
inline void Tick(data::TClientDataSet& list, const QString& nameField, const QSet<QString>& names = {}) {
    for (list.First(); !list.Eof(); list.Next()) {
        list.Edit();
        list.FieldByName(QStringLiteral("selected"))
            ->SetAsBoolean(names.isEmpty() || names.contains(list.FieldByName(nameField)->AsString()));
        list.Post();
    }
}

// Seconds that COPY needs to load the rows the run added to `target` (the tables' rows
// after minus before) into the same tables of a fresh target account set: every table
// that grew is dumped whole by the server and loaded whole, so the floor loads at least
// as many rows as the run wrote.
inline double CopySeconds(const QString& target, const QMap<QString, qint64>& before, const QMap<QString, qint64>& after) {
    const QString dir = testsupport::PgCluster::Instance().SocketDir();
    const QString floorDb = testsupport::CreateTargetDatabase(QStringLiteral("bench_copy"));
    QString load;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (it.value() - before.value(it.key()) <= 0) continue;
        const QString file = dir + QStringLiteral("/copy_") + it.key() + QStringLiteral(".dat");
        testsupport::ExecSql(target, QStringLiteral("COPY %1 TO '%2'").arg(it.key(), file));
        testsupport::ExecSql(floorDb, QStringLiteral("TRUNCATE %1").arg(it.key()));
        load += QStringLiteral("COPY %1 FROM '%2';").arg(it.key(), file);
    }
    // A run that wrote nothing has no floor: the bench then fails on the count, not here.
    if (load.isEmpty()) return 0.001;
    QElapsedTimer timer;
    timer.start();
    testsupport::ExecSql(floorDb, load);
    return qMax(timer.elapsed() / 1000.0, 0.001);
}

// The key register's last key per key name.
inline QMap<QString, qint64> LastKeys(const QString& db) {
    QMap<QString, qint64> keys;
    for (const QStringList& row : testsupport::QueryRows(db, QStringLiteral("select tablename, maxkey from as_tablekeys")))
        keys[row[0]] = row[1].toLongLong();
    return keys;
}

// Seconds that the key procedure needs, alone on one session of a fresh target with the
// calls pipelined, for as many keys under each key name as the run drew: the part of the
// run's time that is the target's own procedure, whatever the tool does around it.
inline double KeyFloorSeconds(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after, qint64& calls) {
    const QString floorDb = testsupport::CreateTargetDatabase(QStringLiteral("bench_keys"));
    const auto& cluster = testsupport::PgCluster::Instance();
    std::unique_ptr<data::Session> session =
        data::OpenPqSession(cluster.Host(), cluster.Port(), floorDb, cluster.User(), QString());
    calls = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto it = after.begin(); it != after.end(); ++it) {
        for (qint64 left = it.value() - before.value(it.key()); left > 0;) {
            const int batch = int(qMin<qint64>(left, 1000));
            session->CallProcedureTimes(QStringLiteral("ag_getnewkey"), {data::Variant(it.key())},
                                        {QStringLiteral("_newkey")}, batch);
            left -= batch;
            calls += batch;
        }
    }
    return timer.elapsed() / 1000.0;
}

// The peak resident memory of this process starts again from what it holds now.
inline void ResetPeakRss() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The peak resident memory since the last reset, in MB.
inline double PeakRssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').at(0).toDouble() / 1024.0;
    return 0;
}



// The statements that return rows, as the tool's source session was given them since the
// bench started (Connect keeps them), and where to replay them.
inline testsupport::RecordedStatements& SourceReads() {
    static testsupport::RecordedStatements reads;
    return reads;
}

// Seconds that reading the rows the run read takes alone: every statement that returned rows
// to the run, read again in turn through the same source session and driver (the run's
// mapping tables are still there). The part of the run's time that is the source's own
// reading, whatever the tool does around it.
// A read of a temporary table a kind dropped when it was done cannot be read again: it is
// left out and counted (`gone`), so the floor is low rather than high.
inline double SourceFloorSeconds(core::TMigrationBase& base, const QStringList& reads, qint64& rows, qint64& gone) {
    data::Session& session = base.adoSQLServer.GetSession();
    rows = 0;
    gone = 0;
    double seconds = 0;
    for (const QString& sql : reads) {
        std::vector<data::FieldDef> defs;
        std::vector<data::Record> records;
        QElapsedTimer timer;
        timer.start();
        try {
            session.Query(sql, defs, records);
        } catch (const data::EDatabaseError&) {
            ++gone;
            continue;
        }
        seconds += timer.elapsed() / 1000.0;
        rows += qint64(records.size());
    }
    return seconds;
}

// Connects the tool to a source and a target account set and reads both sides' facts, as
// the connection page does. The source session keeps the statements it reads rows with
// (SourceReads), for the source's floor.
inline void Connect(core::TMigrationBase& base, const QString& source, const QString& target) {
    data::RegisterProvider(QStringLiteral("SQLOLEDB.1"), [](const QMap<QString, QString>& params) {
        return std::make_unique<testsupport::RecordingSession>(testsupport::OpenSourceStandIn(params), &SourceReads());
    });
    base.OpenSource(testsupport::SourceConnectionString(source));
    base.ReadSourceFacts();
    base.OpenTarget(testsupport::TargetConnectionString(target));
    base.ReadTargetFacts();
}

// Carries every master-data list untimed (what the timed kinds name), then unticks them so
// the timed run imports only its own mode's rows. `timer` runs since the set was generated.
inline void CarryMasterDataUntimed(core::TMigrationBase& base, const QElapsedTimer& timer) {
    Tick(base.cdsBaseData, QStringLiteral("basename"));
    base.RunImport(core::TImportMode::BaseData);
    std::printf("  master data carried in %.1f s\n", timer.elapsed() / 1000.0);
    Tick(base.cdsBaseData, QStringLiteral("basename"), {QStringLiteral("-")});
}

// The run of one import mode, timed, with the rows it wrote and its peak memory.
struct TimedRun {
    QMap<QString, qint64> grown;   // the rows the run added, by target table
    qint64 rows = 0;
    double seconds = 0;
    double copySeconds = 0;
    double peakMb = 0;
    qint64 keyCalls = 0;
    double keyFloorSeconds = 0;
    qint64 sourceReads = 0;        // statements that read rows from the source
    qint64 sourceRows = 0;
    qint64 sourceReadsGone = 0;    // reads of temporary tables dropped since, not read again
    double sourceFloorSeconds = 0;
};
inline TimedRun TimeRun(core::TMigrationBase& base, CountingLog& log, const QString& target, core::TImportMode mode) {
    const QMap<QString, qint64> before = RowCounts(target);
    const QMap<QString, qint64> keysBefore = LastKeys(target);
    log.errors = 0;
    ResetPeakRss();
    QElapsedTimer timer;
    timer.start();
    log.lap.restart();
    rusage u0{}, u1{};
    getrusage(RUSAGE_SELF, &u0);
    SourceReads().queries.clear();
    base.RunImport(mode);
    const QStringList reads = SourceReads().queries;
    TimedRun run;
    run.seconds = timer.elapsed() / 1000.0;
    getrusage(RUSAGE_SELF, &u1);
    const auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    std::printf("  tool CPU: %.2f s user, %.2f s system\n", secs(u1.ru_utime) - secs(u0.ru_utime),
                secs(u1.ru_stime) - secs(u0.ru_stime));
    run.peakMb = PeakRssMb();
    const QMap<QString, qint64> after = RowCounts(target);
    run.rows = RowsWritten(before, after);
    for (auto it = after.begin(); it != after.end(); ++it) run.grown[it.key()] = it.value() - before.value(it.key());
    run.copySeconds = CopySeconds(target, before, after);
    run.keyFloorSeconds = KeyFloorSeconds(keysBefore, LastKeys(target), run.keyCalls);
    run.sourceReads = reads.size();
    run.sourceFloorSeconds = SourceFloorSeconds(base, reads, run.sourceRows, run.sourceReadsGone);
    return run;
}

// A run that wrote fewer records than the account set holds measures refusals, not writing:
// the bench fails (its exit status is not 0), so that a generator the tool cannot write all
// of is seen at once.
inline void RequireWritten(const QString& what, qint64 written, qint64 generated) {
    std::printf("  %s: %lld of %lld written\n", qPrintable(what), static_cast<long long>(written),
                static_cast<long long>(generated));
    if (written < generated)
        throw std::runtime_error(QStringLiteral("%1: only %2 of %3 written").arg(what).arg(written).arg(generated).toStdString());
}

// The closing line of one size: what the run wrote, how long it took and its ratio to COPY.
inline void PrintSize(const char* mode, const QString& size, const TimedRun& run) {
    std::printf("  %.0f rows/s; COPY %.3f s; %lld key calls, key floor %.2f s; %lld source reads of %lld rows"
                " (%lld of dropped temporary tables left out), source floor %.2f s\n",
                run.rows / run.seconds, run.copySeconds, static_cast<long long>(run.keyCalls), run.keyFloorSeconds,
                static_cast<long long>(run.sourceReads), static_cast<long long>(run.sourceRows),
                static_cast<long long>(run.sourceReadsGone), run.sourceFloorSeconds);
    const double floors = run.copySeconds + run.keyFloorSeconds + run.sourceFloorSeconds;
    std::printf("%s %s: %lld rows, %.2f s, ratio %.1fx COPY, %.2f s against the floors' %.2f s (COPY + keys + source),"
                " %.1fx, peak RSS %.0f MB\n",
                mode, qPrintable(size), static_cast<long long>(run.rows), run.seconds, run.seconds / run.copySeconds,
                run.seconds, floors, run.seconds / floors, run.peakMb);
}

// main() of a bench: runs each size given on the command line, or the defaults.
inline int RunSizes(int argc, char** argv, const std::vector<double>& defaults, const std::function<void(double)>& run) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // progress shows when the output goes to a file
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(QString::fromLocal8Bit(argv[i]).toDouble());
    if (sizes.empty()) sizes = defaults;
    try {
        testsupport::InstallSourceStandIn();
        for (double size : sizes) run(size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        testsupport::PgCluster::Shutdown();
        return 1;
    }
    testsupport::PgCluster::Shutdown();
    return 0;
}

}  // namespace bench
