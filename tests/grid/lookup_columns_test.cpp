// Lookup columns, key-image columns and blob fields in the grid: what a column of each may
// edit, how its value steps, and the lookup editor driven by real keys and clicks: typing
// completes from the lookup set, the drop-down lists it, Enter and a click choose, Esc and
// Delete do what the user expects.
#include <functional>

#include "lookup_grid_fixture.h"

namespace gridtest {
namespace {

using grid::TKestColumnType;
using grid::TKestEditStyle;

TEST_F(LookupGridTest, ColumnTypesEditStylesAndWhatMayChange) {
    data::TField* note = lines.FieldByName(QStringLiteral("note"));
    struct Case {
        LookupCol col;
        TKestColumnType type;
        TKestEditStyle style;
        bool canModify;
    };
    const Case cases[] = {
        {kGoods, TKestColumnType::ctLookupField, TKestEditStyle::esDataList, true},
        {kLookupQty, TKestColumnType::ctCommon, TKestEditStyle::esSimple, true},
        // A memo is typed into only through a handler the program gives; a picture never.
        {kLookupNote, TKestColumnType::ctCommon, TKestEditStyle::esSimple, false},
        {kPicture, TKestColumnType::ctCommon, TKestEditStyle::esSimple, false},
        {kState, TKestColumnType::ctKeyImageList, TKestEditStyle::esSimple, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.col));
        EXPECT_EQ(Column(c.col)->GetColumnType(), c.type);
        EXPECT_EQ(grid::GetColumnEditStyle(Column(c.col)), c.style);
        EXPECT_EQ(Column(c.col)->CanModify(false), c.canModify);
    }
    note->OnSetText = [](data::TField& f, const QString& t) { f.SetAsString(t); };
    EXPECT_TRUE(Column(kLookupNote)->CanModify(false));

    // A lookup column changes its key field: a read-only key makes it read-only, and takes its
    // tab stop and its drop-down.
    Key()->SetReadOnly(true);
    g->LayoutChanged();
    EXPECT_FALSE(Column(kGoods)->CanModify(false));
    EXPECT_EQ(grid::GetColumnEditStyle(Column(kGoods)), TKestEditStyle::esSimple);
    lines.First();
    g->SetSelectedIndex(kState);
    QTest::keyClick(g->viewport(), Qt::Key_Tab);
    EXPECT_EQ(lines.RecNo(), 2);
    EXPECT_EQ(g->SelectedIndex(), int(kLookupQty)) << "Tab passes over the lookup column";
}

TEST_F(LookupGridTest, SteppingALookupColumnWalksTheLookupSetAndWraps) {
    Column(kGoods)->SetDblClickNextValue(true);
    struct Case {
        Variant key;
        long double step;
        int expected;
    };
    const Case cases[] = {{Variant(1), 1, 2}, {Variant(3), 1, 1}, {Variant(), 1, 1},
                          {Variant(9), 1, 1}, {Variant(2), -1, 1}, {Variant(1), -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.AsString().toStdString() + " by " + std::to_string(double(c.step)));
        lines.Edit();
        Key()->SetValue(c.key);
        Column(kGoods)->SetNextFieldValue(c.step);
        EXPECT_EQ(Key()->AsInteger(), c.expected);
        EXPECT_EQ(lines.FieldByName(QStringLiteral("goodsname"))->AsString(),
                  goods.Lookup(QStringLiteral("id"), Variant(c.expected), QStringLiteral("name")).AsString());
        lines.Cancel();
    }
}

TEST_F(LookupGridTest, TypingCompletesFromTheLookupSetAndEnterStoresItsKey) {
    Edit(kGoods);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("Apple"));
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("Apple")) << "the editor opens with its text selected";
    Type("ab");
    EXPECT_EQ(Editor()->Text(), QStringLiteral("Abc"));
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("c"));
    EXPECT_EQ(Editor()->cursorPosition() == 2 || Editor()->selectionStart() == 2, true);
    EXPECT_EQ(g->LookupKeyValue().AsInteger(), 2);
    // A text no record starts with is not completed.
    Type("x");
    EXPECT_EQ(g->LookupKeyValue().AsInteger(), 2);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    PostRecord();
    EXPECT_EQ(Key()->AsInteger(), 2);
    EXPECT_EQ(lines.FieldByName(QStringLiteral("goodsname"))->AsString(), QStringLiteral("Abc"));
}

