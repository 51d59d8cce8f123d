// The in-place editor driven as the user drives it: typing into a cell and writing it back,
// refused keys, Escape, and every edit button with its drop-down.
#include <QCalendarWidget>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

#include "editor_grid_fixture.h"
#include "grid/kest_calculator.h"
#include "grid/kest_selection.h"

namespace gridtest {
namespace {

using data::TDataSetState;
using grid::TKestEditStyle;

// The first half checks what opening does, the second what typing and Enter do. The field is read
// directly before Enter, while the text still belongs to the editor alone, and again through
// Stored afterwards, so a write that came too early and one that never came both show up.
TEST_F(EditorGridTest, TypedTextReplacesTheCellAndEnterWritesItToTheField) {
    Edit(kName);
    ASSERT_TRUE(Editor()->Visible());
    EXPECT_EQ(Editor()->geometry(), grid->CellRect(grid->Col(), grid->Row()).ToQRect());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材"));
    // The cell's text opens fully selected. That is why the typing below replaces "钢材"; with the
    // caret merely at the end the result would be the old text followed by "bolts".
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("钢材"));
    Type(QStringLiteral("bolts"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("bolts"));
    EXPECT_EQ(Field(kName)->AsString(), QStringLiteral("钢材")) << "nothing reaches the field while typing";
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), int(kQty)) << "Enter moves on to the next column";
    EXPECT_EQ(Stored(kName), QStringLiteral("bolts"));
}

// The first key goes to the grid's viewport, not to the editor, which is not open yet. That one
// key has to do two things: open the editor and arrive in it as its first character, so the later
// "yz" makes "xyz" and not "yz".
TEST_F(EditorGridTest, TypingOnTheGridOpensTheEditorWithThatCharacter) {
    GoTo(kName);
    QTest::keyClick(grid->viewport(), 'x');
    ASSERT_TRUE(Editor() && Editor()->Visible());
    EXPECT_TRUE(Editor()->hasFocus());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("x"));
    Type(QStringLiteral("yz"));
    // Down leaves the record as well as the cell, so the text is written by the move. The data set
    // now stands on record 2; going back to the first is needed before the field can be read for
    // the edited one.
    Key(Qt::Key_Down);
    EXPECT_EQ(list->RecNo(), 2);
    list->First();
    EXPECT_EQ(Field(kName)->AsString(), QStringLiteral("xyz"));
}

TEST_F(EditorGridTest, EscapeRestoresTheCellAndLeavesTheFieldAlone) {
    Edit(kName);
    Type(QStringLiteral("junk"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor()->Visible());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(Stored(kName), QStringLiteral("钢材"));
    // Opening the same cell a second time shows that the editor loads its text from the field
    // again and does not bring back the abandoned "junk".
    Edit(kName);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材"));
}

// The number of beeps must equal the number of characters missing from the text: a refused key is
// announced once and leaves the characters around it as they were.
TEST_F(EditorGridTest, RefusedKeysBeepAndStayOut) {
    struct Case {
        EditorCol col;
        grid::TKestInputStyle style;
        const char* typed;
        const char* shown;
        int beeps;
    };
    // Traced: isInteger takes the sign and digits of "-1a2." and refuses "a" and ".", giving "-12"
    // and two beeps. On the price column the default style refuses "x" but lets "e" through, while
    // isFloat refuses the "e" as well. On the name column the default style refuses none of
    // "a-1.".
    const Case cases[] = {
        {kQty, grid::TKestInputStyle::isInteger, "-1a2.", "-12", 2},
        {kPrice, grid::TKestInputStyle::isDefault, "3x.5e", "3.5e", 1},
        {kPrice, grid::TKestInputStyle::isFloat, "3.5e", "3.5", 1},
        {kName, grid::TKestInputStyle::isDefault, "a-1.", "a-1.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Column(c.col)->SetInputStyle(c.style);
        // Cleared before the editor opens, so a beep caused by opening would be counted too and
        // fail the case.
        beeps = 0;
        Edit(c.col);
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(Editor()->Text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(beeps, c.beeps);
        Key(Qt::Key_Escape);
    }
}

// The mask belongs to the field, not to the column, and is set before the editor opens on the
// cell. The last case sets an empty mask, which also shows that the mask of the case before does
// not linger in the editor.
TEST_F(EditorGridTest, AFieldsEditMaskShapesWhatIsTyped) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* shown;
    };
    // Traced for the first mask: "1", "2" fill two places, "a" fits no digit place and is dropped,
    // "3" fills the third, the literal "-" stands without being typed, and "4", "5" follow it:
    // "123-45". In the second the typed "7" lands behind the literal in the same way.
    const Case cases[] = {
        {"000-00;1;_", "12a345", "123-45"},  // digits only; the literal is kept
        {">LL\\-9;1;_", "ab7", "AB-7"},      // letters, upper-cased; an escaped literal
        {"", "12a", "12a"},                  // no mask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Field(kName)->SetEditMask(QString::fromLatin1(c.mask));
        Edit(kName);
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(Editor()->Text(), QString::fromLatin1(c.shown));
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
    }
}

// Typing and Delete are both tried because they change text by different ways. The data set still
// being in dsBrowse shows that neither key started an edit of the record, which an unchanged text
// alone would not prove.
TEST_F(EditorGridTest, AReadOnlyColumnShowsTheTextButTakesNoKey) {
    Column(kName)->SetReadOnly(true);
    Edit(kName);
    Type(QStringLiteral("ab"));
    Key(Qt::Key_Delete);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材"));
    EXPECT_EQ(list->State(), TDataSetState::dsBrowse);
}

// The order matters: the name cell, with its limit of 20, is edited first, and the note of 25
// characters after it in the same editor. If the old limit were still in force when the new text
// is loaded, the note would lose its last five characters.
TEST_F(EditorGridTest, ACellsTextIsNotCutToTheLengthOfTheCellEditedBefore) {
    const QString note = QStringLiteral("a note longer than twenty");
    // The long note is stored through the data set, so that the editor's own length limit has no
    // part in how it got there.
    list->Edit();
    Field(kNote)->SetAsString(note);
    list->Post();
    Edit(kName);
    EXPECT_EQ(Editor()->MaxLength(), 20);
    Key(Qt::Key_Escape);
    Edit(kNote);
    EXPECT_EQ(Editor()->Text(), note);
    // Opening selects the whole text, so without this the "!" would replace the note instead of
    // being added to it.
    Editor()->Deselect();
    Type(QStringLiteral("!"));
    EXPECT_EQ(Stored(kNote), note + QStringLiteral("!"));
}

// Opening and accepting a key are separate questions. A read-only grid still opens the editor, so
// its text can be seen and selected, but drops the typing; the row select, no editing, check box,
// progress bar and missing field cases do not open it at all.
TEST_F(EditorGridTest, OnlyCellsThatCanBeTypedIntoOpenAnEditor) {
    using O = grid::TDBGridOption;
    const grid::TDBGridOptions standard = grid->Options();
    grid::TDBGridOptions rowSelect = standard;
    rowSelect.Include(O::dgRowSelect);
    grid::TDBGridOptions noEditing = standard;
    noEditing.Exclude(O::dgEditing);
    const struct {
        const char* name;
        grid::TDBGridOptions options;
        grid::TKestDisplayStyle display;
        bool noField;
        bool readOnlyGrid;
        bool opens;
    } cases[] = {
        {"text", standard, grid::TKestDisplayStyle::dsNormal, false, false, true},
        {"read-only grid", standard, grid::TKestDisplayStyle::dsNormal, false, true, true},
        {"row select", rowSelect, grid::TKestDisplayStyle::dsNormal, false, false, false},
        {"no editing", noEditing, grid::TKestDisplayStyle::dsNormal, false, false, false},
        {"check boxes", standard, grid::TKestDisplayStyle::dsCheckBoxes, false, false, false},
        {"progress bar", standard, grid::TKestDisplayStyle::dsProgressBar, false, false, false},
        {"no field", standard, grid::TKestDisplayStyle::dsNormal, true, false, false},
    };
    // The cases share one grid and one column, so the end of the loop puts back the display style,
    // field name, read-only flag and options. A new case that changes another property has to
    // restore it there too, or the cases after it run under its settings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetOptions(c.options);
        grid->SetReadOnly(c.readOnlyGrid);
        Column(kNote)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsNone);
        Column(kNote)->SetDisplayStyle(c.display);
        if (c.noField) Column(kNote)->SetFieldName(QStringLiteral("nosuchfield"));
        GoTo(kNote);
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        // The editor may not exist before a cell has first been opened, so the pointer is tested
        // before its visibility. The same test guards the Escape below.
        EXPECT_EQ(Editor() && Editor()->Visible(), c.opens);
        if (c.opens) {
            beeps = 0;
            Type(QStringLiteral("q"));
            // Compares two truths: the text becomes "q" exactly when the grid is not read-only. In
            // the read-only case the note's own text stays and the left side is false.
            EXPECT_EQ(Editor()->Text() == QStringLiteral("q"), !c.readOnlyGrid);
            EXPECT_EQ(beeps, 0) << "a key that may not change the cell is dropped without a beep";
        }
        // Escape goes to the grid first and then to the editor if that still has the keyboard,
        // since some cases leave no editor open to receive it.
        QTest::keyClick(grid->viewport(), Qt::Key_Escape);
        if (Editor() && Editor()->hasFocus()) Key(Qt::Key_Escape);
        Column(kNote)->SetDisplayStyle(grid::TKestDisplayStyle::dsNormal);
        Column(kNote)->SetFieldName(QStringLiteral("note"));
        grid->SetReadOnly(false);
        grid->SetOptions(standard);
    }
}

