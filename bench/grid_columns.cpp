// Adding columns to a grid: n columns added one by one, and inside the columns' update bracket,
// to a shown grid bound to an open data set, each column given a field and a width. The
// counter us_per_column should not grow with the number of columns.
//
//   bench_grid_columns [--benchmark_filter=...]   1,000, 2,000, 5,000 and 10,000 columns
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/kest_columns.h"
#include "grid/velm_db_grid.h"

namespace {

constexpr int kFields = 8;

struct ShownGrid {
    ShownGrid() {
        for (int i = 0; i < kFields; ++i)
            ds.AddFieldDef(QStringLiteral("f%1").arg(i), data::TFieldType::ftString, 20);
        ds.CreateDataSet();
        for (int r = 0; r < 20; ++r) {
            ds.Append();
            for (int i = 0; i < kFields; ++i) ds.Fields(i)->SetAsString(QStringLiteral("r%1c%2").arg(r).arg(i));
            ds.Post();
        }
        source = std::make_unique<data::TDataSource>(&ds);
        grid = std::make_unique<grid::TVelmDBGrid>();
        grid->SetDataSource(source.get());
        grid->resize(800, 400);
        grid->show();
        QApplication::processEvents();
    }
    ~ShownGrid() {
        grid.reset();
        source.reset();
    }
    data::TClientDataSet ds;
    std::unique_ptr<data::TDataSource> source;
    std::unique_ptr<grid::TVelmDBGrid> grid;
};

// The time of adding `count` columns, up to the grid having painted them.
double AddColumns(ShownGrid& g, int count, bool bracketed) {
    QElapsedTimer timer;
    timer.start();
    grid::TKestDBGridColumns* columns = g.grid->Columns();
    if (bracketed) columns->BeginUpdate();
    for (int i = 0; i < count; ++i) {
        grid::TKestColumn* c = columns->Add();
        c->SetFieldName(QStringLiteral("f%1").arg(i % kFields));
        c->SetWidth(40);
    }
    if (bracketed) columns->EndUpdate();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e9;
}

// A size whose grid lost columns fails the whole bench (its exit status is not 0).
bool failed = false;

void Run(benchmark::State& state, bool bracketed) {
    const int count = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        ShownGrid g;
        const double seconds = AddColumns(g, count, bracketed);
        if (g.grid->Columns()->Count() != count) {
            state.SkipWithError("the grid does not hold the columns added");
            failed = true;
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["us_per_column"] = total * 1e6 / (double(count) * double(state.iterations()));
}

void BM_AddColumnsOneByOne(benchmark::State& state) { Run(state, false); }
void BM_AddColumnsBracketed(benchmark::State& state) { Run(state, true); }

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 2000, 5000, 10000}) b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_AddColumnsOneByOne)->Apply(Sizes);
BENCHMARK(BM_AddColumnsBracketed)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
