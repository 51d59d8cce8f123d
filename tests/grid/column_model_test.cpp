// The column model: check-box states and stepping, widths, money digit counts, sort
// markers, explicit values and what Assign copies.
#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/grid_errors.h"
#include "grid/velm_db_grid.h"
#include "selection_grid_fixture.h"

namespace gridtest {
namespace {

using grid::TCheckBoxState;
using grid::TKestColumn;

// A grid (never shown) over one record with a text column "flag" and an integer "qty".
class ColumnModelTest : public ::testing::Test {
protected:
    // The record is posted with both fields still null, so every test starts in dsBrowse and can
    // tell from ds.State() whether a call began an edit. The null qty is also the starting point
    // of the number stepping test.
    void SetUp() override {
        ds.AddFieldDef(QStringLiteral("flag"), data::TFieldType::ftString, 10);
        ds.AddFieldDef(QStringLiteral("qty"), data::TFieldType::ftInteger);
        ds.CreateDataSet();
        ds.Append();
        ds.Post();
        source.SetDataSet(&ds);
        g.SetDataSource(&source);
        flag = g.Columns()->Add();
        flag->SetFieldName(QStringLiteral("flag"));
        qty = g.Columns()->Add();
        qty->SetFieldName(QStringLiteral("qty"));
    }
    // Writes the flag field directly, past the column. The text "<null>" stands for a cleared
    // field, which differs from an empty string. The record stays in edit state afterwards, so a
    // test that calls this ends with ds.Cancel().
    void SetFlag(const QString& text) {
        ds.Edit();
        if (text == QStringLiteral("<null>")) ds.FieldByName(QStringLiteral("flag"))->Clear();
        else ds.FieldByName(QStringLiteral("flag"))->SetAsString(text);
    }
    QString Flag() const { return ds.FieldByName(QStringLiteral("flag"))->AsString(); }

    // Members are destroyed in reverse order: the grid goes first, then the source it points to,
    // then the data set. Moving g above the other two would leave it holding pointers to destroyed
    // objects.
    data::TClientDataSet ds;
    data::TDataSource source;
    grid::TVelmDBGrid g;
    TKestColumn* flag = nullptr;
    TKestColumn* qty = nullptr;
};

struct StateCase {
    const char* text;
    TCheckBoxState expected;
};

// A value list is split at semicolons, and matching ignores case and the blank after a semicolon:
// "YES" matches the second entry of "Y; yes". Text in neither list, like null, reads as grayed.
TEST_F(ColumnModelTest, TextValueListsDecideTheCheckBoxState) {
    flag->SetValueChecked(QStringLiteral("Y; yes"));
    flag->SetValueUnchecked(QStringLiteral("N"));
    const StateCase cases[] = {{"y", TCheckBoxState::cbChecked},   {"YES", TCheckBoxState::cbChecked},
                               {"n", TCheckBoxState::cbUnchecked}, {"maybe", TCheckBoxState::cbGrayed},
                               {"<null>", TCheckBoxState::cbGrayed}};
    for (const StateCase& c : cases) {
        SetFlag(QString::fromUtf8(c.text));
        EXPECT_EQ(flag->GetCheckBoxState(), c.expected) << c.text;
    }
    // The last case left the field null, so the "Y" read back can only come from this call. Of the
    // two checked values the first in the list is written.
    flag->SetCheckBoxState(TCheckBoxState::cbChecked);
    EXPECT_EQ(Flag(), QStringLiteral("Y"));
    // Grayed has no text of its own and is stored by clearing the field.
    flag->SetCheckBoxState(TCheckBoxState::cbGrayed);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("flag"))->IsNull());
    ds.Cancel();
}

