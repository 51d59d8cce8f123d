// What the selection list looks like: three distinguishable check boxes (ticked, empty,
// NULL), the title row and the alternating row colours; a walk by the form shows at once.
#include <QImage>
#include <utility>

#include "data/errors.h"
#include "grid/kest_draw.h"
#include "selection_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

class SelectionGridPaint : public SelectionGridTest {
protected:
    QImage Grab() {
        grid->clearFocus();  // no highlighted current cell in the picture
        QApplication::processEvents();
        return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The check box of a data row, as the painting centres it in the cell.
    QRect Box(int dataRow) const {
        const QRect cell = grid->CellRect(0, grid->TitleOffset() + dataRow).ToQRect();
        const int w = std::min(grid::CheckBoxWidth(), cell.width());
        const int h = std::min(grid::CheckBoxHeight(), cell.height());
        return QRect(cell.left() + (cell.width() - w) / 2, cell.top() + (cell.height() - h) / 2, w, h);
    }
    // A pixel of a name cell far from its text.
    QColor NameBackground(const QImage& img, int dataRow) const {
        const QRect cell = grid->CellRect(1, grid->TitleOffset() + dataRow).ToQRect();
        return img.pixelColor(cell.right() - 3, cell.center().y());
    }
};

TEST_F(SelectionGridPaint, TickedEmptyAndNullBoxesTitleRowAndAlternatingRows) {
    Open({{QStringLiteral("商品资料"), 1}, {QStringLiteral("往来单位"), 0}, {QStringLiteral("职员资料"), -1},
          {QStringLiteral("仓库资料"), 1}},
         QSize(300, 180));
    const QImage img = Grab();
    ASSERT_TRUE(img.save(testsupport::GrabPath(QStringLiteral("grid_selection_list.png"))));
    img.scaled(img.size() * 3).save(testsupport::GrabPath(QStringLiteral("grid_selection_list_x3.png")));

    const QImage ticked = img.copy(Box(0));
    const QImage empty = img.copy(Box(1));
    const QImage null = img.copy(Box(2));
    EXPECT_NE(ticked, empty);
    EXPECT_NE(ticked, null);
    EXPECT_NE(empty, null);

    const QColor single = grid::ColorToQColor(grid->RowSingleColor());
    const QColor twice = grid::ColorToQColor(grid->RowDoubleColor());
    ASSERT_NE(single, twice);
    EXPECT_EQ(NameBackground(img, 0), single);
    EXPECT_EQ(NameBackground(img, 1), twice);
    EXPECT_EQ(NameBackground(img, 2), single);
    EXPECT_EQ(NameBackground(img, 3), twice);

    const QRect title = grid->CellRect(1, 0).ToQRect();
    EXPECT_EQ(img.pixelColor(title.right() - 3, title.center().y()), grid::ColorToQColor(grid::clBtnFace));
}

TEST_F(SelectionGridPaint, AFormWalkTicksEveryRowOnScreen) {
    Open(Names(5), QSize(300, 220));
    const QImage before = Grab();
    list->First();
    while (!list->Eof()) {
        list->Edit();
        Selected()->SetAsBoolean(true);
        list->Post();
        list->Next();
    }
    list->First();
    const QImage after = Grab();
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_NE(after.copy(Box(row)), before.copy(Box(row)));
        EXPECT_EQ(after.copy(Box(row)), after.copy(Box(row % 2)));  // same look as a ticked row of its colour
    }
    EXPECT_EQ(SelectedValues(), (std::vector<int>(5, 1)));
}

