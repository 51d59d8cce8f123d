// The in-place editor on a grid whose rows hold several text lines: text columns are edited
// in a box that wraps, Up and Down walk its lines before they move the grid, and what is typed
// reaches the field as in the one-line editor.
#include <QPlainTextEdit>

#include "editor_grid_fixture.h"
#include "grid/inplace_wrap_box.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

using grid::TDBGridOption;

// It has no line break of its own, so each further line in the box comes from wrapping. The tests
// assert that it takes more than two lines; a much wider note column or a smaller font would break
// that.
const QString kLongNote = QStringLiteral("alpha beta gamma delta epsilon zeta");

// Three text lines a row make the grid multi-line, and text columns then get the wrapping box
// inside the in-place editor. The tests send keys to whichever widget has the focus, and compare
// the editor's view of the text and caret with the box's and with the stored field.
class WrapEditorTest : public EditorGridTest {
protected:
    void SetUp() override {
        EditorGridTest::SetUp();
        grid->SetRowLines(3);
        ASSERT_TRUE(grid->MultiLineRows());
    }
    // Null when the current cell is edited in one line. It is asked for anew each time, because a
    // move to another column can change the answer; an editor must already exist.
    QPlainTextEdit* Box() const { return Editor()->WrapBox(); }
    // Gives each record the same note, so a move between records never changes the number of
    // lines, and ends on the first record, where the tests start.
    void SetNotes(const QString& text) {
        for (list->First(); !list->Eof(); list->Next()) {
            list->Edit();
            Field(kNote)->SetAsString(text);
            list->Post();
        }
        list->First();
    }
    void SetAlwaysShowEditor(bool on) {
        grid::TDBGridOptions o = grid->Options();
        if (on) o.Include(TDBGridOption::dgAlwaysShowEditor);
        else o.Exclude(TDBGridOption::dgAlwaysShowEditor);
        grid->SetOptions(o);
    }
};

TEST_F(WrapEditorTest, ALongTextWrapsAndDownLeavesOnlyFromTheEndOfTheLastLine) {
    Edit(kNote);
    ASSERT_NE(Box(), nullptr);
    ASSERT_EQ(Focused(), Box());
    // The box keeps clear of the edit button at the cell's right.
    EXPECT_LE(Box()->geometry().right(), Editor()->ButtonRect().Left);
    EXPECT_EQ(Box()->height(), Editor()->height());
    Type(kLongNote);
    EXPECT_EQ(Editor()->Text(), kLongNote);
    EXPECT_EQ(Box()->toPlainText(), kLongNote);
    const int lines = Editor()->LineCount();
    ASSERT_GT(lines, 2);
    EXPECT_EQ(Editor()->CaretLine(), lines - 1);

    Key(Qt::Key_Up);
    EXPECT_EQ(list->RecNo(), 1);
    EXPECT_EQ(Editor()->CaretLine(), lines - 2) << "Up from the end walks up a line";
    // Without Home, Down could land at the end of a shorter last line, and the check that the
    // caret is before the end would fail.
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->RecNo(), 1) << "Down with the caret before the end stays in the editor";
    EXPECT_EQ(Editor()->CaretLine(), lines - 1);
    EXPECT_LT(Editor()->cursorPosition(), kLongNote.size());
    Key(Qt::Key_End);
    ASSERT_EQ(Editor()->cursorPosition(), kLongNote.size());
    Key(Qt::Key_Down);
    EXPECT_EQ(list->RecNo(), 2) << "Down at the end of the last line moves the grid";
    // Leaving the record had to save the typed note, so it is read back from the field on record
    // 1.
    list->First();
    EXPECT_EQ(Field(kNote)->AsString(), kLongNote);
    ASSERT_TRUE(grid->grab().save(testsupport::GrabPath(QStringLiteral("grid_editor_wrapped_after.png"))));
}