// The first key list line holds the checked values and the second the unchecked ones. "true"
// appears in the second line, yet the column's default ValueChecked is consulted first and makes
// it checked. "x" is in no list and reads as grayed.
TEST_F(ColumnModelTest, KeyListLinesReadAsCheckedAndUncheckedButValueListsWin) {
    const QStringList keys{QStringLiteral("1;on"), QStringLiteral("0;off;True")};
    flag->SetKeyList(&keys);
    const StateCase cases[] = {{"ON", TCheckBoxState::cbChecked},
                               {"0", TCheckBoxState::cbUnchecked},
                               {"true", TCheckBoxState::cbChecked},  // ValueChecked "True" decides
                               {"x", TCheckBoxState::cbGrayed}};
    for (const StateCase& c : cases) {
        SetFlag(QString::fromUtf8(c.text));
        EXPECT_EQ(flag->GetCheckBoxState(), c.expected) << c.text;
    }
    ds.Cancel();
}

// A step moves by the increment within the pick list and wraps at both ends: "c" plus 1 gives "a",
// "a" minus 1 gives "c". A value outside the list has no position, so a forward step enters at the
// first item and a backward step at the last.
TEST_F(ColumnModelTest, SteppingAPickListWrapsAndStartsOutsideTheListAtAnEnd) {
    const QStringList picks{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    flag->SetPickList(&picks);
    flag->SetDblClickNextValue(true);
    struct Step {
        const char* from;
        long double increment;
        const char* to;
    };
    const Step steps[] = {{"x", 1, "a"}, {"c", 1, "a"}, {"b", 1, "c"}, {"x", -1, "c"}, {"a", -1, "c"}, {"b", -1, "a"}};
    // The field is set afresh for each step, so the cases don't build on one another.
    for (const Step& s : steps) {
        SetFlag(QString::fromUtf8(s.from));
        flag->SetNextFieldValue(s.increment);
        EXPECT_EQ(Flag(), QString::fromUtf8(s.to)) << s.from << " by " << double(s.increment);
    }
    ds.Cancel();
}

// A null number doesn't count as 0 when stepped: the first step only turns null into 0, and the
// second gives 0 + 1 = 1.
TEST_F(ColumnModelTest, ANullNumberSteppedByOneBecomesZero) {
    qty->SetDblClickNextValue(true);
    qty->SetNextFieldValue(1.0L);
    // The test never calls ds.Edit(), so it is the step itself that puts the record into edit
    // state.
    EXPECT_EQ(ds.State(), data::TDataSetState::dsEdit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("qty"))->AsInteger(), 0);
    qty->SetNextFieldValue(1.0L);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("qty"))->AsInteger(), 1);
    ds.Cancel();
}

// Two separate conditions block a step: the grid's allowed operations lacking update, and the
// column being read-only. Each is tried with the other one satisfied, and the state staying
// dsBrowse shows that no edit was even begun.
TEST_F(ColumnModelTest, WithoutUpdateAllowedOrOnAReadOnlyColumnNothingSteps) {
    flag->SetDisplayStyle(grid::TKestDisplayStyle::dsCheckBoxes);
    g.SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopInsert});
    flag->SetNextFieldValue(1.0L);
    EXPECT_EQ(ds.State(), data::TDataSetState::dsBrowse);
    EXPECT_FALSE(flag->CanModify(false));
    g.SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopUpdate});
    flag->SetReadOnly(true);
    flag->SetNextFieldValue(1.0L);
    EXPECT_EQ(ds.State(), data::TDataSetState::dsBrowse);
    flag->SetReadOnly(false);
    EXPECT_TRUE(flag->CanModify(false));
    // With both obstacles gone the same call works. The field is still null, hence grayed, and the
    // step takes it to checked, written as the default ValueChecked "True". The check-box style is
    // enough here; SetDblClickNextValue isn't called.
    flag->SetNextFieldValue(1.0L);
    EXPECT_EQ(Flag(), QStringLiteral("True"));
    ds.Cancel();
}

