// The program moving the current cell under an open editor, and pick lists closed with nothing
// chosen: what was typed reaches the field it was typed for and no other, a list opens only for
// the column it belongs to, and a look at a list changes nothing.
#include <QApplication>
#include <functional>

#include "editor_grid_fixture.h"
#include "grid/kest_columns.h"

namespace gridtest {
namespace {

using data::TDataSetState;

class EditorProgramMoves : public EditorGridTest {
protected:
    // The records' texts of one column, joined by "|", every pending edit posted.
    QString Texts(EditorCol c) {
        grid->DataLink()->UpdateRecord();
        if (list->State() != TDataSetState::dsBrowse) list->Post();
        QStringList texts;
        const data::TBookmark at = list->GetBookmark();
        for (list->First(); !list->Eof(); list->Next()) texts << Field(c)->AsString();
        list->GotoBookmark(at);
        return texts.join(QLatin1Char('|'));
    }
};

// F2 on the pick-list column, "a" completes to "apricot"; then the program moves the cell and
// the user goes on with the keys that would open and accept a list. Every move keeps
// "apricot" for record 1's fruit, and the name column never takes a list's line.
TEST_F(EditorProgramMoves, TheProgramsMovesLeaveTheEditorAsTheUsersDo) {
    const struct {
        const char* how;
        std::function<void(grid::TVelmDBGrid&)> move;
        int record;   // the record current after the move (0-based)
        int column;   // the data column current after the move
    } cases[] = {
        {"SetCol to the name", [](grid::TVelmDBGrid& g) { g.SetCol(g.DataToRawColumn(kName)); }, 0, kName},
        {"SetSelectedIndex to the name", [](grid::TVelmDBGrid& g) { g.SetSelectedIndex(kName); }, 0, kName},
        {"SetCol to the key list", [](grid::TVelmDBGrid& g) { g.SetCol(g.DataToRawColumn(kCode)); }, 0, kCode},
        {"SetRow to the next record", [](grid::TVelmDBGrid& g) { g.SetRow(g.TitleOffset() + 1); }, 1, kFruit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        list->First();
        Edit(kFruit);
        Type(QStringLiteral("a"));
        ASSERT_EQ(Editor()->Text(), QStringLiteral("apricot"));
        c.move(*grid);
        QApplication::processEvents();
        EXPECT_EQ(grid->SelectedIndex(), c.column);
        EXPECT_EQ(list->RecNo(), c.record + 1);
        EXPECT_FALSE(Editor()->ListVisible());
        // The keys of the repro: the list, if any opens, is the current column's own.
        QTest::keyClick(Focused(), Qt::Key_Up, Qt::AltModifier);
        if (Editor()->ListVisible()) {
            grid::TKestColumn* current = grid->Columns()->Items(grid->SelectedIndex());
            ASSERT_TRUE(Editor()->PickList());
            EXPECT_EQ(Editor()->PickList()->count(), current->PickList().size());
            EXPECT_NE(c.column, int(kName)) << "the name column has no list to open";
        }
        QTest::keyClick(Focused(), Qt::Key_Return);
        EXPECT_EQ(Texts(kFruit), QStringLiteral("apricot|Apple"));
        EXPECT_EQ(Texts(kName), QStringLiteral("钢材|木料"));
        EXPECT_EQ(Texts(kCode), QStringLiteral("B|B"));
        // The next case starts from the fixture's values.
        grid->SetSelectedIndex(kQty);
        list->First();
        list->Edit();
        Field(kFruit)->SetAsString(QStringLiteral("Apple"));
        list->Post();
    }
}

// The editor shows on a cell the grid or its column keeps read-only; the program then lets the
// user change it. The editor takes that at once: the keys typed next reach the field, as they
// would in an editor opened after the change; made read-only again, the editor takes none.
TEST_F(EditorProgramMoves, TheProgramLettingTheCellChangeReachesTheShowingEditor) {
    using Self = std::remove_pointer_t<decltype(this)>;
    const struct {
        const char* how;
        std::function<void(Self*, bool readOnly)> set;
    } cases[] = {
        {"the grid", [](Self* t, bool v) { t->grid->SetReadOnly(v); }},
        {"the column", [](Self* t, bool v) { t->Column(kName)->SetReadOnly(v); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TearDown();
        SetUp();
        auto o = grid->Options();
        o.Include(grid::TDBGridOption::dgEditing);
        grid->SetOptions(o);
        c.set(this, true);
        Edit(kName);
        ASSERT_TRUE(Editor()->isVisible());
        Key(Qt::Key_End);
        Type(QStringLiteral("x"));
        EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材")) << "a read-only cell takes no key";
        c.set(this, false);
        Type(QStringLiteral("y"));
        EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材y"));
        c.set(this, true);
        Type(QStringLiteral("z"));
        EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材y"));
        c.set(this, false);
        EXPECT_EQ(Stored(kName), QStringLiteral("钢材y"));
    }
}

// The program builds the columns anew (back to the data set's own) while the editor shows on
// the name with a key typed. The editor was loaded for a column that is gone: it goes with what
// was typed into it, and F2 opens it on the new column, whose keys reach the field.
TEST_F(EditorProgramMoves, AnEditorWhoseColumnWentIsLoadedAnewForTheColumnNowThere) {
    auto o = grid->Options();
    o.Include(grid::TDBGridOption::dgEditing);
    grid->SetOptions(o);
    Edit(kName);
    Key(Qt::Key_End);
    Type(QStringLiteral("x"));
    ASSERT_EQ(Editor()->Text(), QStringLiteral("钢材x"));
    grid->Columns()->SetState(grid::TDBGridColumnsState::csDefault);
    QApplication::processEvents();
    ASSERT_EQ(grid->SelectedIndex(), int(kName));
    EXPECT_FALSE(Editor()->isVisible() && Editor()->Text() != Field(kName)->Text())
        << "the editor shows what was typed for a column no longer there";
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材"));
    Key(Qt::Key_End);
    Type(QStringLiteral("y"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(kName), QStringLiteral("钢材y"));
}

// Typing on the last of many records, the window grows (the user or the program resizes it):
// the grid shows more records above it, so the record being typed into moves down the rows.
// It is the same record: the editor goes with it and keeps what was typed.
TEST_F(EditorProgramMoves, TheEditorKeepsItsTextWhenItsRecordMovesToAnotherRow) {
    for (int i = 0; i < 30; ++i) {
        list->Append();
        Field(kName)->SetAsString(QStringLiteral("r%1").arg(i));
        list->Post();
    }
    auto o = grid->Options();
    o.Include(grid::TDBGridOption::dgEditing);
    grid->SetOptions(o);
    grid->resize(760, 160);
    QApplication::processEvents();
    list->Last();
    Edit(kName);
    Key(Qt::Key_End);
    Type(QStringLiteral("x"));
    const int row = grid->Row();
    grid->resize(760, 400);
    QApplication::processEvents();
    ASSERT_GT(grid->Row(), row) << "the last record shows lower in a taller window";
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->geometry().top(), grid->CellRect(grid->Col(), grid->Row()).ToQRect().top())
        << "the editor sits on its record's row";
    Type(QStringLiteral("y"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(kName), QStringLiteral("r29xy"));
}

// The program's moves after the editor was loaded for a pick-list cell: Alt+Up on the cell it
// reached opens that cell's list or none, and Return there writes only into that cell.
TEST_F(EditorProgramMoves, AListOpensOnlyForTheColumnTheEditorWasLoadedFor) {
    Edit(kFruit);
    // The editor keeps the fruit's list while the cell under it changes (a move that bypassed
    // the leave path): it neither drops down nor writes the name.
    grid->MoveToCol(grid->DataToRawColumn(kName));
    Editor()->DropDown();
    EXPECT_FALSE(Editor()->ListVisible()) << "the fruit's list on the name cell";
    Editor()->CloseUp(true);
    EXPECT_EQ(Texts(kName).section(QLatin1Char('|'), 0, 0), QStringLiteral("钢材"));

    // A list open for the fruit, the cell moved under it, then accepted: nothing is written.
    grid->MoveToCol(grid->DataToRawColumn(kFruit));
    Editor()->DropDown();
    ASSERT_TRUE(Editor()->ListVisible());
    Editor()->PickList()->setCurrentRow(2);
    grid->MoveToCol(grid->DataToRawColumn(kName));
    Editor()->CloseUp(true);
    EXPECT_FALSE(Editor()->ListVisible());
    EXPECT_EQ(Texts(kName).section(QLatin1Char('|'), 0, 0), QStringLiteral("钢材"));
    EXPECT_EQ(Texts(kFruit).section(QLatin1Char('|'), 0, 0), QStringLiteral("Apple"));
}

// A list opened and closed with no line chosen keeps the field (the value is not one of the
// list's lines); a line chosen is stored, on a plain and on a key pick list alike.
TEST_F(EditorProgramMoves, AListClosedWithNoLineChosenKeepsTheField) {
    const struct {
        const char* how;
        EditorCol column;
        const char* value;
        std::vector<Qt::Key> inList;  // keys pressed while the list is open, Return last
        const char* stored;
    } cases[] = {
        {"a value not in the list, Return", kFruit, "Cherry", {Qt::Key_Return}, "Cherry"},
        {"a value not in the list, Alt+Up", kFruit, "Cherry", {}, "Cherry"},
        {"a value not in the list, Escape", kFruit, "Cherry", {Qt::Key_Escape}, "Cherry"},
        {"a line chosen", kFruit, "Cherry", {Qt::Key_Down, Qt::Key_Return}, "Apple"},
        {"a key not in the key list, Return", kCode, "Z", {Qt::Key_Return}, "Z"},
        {"a key line chosen", kCode, "Z", {Qt::Key_Down, Qt::Key_Return}, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        list->First();
        list->Edit();
        Field(c.column)->SetAsString(QString::fromLatin1(c.value));
        list->Post();
        Edit(c.column);
        Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(Editor()->ListVisible());
        for (Qt::Key k : c.inList) Key(k);
        if (c.inList.empty()) Key(Qt::Key_Up, Qt::AltModifier);
        EXPECT_FALSE(Editor()->ListVisible());
        EXPECT_EQ(Texts(c.column).section(QLatin1Char('|'), 0, 0), QString::fromLatin1(c.stored));
        Key(Qt::Key_Escape);
    }
}

}  // namespace
}  // namespace gridtest