// The same selection is made in both rounds and only dghClearSelection differs. With it set, F2
// leaves the editor closed while a column is selected; without it, the selection and an open
// editor can stand together.
TEST_F(EditorGridTest, ASelectionThatAMoveClearsKeepsTheEditorClosed) {
    using OX = grid::TKestDBGridOption;
    grid::TDBGridOptions o = grid->Options();
    o.Include(grid::TDBGridOption::dgMultiSelect);
    grid->SetOptions(o);
    for (bool clearing : {true, false}) {
        SCOPED_TRACE(clearing);
        grid::TKestDBGridOptions ox = grid->OptionsEx();
        ox.Set(OX::dghClearSelection, clearing);
        grid->SetOptionsEx(ox);
        // The move comes before the selection. In the round with dghClearSelection a move would
        // clear what was selected, and F2 would then be tested on a grid with no selection.
        GoTo(kName);
        grid->GridSelection().Columns().Select(Column(kName), false);
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        EXPECT_EQ(Editor() && Editor()->Visible(), !clearing);
        // The selection and the editor are both taken away again, so the second round does not
        // start with what the first one left.
        grid->GridSelection().Clear();
        grid->HideEditor();
    }
}

TEST_F(EditorGridTest, PlacingTheEditorAndPaintingItTellTheProgram) {
    std::vector<grid::TRect> placed;
    std::vector<grid::TKestColumn*> painted;
    grid->OnUpdateEdit = [&](const grid::TRect& r) { placed.push_back(r); };
    grid->OnCellEditing = [&](grid::TKestColumn* c, const grid::TRect&) { painted.push_back(c); };
    Edit(kName);
    // Asserted, not just expected: back() on an empty vector is undefined, so the test must stop
    // here if no call came. The painted list below is guarded for the same reason.
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.back(), grid->CellRect(grid->Col(), grid->Row()));
    // repaint() paints at once instead of queueing an update, so the handler has already run when
    // the next line looks at its calls.
    Editor()->repaint();
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back(), Column(kName));
}