// The application's handler shows a message box whose loop repaints the grid: the error is
// reported after the painter let go of the viewport, and the repaint does not report again.
TEST_F(SelectionGridPaint, APaintingErrorIsReportedOnceAfterThePainterEnded) {
    Open(Names(3));
    grid->OnDrawColumnCell = [](grid::TKestCustomDBGrid*, const grid::TRect&, int, grid::TKestColumn*,
                                grid::TGridDrawState) { throw data::EDatabaseError(QStringLiteral("绘制失败")); };
    bool painterActive = false;
    int reports = 0;
    grid::SetExceptionHandler([&](const QString& m) {
        errors << m;
        painterActive = painterActive || grid->viewport()->paintingActive();
        if (++reports < 4) grid->viewport()->repaint();
    });
    grid->viewport()->repaint();
    EXPECT_EQ(errors, QStringList{QStringLiteral("绘制失败")});
    EXPECT_FALSE(painterActive);
    errors.clear();
    grid->OnDrawColumnCell = nullptr;
    grid::SetExceptionHandler([this](const QString& m) { errors << m; });
}

TEST_F(SelectionGridPaint, PaintingLeavesTheDataSetWhereItWas) {
    Open(Names(6), QSize(300, 220));
    list->SetRecNo(4);
    list->Edit();
    Selected()->SetAsBoolean(true);
    Grab();
    EXPECT_EQ(list->RecNo(), 4);
    EXPECT_EQ(list->State(), data::TDataSetState::dsEdit);
    EXPECT_EQ(grid->DataLink()->ActiveRecord(), 3);
    EXPECT_TRUE(Selected()->AsBoolean());
    list->Cancel();
}

// A column the program adds or moves from a paint handler changes nothing of the data set:
// the fields read the current record again once the paint is over.
TEST_F(SelectionGridPaint, PaintingLeavesTheDataSetWhereItWasAlsoWhenTheProgramChangesAColumn) {
    Open(Names(6), QSize(300, 220));
    list->SetRecNo(2);
    ASSERT_EQ(grid->Row(), grid->TitleOffset() + 1);
    for (const bool add : {false, true}) {
        SCOPED_TRACE(add ? "a column added" : "a column moved");
        bool changed = false;
        grid->OnDrawColumnCell = [&](grid::TKestCustomDBGrid*, const grid::TRect&, int, grid::TKestColumn*,
                                     grid::TGridDrawState) {
            if (std::exchange(changed, true)) return;
            if (add) grid->Columns()->Add()->SetFieldName(QStringLiteral("basename"));
            else grid->Columns()->Move(0, grid->Columns()->Count() - 1);
        };
        Grab();
        grid->OnDrawColumnCell = nullptr;
        EXPECT_TRUE(changed);
        EXPECT_EQ(list->RecNo(), 2);
        EXPECT_EQ(grid->DataLink()->ActiveRecord(), 1);
        EXPECT_EQ(grid->Row(), grid->TitleOffset() + 1);
    }
}

// The program gives the grid another source, or the source another data set, from a paint
// handler while a row other than the current one is painted: the data set the grid painted
// reads its current record again, for the program and any other control of it.
TEST_F(SelectionGridPaint, ADataSetTheGridStopsShowingInItsPaintReadsItsCurrentRecord) {
    for (const bool dropSource : {true, false}) {
        SCOPED_TRACE(dropSource ? "the grid's source dropped" : "the source's data set replaced");
        Open(Names(6), QSize(300, 220));
        list->SetRecNo(3);
        const QString current = list->FieldByName(QStringLiteral("basename"))->AsString();
        data::TClientDataSet other;
        other.AddFieldDef(QStringLiteral("basename"), data::TFieldType::ftString, 20);
        other.CreateDataSet();
        bool changed = false;
        grid->OnDrawColumnCell = [&](grid::TKestCustomDBGrid*, const grid::TRect&, int, grid::TKestColumn*,
                                     grid::TGridDrawState) {
            if (list->ActiveIndex() == list->CursorIndex() || std::exchange(changed, true)) return;
            if (dropSource) grid->SetDataSource(nullptr);
            else source->SetDataSet(&other);
        };
        Grab();
        grid->OnDrawColumnCell = nullptr;
        ASSERT_TRUE(changed) << "the change came while another row was painted";
        EXPECT_EQ(list->ActiveIndex(), list->CursorIndex());
        EXPECT_EQ(list->FieldByName(QStringLiteral("basename"))->AsString(), current);
        grid->SetDataSource(nullptr);
        source->SetDataSet(nullptr);
    }
}

}  // namespace
}  // namespace gridtest