// A column without a field reads as unchecked, unlike one whose field is null, which reads as
// grayed. Its text is empty, and a step returns without touching the data set.
TEST_F(ColumnModelTest, AColumnWithoutFieldShowsAndChangesNothing) {
    TKestColumn* none = g.Columns()->Add();
    none->SetDisplayStyle(grid::TKestDisplayStyle::dsCheckBoxes);
    EXPECT_EQ(none->DisplayText(), QString());
    EXPECT_EQ(none->GetCheckBoxState(), TCheckBoxState::cbUnchecked);
    EXPECT_FALSE(none->CanModify(false));
    none->SetNextFieldValue(1.0L);
    EXPECT_EQ(ds.State(), data::TDataSetState::dsBrowse);
}

TEST_F(ColumnModelTest, MoneyColCountAcceptsThreeToFourteen) {
    // The values just outside the range on either side. A refused value must leave the count at
    // its default of 14.
    for (int n : {2, 15}) {
        // A plain try block is used because the message text is checked as well as the exception
        // type; ADD_FAILURE is reached only if nothing was raised.
        try {
            flag->SetMoneyColCount(n);
            ADD_FAILURE() << n << " accepted";
        } catch (const grid::EInvalidGridOperation& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("MoneyColCount的值必须在3和14之间，请重新设置。"));
        }
        EXPECT_EQ(flag->MoneyColCount(), 14);
    }
    flag->SetMoneyColCount(3);
    EXPECT_EQ(flag->MoneyColCount(), 3);
    flag->SetMoneyColCount(14);
    EXPECT_EQ(flag->MoneyColCount(), 14);
    // The same exception type is raised for ShowCalcValue on this text column, whose display style
    // was never set.
    EXPECT_THROW(flag->SetShowCalcValue(true), grid::EInvalidGridOperation);
}

TEST_F(ColumnModelTest, WidthBoundsAndDefaultWidthIsNotMadeOwn) {
    // Setting the width that already applies by default is not recorded as an explicit value, so
    // cvWidth stays out of AssignedValues.
    qty->SetWidth(qty->DefaultWidth());
    EXPECT_FALSE(qty->AssignedValues().Has(grid::TKestColumnValue::cvWidth));
    flag->SetMaxWidth(200);
    flag->SetWidth(500);
    EXPECT_EQ(flag->Width(), 200);
    // A maximum of 0 isn't applied as a cap, since the column ends up 80 wide below.
    flag->SetMaxWidth(0);
    flag->SetWidth(60);
    // Raising the minimum adjusts the current width at once: 60 becomes 80 without another
    // SetWidth. AllowableWidth applies the same bound to a proposed width, and the grid's own
    // column width follows.
    flag->SetMinWidth(80);
    EXPECT_EQ(flag->Width(), 80);
    EXPECT_EQ(flag->AllowableWidth(10), 80);
    EXPECT_EQ(g.ColWidth(0), 80);
}

// Values that were never set are read through: the caption from the field name, the alignment from
// the field type (right for an integer), ReadOnly and Color from the grid.
TEST_F(ColumnModelTest, TitleAndColumnDefaultsFollowFieldAndGridUntilSet) {
    EXPECT_EQ(flag->Title()->Caption(), QStringLiteral("flag"));
    EXPECT_EQ(flag->Title()->Alignment(), grid::TAlignment::taCenter);
    EXPECT_EQ(qty->Alignment(), grid::TAlignment::taRightJustify);
    g.SetReadOnly(true);
    EXPECT_TRUE(flag->ReadOnly());
    g.SetReadOnly(false);
    flag->Title()->SetCaption(QStringLiteral("标志"));
    flag->SetColor(grid::clRed);
    EXPECT_EQ(flag->Title()->Caption(), QStringLiteral("标志"));
    // Drops the column's and the title's explicit values together, so caption and colour follow
    // field and grid again and AssignedValues is empty.
    flag->RestoreDefaults();
    EXPECT_EQ(flag->Title()->Caption(), QStringLiteral("flag"));
    EXPECT_EQ(flag->Color(), g.Color());
    EXPECT_TRUE(flag->AssignedValues().Empty());
}