TEST_F(EditorGridTest, WithoutUpdateRightsOnlyANewRecordTakesTyping) {
    // An empty set allows no operation at all. The existing record therefore keeps its text, while
    // a record that is already being inserted still takes typing, as the second half shows.
    grid->SetAllowedOperations({});
    beeps = 0;
    Edit(kName);
    Type(QStringLiteral("z"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材"));
    Key(Qt::Key_Escape);
    list->Append();
    Edit(kName);
    // Checked between opening and typing. Had opening posted or cancelled the new record, the
    // typing would meet an existing one and be refused, and the failure would show up far from its
    // cause.
    EXPECT_EQ(list->State(), TDataSetState::dsInsert) << "opening the editor does not leave the grid";
    Type(QStringLiteral("new"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("new"));
    EXPECT_EQ(Stored(kName), QStringLiteral("new"));
    // One more than the two records at the start: the typed name went into the appended record and
    // did not overwrite or duplicate another.
    EXPECT_EQ(list->RecordCount(), 3);
}

TEST_F(EditorGridTest, PickListOpensUnderTheCellAndAClickChoosesTheLine) {
    Edit(kFruit);
    ASSERT_EQ(Editor()->EditStyle(), TKestEditStyle::esPickList);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    // From here on, list names the popup and hides the data set that the other tests reach by that
    // name. A data set call added to this test needs another way to it.
    grid::TKestPopupListBox* list = Editor()->PickList();
    ASSERT_TRUE(Editor()->ListVisible() && list->isVisible());
    // One row for each of the three entries plus 4 pixels. With an item height of 16, say, that
    // makes 3 * 16 + 4 = 52.
    EXPECT_EQ(list->height(), 3 * list->ItemHeight() + 4);
    // A point at the editor's full height is the first pixel row below it, so the popup touches
    // the editor without covering the text. The calculator and the custom controls are expected
    // one pixel lower.
    EXPECT_EQ(list->geometry().topLeft(), Editor()->mapToGlobal(QPoint(0, Editor()->height())));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Apple"));
    EXPECT_TRUE(Editor()->hasFocus()) << "the editor keeps the keyboard";
    // visualItemRect answers in the viewport's coordinates, which is why the click goes to the
    // list's viewport and not to the list itself. Item 2 is the third line, counted from zero.
    const QRect banana = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, banana.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("Banana"));
    EXPECT_EQ(Stored(kFruit), QStringLiteral("Banana"));
}

// Walks the list twice from "Apple". The first time one Down reaches "apricot" and Escape undoes
// it; the second time two Downs reach "Banana" and Enter keeps it. The second walk starts from
// "Apple" again only because the Escape restored it.
TEST_F(EditorGridTest, PickListKeysOpenMoveAcceptAndCancel) {
    Edit(kFruit);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor()->ListVisible());
    Key(Qt::Key_Down);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("apricot")) << "the editor follows the list";
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor()->ListVisible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("Apple")) << "Escape in the list restores the field's text";
    EXPECT_TRUE(Editor()->Visible()) << "and only closes the list";

    Key(Qt::Key_Down, Qt::AltModifier);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Editor()->ListVisible());
    EXPECT_EQ(Field(kFruit)->AsString(), QStringLiteral("Banana"));
    EXPECT_EQ(grid->SelectedIndex(), int(kFruit)) << "the Enter that accepts stays in the cell";
}

// "Apple" and "apricot" differ in the case of their first letter, so "a" and "A" tell a
// case-sensitive match from one that simply takes the first entry.
TEST_F(EditorGridTest, TypingCompletesFromThePickListCaseSensitively) {
    const struct {
        const char* typed;
        const char* completed;
        const char* selected;
    } cases[] = {{"a", "apricot", "pricot"}, {"A", "Apple", "pple"}, {"Ba", "Banana", "nana"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Edit(kFruit);
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(Editor()->Text(), QString::fromLatin1(c.completed));
        EXPECT_EQ(Editor()->selectedText(), QString::fromLatin1(c.selected));
        // The caret stands behind what was typed, with the completed rest selected after it. The
        // next key then replaces that rest: in "Ba" the "a" takes the place of whatever was
        // completed after "B", and the completion ends with "nana" selected.
        EXPECT_EQ(Editor()->cursorPosition(), int(strlen(c.typed)));
        Key(Qt::Key_Escape);
    }
}

// The cell shows a name while the field holds its key: choosing the third line shows "丙" and
// stores "C". The text can thus not be edited letter by letter, as a half-changed name would have
// no key; it is changed through the list or emptied as a whole.
TEST_F(EditorGridTest, AKeyPickListShowsNamesAndStoresKeys) {
    Edit(kCode);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("乙"));
    beeps = 0;
    Type(QStringLiteral("x"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("乙")) << "a key pick list changes only through the list";
    EXPECT_EQ(beeps, 0) << "the key is not refused, only not taken";
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    grid::TKestPopupListBox* popup = Editor()->PickList();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->currentRow(), 1);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualItemRect(popup->item(2)).center());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("丙"));
    EXPECT_EQ(Stored(kCode), QStringLiteral("C"));

    Edit(kCode);
    // A caret without a selection, behind the single character: Backspace would delete exactly
    // that character in an ordinary edit. With the text still selected, as it is on opening,
    // another case would be tested.
    Editor()->setCursorPosition(1);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("丙")) << "Backspace only moves the caret";
    EXPECT_EQ(Editor()->cursorPosition(), 0);
    Editor()->selectAll();
    Key(Qt::Key_Delete);
    EXPECT_EQ(Editor()->Text(), QString());
    // Leaving the record writes the emptied cell; the data set then returns to the first record so
    // that its field is the one read.
    Key(Qt::Key_Down);
    list->First();
    EXPECT_TRUE(Field(kCode)->IsNull()) << "an emptied key pick list clears the field";
}

TEST_F(EditorGridTest, APressReleasedOutsideThePickListClosesItWithoutChoosing) {
    Edit(kFruit);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    grid::TKestPopupListBox* popup = Editor()->PickList();
    QTest::mousePress(popup->viewport(), Qt::LeftButton, {}, popup->visualItemRect(popup->item(1)).center());
    // The release is sent to the viewport although it lies 20 pixels right of the popup, since a
    // mouse pressed in a widget stays with that widget until it is let go. The pressed line,
    // "apricot", must not be stored.
    QTest::mouseRelease(popup->viewport(), Qt::LeftButton, {}, QPoint(popup->width() + 20, 5));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Stored(kFruit), QStringLiteral("Apple"));
}

