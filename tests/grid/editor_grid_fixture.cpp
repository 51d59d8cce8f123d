/*
 * Builds the data set, source and grid the editor tests share, and gives them helpers that act
 * through real key events. SetUp fills two records, sets up the columns and waits until the window
 * is active, because the helpers send keys to whichever widget has the focus. Exceptions and beeps
 * are diverted into errors and beeps for the length of a test, and TearDown fails the test if an
 * error is left over.
 */
#include "editor_grid_fixture.h"

#include <QApplication>

#include "grid/kest_columns.h"

namespace gridtest {

using data::TFieldType;

void EditorGridTest::SetUp() {
    // Installed before the grid exists, so errors during its setup are collected too. A test that
    // provokes an error has to clear the list itself.
    previousHandler = grid::SetExceptionHandler([this](const QString& m) { errors << m; });
    previousBeep = grid::SetBeepHandler([this] { ++beeps; });
    list = std::make_unique<data::TClientDataSet>();
    list->AddFieldDef(QStringLiteral("name"), TFieldType::ftString, 20);
    list->AddFieldDef(QStringLiteral("qty"), TFieldType::ftInteger);
    list->AddFieldDef(QStringLiteral("price"), TFieldType::ftFloat);
    list->AddFieldDef(QStringLiteral("day"), TFieldType::ftDateTime);
    list->AddFieldDef(QStringLiteral("fruit"), TFieldType::ftString, 20);
    list->AddFieldDef(QStringLiteral("code"), TFieldType::ftString, 4);
    list->AddFieldDef(QStringLiteral("amount"), TFieldType::ftFloat);
    list->AddFieldDef(QStringLiteral("note"), TFieldType::ftString, 40);
    list->CreateDataSet();
    const QStringList names{QStringLiteral("钢材"), QStringLiteral("木料")};
    for (int i = 0; i < 2; ++i) {
        list->Append();
        list->FieldByName(QStringLiteral("name"))->SetAsString(names.at(i));
        list->FieldByName(QStringLiteral("qty"))->SetAsInteger(10 * (i + 1));
        list->FieldByName(QStringLiteral("price"))->SetAsFloat(2.5 * (i + 1));
        list->FieldByName(QStringLiteral("day"))->SetAsDateTime(QDateTime(QDate(2024, 3, 10 + i), QTime(0, 0)));
        list->FieldByName(QStringLiteral("fruit"))->SetAsString(QStringLiteral("Apple"));
        list->FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("B"));
        list->FieldByName(QStringLiteral("amount"))->SetAsFloat(i == 0 ? 12.34 : 0);
        list->FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("n%1").arg(i));
        list->Post();
    }
    // Appending left the second record current; the tests start on the first.
    list->First();
    source = std::make_unique<data::TDataSource>(list.get());
    grid = std::make_unique<grid::TVelmDBGrid>();
    QFont songti(QStringLiteral("宋体"));
    songti.setPixelSize(12);
    grid->setFont(songti);
    grid->SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopUpdate});
    // Must keep the order of EditorCol and of the field definitions, since Column() and Field()
    // use the enumerator as an index.
    const char* fields[] = {"name", "qty", "price", "day", "fruit", "code", "amount", "note"};
    for (const char* f : fields) {
        grid::TKestColumn* c = AddFixtureColumn();
        c->SetFieldName(QString::fromLatin1(f));
        c->SetWidth(90);
    }
    const QStringList fruits{QStringLiteral("Apple"), QStringLiteral("apricot"), QStringLiteral("Banana")};
    Column(kFruit)->SetPickList(&fruits);
    const QStringList codeNames{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    // The keys pair with the names by position: "B", held by both records, belongs to 乙.
    const QStringList codes{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    Column(kCode)->SetPickList(&codeNames);
    Column(kCode)->SetKeyList(&codes);
    Column(kQty)->SetInputStyle(grid::TKestInputStyle::isInteger);
    Column(kAmount)->SetMoneyColCount(7);
    Column(kAmount)->SetDisplayStyle(grid::TKestDisplayStyle::dsMoney);
    Column(kNote)->SetButtonStyle(grid::TKestColumnButtonStyle::cbsEllipsis);
    grid->SetDataSource(source.get());
    grid->resize(760, 200);
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
    QApplication::processEvents();
}

void EditorGridTest::TearDown() {
    // The grid goes before the source and data set it uses, and the handlers are restored last
    // because the installed ones capture this fixture.
    grid.reset();
    source.reset();
    list.reset();
    grid::SetExceptionHandler(previousHandler);
    grid::SetBeepHandler(previousBeep);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
}

grid::TKestColumn* EditorGridTest::AddFixtureColumn() { return grid->Columns()->Add(); }

data::TField* EditorGridTest::Field(EditorCol c) const { return list->Fields(int(c)); }

void EditorGridTest::GoTo(EditorCol c) { grid->SetSelectedIndex(int(c)); }

// F2 goes to the viewport, as no editor is open yet. The ASSERT only leaves this helper, not the
// calling test.
void EditorGridTest::Edit(EditorCol c) {
    GoTo(c);
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    ASSERT_TRUE(Editor() != nullptr);
}

// The focus is looked up for each character, since a key may move it. Characters outside Latin-1
// become 0, so only Latin-1 text can be typed.
void EditorGridTest::Type(const QString& text) {
    for (QChar ch : text) QTest::keyClick(Focused(), ch.toLatin1());
}

void EditorGridTest::Key(Qt::Key key, Qt::KeyboardModifiers m) { QTest::keyClick(Focused(), key, m); }

// UpdateRecord hands pending editor text to the field and must come before Post. In browse state
// there is nothing to post.
QString EditorGridTest::Stored(EditorCol c) {
    grid->DataLink()->UpdateRecord();
    if (list->State() != data::TDataSetState::dsBrowse) list->Post();
    return Field(c)->AsString();
}

// Needs an open editor, so call Edit first.
QPoint EditorGridTest::ButtonCenter() const { return Editor()->ButtonRect().ToQRect().center(); }

}  // namespace gridtest
