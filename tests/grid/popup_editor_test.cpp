// A cell whose field holds a data set (a bill's lines) opens that data set from its edit button
// in a grid of the same class, floating next to the cell; the next click shows it again.
#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/grid_errors.h"
#include "grid/kest_inplace_edit.h"
#include "grid/key_events.h"
#include "grid/kest_popup_editor.h"
#include "grid/velm_db_grid.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

// Passed to ShowPopupEditor for x or y, it means that no coordinate was given on that axis. The
// smallest int is used so that zero and negative positions stay usable as real screen coordinates.
constexpr int kNoPosition = std::numeric_limits<int>::min();

// Builds an open data set with one record per entry, numbering qty from 1: the entries 钢材, 木料 give
// the quantities 1 and 2. An empty list gives an open set without records. The caller owns the
// result and must keep it alive as long as a grid or field points at it.
std::unique_ptr<data::TClientDataSet> MakeLines(const QStringList& goods) {
    auto ds = std::make_unique<data::TClientDataSet>();
    ds->AddFieldDef(QStringLiteral("goods"), data::TFieldType::ftString, 12);
    ds->AddFieldDef(QStringLiteral("qty"), data::TFieldType::ftInteger);
    ds->CreateDataSet();
    for (int i = 0; i < goods.size(); ++i) {
        ds->Append();
        ds->FieldByName(QStringLiteral("goods"))->SetAsString(goods.at(i));
        ds->FieldByName(QStringLiteral("qty"))->SetAsInteger(i + 1);
        ds->Post();
    }
    // Appending leaves the cursor on the last record, so it goes back to the first before a grid
    // shows the set.
    ds->First();
    return ds;
}

// Shows one bill whose "lines" field holds a data set of three rows, in a grid of two 100-pixel
// columns. Errors the grid reports land in a list instead of a dialog or log, and a test that
// leaves any there fails on teardown.
class PopupEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both handlers capture this fixture, so the previous ones are kept here and must be put
        // back before the fixture dies.
        previousHandler = grid::SetExceptionHandler([this](const QString& m) { errors << m; });
        previousBeep = grid::SetBeepHandler([this] { ++beeps; });
        lines = MakeLines({QStringLiteral("钢材"), QStringLiteral("木料"), QStringLiteral("水泥")});
        bills = std::make_unique<data::TClientDataSet>();
        bills->AddFieldDef(QStringLiteral("code"), data::TFieldType::ftString, 10);
        bills->AddFieldDef(QStringLiteral("lines"), data::TFieldType::ftDataSet);
        bills->CreateDataSet();
        bills->Append();
        bills->FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("CG-001"));
        bills->Post();
        // The field is only lent the set: the fixture's own pointer keeps ownership, which is why
        // a test can attach another set or none without freeing this one.
        LinesField()->SetNestedDataSet(lines.get());
        source = std::make_unique<data::TDataSource>(bills.get());
        grid = std::make_unique<grid::TVelmDBGrid>();
        QFont songti(QStringLiteral("宋体"));
        songti.setPixelSize(12);
        grid->setFont(songti);
        // Columns added by hand make the grid's column set a customised one, the state that the
        // first test expects its pop-up to take over.
        for (const char* f : {"code", "lines"}) {
            grid::TKestColumn* c = grid->Columns()->Add();
            c->SetFieldName(QString::fromLatin1(f));
            c->SetWidth(100);
        }
        grid->SetDataSource(source.get());
        grid->resize(360, 160);
        grid->move(40, 30);
        grid->show();
        grid->activateWindow();
        // The tests send keys and check the focus, which needs an active window. A failure here
        // ends SetUp, and the test body is then not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        grid->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The order runs from user to used: the grid goes before its source, the source before the
        // bills, and the bills before the lines their field points at. The handlers are restored
        // after that, so an error raised during destruction is still collected.
        grid.reset();
        source.reset();
        bills.reset();
        lines.reset();
        grid::SetExceptionHandler(previousHandler);
        grid::SetBeepHandler(previousBeep);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
    }

    // Looks the field up anew on each call. The cast gives null for a field of another type, and
    // the callers use the result without a check.
    data::TDataSetField* LinesField() const {
        return dynamic_cast<data::TDataSetField*>(bills->FieldByName(QStringLiteral("lines")));
    }
    grid::TKestColumn* Column(int i) const { return grid->Columns()->Items(i); }
    grid::TKestInplaceEdit* Editor() const { return grid->InplaceEditor(); }
    // Opens the editor on a column with F2 and clicks its button, as the user does.
    void ClickButton(int column) {
        grid->activateWindow();
        grid->setFocus();
        grid->SetSelectedIndex(column);
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        // An ASSERT in a helper returns only from the helper, not from the test, so callers check
        // Forms() themselves after the click.
        ASSERT_TRUE(Editor() && Editor()->isVisible());
        ASSERT_EQ(Editor()->EditStyle(), grid::TKestEditStyle::esEllipsis);
        QTest::mouseClick(Editor(), Qt::LeftButton, {}, Editor()->ButtonRect().ToQRect().center());
    }
    // Only direct children are listed, so a pop-up opened from within a pop-up would not count.
    // Closed forms that still exist are included, since visibility is not looked at.
    QList<grid::TCustomDockForm*> Forms() const {
        return grid->findChildren<grid::TCustomDockForm*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // The current cell's bottom-right corner on the screen, where a pop-up floats by default.
    QPoint CellCorner() const {
        // The rectangle is in viewport coordinates while a form's position is in screen
        // coordinates, hence the mapping through the viewport.
        const grid::TRect r = grid->CellRect(grid->Col(), grid->Row());
        return grid->viewport()->mapToGlobal(QPoint(r.Right, r.Bottom));
    }
    // The right edge of a grid's last column when nothing clips it.
    static int ColumnsRight(grid::TKestCustomDBGrid* g) {
        // A grid line is counted between columns but not after the last one: widths 100 and 50
        // with a 1-pixel line give 100 + 1 + 50 = 151.
        int right = 0;
        for (int i = 0; i < g->ColCount(); ++i) right += g->ColWidths(i) + (i + 1 < g->ColCount() ? g->GridLineWidth() : 0);
        return right;
    }
    QSize Screen() const { return grid->screen()->geometry().size(); }

    std::unique_ptr<data::TClientDataSet> lines;
    std::unique_ptr<data::TClientDataSet> bills;
    std::unique_ptr<data::TDataSource> source;
    std::unique_ptr<grid::TVelmDBGrid> grid;
    QStringList errors;
    int beeps = 0;
    grid::ExceptionHandler previousHandler;
    grid::BeepHandler previousBeep;
};

