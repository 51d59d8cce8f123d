#pragma once
// A selection list as the main form shows it: an in-memory data set with a Boolean
// "selected" and a 64-character name, and a grid with the form's two columns.
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/grid_errors.h"
#include "grid/velm_db_grid.h"

namespace gridtest {

// Values of "selected": 1 ticked, 0 unticked, -1 NULL.
struct Row {
    QString name;
    int selected = 0;
};

// The grid's two columns, raw: the tick and the name.
inline constexpr int kCheckCol = 0;
inline constexpr int kNameCol = 1;

std::unique_ptr<data::TClientDataSet> MakeSelectionList(const std::vector<Row>& rows);
std::vector<Row> Names(int count, int selected = 0);

class SelectionGridTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the list and the grid, shows it and gives it the focus.
    void Open(const std::vector<Row>& rows, QSize size = QSize(320, 240));

    QPoint CellCenter(int rawCol, int rawRow) const;
    QWidget* Viewport() const { return grid->viewport(); }
    data::TField* Selected() const { return list->FieldByName(QStringLiteral("selected")); }
    // The "selected" column read from the data set, record by record (NULL as -1).
    std::vector<int> SelectedValues() const;

    std::unique_ptr<data::TClientDataSet> list;
    std::unique_ptr<data::TDataSource> source;
    std::unique_ptr<grid::TVelmDBGrid> grid;
    QStringList errors;
    grid::ExceptionHandler previousHandler;
};

}  // namespace gridtest
