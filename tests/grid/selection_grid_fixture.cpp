/*
 * Builds an in-memory selection list, shows it in a focused two-column grid and takes everything
 * down after the test. SetUp first installs an exception handler that gathers messages in errors.
 * Open then creates the list, the data source on that list and the grid on that source, so a test
 * calls it before it uses any of the three. TearDown destroys them in reverse order and fails a
 * test that leaves a message in errors.
 */
#include "selection_grid_fixture.h"

#include "grid/kest_columns.h"

namespace gridtest {

std::unique_ptr<data::TClientDataSet> MakeSelectionList(const std::vector<Row>& rows) {
    auto ds = std::make_unique<data::TClientDataSet>();
    ds->AddFieldDef(QStringLiteral("selected"), data::TFieldType::ftBoolean);
    ds->AddFieldDef(QStringLiteral("basename"), data::TFieldType::ftString, 64);
    ds->CreateDataSet();
    for (const Row& r : rows) {
        ds->Append();
        // A negative value skips the assignment, so the new record keeps the NULL it was appended
        // with.
        if (r.selected >= 0) ds->FieldByName(QStringLiteral("selected"))->SetAsBoolean(r.selected == 1);
        ds->FieldByName(QStringLiteral("basename"))->SetAsString(r.name);
        ds->Post();
    }
    // Appending leaves the last record current; the tests count from record 1.
    ds->First();
    return ds;
}

std::vector<Row> Names(int count, int selected) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({QStringLiteral("资料%1").arg(i + 1), selected});
    return rows;
}

void SelectionGridTest::SetUp() {
    previousHandler = grid::SetExceptionHandler([this](const QString& m) { errors << m; });
}

void SelectionGridTest::TearDown() {
    grid.reset();
    source.reset();
    list.reset();
    // Put back only after the grid is gone, so that messages raised while it is destroyed are
    // still gathered; the handler captures this and must not outlive the fixture.
    grid::SetExceptionHandler(previousHandler);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
}

void SelectionGridTest::Open(const std::vector<Row>& rows, QSize size) {
    list = MakeSelectionList(rows);
    source = std::make_unique<data::TDataSource>(list.get());
    grid = std::make_unique<grid::TVelmDBGrid>();
    QFont songti(QStringLiteral("宋体"));
    songti.setPixelSize(12);
    grid->SetTitleFont(songti);
    grid->SetFooterFont(songti);
    grid->SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopUpdate});
    grid::TKestColumn* check = grid->Columns()->Add();
    check->SetFieldName(QStringLiteral("selected"));
    check->SetDisplayStyle(grid::TKestDisplayStyle::dsCheckBoxes);
    check->Title()->SetCaption(QStringLiteral("选择"));
    check->SetWidth(55);
    grid::TKestColumn* name = grid->Columns()->Add();
    name->SetFieldName(QStringLiteral("basename"));
    name->SetReadOnly(true);
    name->Title()->SetCaption(QStringLiteral("基础资料"));
    name->SetWidth(225);
    grid->SetDataSource(source.get());
    grid->resize(size);
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
    QApplication::processEvents();
}

QPoint SelectionGridTest::CellCenter(int rawCol, int rawRow) const {
    return grid->CellRect(rawCol, rawRow).ToQRect().center();
}

std::vector<int> SelectionGridTest::SelectedValues() const {
    std::vector<int> values;
    // The walk moves the current record, so its number is kept and set again afterwards.
    const int keep = list->RecNo();
    for (list->First(); !list->Eof(); list->Next())
        values.push_back(Selected()->IsNull() ? -1 : (Selected()->AsBoolean() ? 1 : 0));
    list->SetRecNo(keep);
    return values;
}

}  // namespace gridtest