TEST_F(PopupEditorTest, TheButtonOpensTheNestedRowsInAGridOfTheSameClassAtTheCellsCorner) {
    // The column is selected first because the corner is that of the current cell, and it is
    // measured before the click, while no pop-up has taken the focus.
    const QPoint corner = [&] {
        grid->SetSelectedIndex(1);
        return CellCorner();
    }();
    ClickButton(1);
    ASSERT_EQ(Forms().size(), 1);
    grid::TCustomDockForm* form = Forms().first();
    grid::TKestCustomDBGrid* popup = form->Grid();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->grab().save(testsupport::GrabPath(QStringLiteral("grid_popup_editor.png")));

    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    // Comparing meta-objects demands exactly this class; a cast would also accept a class derived
    // from it.
    EXPECT_EQ(popup->metaObject(), &grid::TVelmDBGrid::staticMetaObject);
    ASSERT_NE(popup->DataSource(), nullptr);
    // The pop-up has a data source of its own, so showing the lines does not redirect the one the
    // bills are shown through.
    EXPECT_NE(popup->DataSource(), source.get());
    EXPECT_EQ(popup->DataSource()->DataSet(), lines.get());
    EXPECT_EQ(popup->DataLink()->RecordCount(), 3);
    // Columns set up by the program here: the pop-up's are set up too, from the nested fields.
    EXPECT_EQ(popup->Columns()->State(), grid::TDBGridColumnsState::csCustomized);
    ASSERT_EQ(popup->Columns()->Count(), 2);
    EXPECT_EQ(popup->Columns()->Items(0)->FieldName(), QStringLiteral("goods"));
    EXPECT_EQ(popup->Columns()->Items(1)->FieldName(), QStringLiteral("qty"));

    EXPECT_EQ(form->pos(), corner);
    // The width checks below hold only for columns narrower than half the screen; wider ones get a
    // fixed share of it, as the next test shows.
    ASSERT_LT(ColumnsRight(popup), Screen().width() / 2);
    EXPECT_EQ(popup->geometry(), form->rect());
    EXPECT_EQ(popup->ClientWidth(), ColumnsRight(popup)) << "every column whole, none cut by the frame or bar";
    EXPECT_EQ(form->height(), Screen().height() / 4);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->focusWidget(), popup);
    EXPECT_EQ(bills->State(), data::TDataSetState::dsBrowse) << "the button does not edit the bill";
}

