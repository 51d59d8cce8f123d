// Adding columns to a grid: the time per column, which should not grow with the number of
// columns, added one by one and inside the columns' update bracket, to a shown grid bound to
// an open data set.
//
//   bench_grid_columns [counts...]   none: 1,000, 2,000, 5,000, then 10,000
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/kest_columns.h"
#include "grid/velm_db_grid.h"

namespace {

double AddColumns(int count, bool bracketed) {
    data::TClientDataSet ds;
    for (int i = 0; i < 8; ++i) ds.AddFieldDef(QStringLiteral("f%1").arg(i), data::TFieldType::ftString, 20);
    ds.CreateDataSet();
    for (int r = 0; r < 20; ++r) {
        ds.Append();
        for (int i = 0; i < 8; ++i) ds.Fields(i)->SetAsString(QStringLiteral("r%1c%2").arg(r).arg(i));
        ds.Post();
    }
    data::TDataSource source(&ds);
    grid::TVelmDBGrid grid;
    grid.SetDataSource(&source);
    grid.resize(800, 400);
    grid.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    if (bracketed) grid.Columns()->BeginUpdate();
    for (int i = 0; i < count; ++i) {
        grid::TKestColumn* c = grid.Columns()->Add();
        c->SetFieldName(QStringLiteral("f%1").arg(i % 8));
        c->SetWidth(40);
    }
    if (bracketed) grid.Columns()->EndUpdate();
    QApplication::processEvents();
    const double seconds = timer.elapsed() / 1000.0;
    if (grid.Columns()->Count() != count) {
        std::fprintf(stderr, "expected %d columns, the grid has %d\n", count, grid.Columns()->Count());
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 2000, 5000, 10000};
    std::printf("%8s %12s %14s %12s %14s\n", "columns", "one by one", "per column", "bracketed", "per column");
    for (int n : counts) {
        const double single = AddColumns(n, false);
        const double bracket = AddColumns(n, true);
        std::printf("%8d %10.2f s %11.1f us %10.2f s %11.1f us\n", n, single, single * 1e6 / n, bracket,
                    bracket * 1e6 / n);
        std::fflush(stdout);
    }
    return 0;
}