// The popup reads the time through TickCount, so the test sets the clock by hand. "b" comes at
// 10000 and "a" at 11500: the gap of 1500 continues the search to "ba". The next "a" comes at
// 13501, and the gap of 2001 starts a new one.
TEST_F(EditorGridTest, ThePickListSearchRestartsAfterAPauseAndStopsAt32Characters) {
    Edit(kFruit);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    grid::TKestPopupListBox* popup = Editor()->PickList();
    qint64 now = 10000;
    popup->TickCount = [&now] { return now; };
    QTest::keyClick(popup, 'b');
    EXPECT_EQ(popup->currentItem()->text(), QStringLiteral("Banana"));
    now += 1500;
    QTest::keyClick(popup, 'a');
    EXPECT_EQ(popup->SearchText(), QStringLiteral("ba"));
    now += 2001;
    QTest::keyClick(popup, 'a');
    EXPECT_EQ(popup->SearchText(), QStringLiteral("a"));
    // Here "a" finds "Apple", the first line that matches in either case. Typing "a" into the
    // editor completes to "apricot" instead, so the two searches must not be merged into one.
    EXPECT_EQ(popup->currentItem()->text(), QStringLiteral("Apple")) << "case-insensitive";
    // The clock stands still, so no restart can interfere: the "a" already there takes 31 of the
    // 40 characters and the rest are dropped.
    for (int i = 0; i < 40; ++i) QTest::keyClick(popup, 'x');
    EXPECT_EQ(popup->SearchText().size(), 32);
}

QTableView* CalendarView(grid::TKestPopupMonthCalendar* cal) {
    // The day table is an inner child of QCalendarWidget with no accessor, so it is found by its
    // object name. The result is null if no child bears that name, which callers have to reckon
    // with.
    return cal->Calendar()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}

// The centre of a day of the shown month in the calendar's day table.
QPoint DayCenter(QTableView* view, int day) {
    const QAbstractItemModel* m = view->model();
    // The table also shows days of the neighbouring months. The first 1 met begins the shown month
    // and the second begins the next, so the flag turns at each. This holds as long as each 1 in
    // the table is a day.
    bool inMonth = false;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            // Text that is no number, such as a day's name, converts to 0 and so matches neither
            // the 1 nor a wanted day.
            const int d = m->index(r, c).data().toInt();
            if (d == 1) inMonth = !inMonth;
            // The point is in the coordinates of the view's viewport: click on the viewport, or
            // map from it, not from the view.
            if (inMonth && d == day) return view->visualRect(m->index(r, c)).center();
        }
    // A null point stands for a day that was not found, so a caller can test it with isNull()
    // before clicking.
    return {};
}

