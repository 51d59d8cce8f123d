// Input methods on the grid: a column with its own input-method mode gives it to the grid and
// the editor while it is current, and a composition begun on the grid opens the editor with
// the composed text in it.
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "editor_grid_fixture.h"
#include "grid/inplace_wrap_box.h"

namespace gridtest {
namespace {

using grid::TImeMode;

// The tests drive the grid through real Qt events and read the result from three places that must
// agree: the mode properties, the widget's input-method attribute and its hints. Modes are
// switched only while the far-east flag is on, so the fixture turns it on for each test.
class ImeGridTest : public EditorGridTest {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so that whatever it builds already sees the flag. The call
        // returns the earlier value, which TearDown needs.
        previousFarEast = grid::SetSysLocaleFarEast(true);
        EditorGridTest::SetUp();
    }
    void TearDown() override {
        // The base is torn down while the flag is still on; the earlier value comes back last, so
        // tests run later in the same process are not affected.
        EditorGridTest::TearDown();
        grid::SetSysLocaleFarEast(previousFarEast);
    }
    static bool ImeOn(QWidget* w) { return w->testAttribute(Qt::WA_InputMethodEnabled); }
    // The preedit is text still being composed, the commit is text that is final; either may be
    // empty. sendEvent delivers at once and takes no ownership, so the event can live on the
    // stack.
    static void Compose(QWidget* w, const QString& preedit, const QString& commit) {
        QInputMethodEvent e(preedit, {});
        e.setCommitString(commit);
        QApplication::sendEvent(w, &e);
    }
    bool previousFarEast = false;
};

TEST_F(ImeGridTest, AColumnsOwnModeHoldsWhileItIsCurrent) {
    grid->SetImeMode(TImeMode::imOpen);
    grid->SetImeName(QStringLiteral("拼音"));
    // Mode and name are inherited separately: the quantity has its own mode but the grid's name,
    // the day its own name but the grid's mode.
    Column(kQty)->SetImeMode(TImeMode::imDisable);
    Column(kPrice)->SetImeMode(TImeMode::imClose);
    Column(kDay)->SetImeName(QStringLiteral("五笔"));
    EXPECT_EQ(Column(kName)->ImeMode(), TImeMode::imOpen) << "a column without its own reads the grid's";
    // The loop reads Editor() on each pass, so one has to exist first.
    Edit(kName);
    struct Case {
        EditorCol col;
        TImeMode mode;
        const char* name;
        bool enabled;
        bool latinOnly;
    };
    // The name follows the quantity to show that the grid's own mode comes back after a column
    // that overrode it. A closed mode leaves the input method enabled and only asks for Latin
    // letters; a disabled one turns the attribute off.
    const Case cases[] = {
        {kQty, TImeMode::imDisable, "拼音", false, false},
        {kName, TImeMode::imOpen, "拼音", true, false},
        {kPrice, TImeMode::imClose, "拼音", true, true},
        {kDay, TImeMode::imOpen, "五笔", true, false},
        {kFruit, TImeMode::imOpen, "拼音", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.col));
        GoTo(c.col);
        EXPECT_EQ(grid->ImeMode(), c.mode);
        EXPECT_EQ(grid->ImeName(), QString::fromUtf8(c.name));
        EXPECT_EQ(Editor()->ImeMode(), c.mode);
        EXPECT_EQ(Editor()->ImeName(), QString::fromUtf8(c.name));
        EXPECT_EQ(ImeOn(grid.get()), c.enabled);
        EXPECT_EQ(ImeOn(Editor()), c.enabled);
        EXPECT_EQ(grid->inputMethodHints().testFlag(Qt::ImhLatinOnly), c.latinOnly);
        EXPECT_EQ(Editor()->inputMethodHints().testFlag(Qt::ImhLatinOnly), c.latinOnly);
    }
}

TEST_F(ImeGridTest, WithoutAFarEastLocaleNothingIsSwitched) {
    grid::SetSysLocaleFarEast(false);
    Column(kQty)->SetImeMode(TImeMode::imDisable);
    GoTo(kQty);
    EXPECT_EQ(grid->ImeMode(), TImeMode::imDontCare);
    EXPECT_TRUE(ImeOn(grid.get()));
}

TEST_F(ImeGridTest, FocusFromElsewhereSetsTheModeAndFromTheGridsEditorKeepsIt) {
    QLineEdit other;
    other.show();
    // The column is entered while it has no mode of its own, so the grid stays at imDontCare until
    // something applies the later change.
    GoTo(kQty);
    Edit(kQty);
    // A change that no column enter has applied yet.
    Column(kQty)->SetImeMode(TImeMode::imDisable);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->ImeMode(), TImeMode::imDontCare) << "the focus came back from the grid's own editor";
    // Activating another window makes the next focus arrive from outside the grid, which is what
    // applies the column's mode. Activation is asynchronous, hence the waits.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->ImeMode(), TImeMode::imDisable);
    EXPECT_FALSE(ImeOn(grid.get()));
}

TEST_F(ImeGridTest, ACompositionOnTheGridOpensTheEditorWithTheComposedText) {
    GoTo(kName);
    ASSERT_TRUE(ImeOn(grid.get()));
    ASSERT_TRUE(!Editor() || !Editor()->Visible());
    Compose(grid.get(), QStringLiteral("gang"), QString());
    ASSERT_TRUE(Editor() && Editor()->Visible());
    EXPECT_EQ(Focused(), Editor());
    // The commit goes to the widget that now has the focus, as a real input method would send it.
    // It leaves only the composed text: the cell's old text is replaced, not added to.
    Compose(Focused(), QString(), QStringLiteral("钢管"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("钢管"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(kName), QStringLiteral("钢管"));

    // A commit that arrives in one go, into the wrapping editor of a tall row.
    grid->SetRowLines(3);
    GoTo(kName);
    ASSERT_FALSE(Editor()->Visible());
    Compose(grid.get(), QString(), QStringLiteral("木材"));
    ASSERT_NE(Editor()->WrapBox(), nullptr);
    EXPECT_EQ(Focused(), Editor()->WrapBox());
    EXPECT_EQ(Editor()->WrapBox()->toPlainText(), QStringLiteral("木材"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Stored(kName), QStringLiteral("钢管"));
}

TEST_F(ImeGridTest, ComposedCharactersPassTheKeyRulesOfTheCell) {
    // A read-only cell keeps its text, also while a composition is under way.
    Column(kName)->SetReadOnly(true);
    GoTo(kName);
    Compose(grid.get(), QStringLiteral("mu"), QString());
    ASSERT_TRUE(Editor() && Editor()->Visible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材"));
    Compose(Focused(), QString(), QStringLiteral("木"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材"));
    EXPECT_EQ(list->State(), data::TDataSetState::dsBrowse);
    Key(Qt::Key_Escape);

    // An integer column takes digits only: the composed Chinese numeral beeps and stays out.
    GoTo(kQty);
    // The commit is filtered character by character, so one refused character does not discard the
    // rest: "三" is dropped with a beep and "5" stays.
    Compose(grid.get(), QString(), QStringLiteral("三5"));
    ASSERT_TRUE(Editor()->Visible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("5"));
    EXPECT_EQ(beeps, 1);
}

}  // namespace
}  // namespace gridtest
