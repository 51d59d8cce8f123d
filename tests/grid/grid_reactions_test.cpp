// How the grid reacts to its own changes: a new font sizes the money columns, a vertical bar
// that comes or goes refits fitted columns, the title tree can be rebuilt on demand and never
// stays half built, a changed MarginText lays out again, and which of the grid's widgets
// count as the grid having the keyboard.
#include <QApplication>
#include <QFontMetrics>

#include "editor_grid_fixture.h"
#include "grid/kest_head_tree.h"
#include "ledger_grid_fixture.h"

namespace gridtest {
namespace {

using DS = grid::TKestDisplayStyle;

class GridReactions : public LedgerGridTest {
protected:
    // The widths of the visible columns and their lines, against the client width.
    int FittedWidth() const {
        int w = 0;
        for (int i = 0; i < grid->Columns()->Count(); ++i) w += grid->Columns()->Items(i)->Width() + 1;
        return w;
    }
    std::vector<Entry> Entries(int n) const {
        std::vector<Entry> e;
        for (int i = 0; i < n; ++i) e.push_back({QStringLiteral("r%1").arg(i), double(i), 1});
        return e;
    }
};

TEST_F(GridReactions, ANewGridFontSizesMoneyColumnsByTheirFontsPoints) {
    Open({{QStringLiteral("甲"), 1, 1}});
    grid::TKestColumn* follows = AddColumn(QStringLiteral("amount"), QStringLiteral("借方"), 0, DS::dsMoney);
    grid::TKestColumn* own = AddColumn(QStringLiteral("rate"), QStringLiteral("贷方"), 0, DS::dsMoney);
    grid::TKestColumn* text = AddColumn(QStringLiteral("name"), QStringLiteral("摘要"), 77);
    follows->SetMoneyColCount(10);
    own->SetMoneyColCount(8);
    QFont ten = grid->font();
    ten.setPointSize(10);
    own->SetFont(ten);
    const struct {
        int pixels;
        int points;
    } cases[] = {{16, 12}, {20, 15}, {13, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        QFont f = grid->font();
        f.setPixelSize(c.pixels);
        grid->setFont(f);
        EXPECT_EQ(follows->Width(), 10 * c.points);
        EXPECT_EQ(own->Width(), 8 * 10) << "a column with its own font keeps cells of that font";
        EXPECT_EQ(text->Width(), 77);
        EXPECT_EQ(grid->ColWidths(grid->DataToRawColumn(follows->Index())), follows->Width());
    }
}

// A data set that frees its fields while its controls are off (closed in a bulk step) tells
// the grid nothing else until the controls come back: the grid lets go of the fields at once
// and lays out anew when control is back in the event loop, so it no longer shows the columns
// it made for those fields.
TEST_F(GridReactions, FreedFieldsLayTheGridOutOnceTheEventLoopTurns) {
    Open(Entries(2));
    grid->SetDataSource(source.get());
    ASSERT_EQ(grid->Columns()->Count(), 3) << "a column per field";
    ASSERT_NE(grid->Columns()->Items(0)->Field(), nullptr);
    ledger->DisableControls();
    ledger->Close();
    EXPECT_EQ(grid->Columns()->Count(), 3) << "nothing laid out inside the data set's step";
    QApplication::processEvents();
    EXPECT_EQ(grid->Columns()->Count(), 1) << "the fields' columns are gone, one empty column is left";
    EXPECT_EQ(grid->Columns()->Items(0)->Field(), nullptr);
    ledger->EnableControls();
}

// Fitted columns fill the client width as the vertical bar comes with a record and goes with
// it. Held by BeginUpdate, the grid does not refit on the client's new width: the refit the
// bar's coming asked for runs once the hold is over and the loop has turned.
TEST_F(GridReactions, FittedColumnsFollowTheVerticalBarComingAndGoing) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by BeginUpdate" : "free");
        Open(Entries(1), QSize(400, 240));
        AddColumn(QStringLiteral("name"), QStringLiteral("摘要"), 100);
        AddColumn(QStringLiteral("amount"), QStringLiteral("金额"), 100);
        grid->SetAutoFitColWidths(true);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        QApplication::processEvents();
        ASSERT_EQ(FittedWidth(), grid->ClientWidth());
        const int wide = grid->ClientWidth();
        const auto change = [this, held](const std::function<void()>& f) {
            if (held) grid->BeginUpdate();
            f();
            QApplication::processEvents();
            if (held) grid->EndUpdate();
            QApplication::processEvents();
        };
        change([this] {
            ledger->Append();
            ledger->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("乙"));
            ledger->Post();
        });
        ASSERT_LT(grid->ClientWidth(), wide) << "the bar came";
        EXPECT_EQ(FittedWidth(), grid->ClientWidth());
        change([this] { ledger->Delete(); });
        ASSERT_EQ(grid->ClientWidth(), wide) << "the bar went";
        EXPECT_EQ(FittedWidth(), grid->ClientWidth());
        Close();
    }
}

