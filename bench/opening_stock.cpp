// The opening stock on a synthetic account set: one stock position per goods in one store,
// after a master-data run that carries the goods; the time per position, which should not
// grow with the number of positions, beside the time PostgreSQL's COPY needs to load the
// same rows into the same tables.
//
//   bench_opening_stock [positions...]   none: 1,000, then 10,000
//
// Every fourth goods is costed individually (costing type 2, a batch row of its own per
// position); the others are summed per store and goods.
#include "bench_support.h"
#include "synthetic_account_set.h"

namespace {

void RunPositions(double count) {
    const int positions = int(count);
    bench::SyntheticSize size;
    size.goods = positions;
    size.traders = 100;
    size.employees = 50;

    const QString source = testsupport::CreateSourceDatabase(QStringLiteral("bench"));
    const QString target = testsupport::CreateTargetDatabase(QStringLiteral("bench"));
    QElapsedTimer timer;
    timer.start();
    for (const QString& sql : bench::SyntheticSourceSql(size)) testsupport::ExecSql(source, sql);
    testsupport::ExecSql(source, QStringLiteral("UPDATE goods SET inf_costingtypeid = CASE WHEN goodsid % 4 = 0 THEN 2 ELSE 1 END"));
    // A receipt and an issue per goods in store 1; the individually costed goods carry a batch.
    testsupport::ExecSql(
        source,
        QStringLiteral("INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, refqty,"
                       " refamt, batchcode) SELECT 2 * g + k, 1 + k, g, 1, CASE WHEN k = 0 THEN 10 ELSE 0 END,"
                       " CASE WHEN k = 1 THEN 3 ELSE 0 END, CASE WHEN k = 0 THEN 100 ELSE 0 END,"
                       " CASE WHEN k = 1 THEN 30 ELSE 0 END, 0, 0, CASE WHEN g % 4 = 0 THEN 'B' || g END"
                       " FROM generate_series(1, %1) g, generate_series(0, 1) k WHERE g % 4 <> 0 OR k = 0")
            .arg(positions));
    std::printf("source account set: %d goods with stock in one store, generated in %.1f s\n", positions,
                timer.elapsed() / 1000.0);

    import::TMigration base;
    bench::CountingLog log;
    base.frmRuning = &log;
    bench::Connect(base, source, target);

    // The goods and stores the positions name, untimed.
    bench::CarryMasterDataUntimed(base, timer);
    bench::Tick(base.cdsInit, QStringLiteral("dataname"), {QStringLiteral("库存商品初始化")});
    const bench::TimedRun run = bench::TimeRun(base, log, target, core::TImportMode::InitData);
    const qint64 written =
        testsupport::QueryRows(target, QStringLiteral("select count(*) from aa_billflow")).at(0).at(0).toLongLong();
    std::printf("  %lld positions written, %d failed lines; %.3f ms per position\n", static_cast<long long>(written),
                log.errors, run.seconds * 1000.0 / positions);
    bench::PrintSize("opening stock", QString::number(positions), run);
    bench::RequireWritten(QStringLiteral("positions"), written, positions);
}

}  // namespace

int main(int argc, char** argv) { return bench::RunSizes(argc, argv, {1000, 10000}, RunPositions); }
