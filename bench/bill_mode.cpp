// The bill mode on a synthetic account set: purchase receipts and sales bills of the
// current period, five lines each, carried after a master-data run; rows written per
// second beside the time PostgreSQL's COPY needs to load the same rows into the same tables.
//
//   bench_bill_mode [bills...]   bills of the period, half of each kind; none: 1,000, 10,000, then 100,000
#include "bench_support.h"
#include "synthetic_account_set.h"

namespace {

void RunBills(double count) {
    const int bills = int(count);
    bench::SyntheticSize size;   // a small company's lists: the bills are what grows
    size.goods = 1000;
    size.traders = 500;
    size.employees = 100;

    const QString source = testsupport::CreateSourceDatabase(QStringLiteral("bench"));
    const QString target = testsupport::CreateTargetDatabase(QStringLiteral("bench"));
    QElapsedTimer timer;
    timer.start();
    for (const QString& sql : bench::SyntheticSourceSql(size)) testsupport::ExecSql(source, sql);
    for (const QString& sql : bench::SyntheticBillSql(size, bills)) testsupport::ExecSql(source, sql);
    std::printf("source account set: %d goods, %d traders, %d bills of %d lines, generated in %.1f s\n", size.goods,
                size.traders, bills, bench::kBillLines, timer.elapsed() / 1000.0);

    import::TMigration base;
    bench::CountingLog log;
    base.frmRuning = &log;
    bench::Connect(base, source, target);

    // The lists the bills name, untimed.
    bench::CarryMasterDataUntimed(base, timer);
    bench::Tick(base.cdsBill, QStringLiteral("billname"),
                {QStringLiteral("采购收货->采购开单(采购收货)"), QStringLiteral("销售开单->销售开单(销售发货)")});
    const bench::TimedRun run = bench::TimeRun(base, log, target, core::TImportMode::Business);
    std::printf("  %d failed-bill lines; %.2f ms per bill\n", log.errors, run.seconds * 1000.0 / bills);
    bench::PrintSize("bills", QString::number(bills), run);
    bench::RequireWritten(QStringLiteral("bills"), run.grown.value(QStringLiteral("p_purchase")) +
                                                       run.grown.value(QStringLiteral("s_sale")),
                          bills);
}

}  // namespace

int main(int argc, char** argv) { return bench::RunSizes(argc, argv, {1000, 10000, 100000}, RunBills); }
