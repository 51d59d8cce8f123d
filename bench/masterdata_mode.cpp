// The whole master-data mode on a large synthetic account set: rows written per second,
// beside the time PostgreSQL's COPY needs to load the same rows into the same tables.
//
//   bench_masterdata_mode [scale]     scale multiplies goods, traders and employees (1 = 20,000 goods)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <cstdio>

#include "shell/migration_base.h"
#include "support/fixtures.h"
#include "support/pg_cluster.h"
#include "support/standin.h"
#include "synthetic_account_set.h"

namespace {

// Counts the log's lines of failed rows and prints each kind's time, from one end banner
// (or the start) to the next.
class CountingLog : public shell::IRunLog {
public:
    CountingLog() { lap.start(); }
    void AddLog(const QString& text) override {
        if (text.contains(QStringLiteral("发生错误"))) {
            if (errors++ < 5) std::printf("  log: %s\n", qPrintable(text));
        }
        if (text.startsWith(QStringLiteral("导入")) && text.contains(QStringLiteral("结束---"))) {
            std::printf("  %6.2f s  %s\n", lap.restart() / 1000.0, qPrintable(text.left(text.indexOf(QLatin1Char('-')))));
        }
    }
    int errors = 0;
    QElapsedTimer lap;
};

QMap<QString, qint64> RowCounts(const QString& db) {
    QMap<QString, qint64> counts;
    const auto tables = testsupport::QueryRows(
        db, QStringLiteral("select relname from pg_class where relkind = 'r' and relnamespace = 'public'::regnamespace"
                           " and relname not in ('am_sysparam', 'as_tablekeys') order by relname"));
    for (const QStringList& t : tables)
        counts[t[0]] = testsupport::QueryRows(db, QStringLiteral("select count(*) from %1").arg(t[0])).at(0).at(0).toLongLong();
    return counts;
}

void TickAll(data::TClientDataSet& list) {
    for (list.First(); !list.Eof(); list.Next()) {
        list.Edit();
        list.FieldByName(QStringLiteral("selected"))->SetAsBoolean(true);
        list.Post();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // progress shows when the output goes to a file
    const double scale = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    bench::SyntheticSize size;
    size.goods = qMax(1, int(size.goods * scale));
    size.traders = qMax(1, int(size.traders * scale));
    size.employees = qMax(1, int(size.employees * scale));

    try {
        testsupport::InstallSourceStandIn();
        const QString source = testsupport::CreateSourceDatabase(QStringLiteral("bench"));
        const QString target = testsupport::CreateTargetDatabase(QStringLiteral("bench"));
        QElapsedTimer timer;
        timer.start();
        for (const QString& sql : bench::SyntheticSourceSql(size)) testsupport::ExecSql(source, sql);
        std::printf("source account set: %d goods (x3 units), %d traders, %d employees, generated in %.1f s\n", size.goods,
                    size.traders, size.employees, timer.elapsed() / 1000.0);

        shell::TMigrationBase base;
        CountingLog log;
        base.frmRuning = &log;
        base.OpenSource(testsupport::SourceConnectionString(source));
        base.ReadSourceFacts();
        base.OpenTarget(testsupport::TargetConnectionString(target));
        base.ReadTargetFacts();
        TickAll(base.cdsBaseData);

        const QMap<QString, qint64> before = RowCounts(target);
        timer.restart();
        log.lap.restart();
        base.RunImport(shell::TImportMode::BaseData);
        const double importSeconds = timer.elapsed() / 1000.0;
        const QMap<QString, qint64> after = RowCounts(target);
        qint64 written = 0;
        for (auto it = after.begin(); it != after.end(); ++it) written += it.value() - before.value(it.key());
        std::printf("master-data mode: %lld rows written in %.1f s = %.0f rows/s (%d failed-row lines)\n",
                    static_cast<long long>(written), importSeconds, written / importSeconds, log.errors);

        // The floor: the same final rows, dumped by the server and loaded by COPY into the
        // same tables of a fresh target account set.
        const QString dir = testsupport::PgCluster::Instance().SocketDir();
        const QString floorDb = testsupport::CreateTargetDatabase(QStringLiteral("bench_copy"));
        QString load;
        qint64 copied = 0;
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (it.value() - before.value(it.key()) <= 0) continue;
            const QString file = dir + QStringLiteral("/copy_") + it.key() + QStringLiteral(".dat");
            testsupport::ExecSql(target, QStringLiteral("COPY %1 TO '%2'").arg(it.key(), file));
            testsupport::ExecSql(floorDb, QStringLiteral("TRUNCATE %1").arg(it.key()));
            load += QStringLiteral("COPY %1 FROM '%2';").arg(it.key(), file);
            copied += it.value();
        }
        timer.restart();
        testsupport::ExecSql(floorDb, load);
        const double copySeconds = timer.elapsed() / 1000.0;
        std::printf("PostgreSQL COPY of the same rows: %lld rows in %.3f s = %.0f rows/s (floor)\n",
                    static_cast<long long>(copied), copySeconds, copied / qMax(copySeconds, 0.001));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        testsupport::PgCluster::Shutdown();
        return 1;
    }
    testsupport::PgCluster::Shutdown();
    return 0;
}
