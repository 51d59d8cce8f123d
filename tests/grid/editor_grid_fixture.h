#pragma once
// A grid with one column of each kind the in-place editor treats differently, over an
// in-memory data set of two records, shown and focused, with the editor reached through real
// key and mouse events.
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/grid_errors.h"
#include "grid/key_events.h"
#include "grid/kest_inplace_edit.h"
#include "grid/velm_db_grid.h"

namespace gridtest {

// Data columns of the fixture grid, in order.
enum EditorCol { kName, kQty, kPrice, kDay, kFruit, kCode, kAmount, kNote };

class EditorGridTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds one of the fixture's columns (a test may add columns of its own class).
    virtual grid::TKestColumn* AddFixtureColumn();

    data::TField* Field(EditorCol c) const;
    grid::TKestColumn* Column(EditorCol c) const { return grid->Columns()->Items(int(c)); }
    // Makes the column current (on the record in use) and opens the editor with F2.
    void Edit(EditorCol c);
    void GoTo(EditorCol c);
    grid::TKestInplaceEdit* Editor() const { return grid->InplaceEditor(); }
    grid::TKestMoneyEdit* Money() const { return Editor()->MoneyEdit(); }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // Types into whatever has the keyboard focus, as the user would.
    void Type(const QString& text);
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {});
    // Posts the record the way leaving it does and returns the field's text.
    QString Stored(EditorCol c);
    QPoint ButtonCenter() const;

    std::unique_ptr<data::TClientDataSet> list;
    std::unique_ptr<data::TDataSource> source;
    std::unique_ptr<grid::TVelmDBGrid> grid;
    QStringList errors;
    int beeps = 0;
    grid::ExceptionHandler previousHandler;
    grid::BeepHandler previousBeep;
};

}  // namespace gridtest