// One gesture: the button pressed, the pointer dragged onto a line (a day) of the drop-down that
// opened, the button let go there. The mouse stays with the window it was pressed in, as a real one does.
TEST_F(EditorGridTest, APressOnTheButtonDraggedOntoALineChoosesItAndClosesTheList) {
    // Gives a line's centre in screen coordinates, because the mouse events of this test go to the
    // editor, and the point must be carried over from one window to the other.
    const auto line = [&](int i) {
        grid::TKestPopupListBox* popup = Editor()->PickList();
        return popup->viewport()->mapToGlobal(popup->visualItemRect(popup->item(i)).center());
    };
    const struct {
        EditorCol column;
        std::function<QPoint()> target;
        std::function<QWidget*()> dropDown;
        QString stored;
    } cases[] = {
        {kFruit, [&] { return line(2); }, [&] { return Editor()->PickList(); }, QStringLiteral("Banana")},
        {kCode, [&] { return line(2); }, [&] { return Editor()->PickList(); }, QStringLiteral("C")},
        {kDay,
         [&] {
             QTableView* view = CalendarView(Editor()->PopupCalendar());
             return view->viewport()->mapToGlobal(DayCenter(view, 21));
         },
         [&] { return Editor()->PopupCalendar(); }, QStringLiteral("2024-03-21")},
    };
    // The targets are functions and not points: a line or a day has no place on the screen until
    // the press has opened its drop-down, so they are called only after that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        Edit(c.column);
        QTest::mousePress(Editor(), Qt::LeftButton, {}, ButtonCenter());
        ASSERT_TRUE(c.dropDown() && c.dropDown()->isVisible());
        // The position is expressed relative to the editor and lies outside it. Move and release
        // both go to the editor, which must hand them on to the drop-down for the line to be
        // chosen.
        const QPoint at = Editor()->mapFromGlobal(c.target());
        QTest::mouseMove(Editor(), at);
        QTest::mouseRelease(Editor(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(c.dropDown()->isVisible());
        // The date is compared in ISO form, independent of how the field writes a date as text. It
        // is posted here first, as the choice has only reached the edited record.
        if (c.column == kDay) {
            list->Post();
            EXPECT_EQ(Field(kDay)->AsDateTime().date().toString(Qt::ISODate), c.stored);
        } else {
            EXPECT_EQ(Stored(c.column), c.stored);
        }
    }
}

TEST_F(EditorGridTest, TheCalendarOpensOnTheCellsDateAndAClickedDayReachesTheField) {
    Edit(kDay);
    ASSERT_EQ(Editor()->EditStyle(), TKestEditStyle::esDateCalendar);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    grid::TKestPopupMonthCalendar* cal = Editor()->PopupCalendar();
    ASSERT_TRUE(cal->isVisible());
    EXPECT_EQ(cal->Calendar()->selectedDate(), QDate(2024, 3, 10));
    QTableView* view = CalendarView(cal);
    ASSERT_TRUE(view);
    const QPoint day = DayCenter(view, 21);
    // A null point here means that the day was not found in the table. Clicking at it would hit
    // the table's corner and fail later with a misleading date.
    ASSERT_FALSE(day.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, day);
    EXPECT_FALSE(cal->isVisible());
    // The click puts the date into the record being edited; posting makes it final before the
    // field is read.
    list->Post();
    EXPECT_EQ(Field(kDay)->AsDateTime().date(), QDate(2024, 3, 21));
}

// Where a release in the open calendar lands decides: the calendar's margin, a week number or
// the month's name accept the day shown; the day names, the page buttons and the year leave the
// calendar open; a press that ends outside it closes it with nothing chosen.
TEST_F(EditorGridTest, AReleaseInTheCalendarAcceptsKeepsItOpenOrCancelsByWhereItLands) {
    // Asked for anew at each use: the cases below are built before a calendar has been opened, so
    // a pointer fetched here could not serve them.
    const auto cal = [&] { return Editor()->PopupCalendar(); };
    const auto part = [&](const char* name) { return cal()->Calendar()->findChild<QWidget*>(QLatin1String(name)); };
    // Row and column count the table's cells, headings included: row 0 holds the day names, and
    // with week numbers shown column 0 holds those. Cell (2, 0) is therefore a week number only in
    // the case that turns them on.
    const auto clickCell = [&](int row, int column) {
        QTableView* view = CalendarView(cal());
        const QRect r = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    };
    // The stored date tells the outcomes apart. The cell holds the 10th and the calendar is moved
    // to the 11th before the click, so 11 means accepted and 10 means that nothing was chosen. The
    // case of a press on the 21st would betray a choice by that day instead.
    const struct {
        const char* where;
        bool weekNumbers;
        std::function<void()> click;
        bool open;
        QDate stored;
    } cases[] = {
        {"the day names", false, [&] { clickCell(0, 3); }, true, QDate(2024, 3, 10)},
        {"the next page button", false, [&] { QTest::mouseClick(part("qt_calendar_nextmonth"), Qt::LeftButton); },
         true, QDate(2024, 3, 10)},
        {"the previous page button", false,
         [&] { QTest::mouseClick(part("qt_calendar_prevmonth"), Qt::LeftButton); }, true, QDate(2024, 3, 10)},
        {"the title's year", false, [&] { QTest::mouseClick(part("qt_calendar_yearbutton"), Qt::LeftButton); }, true,
         QDate(2024, 3, 10)},
        {"the calendar's margin", false, [&] { QTest::mouseClick(cal(), Qt::LeftButton, {}, QPoint(1, 1)); }, false,
         QDate(2024, 3, 11)},
        {"a week number", true, [&] { clickCell(2, 0); }, false, QDate(2024, 3, 11)},
        {"outside, after a press on a day", false,
         [&] {
             QTableView* view = CalendarView(cal());
             QTest::mousePress(view->viewport(), Qt::LeftButton, {}, DayCenter(view, 21));
             QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(-40, -40));
         },
         false, QDate(2024, 3, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Edit(kDay);
        Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(cal()->isVisible());
        // Set in each round, also to false, so that the week numbers of one case do not shift the
        // columns for the next.
        cal()->SetWeekNumbers(c.weekNumbers);
        Key(Qt::Key_Right);  // the 11th is the day shown
        ASSERT_EQ(cal()->Calendar()->selectedDate(), QDate(2024, 3, 11));
        c.click();
        EXPECT_EQ(cal()->isVisible(), c.open);
        // A calendar that stayed open is dismissed by Escape, which must leave the 10th in the
        // field although the 11th was shown.
        if (cal()->isVisible()) Key(Qt::Key_Escape);
        EXPECT_FALSE(cal()->isVisible());
        if (list->State() != TDataSetState::dsBrowse) list->Post();
        EXPECT_EQ(Field(kDay)->AsDateTime().date(), c.stored);
        // An accepting case has changed the record, so the 10th is put back for the next one.
        // Without it the following Right key would start from the 11th and the assertion on the
        // shown day would fail.
        list->Edit();
        Field(kDay)->SetAsDateTime(QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
        list->Post();
        if (Editor()->Visible()) Key(Qt::Key_Escape);
    }
}

// A program's handler that fails on the way of an event reaches the grid's error handler; no
// exception is left for the toolkit to meet.
TEST_F(EditorGridTest, AnErrorOfTheProgramsHandlerReachesTheErrorHandler) {
    // The handlers stay installed throughout but throw only while this is set. Opening the editor
    // may call them too, and an error from there would be taken for one from the action under
    // test.
    bool armed = false;
    const QString refused = QStringLiteral("程序拒绝");
    const auto fail = [&] {
        if (armed) throw data::Exception(refused);
    };
    grid->OnCellEditing = [&](grid::TKestColumn*, const grid::TRect&) { fail(); };
    grid->OnCalcFieldInput = [&](grid::TKestCustomDBGrid*, data::TField*, bool& can) {
        can = true;
        fail();
    };
    // As a calculated field the price takes input only if OnCalcFieldInput permits it, which puts
    // the failing handler on the path of the calculator's button. The handler permits the input
    // before it throws, so the exception is the one thing that goes wrong.
    Field(kPrice)->SetFieldKind(data::TFieldKind::fkCalculated);
    Column(kPrice)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsCalculator);
    const struct {
        const char* where;
        std::function<void()> open, act;
    } cases[] = {
        {"painting the editor", [&] { Edit(kName); }, [&] { Editor()->repaint(); }},
        {"a button of the calculator",
         [&] {
             Edit(kPrice);
             QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
             ASSERT_TRUE(Editor()->Calculator());
         },
         [&] { QTest::mouseClick(Editor()->Calculator()->Button(QStringLiteral("+/-")), Qt::LeftButton); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        armed = false;
        c.open();
        errors.clear();
        armed = true;
        EXPECT_NO_THROW(c.act());
        // Disarmed before the checks and the cleaning up, since closing the calculator or
        // cancelling the edit can paint the editor again and so call the handler.
        armed = false;
        EXPECT_TRUE(errors.contains(refused)) << errors.join(QStringLiteral("; ")).toStdString();
        errors.clear();
        if (Editor()->Calculator()) Editor()->Calculator()->close();
        if (list->State() != TDataSetState::dsBrowse) list->Cancel();
    }
    Field(kPrice)->SetFieldKind(data::TFieldKind::fkData);
}

// From March 10, Right goes one day on to the 11th and Down one week on to the 18th. The keys are
// sent while the editor keeps the focus, so it has to pass them to the calendar.
TEST_F(EditorGridTest, CalendarKeysMoveTheDayAndEnterAcceptsIt) {
    Edit(kDay);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor()->ListVisible());
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_TRUE(Editor()->hasFocus());
    Key(Qt::Key_Return);
    list->Post();
    EXPECT_EQ(Field(kDay)->AsDateTime().date(), QDate(2024, 3, 18));

    Edit(kDay);
    Key(Qt::Key_Down, Qt::AltModifier);
    Key(Qt::Key_Right);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor()->ListVisible());
    // The second visit moves the calendar to the 19th and gives it up. The data set must not even
    // have entered an edit, besides keeping the 18th.
    EXPECT_EQ(list->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Field(kDay)->AsDateTime().date(), QDate(2024, 3, 18));
}

TEST_F(EditorGridTest, TheCalendarOfAnEmptyCellShowsTodayAndOfANonDateTheFieldsDate) {
    Edit(kDay);
    Editor()->ReplaceText(QString());
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Editor()->PopupCalendar()->Calendar()->selectedDate(), QDate::currentDate());
    Key(Qt::Key_Escape);
    // "soon" replaces the shown text but is not written, so the field still has March 10 to fall
    // back on. The empty text before it is different: it means no date, and the calendar goes to
    // today without asking the field.
    Editor()->ReplaceText(QStringLiteral("soon"));
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Editor()->PopupCalendar()->Calendar()->selectedDate(), QDate(2024, 3, 10));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    // A calendar button on a text field whose text is no date: there is no field's date to
    // show, so today, and no conversion error.
    Column(kName)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsCalendar);
    Edit(kName);
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Editor()->PopupCalendar()->Calendar()->selectedDate(), QDate::currentDate());
    Key(Qt::Key_Escape);
}