TEST_F(LookupGridTest, TheDropDownListsTheLookupSetAndChoosesByKeyAndMouse) {
    Edit(kGoods);
    const int lookupRecord = goods.RecNo();
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(List(), nullptr);
    ASSERT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->count(), 3);
    EXPECT_EQ(List()->KeyValue().AsInteger(), 1);
    EXPECT_EQ(goods.RecNo(), lookupRecord) << "reading the list leaves the lookup set where it was";

    // Moving in the list shows the line in the editor; Esc brings back the field's text.
    Key(Qt::Key_Down);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("Abc"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("Apple"));
    EXPECT_EQ(Key()->AsInteger(), 1);

    // Enter takes the line's key.
    Key(Qt::Key_Down, Qt::AltModifier);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(Key()->AsInteger(), 3);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("Banana"));

    // A click on a line chooses it.
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, Editor()->ButtonRect().ToQRect().center());
    ASSERT_TRUE(List()->isVisible());
    const QRect line = List()->visualItemRect(List()->item(1));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_FALSE(List()->isVisible());
    PostRecord();
    EXPECT_EQ(Key()->AsInteger(), 2);
}

// The button pressed, the pointer dragged onto a line of the lookup list, the button let go there,
// all on the editor's window as a real mouse does.
TEST_F(LookupGridTest, APressOnTheButtonDraggedOntoALineChoosesItsKey) {
    Edit(kGoods);
    QTest::mousePress(Editor(), Qt::LeftButton, {}, Editor()->ButtonRect().ToQRect().center());
    ASSERT_TRUE(List() && List()->isVisible());
    const QRect line = List()->visualItemRect(List()->item(2));
    const QPoint at = Editor()->mapFromGlobal(List()->viewport()->mapToGlobal(line.center()));
    QTest::mouseMove(Editor(), at);
    QTest::mouseRelease(Editor(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(List()->isVisible());
    PostRecord();
    EXPECT_EQ(Key()->AsInteger(), 3);
}

TEST_F(LookupGridTest, DeleteOverTheWholeTextClearsKeyAndLookup) {
    Edit(kGoods);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Editor()->Text(), QString());
    EXPECT_TRUE(Key()->IsNull());
    EXPECT_TRUE(lines.FieldByName(QStringLiteral("goodsname"))->IsNull());
}

TEST_F(LookupGridTest, AKeyImageColumnStepsItsKeyListByClickAndSpace) {
    Column(kState)->SetDblClickNextValue(true);
    g->SetSelectedIndex(kState);
    const QPoint cell = g->CellRect(g->Col(), g->Row()).ToQRect().center();
    data::TField* state = lines.FieldByName(QStringLiteral("state"));
    const struct {
        const char* action;
        std::function<void()> act;
        const char* expected;
    } steps[] = {
        {"click", [&] { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell); }, "Y"},
        {"space", [&] { QTest::keyClick(g->viewport(), Qt::Key_Space); }, "N"},
        {"shift+space wraps back", [&] { QTest::keyClick(g->viewport(), Qt::Key_Space, Qt::ShiftModifier); }, "Y"},
        // The second press of a double click steps; its release is part of the double click.
        {"double click", [&] { QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell); }, "N"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        step.act();
        EXPECT_EQ(state->AsString(), QString::fromLatin1(step.expected));
    }
    EXPECT_FALSE(Editor() && Editor()->isVisible()) << "a key-image cell is never typed into";
}