TEST_F(ColumnModelTest, AssignCopiesExplicitValuesButNotVisibleValueCheckedOrMoneyColCount) {
    flag->SetWidth(77);
    flag->Title()->SetCaption(QStringLiteral("甲"));
    flag->SetVisible(false);
    flag->SetValueChecked(QStringLiteral("Y"));
    flag->SetMoneyColCount(5);
    flag->SetDisplayStyle(grid::TKestDisplayStyle::dsCheckBoxes);
    // The copy is a fresh column, so whatever Assign leaves out still has its default: visible,
    // "True" and 14, not the false, "Y" and 5 set above.
    TKestColumn* copy = g.Columns()->Add();
    copy->Assign(*flag);
    EXPECT_EQ(copy->FieldName(), QStringLiteral("flag"));
    EXPECT_EQ(copy->Width(), 77);
    EXPECT_EQ(copy->Title()->Caption(), QStringLiteral("甲"));
    EXPECT_EQ(copy->DisplayStyle(), grid::TKestDisplayStyle::dsCheckBoxes);
    EXPECT_TRUE(copy->Visible());
    EXPECT_EQ(copy->ValueChecked(), QStringLiteral("True"));
    EXPECT_EQ(copy->MoneyColCount(), 14);
}

class SortMarkerTest : public ColumnModelTest {
protected:
    // The base SetUp has to run first, since it creates flag and qty; the third column then
    // follows them. It gets no field, as only its title is used.
    void SetUp() override {
        ColumnModelTest::SetUp();
        third = g.Columns()->Add();
    }
    // Sort indexes in column order, with 0 for a column that has no marker.
    std::vector<int> Indexes() const {
        return {flag->Title()->SortIndex(), qty->Title()->SortIndex(), third->Title()->SortIndex()};
    }
    TKestColumn* third = nullptr;
};