TEST_F(EditorGridTest, CalculatorKeysComputeIntoTheCellAndTheFormGoesAway) {
    Column(kPrice)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsCalculator);
    Edit(kPrice);
    ASSERT_EQ(Editor()->EditStyle(), TKestEditStyle::esCalculator);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    // Held in a QPointer because the calculator deletes itself: a plain pointer would dangle,
    // while this one turns null and can be tested.
    QPointer<grid::TfrmCalculator> calc = Editor()->Calculator();
    ASSERT_TRUE(calc && calc->isVisible());
    EXPECT_EQ(calc->geometry().topLeft(), Editor()->mapToGlobal(QPoint(0, Editor()->height() + 1)));
    EXPECT_EQ(double(calc->Accumulator()), 2.5);
    // The calculator starts from the cell's 2.5, so the three buttons make 2.5 * 4 = 10, and "="
    // puts the result into the editor.
    for (const char* key : {"*", "4", "=", })
        QTest::mouseClick(calc->Button(QString::fromLatin1(key)), Qt::LeftButton);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("10"));
    QTest::qWait(1);
    // Deletion by deleteLater waits for a DeferredDelete event. Delivering those events here makes
    // the form's end certain before it is checked, instead of leaving it to the next turn of an
    // event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(calc.isNull()) << "the calculator frees itself";
    // A widget has the keyboard focus only while its window is active, so the grid's window is
    // activated and waited for before the editor's focus is checked.
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    EXPECT_TRUE(Editor()->hasFocus()) << "the cell's editor has the keyboard again";
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(kPrice), QStringLiteral("10"));
}

// No key reaches the editor here: the new text comes from the calculator. If only typing marked
// the cell as changed, the "-2.5" would be lost when the program moves to another column.
TEST_F(EditorGridTest, AResultTheUserDidNotTypeIsStillWrittenBack) {
    Column(kPrice)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsCalculator);
    Edit(kPrice);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    QTest::mouseClick(Editor()->Calculator()->Button(QStringLiteral("+/-")), Qt::LeftButton);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("-2.5"));
    Editor()->Calculator()->close();
    grid->SetSelectedIndex(int(kName));
    EXPECT_EQ(Stored(kPrice), QStringLiteral("-2.5"));
}

TEST_F(EditorGridTest, AnyKeyClosesTheCalculator) {
    Column(kPrice)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsCalculator);
    Edit(kPrice);
    Key(Qt::Key_Down, Qt::AltModifier);
    QPointer<grid::TfrmCalculator> calc = Editor()->Calculator();
    ASSERT_TRUE(calc && calc->isVisible());
    // The key must meet an active window, as it would under a user's hands, so the test waits for
    // the calculator to become it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(calc.data()));
    EXPECT_EQ(grid::TfrmCalculator::CalculatorForm(), calc.data());
    QTest::keyClick(calc.data(), Qt::Key_Shift);
    // Holds in both permitted outcomes: the form is hidden but still there, or already deleted and
    // the pointer null.
    EXPECT_FALSE(calc && calc->isVisible());
}

TEST_F(EditorGridTest, UpDownButtonsStepNumbersAndWalkPickLists) {
    Column(kQty)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsUpDown);
    Column(kQty)->SetIncrement(5);
    Edit(kQty);
    ASSERT_TRUE(Editor()->UpDown() && Editor()->UpDown()->isVisible());
    grid::TUpDown* updown = Editor()->UpDown();
    // Two pixels below the top edge lies in the upper button, two above the bottom edge in the
    // lower one. With a step of 5 the quantity goes from 10 to 15, and two clicks down bring it to
    // 5.
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(updown->width() / 2, 2));
    EXPECT_EQ(Field(kQty)->AsInteger(), 15);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("15"));
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(updown->width() / 2, updown->height() - 2));
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(updown->width() / 2, updown->height() - 2));
    EXPECT_EQ(Stored(kQty), QStringLiteral("5"));

    Column(kFruit)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsUpDown);
    Edit(kFruit);
    // Fetched again for the new column and not reused from the quantity cell, so the clicks go to
    // the control the editor uses now.
    updown = Editor()->UpDown();
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(updown->width() / 2, 2));
    EXPECT_EQ(Stored(kFruit), QStringLiteral("Banana")) << "up runs back through the list, wrapping";
}

