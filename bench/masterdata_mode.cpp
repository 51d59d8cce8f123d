// The whole master-data mode on a large synthetic account set: rows written per second,
// beside the time PostgreSQL's COPY needs to load the same rows into the same tables.
//
//   bench_masterdata_mode [scale...]   scale multiplies goods, traders and employees
//                                      (1 = 20,000 goods); no scale: 0.1, then 1
#include "bench_support.h"
#include "synthetic_account_set.h"

namespace {

void RunScale(double scale) {
    bench::SyntheticSize size;
    size.goods = qMax(1, int(size.goods * scale));
    size.traders = qMax(1, int(size.traders * scale));
    size.employees = qMax(1, int(size.employees * scale));

    const QString source = testsupport::CreateSourceDatabase(QStringLiteral("bench"));
    const QString target = testsupport::CreateTargetDatabase(QStringLiteral("bench"));
    QElapsedTimer timer;
    timer.start();
    for (const QString& sql : bench::SyntheticSourceSql(size)) testsupport::ExecSql(source, sql);
    std::printf("source account set: %d goods (x3 units), %d traders, %d employees, generated in %.1f s\n", size.goods,
                size.traders, size.employees, timer.elapsed() / 1000.0);

    shell::TMigrationBase base;
    bench::CountingLog log;
    base.frmRuning = &log;
    bench::Connect(base, source, target);
    bench::Tick(base.cdsBaseData, QStringLiteral("basename"));
    const bench::TimedRun run = bench::TimeRun(base, log, target, shell::TImportMode::BaseData);
    std::printf("  %d failed-row lines; %.2f ms per goods\n", log.errors, run.seconds * 1000.0 / size.goods);
    bench::PrintSize("master-data", QStringLiteral("scale %1").arg(scale), run);
}

}  // namespace

int main(int argc, char** argv) { return bench::RunSizes(argc, argv, {0.1, 1.0}, RunScale); }