TEST_F(PopupEditorTest, AGivenPositionWinsAndColumnsOverHalfTheScreenTakeAQuarterOfIt) {
    grid->SetSelectedIndex(1);
    // Each axis falls back to the cell's corner by itself: x = 500 with no y must give (500,
    // corner y). The last case gives both coordinates and makes the goods column 400 characters
    // wide to pass half the screen.
    const struct {
        int goodsWidth;  // display width of the nested goods field, in characters
        int x, y;
        bool wide;
    } cases[] = {
        {12, kNoPosition, kNoPosition, false},
        {12, 500, kNoPosition, false},
        {12, kNoPosition, 7, false},
        {400, 3, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        // The previous case's pop-up has to go, or it would be counted again and could be shown
        // with its old column widths. Forms() returns a separate list, so deleting the children
        // does not disturb the loop over it.
        qDeleteAll(Forms());
        lines->FieldByName(QStringLiteral("goods"))->SetDisplayWidth(c.goodsWidth);
        const QPoint corner = CellCorner();
        grid->ShowPopupEditor(Column(1), c.x, c.y);
        ASSERT_EQ(Forms().size(), 1);
        grid::TCustomDockForm* form = Forms().first();
        EXPECT_EQ(form->pos(), QPoint(c.x == kNoPosition ? corner.x() : c.x, c.y == kNoPosition ? corner.y() : c.y));
        grid::TKestCustomDBGrid* popup = form->Grid();
        const int right = ColumnsRight(popup);
        // Confirms that the display width really put the columns on the intended side of the
        // limit, so that the width check below tests the right branch. A total of exactly half the
        // screen counts as wide.
        EXPECT_EQ(right >= Screen().width() / 2, c.wide) << right;
        if (c.wide) EXPECT_EQ(form->width(), Screen().width() / 4);
        else EXPECT_EQ(popup->ClientWidth(), right);
        EXPECT_EQ(popup->geometry(), form->rect());
        EXPECT_EQ(form->height(), Screen().height() / 4);
    }
}

TEST_F(PopupEditorTest, TheNextClickShowsTheSameGridAgainUntilTheCellHoldsAnotherDataSet) {
    ClickButton(1);
    ASSERT_EQ(Forms().size(), 1);
    grid::TCustomDockForm* form = Forms().first();
    grid::TKestCustomDBGrid* popup = form->Grid();
    // Closing must only hide the form: the pointers taken above are used again below, and the
    // second click is expected to bring back these same objects.
    form->close();
    ASSERT_FALSE(form->isVisible());

    ClickButton(1);
    ASSERT_EQ(Forms().size(), 1);
    EXPECT_EQ(Forms().first(), form);
    EXPECT_EQ(form->Grid(), popup);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->focusWidget(), popup);

    // Another record's lines are another data set: a grid of their own.
    auto other = MakeLines({QStringLiteral("玻璃")});
    LinesField()->SetNestedDataSet(other.get());
    ClickButton(1);
    // The first form stays alive beside the new one, because it still belongs to the grid and
    // shows the earlier data set.
    ASSERT_EQ(Forms().size(), 2);
    EXPECT_EQ(Forms().last()->Grid()->DataSource()->DataSet(), other.get());
    EXPECT_EQ(Forms().last()->Grid()->DataLink()->RecordCount(), 1);
    qDeleteAll(Forms());  // before the data set they show
}

TEST_F(PopupEditorTest, TheProgramsHandlerComesFirstAndOtherColumnsOpenNothing) {
    std::vector<std::pair<int, grid::TKestColumn*>> calls;
    grid->OnEditButtonClick = [&](grid::TKestCustomDBGrid* g, int col, grid::TKestColumn* c) {
        EXPECT_EQ(g, grid.get());
        calls.emplace_back(col, c);
    };
    ClickButton(1);
    // Exactly one call is expected, carrying the column's index and the column itself. With a
    // handler set, no pop-up opens even though this cell holds a data set.
    EXPECT_EQ(calls, (std::vector<std::pair<int, grid::TKestColumn*>>{{1, Column(1)}}));
    EXPECT_TRUE(Forms().isEmpty());

    grid->OnEditButtonClick = nullptr;
    // A text column gets an ellipsis button only when told to, and ClickButton insists on that
    // style. With the handler gone, the click reaches the grid's own handling, which finds no data
    // set to open.
    Column(0)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsEllipsis);
    ClickButton(0);
    EXPECT_TRUE(Forms().isEmpty());
    // Searches at every depth, so a grid created without a form around it would be found too.
    EXPECT_TRUE(grid->findChildren<grid::TKestCustomDBGrid*>().isEmpty());
}

