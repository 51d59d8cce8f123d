/*
 * Puts a grid over a small data set and lets tests look at what it paints. Open and OpenDataSet
 * build the source and the grid that AddColumn, Grab and Cell work on, so one of the two has to
 * run first. Messages from the grid gather in errors from SetUp on, and TearDown fails the test if
 * there are any. The pixel helpers at the end check colours in a grabbed image.
 */
#include "ledger_grid_fixture.h"

#include <QApplication>

namespace gridtest {

std::unique_ptr<data::TClientDataSet> MakeLedger(const std::vector<Entry>& entries) {
    auto ds = std::make_unique<data::TClientDataSet>();
    ds->AddFieldDef(QStringLiteral("name"), data::TFieldType::ftString, 80);
    ds->AddFieldDef(QStringLiteral("amount"), data::TFieldType::ftFloat);
    ds->AddFieldDef(QStringLiteral("rate"), data::TFieldType::ftFloat);
    ds->CreateDataSet();
    for (const Entry& e : entries) {
        ds->Append();
        ds->FieldByName(QStringLiteral("name"))->SetAsString(e.name);
        // The optional is tested, not the number: 0.0 is stored, while an absent amount is never
        // set and stays NULL.
        if (e.amount) ds->FieldByName(QStringLiteral("amount"))->SetAsFloat(*e.amount);
        if (e.rate) ds->FieldByName(QStringLiteral("rate"))->SetAsFloat(*e.rate);
        ds->Post();
    }
    ds->First();
    return ds;
}

void LedgerGridTest::SetUp() {
    previousHandler = grid::SetExceptionHandler([this](const QString& m) { errors << m; });
}

void LedgerGridTest::Close() {
    // The grid goes first and the data set last, since each was given a raw pointer to the next.
    grid.reset();
    source.reset();
    ledger.reset();
}

void LedgerGridTest::TearDown() {
    // Closed while the handler is still set, so a message raised during destruction counts too.
    Close();
    grid::SetExceptionHandler(previousHandler);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
}

void LedgerGridTest::Open(const std::vector<Entry>& entries, QSize size) { OpenDataSet(MakeLedger(entries), size); }

void LedgerGridTest::OpenDataSet(std::unique_ptr<data::TClientDataSet> dataSet, QSize size) {
    ledger = std::move(dataSet);
    source = std::make_unique<data::TDataSource>(ledger.get());
    grid = std::make_unique<grid::TVelmDBGrid>();
    QFont songti(QStringLiteral("宋体"));
    songti.setPixelSize(12);
    grid->setFont(songti);
    grid->SetTitleFont(songti);
    grid->SetFooterFont(songti);
    grid->resize(size);
}

grid::TKestColumn* LedgerGridTest::AddColumn(const QString& field, const QString& caption, int width,
                                             grid::TKestDisplayStyle style) {
    grid::TKestColumn* c = grid->Columns()->Add();
    c->SetFieldName(field);
    c->Title()->SetCaption(caption);
    c->SetDisplayStyle(style);  // a display style brings its own width
    c->SetWidth(width);
    // Attached once the first column exists, as a grid without columns makes its own from the
    // fields.
    if (!grid->DataSource()) grid->SetDataSource(source.get());
    return c;
}

QImage LedgerGridTest::Grab() {
    if (!grid->isVisible()) {
        grid->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    grid->clearFocus();
    QApplication::processEvents();
    return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect LedgerGridTest::Cell(int dataCol, int dataRow) const {
    return grid->CellRect(grid->DataToRawColumn(dataCol), grid->TitleOffset() + dataRow).ToQRect();
}

int CountPixels(const QImage& img, const QRect& r, const std::function<bool(QColor)>& test) {
    int n = 0;
    // QRect's right and bottom are inclusive: left 10 with width 5 runs from 10 to 14.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += test(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool IsDark(QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }

bool IsRed(QColor c) { return c.red() > 190 && c.green() < 80 && c.blue() < 80; }

}  // namespace gridtest