// In these cases the closing editor keeps the grid on its record. The always shown one lets go
// when Up is pressed on the first line or Down at the end of the last, and a full selection counts
// as both.
TEST_F(WrapEditorTest, UpAndDownFollowTheCaretTheSelectionAndTheAlwaysShownEditor) {
    SetNotes(kLongNote);
    enum Caret { kStart, kEnd, kWhole };
    // Marks cases where the caret's line is not compared, because the grid moved or the line
    // reached does not matter.
    constexpr int kAnyLine = 99;
    struct Case {
        const char* name;
        bool alwaysShow;
        int record;
        Caret caret;
        Qt::Key key;
        int recordAfter;
        int lineStep;  // where the caret goes when the grid stays
    };
    const Case cases[] = {
        {"closing editor, Down at the start", false, 1, kStart, Qt::Key_Down, 1, 1},
        {"closing editor, Up at the start", false, 2, kStart, Qt::Key_Up, 2, 0},
        {"closing editor, Down with all selected", false, 1, kWhole, Qt::Key_Down, 1, kAnyLine},
        {"closing editor, Up at the end", false, 2, kEnd, Qt::Key_Up, 2, -1},
        {"always shown, Up on the first line", true, 2, kStart, Qt::Key_Up, 1, kAnyLine},
        {"always shown, Down on the first line", true, 1, kStart, Qt::Key_Down, 1, 1},
        {"always shown, Up on the last line", true, 2, kEnd, Qt::Key_Up, 2, -1},
        {"always shown, Down with all selected", true, 1, kWhole, Qt::Key_Down, 2, kAnyLine},
        {"always shown, Up with all selected", true, 2, kWhole, Qt::Key_Up, 1, kAnyLine},
        {"always shown, Down at the end", true, 1, kEnd, Qt::Key_Down, 2, kAnyLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAlwaysShowEditor(c.alwaysShow);
        list->SetRecNo(c.record);
        Edit(kNote);
        ASSERT_NE(Box(), nullptr);
        ASSERT_GT(Editor()->LineCount(), 2);
        // Opening the editor selects the whole text, so kWhole needs no step. Deselect leaves the
        // caret at the end, which gives kEnd.
        if (c.caret == kStart) Editor()->setCursorPosition(0);
        else if (c.caret == kEnd) Editor()->Deselect();
        ASSERT_EQ(Box()->textCursor().hasSelection(), c.caret == kWhole);
        // Taken before the key, as the step is relative: Up from the last line gives -1, Up at the
        // very start gives 0.
        const int lineBefore = Editor()->CaretLine();
        Key(c.key);
        EXPECT_EQ(list->RecNo(), c.recordAfter);
        if (c.lineStep != kAnyLine) {
            EXPECT_EQ(Editor()->CaretLine(), lineBefore + c.lineStep);
        }
        // Each case ends with the edit dropped and the focus on the grid, so the next one can
        // change the option and open the editor afresh.
        Key(Qt::Key_Escape);
        grid->setFocus();
    }
}

TEST_F(WrapEditorTest, EnterTabAndEscapeDoWhatTheyDoInOneLine) {
    SetNotes(QStringLiteral("n"));
    Edit(kNote);
    Type(QStringLiteral("junk"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor()->Visible());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(Stored(kNote), QStringLiteral("n"));

    Edit(kName);
    ASSERT_NE(Box(), nullptr);
    Type(QStringLiteral("long bolts"));
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), int(kQty)) << "Enter moves on to the next column, no line break is typed";
    EXPECT_EQ(Stored(kName), QStringLiteral("long bolts"));

    SetAlwaysShowEditor(true);
    Edit(kName);
    // The editor stays shown across the move, but has to change from the box to one line and take
    // the focus itself; Shift+Tab then makes the change in reverse and stores the 7.
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->SelectedIndex(), int(kQty));
    ASSERT_TRUE(Editor()->Visible());
    EXPECT_EQ(Box(), nullptr) << "a number column is edited in one line";
    EXPECT_EQ(Focused(), Editor());
    Type(QStringLiteral("7"));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedIndex(), int(kName));
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Focused(), Box());
    EXPECT_EQ(Stored(kQty), QStringLiteral("7"));
}