TEST_F(EditorGridTest, TheEllipsisButtonAndCtrlEnterCallTheProgram) {
    std::vector<int> clicks;
    grid->OnEditButtonClick = [&](grid::TKestCustomDBGrid* g, int col, grid::TKestColumn* c) {
        EXPECT_EQ(g, grid.get());
        EXPECT_EQ(c, Column(kNote));
        clicks.push_back(col);
    };
    Edit(kNote);
    ASSERT_EQ(Editor()->EditStyle(), TKestEditStyle::esEllipsis);
    // Press and release are sent apart so that the state between them can be seen: the button is
    // down after the press, and the program is called once the release has come on the button.
    QTest::mousePress(Editor(), Qt::LeftButton, {}, ButtonCenter());
    EXPECT_TRUE(Editor()->Pressed());
    QTest::mouseRelease(Editor(), Qt::LeftButton, {}, ButtonCenter());
    EXPECT_FALSE(Editor()->Pressed());
    EXPECT_EQ(clicks, std::vector<int>{int(kNote)});
    QTest::mousePress(Editor(), Qt::LeftButton, {}, ButtonCenter());
    // Near the editor's left edge, away from the button. The count stays at one, and the later
    // Ctrl+Enter raises it to two, so it is a call of its own.
    QTest::mouseRelease(Editor(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.size(), 1u) << "released off the button: no click";
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(Field(kNote)->AsString(), QStringLiteral("n0"));
}

TEST_F(EditorGridTest, ACustomControlDropsDownBelowTheCellAndHidesWhenTheEditorCloses) {
    // A top-level window without a parent, so its position is in screen coordinates and can be
    // compared directly with the mapped corner of the editor.
    QWidget chooser(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    chooser.resize(120, 60);
    Column(kNote)->EditControl = &chooser;
    int clicks = 0;
    grid->OnEditButtonClick = [&](grid::TKestCustomDBGrid*, int, grid::TKestColumn*) { ++clicks; };
    Edit(kNote);
    ASSERT_EQ(Editor()->EditStyle(), TKestEditStyle::esCustomControl);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.pos(), Editor()->mapToGlobal(QPoint(0, Editor()->height() + 1)));
    EXPECT_EQ(clicks, 1) << "the release on the button is the program's too";
    Key(Qt::Key_Escape);
    EXPECT_FALSE(chooser.isVisible());
    // The chooser is a local object and ends with this test, so the column lets go of it first.
    Column(kNote)->EditControl = nullptr;
}

// The column's control is the program's: it drops down from the editor, and goes back to the
// program's form when the editor closes, moves on or goes with its grid; one the program frees
// is no longer the column's.
TEST_F(EditorGridTest, ACustomControlStaysTheProgramsWhateverGoesFirst) {
    QWidget form;
    int clicks = 0;
    grid->OnEditButtonClick = [&](grid::TKestCustomDBGrid*, int, grid::TKestColumn*) { ++clicks; };
    const struct {
        const char* how;
        std::function<void(QPointer<QWidget>&)> act;
        bool alive;
    } cases[] = {
        {"Escape closes the editor", [&](QPointer<QWidget>&) { Key(Qt::Key_Escape); }, true},
        {"the editor moves to another column", [&](QPointer<QWidget>&) { Key(Qt::Key_Left, Qt::ControlModifier); },
         true},
        {"the program frees it while it is down", [&](QPointer<QWidget>& c) { delete c.data(); }, false},
    };
    // Each round makes a new control on the form, drops it down, lets one event take it away, and
    // then tries the button twice over: on the editor as it stands, and after closing and opening
    // it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The form as parent is what the test later looks for: the editor takes the control over
        // while it is down and must return it to this very parent. The QPointer shows whether the
        // control still exists.
        QPointer<QWidget> control = new QWidget(&form);
        control->resize(120, 60);
        Column(kNote)->EditControl = control.data();
        Edit(kNote);
        QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
        ASSERT_EQ(control->parentWidget(), Editor()) << "it drops down from the editor";
        c.act(control);
        ASSERT_EQ(!control.isNull(), c.alive);
        if (control) {
            EXPECT_EQ(control->parentWidget(), &form) << "back on the program's form";
        } else {
            // The column's pointer must be cleared when the program deletes the control. Otherwise
            // the next click on the button would try to drop down a deleted widget.
            EXPECT_EQ(Column(kNote)->EditControl, nullptr);
        }
        // The button again, on the editor as it stands: the program's click, and the control
        // drops down only while it exists.
        clicks = 0;
        Edit(kNote);
        QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
        EXPECT_EQ(clicks, 1);
        if (control) {
            EXPECT_EQ(control->parentWidget(), Editor());
        }
        // Opened anew, a column whose control is gone has its own button style back.
        Key(Qt::Key_Escape);
        Edit(kNote);
        // The note column has the ellipsis style of its own. A living control overrides it; with
        // the control gone, opening the cell anew falls back to it.
        EXPECT_EQ(Editor()->EditStyle(), c.alive ? TKestEditStyle::esCustomControl : TKestEditStyle::esEllipsis);
        Key(Qt::Key_Escape);
        // Ends the control of this round. Where the program has already freed it the pointer is
        // null, and deleting null does nothing.
        delete control.data();
    }
    Column(kNote)->EditControl = nullptr;
}

TEST_F(EditorGridTest, AGridThatGoesFirstLeavesTheProgramsControlToTheProgram) {
    QWidget form;
    QPointer<QWidget> control = new QWidget(&form);
    Column(kNote)->EditControl = control.data();
    Edit(kNote);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, ButtonCenter());
    ASSERT_EQ(control->parentWidget(), Editor());
    // The grid goes while the control is its editor's child, and a Qt parent deletes its children.
    // The control survives only if it is handed back to the form first. After this line neither
    // the editor nor the columns may be touched.
    grid.reset();
    ASSERT_FALSE(control.isNull()) << "the grid freed the program's control";
    EXPECT_EQ(control->parentWidget(), &form);
    delete control.data();  // the program's own delete is no second one
}