TEST_F(GridReactions, RefreshTitleRebuildsTheTreeFromTheCaptionsAsTheyAreNow) {
    Open({{QStringLiteral("甲"), 1, 1}});
    grid::TKestColumn* a = AddColumn(QStringLiteral("amount"), QStringLiteral("借方"), 90);
    grid::TKestColumn* b = AddColumn(QStringLiteral("rate"), QStringLiteral("贷方"), 90);
    grid->SetMultiTitle(true);
    const int flat = grid->RowHeights(0);
    // Held in an update, the captions do not lay the grid out.
    grid->BeginUpdate();
    a->Title()->SetCaption(QStringLiteral("金额|借方"));
    b->Title()->SetCaption(QStringLiteral("金额|贷方"));
    ASSERT_EQ(grid->TitleLeaf(0)->Host, grid->TitleRoot());
    grid->RefreshTitle();
    ASSERT_NE(grid->TitleLeaf(0)->Host, grid->TitleRoot());
    EXPECT_EQ(grid->TitleLeaf(0)->Host->Text, QStringLiteral("金额"));
    EXPECT_EQ(grid->TitleLeaf(1)->Host, grid->TitleLeaf(0)->Host);
    EXPECT_GT(grid->RowHeights(0), flat);
    grid->EndUpdate();
}

TEST_F(GridReactions, ATitleTreeThatCannotBeBuiltLeavesNoneRatherThanHalf) {
    Open({{QStringLiteral("甲"), 1, 1}});
    grid::TKestColumn* a = AddColumn(QStringLiteral("amount"), QStringLiteral("A|x"), 90);
    grid::TKestColumn* b = AddColumn(QStringLiteral("rate"), QStringLiteral("A|y"), 90);
    grid->SetMultiTitle(true);
    ASSERT_NE(grid->TitleRoot()->Child, nullptr);
    grid->Columns()->BeginUpdate();
    a->Title()->SetCaption(QStringLiteral("A|B|x"));
    b->Title()->SetCaption(QStringLiteral("B|y"));
    try {
        grid->Columns()->EndUpdate();
        FAIL() << "no error";
    } catch (const data::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ATo not in level"));
    }
    EXPECT_EQ(grid->TitleRoot()->Child, nullptr);
    EXPECT_EQ(grid->TitleLeaf(0), nullptr);
    EXPECT_EQ(grid->TitleLeaf(1), nullptr);
    Grab();  // the title row paints each caption whole
}

TEST_F(GridReactions, AChangedMarginTextLaysTheGridOutAgain) {
    Open({{QStringLiteral("甲"), 1, 1}});
    AddColumn(QStringLiteral("name"), QStringLiteral("摘要"), 90);
    const int title = grid->RowHeights(0);
    const struct {
        bool value;
        bool relayout;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        grid->SetRowHeights(0, title + 30);
        grid->SetMarginText(c.value);
        EXPECT_EQ(grid->MarginText(), c.value);
        EXPECT_EQ(grid->RowHeights(0), c.relayout ? title : title + 30);
    }
}

class GridInFocus : public EditorGridTest {};

TEST_F(GridInFocus, TheGridItsEditorAndItsMoneyEditCountAsTheGrid) {
    const struct {
        const char* what;
        std::function<void()> focus;
        bool inFocus;
    } cases[] = {
        {"the grid", [&] { grid->setFocus(); }, true},
        {"the editor", [&] { Edit(kName); }, true},
        {"the money edit", [&] { Edit(kAmount); }, true},
        {"nothing", [&] { QApplication::focusWidget()->clearFocus(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.focus();
        EXPECT_EQ(grid->InFocus(), c.inFocus);
        if (Focused()) Key(Qt::Key_Escape);
    }
}

}  // namespace
}  // namespace gridtest
