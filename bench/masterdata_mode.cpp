// The whole master-data mode on a large synthetic account set: rows written per second,
// beside the time PostgreSQL's COPY needs to load the same rows into the same tables.
//
//   bench_masterdata_mode [scale...]        scale multiplies goods, traders and employees
//                                           (1 = 20,000 goods); no scale: 0.1, then 1
//   bench_masterdata_mode goods [count...]  the goods kind as the goods grow, the other kinds
//                                           small: its time per goods must stay flat, as each
//                                           goods writes its own rows whatever the target
//                                           holds already; no count: 10,000, 20,000, 40,000
#include <cstring>

#include "bench_support.h"
#include "synthetic_account_set.h"

namespace {

// Every goods, trader and employee of the account set is written.
void RequireAllWritten(const bench::SyntheticSize& size, const bench::TimedRun& run) {
    bench::RequireWritten(QStringLiteral("goods"), run.grown.value(QStringLiteral("l_goods")), size.goods);
    bench::RequireWritten(QStringLiteral("traders"), run.grown.value(QStringLiteral("l_trader")), size.traders);
    bench::RequireWritten(QStringLiteral("employees"), run.grown.value(QStringLiteral("l_employ")), size.employees);
}

bench::TimedRun RunMasterData(const bench::SyntheticSize& size, bench::CountingLog& log) {
    const QString source = testsupport::CreateSourceDatabase(QStringLiteral("bench"));
    const QString target = testsupport::CreateTargetDatabase(QStringLiteral("bench"));
    QElapsedTimer timer;
    timer.start();
    for (const QString& sql : bench::SyntheticSourceSql(size)) testsupport::ExecSql(source, sql);
    std::printf("source account set: %d goods (x3 units), %d traders, %d employees, generated in %.1f s\n", size.goods,
                size.traders, size.employees, timer.elapsed() / 1000.0);

    import::TMigration base;
    base.frmRuning = &log;
    bench::Connect(base, source, target);
    bench::Tick(base.cdsBaseData, QStringLiteral("basename"));
    return bench::TimeRun(base, log, target, core::TImportMode::BaseData);
}

void RunScale(double scale) {
    bench::SyntheticSize size;
    size.goods = qMax(1, int(size.goods * scale));
    size.traders = qMax(1, int(size.traders * scale));
    size.employees = qMax(1, int(size.employees * scale));
    bench::CountingLog log;
    const bench::TimedRun run = RunMasterData(size, log);
    std::printf("  %d failed-row lines; %.2f ms per goods\n", log.errors, run.seconds * 1000.0 / size.goods);
    bench::PrintSize("master-data", QStringLiteral("scale %1").arg(scale), run);
    RequireAllWritten(size, run);
}

void RunGoods(double count) {
    bench::SyntheticSize size;
    size.goods = qMax(1, int(count));
    size.traders = 200;
    size.employees = 200;
    bench::CountingLog log;
    const bench::TimedRun run = RunMasterData(size, log);
    const double goodsSeconds = log.kindSeconds.value(QStringLiteral("导入货品结束"));
    std::printf("goods %d: goods kind %.2f s, %.3f ms per goods; whole master data %.2f s, %d failed-row lines\n",
                size.goods, goodsSeconds, goodsSeconds * 1000.0 / size.goods, run.seconds, log.errors);
    RequireAllWritten(size, run);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "goods") == 0) {
        argv[1] = argv[0];
        return bench::RunSizes(argc - 1, argv + 1, {10000, 20000, 40000}, RunGoods);
    }
    return bench::RunSizes(argc, argv, {0.1, 1.0}, RunScale);
}