TEST_F(WrapEditorTest, TheBoxKeepsTheCellsLimitKeyRulesReadOnlyAndLineBreaks) {
    // The name field holds 20 characters.
    Edit(kName);
    // Of the 26 letters typed, the first 20 are kept and "u" to "z" are refused; the editor and
    // its box must cut at the same place.
    Type(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(Box()->toPlainText(), QStringLiteral("abcdefghijklmnopqrst"));
    Key(Qt::Key_Escape);

    // A read-only cell takes no typing, but the caret still walks its lines.
    SetNotes(kLongNote);
    Column(kNote)->SetReadOnly(true);
    Edit(kNote);
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(Box()->isReadOnly());
    Type(QStringLiteral("x"));
    EXPECT_EQ(Editor()->Text(), kLongNote);
    Editor()->setCursorPosition(0);
    Key(Qt::Key_Down);
    EXPECT_EQ(Editor()->CaretLine(), 1);
    EXPECT_EQ(list->RecNo(), 1);
    Key(Qt::Key_Escape);
    Column(kNote)->SetReadOnly(false);

    // Text that carries CR LF line breaks keeps them when it is edited.
    SetNotes(QStringLiteral("one\r\ntwo"));
    // The box shows a line break as a single LF, while the editor's Text() gives back CR LF.
    // Handing out the box's text as it stands would change the stored breaks on any edit.
    Edit(kNote);
    EXPECT_EQ(Box()->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(Editor()->LineCount(), 2);
    // With the whole text still selected, the "x" would replace it instead of following "two".
    Editor()->Deselect();
    Type(QStringLiteral("x"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("one\r\ntwox"));
    Key(Qt::Key_Return);
    list->First();
    EXPECT_EQ(Field(kNote)->AsString(), QStringLiteral("one\r\ntwox"));
}

TEST_F(WrapEditorTest, AFieldChangedWhileTheBoxIsOpenShowsInIt) {
    Edit(kNote);
    ASSERT_EQ(Focused(), Box());
    // The program writes to the field directly, with no key typed in the box. The grid has to
    // reload the box without taking its focus for a loss of the editor's.
    list->Edit();
    Field(kNote)->SetAsString(kLongNote);
    EXPECT_TRUE(Editor()->Visible()) << "the box with the focus is the grid's own";
    EXPECT_EQ(Box()->toPlainText(), kLongNote);
}

TEST_F(WrapEditorTest, TheEllipsisButtonStillWorksBesideTheBox) {
    int clicks = 0;
    grid->OnEditButtonClick = [&](grid::TKestCustomDBGrid*, int, grid::TKestColumn*) { ++clicks; };
    SetNotes(kLongNote);
    Edit(kNote);
    ASSERT_TRUE(grid->grab().save(testsupport::GrabPath(QStringLiteral("grid_editor_wrapped.png"))));
    // The click goes to the editor, not the box: the button is drawn in the part of the editor
    // that the box leaves free.
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    EXPECT_EQ(clicks, 1);
    // The text is still selected after opening, so a typed line break would have replaced the
    // note; the unchanged text shows that the key only pressed the button.
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Editor()->Text(), kLongNote) << "Ctrl+Enter types no line break";
}

TEST_F(WrapEditorTest, ADoubleClickInTheBoxStepsThePickList) {
    Column(kFruit)->SetDblClickNextValue(true);
    Edit(kFruit);
    ASSERT_NE(Box(), nullptr);
    // A text box receives mouse events on its viewport. The double click there has to step the
    // column's value, from "Apple" to the next line of its list, rather than just select a word.
    QTest::mouseDClick(Box()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(Field(kFruit)->AsString(), QStringLiteral("apricot"));
}

}  // namespace
}  // namespace gridtest