TEST_F(PopupEditorTest, AFailureWhileBuildingLeavesNoGridBehindAndIsReported) {
    // Two ways to fail: a nested set that is attached but closed, and an open one that is no
    // longer attached to the field.
    const struct {
        bool closed;
        bool attached;
        QString message;
    } cases[] = {
        {true, true, QStringLiteral("Cannot perform this operation on a closed dataset")},
        {false, false, QStringLiteral("Field 'lines' has no nested data set")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        if (c.closed) lines->Close();
        if (!c.attached) LinesField()->SetNestedDataSet(nullptr);
        ClickButton(1);
        EXPECT_EQ(errors, QStringList{c.message});
        // The error was expected, so it is taken off the list; otherwise the next case's
        // comparison and the check in TearDown would fail on it.
        errors.clear();
        EXPECT_TRUE(Forms().isEmpty());
        EXPECT_TRUE(grid->findChildren<grid::TKestCustomDBGrid*>().isEmpty());

        // Once the data set can be shown the button opens it.
        lines->Open();
        LinesField()->SetNestedDataSet(lines.get());
        ClickButton(1);
        ASSERT_EQ(Forms().size(), 1);
        EXPECT_TRUE(Forms().first()->isVisible());
        // The next case expects no forms after its failed click, so the pop-up opened here must
        // not survive.
        qDeleteAll(Forms());
    }
}

TEST_F(PopupEditorTest, ThePopupTakesTheLookAndMenuOfItsGrid) {
    QWidget host;
    QAction copy(QStringLiteral("复制"));
    // The action and the menu policy are set on the host, not on the grid. A pop-up is a window,
    // and context menu events do not pass beyond a window to its parent, so it needs the action
    // and policy itself.
    host.addAction(&copy);
    host.setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->setParent(&host);
    host.resize(400, 200);
    host.show();
    // Title and body fonts differ in size and weight, so a pop-up that mixed them up would be
    // noticed.
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(14);
    title.setBold(true);
    QFont body(QStringLiteral("宋体"));
    body.setPixelSize(13);
    grid->setFont(body);
    grid->SetTitleFont(title);
    grid->SetColor(0x00E0FFFF);
    grid->SetFixedColor(0x00C0C0C0);
    // One option is added and one removed, so that the comparison of the whole set below covers
    // both directions of change.
    grid::TDBGridOptions options = grid->Options();
    options.Include(grid::TDBGridOption::dgIndicator);
    options.Exclude(grid::TDBGridOption::dgRowLines);
    grid->SetOptions(options);
    grid->setCursor(Qt::CrossCursor);
    grid->setLayoutDirection(Qt::RightToLeft);
    grid->SetImeMode(grid::TImeMode::imClose);
    grid->SetImeName(QStringLiteral("拼音"));

    grid->SetSelectedIndex(1);
    grid->ShowPopupEditor(Column(1), kNoPosition, kNoPosition);
    ASSERT_EQ(Forms().size(), 1);
    grid::TKestCustomDBGrid* popup = Forms().first()->Grid();
    EXPECT_EQ(popup->Color(), grid->Color());
    EXPECT_EQ(popup->FixedColor(), grid->FixedColor());
    EXPECT_EQ(popup->font(), body);
    EXPECT_EQ(popup->TitleFont(), title);
    EXPECT_EQ(popup->Options(), options);
    EXPECT_EQ(popup->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(Forms().first()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(popup->ImeMode(), grid::TImeMode::imClose);
    EXPECT_EQ(popup->ImeName(), QStringLiteral("拼音"));
    EXPECT_EQ(popup->actions(), QList<QAction*>{&copy});
    EXPECT_EQ(popup->contextMenuPolicy(), Qt::ActionsContextMenu);
    grid->setParent(nullptr);  // the test's pointer owns it
}

TEST_F(PopupEditorTest, ADataSetCellShowsItsMarkAndTakesNoTyping) {
    EXPECT_EQ(Column(1)->DisplayText(), QStringLiteral("(DATASET)"));
    grid->SetSelectedIndex(1);
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    ASSERT_TRUE(Editor() && Editor()->isVisible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("(DATASET)"));
    // A letter and Delete stand for the two kinds of change, adding and removing text. Neither may
    // alter the mark or put the bill into edit state.
    QTest::keyClick(Editor(), Qt::Key_X);
    QTest::keyClick(Editor(), Qt::Key_Delete);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("(DATASET)"));
    EXPECT_EQ(bills->State(), data::TDataSetState::dsBrowse);
    // Leaving the cell writes nothing back.
    QTest::keyClick(Editor(), Qt::Key_Tab, Qt::ShiftModifier);
    // Moving to column 0 shows that the key really left the cell, so the state check after it
    // covers the moment at which an editor would store its text.
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(bills->State(), data::TDataSetState::dsBrowse);
}

}  // namespace
}  // namespace gridtest