// Columns the grid makes from the data set's own fields pass their changes to the fields.
TEST(PassthroughColumns, AlignmentIndexWidthAndCaptionReachTheFields) {
    data::TClientDataSet ds;
    ds.AddFieldDef(QStringLiteral("a"), TFieldType::ftString, 10);
    ds.AddFieldDef(QStringLiteral("b"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("c"), TFieldType::ftString, 5);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("a"))->SetAsString(QStringLiteral("x"));
    ds.Post();
    data::TDataSource src(&ds);
    grid::TVelmDBGrid g;
    g.SetDataSource(&src);
    g.show();
    ASSERT_EQ(g.Columns()->Count(), 3);
    ASSERT_EQ(g.Columns()->State(), grid::TDBGridColumnsState::csDefault);

    g.Columns()->Items(0)->SetAlignment(grid::TAlignment::taCenter);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("a"))->Alignment(), data::TFieldAlignment::taCenter);
    EXPECT_EQ(g.Columns()->Items(0)->Alignment(), grid::TAlignment::taCenter);

    g.Columns()->Items(2)->Title()->SetCaption(QStringLiteral("代码"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("c"))->DisplayLabel(), QStringLiteral("代码"));

    const QFontMetrics fm(g.Columns()->Items(1)->Font());
    g.Columns()->Items(1)->SetWidth(fm.horizontalAdvance(QLatin1Char('0')) * 20 + 4);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("b"))->DisplayWidth(), 20);
    EXPECT_EQ(g.Columns()->Items(1)->Width(), fm.horizontalAdvance(QLatin1Char('0')) * 20 + 4);

    // Moving the first column to the end moves its field, and the grid's columns stay in the
    // data set's new order after the next layout.
    g.Columns()->Items(0)->SetIndex(2);
    QStringList fields, columns;
    for (int i = 0; i < ds.FieldCount(); ++i) fields << ds.Fields(i)->FieldName();
    g.LayoutChanged();
    for (int i = 0; i < g.Columns()->Count(); ++i) columns << g.Columns()->Items(i)->FieldName();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    EXPECT_EQ(columns, fields);
}

// A line of the lookup list whose key the line's key field cannot hold is not taken: the key
// stays, the cell shows the field's text with a blank after it, and the user is told why.
TEST(LookupAccept, AKeyTheFieldCannotHoldIsRefusedAndTheCellMarked) {
    QStringList errors;
    struct Restore {
        grid::ExceptionHandler previous;
        ~Restore() { grid::SetExceptionHandler(previous); }
    } restore{grid::SetExceptionHandler([&](const QString& m) { errors << m; })};
    data::TClientDataSet goods;
    goods.AddFieldDef(QStringLiteral("id"), TFieldType::ftLargeint);
    goods.AddFieldDef(QStringLiteral("name"), TFieldType::ftString, 20);
    goods.CreateDataSet();
    for (auto [id, name] : {std::pair{int64_t(1), "Apple"}, std::pair{int64_t(5000000000), "Far"}}) {
        goods.Append();
        goods.FieldByName(QStringLiteral("id"))->SetValue(Variant(id));
        goods.FieldByName(QStringLiteral("name"))->SetAsString(QString::fromLatin1(name));
        goods.Post();
    }
    data::TClientDataSet lines;
    lines.AddFieldDef(QStringLiteral("goodsid"), TFieldType::ftInteger);
    data::FieldDef look;
    look.name = QStringLiteral("goodsname");
    look.size = 20;
    lines.AddLookupField(look, {QStringLiteral("goodsid"), &goods, QStringLiteral("id"), QStringLiteral("name")});
    lines.CreateDataSet();
    lines.Append();
    lines.FieldByName(QStringLiteral("goodsid"))->SetAsInteger(1);
    lines.Post();
    data::TDataSource source(&lines);
    grid::TVelmDBGrid g;
    grid::TKestColumn* c = g.Columns()->Add();
    c->SetFieldName(QStringLiteral("goodsname"));
    c->SetWidth(150);
    g.SetDataSource(&source);
    g.resize(300, 120);
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.setFocus();
    QTest::keyClick(g.viewport(), Qt::Key_F2);
    grid::TKestInplaceEdit* editor = g.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ActiveList() && editor->ActiveList()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(editor->Text(), QStringLiteral("Far"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(editor->ActiveList()->isVisible());
    EXPECT_EQ(lines.FieldByName(QStringLiteral("goodsid"))->AsInteger(), 1);
    EXPECT_EQ(editor->Text(), QStringLiteral("Apple "));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("5000000000"))) << errors.first().toStdString();
}

}  // namespace
}  // namespace gridtest