// Typing completes from the pick list as far as the cell's length lets the editor show it, and
// the cell takes what is shown.
TEST_F(EditorGridTest, APickListCompletionGivesTheCellNoMoreThanItShows) {
    const QStringList fruits{QStringLiteral("Apple"), QStringLiteral("apricot"), QStringLiteral("Banana")};
    // Without its key list the column is an ordinary pick list, whose text can be typed and is
    // stored as shown.
    Column(kCode)->SetKeyList(nullptr);
    Column(kCode)->SetPickList(&fruits);  // a field of 4 characters
    QStringList warnings;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the local
    // list and reaches it through this static pointer. Anything above debug level that is logged
    // during the cases lands there.
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type != QtDebugMsg && sink) *sink << m;
    });
    // Traced for "a": the match is "apricot", the field holds 4 characters, so "apri" is shown
    // with "pri" selected behind the caret at 1. The same cut gives "Bana" and "Appl".
    const struct {
        const char* typed;
        const char* shown;
        const char* selected;
    } cases[] = {{"a", "apri", "pri"}, {"Ba", "Bana", "na"}, {"A", "Appl", "ppl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Edit(kCode);
        // Removes the text selected on opening, so the typed characters start from an empty cell.
        Key(Qt::Key_Backspace);
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(Editor()->Text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(Editor()->selectedText(), QString::fromLatin1(c.selected));
        EXPECT_EQ(Editor()->cursorPosition(), int(strlen(c.typed)));
        // The shortened text is stored although it is no entry of the list: what the user sees is
        // what the cell gets, not the full "apricot" behind it.
        EXPECT_EQ(Stored(kCode), QString::fromLatin1(c.shown));
    }
    // The former handler is put back before the pointer is cleared and the local list ends, so no
    // later message can be written to a list that is gone.
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Tests the choice of style as a plain function of a column, without showing a window or opening
// an editor. The data set, source and grid are declared in that order, so the grid is destroyed
// before what it is bound to.
TEST(ColumnEditStyle, FollowsButtonFieldAndDisplayStyle) {
    data::TClientDataSet ds;
    ds.AddFieldDef(QStringLiteral("t"), data::TFieldType::ftString, 10);
    ds.AddFieldDef(QStringLiteral("d"), data::TFieldType::ftDateTime);
    ds.CreateDataSet();
    data::TDataSource src(&ds);
    grid::TVelmDBGrid g;
    grid::TKestColumn* text = g.Columns()->Add();
    text->SetFieldName(QStringLiteral("t"));
    grid::TKestColumn* date = g.Columns()->Add();
    date->SetFieldName(QStringLiteral("d"));
    g.SetDataSource(&src);
    using BS = grid::TKestColumnButtonStyle;
    using DS = grid::TKestDisplayStyle;
    const QStringList picks{QStringLiteral("x")};
    QWidget control;
    struct Case {
        grid::TKestColumn* column;
        BS button;
        bool pick;
        bool readOnly;
        DS display;
        bool custom;
        TKestEditStyle expected;
    };
    // The rows fix an order of precedence. A custom control beats the display style, as in the
    // last row, and the display style beats the button: money wins over the ellipsis. Under
    // cbsAuto a pick list or a date field decides, and a read-only column falls back to the simple
    // edit.
    const Case cases[] = {
        {text, BS::cbsAuto, false, false, DS::dsNormal, false, TKestEditStyle::esSimple},
        {text, BS::cbsAuto, true, false, DS::dsNormal, false, TKestEditStyle::esPickList},
        {text, BS::cbsAuto, true, true, DS::dsNormal, false, TKestEditStyle::esSimple},
        {date, BS::cbsAuto, false, false, DS::dsNormal, false, TKestEditStyle::esDateCalendar},
        {date, BS::cbsAuto, false, true, DS::dsNormal, false, TKestEditStyle::esSimple},
        {date, BS::cbsNone, false, false, DS::dsNormal, false, TKestEditStyle::esSimple},
        {text, BS::cbsEllipsis, false, false, DS::dsNormal, false, TKestEditStyle::esEllipsis},
        {text, BS::cbsUpDown, false, false, DS::dsNormal, false, TKestEditStyle::esUpDown},
        {text, BS::cbsDropDown, false, false, DS::dsNormal, false, TKestEditStyle::esDropDown},
        {text, BS::cbsCalendar, false, false, DS::dsNormal, false, TKestEditStyle::esDateCalendar},
        {text, BS::cbsCalculator, false, false, DS::dsNormal, false, TKestEditStyle::esCalculator},
        {text, BS::cbsCheckListBox, false, false, DS::dsNormal, false, TKestEditStyle::esCheckListBox},
        {text, BS::cbsEllipsis, false, false, DS::dsMoney, false, TKestEditStyle::esMoney},
        {text, BS::cbsAuto, true, false, DS::dsProgressBar, false, TKestEditStyle::esProgressBar},
        {text, BS::cbsAuto, false, false, DS::dsCheckBoxes, false, TKestEditStyle::esCheckBoxes},
        {text, BS::cbsEllipsis, false, false, DS::dsMoney, true, TKestEditStyle::esCustomControl},
    };
    for (const Case& c : cases) {
        // The two columns are used again and again, so each row starts from the defaults and then
        // sets its five properties in full, including those it turns off.
        c.column->RestoreDefaults();
        c.column->SetButtonStyle(c.button);
        c.column->SetPickList(c.pick ? &picks : nullptr);
        c.column->SetReadOnly(c.readOnly);
        c.column->SetDisplayStyle(c.display);
        c.column->EditControl = c.custom ? &control : nullptr;
        // The address difference is the row's index in the table, printed on failure because the
        // rows carry no names.
        EXPECT_EQ(grid::GetColumnEditStyle(c.column), c.expected) << int(&c - cases);
        // The display style and the control are reset after the check, so no column still points
        // to the local control when the loop is done.
        c.column->SetDisplayStyle(DS::dsNormal);
        c.column->EditControl = nullptr;
    }
}

}  // namespace
}  // namespace gridtest
