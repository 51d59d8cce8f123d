#pragma once
// A small ledger: a name, an amount and a rate per record (either may be NULL), shown in a
// grid whose columns each test sets up; and grabs of the grid's viewport.
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/grid_errors.h"
#include "grid/velm_db_grid.h"

namespace gridtest {

struct Entry {
    QString name;
    std::optional<double> amount;
    std::optional<double> rate;
};

std::unique_ptr<data::TClientDataSet> MakeLedger(const std::vector<Entry>& entries);

class LedgerGridTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The ledger and an empty grid over it, 12-pixel fonts everywhere; columns come from AddColumn.
    void Open(const std::vector<Entry>& entries, QSize size = QSize(480, 240));
    // The same over a data set of the test's own.
    void OpenDataSet(std::unique_ptr<data::TClientDataSet> dataSet, QSize size = QSize(480, 240));
    void Close();
    grid::TKestColumn* AddColumn(const QString& field, const QString& caption, int width,
                                 grid::TKestDisplayStyle style = grid::TKestDisplayStyle::dsNormal);
    // Shows the grid and paints it without focus.
    QImage Grab();
    QRect Cell(int dataCol, int dataRow) const;
    data::TField* Amount() const { return ledger->FieldByName(QStringLiteral("amount")); }

    std::unique_ptr<data::TClientDataSet> ledger;
    std::unique_ptr<data::TDataSource> source;
    std::unique_ptr<grid::TVelmDBGrid> grid;
    QStringList errors;
    grid::ExceptionHandler previousHandler;
};

// Pixels of r (in img) for which test holds.
int CountPixels(const QImage& img, const QRect& r, const std::function<bool(QColor)>& test);
bool IsDark(QColor c);
bool IsRed(QColor c);

}  // namespace gridtest