TEST_F(SortMarkerTest, MultiMarkingNumbersColumnsInOrderAndSwapsIndexes) {
    // Adds the option to those already set. Without it each new marker would clear the previous
    // one, as the single marking test shows.
    g.SetOptionsEx(g.OptionsEx() | grid::TKestDBGridOptions{grid::TKestDBGridOption::dghMultiSortMarking});
    flag->Title()->SetSortMarker(grid::TKestSortMarker::smDown);
    qty->Title()->SetSortMarker(grid::TKestSortMarker::smUp);
    third->Title()->SetSortMarker(grid::TKestSortMarker::smDown);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, 2, 3}));
    // Removing a marker closes the gap in the numbering: qty goes from 2 to 0 and third moves up
    // from 3 to 2.
    qty->Title()->SetSortMarker(grid::TKestSortMarker::smNone);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, 0, 2}));
    // Only two columns are marked now, so index 5 is out of range and the call changes nothing.
    flag->Title()->SetSortIndex(5);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, 0, 2}));
    // Index 2 belongs to third, so the two columns trade places: flag goes from 1 to 2 and third
    // from 2 to 1. SortMarkedColumns lists them by sort index, not by their position in the grid.
    flag->Title()->SetSortIndex(2);
    EXPECT_EQ(Indexes(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(g.SortMarkedColumns(), (grid::TKestColumnsList{} << third << flag));
}

TEST_F(SortMarkerTest, SingleMarkingKeepsOnlyTheLastMarkedColumn) {
    // The multi-marking option is off, so marking qty clears flag's marker, and qty is numbered 1
    // instead of 2.
    flag->Title()->SetSortMarker(grid::TKestSortMarker::smDown);
    qty->Title()->SetSortMarker(grid::TKestSortMarker::smUp);
    EXPECT_EQ(flag->Title()->SortMarker(), grid::TKestSortMarker::smNone);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(g.SortMarkedColumns(), (grid::TKestColumnsList{} << qty));
    qty->Title()->SetNextSortMarkerValue(false);
    EXPECT_EQ(qty->Title()->SortMarker(), grid::TKestSortMarker::smDown);
}

// ---- columns from the data set and the field map ------------------------------------------------

TEST_F(ColumnModelTest, CustomisedColumnOfAMissingFieldMapsToNothing) {
    TKestColumn* ghost = g.Columns()->Add();
    ghost->SetFieldName(QStringLiteral("nosuchfield"));
    grid::TKestGridDataLink* link = g.DataLink();
    // The unknown field still takes a place in the map, which keeps map positions in step with the
    // columns. Position 2 then yields index -1 and a null field, so callers must test for both.
    EXPECT_EQ(link->FieldCount(), 3);
    EXPECT_EQ(link->MappedIndex(2), -1);
    EXPECT_EQ(link->Fields(2), nullptr);
    EXPECT_FALSE(g.ValidFieldIndex(2));
    EXPECT_TRUE(g.ValidFieldIndex(1));
    EXPECT_FALSE(link->DefaultFields());
    EXPECT_EQ(g.RawToDataColumn(0), 0);
}

TEST(FieldMap, GrowsByDoubling) {
    data::TClientDataSet ds;
    for (int i = 0; i < 20; ++i) ds.AddFieldDef(QStringLiteral("f%1").arg(i), data::TFieldType::ftInteger);
    ds.CreateDataSet();
    data::TDataSource source(&ds);
    grid::TVelmDBGrid g;
    g.SetDataSource(&source);
    grid::TKestGridDataLink* link = g.DataLink();
    // Drops the mappings made when the data source was attached, so the count starts from nothing.
    link->ClearMapping();
    std::vector<int> sizes;
    for (int i = 0; i < 20; ++i) {
        link->AddMapping(QStringLiteral("f%1").arg(i));
        // Records the capacity only when it changes. Twenty mappings outgrow 8 and then 16 but fit
        // in 32, which gives three entries.
        if (sizes.empty() || sizes.back() != link->MapSize()) sizes.push_back(link->MapSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{8, 16, 32}));
}

TEST(DefaultColumns, AreMadeFromTheVisibleFieldsAndCanBeCustomised) {
    data::TClientDataSet ds;
    for (const char* name : {"a", "b", "c"}) ds.AddFieldDef(QString::fromUtf8(name), data::TFieldType::ftString, 8);
    ds.CreateDataSet();
    // Hidden before the grid is attached, so the generated columns skip b and c moves up to index
    // 1.
    ds.FieldByName(QStringLiteral("b"))->SetVisible(false);
    data::TDataSource source(&ds);
    grid::TVelmDBGrid g;
    g.SetDataSource(&source);
    ASSERT_EQ(g.Columns()->Count(), 2);
    EXPECT_EQ(g.Columns()->State(), grid::TDBGridColumnsState::csDefault);
    EXPECT_EQ(g.Columns()->Items(0)->FieldName(), QStringLiteral("a"));
    EXPECT_EQ(g.Columns()->Items(1)->FieldName(), QStringLiteral("c"));

    // Switching to customised columns makes one for each field, the hidden b included; switching
    // back discards that set and leaves two.
    g.Columns()->SetState(grid::TDBGridColumnsState::csCustomized);
    ASSERT_EQ(g.Columns()->Count(), 3);
    EXPECT_EQ(g.Columns()->Items(1)->FieldName(), QStringLiteral("b"));
    g.Columns()->SetState(grid::TDBGridColumnsState::csDefault);
    EXPECT_EQ(g.Columns()->State(), grid::TDBGridColumnsState::csDefault);
    EXPECT_EQ(g.Columns()->Count(), 2);  // generated again by the layout
}

}  // namespace
}  // namespace gridtest
