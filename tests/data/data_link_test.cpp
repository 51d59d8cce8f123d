/*
 * Checks what a data link shows of a data set and which notifications it receives. The fixture
 * connects a data set of 20 numbered records through a data source to a link whose window holds
 * five rows. RecordingLink turns each notification into a short text, and a test takes the texts
 * after each action and compares them in order. Window rows are read by moving the link's active
 * record, which decides the row that the fields of the data set read from.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "data/data_source.h"
#include "recording_dataset.h"

using data::TDataSetState;
using datatest::RecordingDataSet;

namespace {

// A control's end of the link that writes down every notification it gets.
class RecordingLink : public data::TDataLink {
public:
    QStringList events;
    QString pendingName;  // a control's unsaved text, written in UpdateData

    // The id of window row `row`, read the way a grid paints it.
    int IdAt(int row) {
        // The active record is put back afterwards because the fields keep reading from whichever
        // row it names; left on the painted row, later reads would return the wrong record.
        const int saved = ActiveRecord();
        SetActiveRecord(row);
        const int id = DataSet()->FieldByName("id")->AsInteger();
        SetActiveRecord(saved);
        return id;
    }
    // Empties the list as it hands it over, so each call returns only what happened since the last
    // one.
    QStringList Take() { return std::exchange(events, {}); }

protected:
    void ActiveChanged() override { events << QStringLiteral("active:%1").arg(Active()); }
    void DataSetChanged() override { events << QStringLiteral("changed"); }
    void DataSetScrolled(int distance) override { events << QStringLiteral("scrolled:%1").arg(distance); }
    void EditingChanged() override { events << QStringLiteral("editing:%1").arg(Editing()); }
    void LayoutChanged() override { events << QStringLiteral("layout"); }
    void RecordChanged(data::TField* field) override {
        events << QStringLiteral("record:%1").arg(field ? field->FieldName() : QStringLiteral("-"));
    }
    void UpdateData() override {
        events << QStringLiteral("update");
        // The exchange clears pendingName before SetAsString runs, so the typed text is written
        // once and a later post does not repeat it.
        if (!pendingName.isEmpty()) DataSet()->FieldByName("name")->SetAsString(std::exchange(pendingName, {}));
    }
};

class DataLinkTest : public ::testing::Test {
protected:
    // The window size is set before the data set opens. The final Take drops the notifications of
    // this setup, so a test starts with an empty list.
    void SetUp() override {
        source.SetDataSet(&ds);
        link.SetBufferCount(5);
        link.SetDataSource(&source);
        ds.Open();
        link.Take();
    }
    // Declared first and so destroyed last: the link goes, then the source, then the data set they
    // point to.
    RecordingDataSet ds{RecordingDataSet::Numbered(20)};
    data::TDataSource source;
    RecordingLink link;
};

TEST_F(DataLinkTest, MovingTheCursorScrollsTheWindowAsLittleAsPossible) {
    struct Step {
        int moveBy;           // 0: Last, 100: First
        int distance;         // the window's move reported to the link
        int activeRecord;
        int firstId;          // id in window row 0
    };
    // The steps build on each other. After the third the cursor is on 9 and the window shows 5 to
    // 9; moving by -2 reaches 7 in row 2 without shifting the window, and -6 then reaches 1, four
    // rows above the window's start, so it moves by -4.
    const Step steps[] = {
        {4, 0, 4, 1},    // inside the window
        {1, 1, 4, 2},    // one past its end
        {3, 3, 4, 5},    // three past
        {-2, 0, 2, 5},   // back inside
        {-6, -4, 0, 1},  // above its start
        {0, 15, 4, 16},  // Last: the last five records fill the window
        {100, -15, 0, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.moveBy);
        if (s.moveBy == 0)
            ds.Last();
        else if (s.moveBy == 100)
            ds.First();
        else
            link.MoveBy(s.moveBy);
        // A move inside the window is reported too, with distance 0, because the active row has
        // changed.
        EXPECT_EQ(link.Take(), QStringList{QStringLiteral("scrolled:%1").arg(s.distance)});
        EXPECT_EQ(link.ActiveRecord(), s.activeRecord);
        EXPECT_EQ(link.RecordCount(), 5);
        EXPECT_EQ(link.IdAt(0), s.firstId);
        // Ids equal record numbers in a numbered set, so the active row must read the id that
        // RecNo gives.
        EXPECT_EQ(link.IdAt(s.activeRecord), ds.RecNo());
    }
}

TEST_F(DataLinkTest, ReadingWindowRowsLeavesTheDataSetWhereItWas) {
    link.MoveBy(7);  // window shows ids 4..8, cursor on 8
    for (int row = 0; row < link.RecordCount(); ++row) EXPECT_EQ(link.IdAt(row), 4 + row);
    EXPECT_EQ(ds.RecNo(), 8);
    EXPECT_EQ(ds.FieldByName("id")->AsInteger(), 8);
    EXPECT_EQ(link.ActiveRecord(), 4);
    // The scroll is still the last event, so the changes of the active record made by IdAt
    // notified nobody.
    EXPECT_TRUE(link.Take().endsWith("scrolled:3"));
}

TEST_F(DataLinkTest, WindowRowsShowTheEditBufferOnlyForTheCurrentRecord) {
    link.MoveBy(2);
    ds.Edit();
    ds.FieldByName("name")->SetAsString("edited");
    // Row 1 is record 2, which is not being edited, so it shows its stored name; row 2 is the
    // cursor's record and shows the edit buffer.
    link.SetActiveRecord(1);
    EXPECT_EQ(ds.FieldByName("name")->AsString(), "r2");
    link.SetActiveRecord(2);
    EXPECT_EQ(ds.FieldByName("name")->AsString(), "edited");
}

TEST_F(DataLinkTest, EditPostAndCancelNotify) {
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    // The dash stands for a null field: the whole record is meant, not one column.
    EXPECT_EQ(link.Take(), (QStringList{"editing:1", "record:-"}));

    ds.FieldByName("name")->SetAsString("x");
    EXPECT_EQ(link.Take(), QStringList{"record:name"});

    // Stands for text typed into a control but not yet written. Post asks the link for it first,
    // so it replaces the x assigned above.
    link.pendingName = "typed";
    ds.Post();
    EXPECT_EQ(link.Take(), (QStringList{"update", "editing:0", "changed"}));  // its own write is no news to it
    ASSERT_EQ(ds.posts.size(), 1u);
    EXPECT_EQ(ds.posts[0].values.values[1].AsString(), "typed");  // the control's pending edit was written first

    link.Edit();
    ds.FieldByName("name")->SetAsString("y");
    link.Take();
    ds.Cancel();
    EXPECT_EQ(link.Take(), (QStringList{"editing:0", "changed"}));
    // Cancel goes back to the last posted value, not to the r1 the record was opened with.
    EXPECT_EQ(ds.FieldByName("name")->AsString(), "typed");

    ds.Delete();
    EXPECT_EQ(link.Take(), QStringList{"changed"});
}

TEST_F(DataLinkTest, ReadOnlyLinkDoesNotEdit) {
    link.SetReadOnly(true);
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
}

TEST_F(DataLinkTest, AppendedRecordTakesAWindowRow) {
    ds.Append();
    EXPECT_EQ(link.Take(), (QStringList{"editing:1", "changed"}));
    // The window stays at five rows: the new record takes row 4, and 17 to 20 move up into rows 0
    // to 3.
    EXPECT_EQ(link.RecordCount(), 5);
    EXPECT_EQ(link.ActiveRecord(), 4);
    EXPECT_EQ(link.IdAt(3), 20);
    EXPECT_TRUE(ds.FieldByName("id")->IsNull());
    ds.FieldByName("id")->SetAsInteger(21);
    ds.Post();
    EXPECT_EQ(link.IdAt(4), 21);
    EXPECT_EQ(link.ActiveRecord(), 4);

    // Inserting in the middle pushes the records below down by one row.
    ds.SetRecNo(19);  // window ids 17..21, cursor row 2
    ds.Insert();
    EXPECT_EQ(link.ActiveRecord(), 2);
    EXPECT_EQ(link.IdAt(1), 18);
    // The inserted record has no id yet, and a null id reads as 0.
    EXPECT_EQ(link.IdAt(2), 0);
    EXPECT_EQ(link.IdAt(3), 19);
}

TEST_F(DataLinkTest, AWholeWindowLinkSeesEveryRecordAndThePendingInsert) {
    RecordingLink all;
    all.SetDataSource(&source);
    // 20 records and 15 spare rows make the 35 expected below.
    all.SetBufferCount(ds.RecordCount() + 15);
    EXPECT_EQ(ds.BufferCount(), 35);  // the dataset keeps the largest window
    link.MoveBy(10);
    ds.Insert();
    EXPECT_EQ(all.RecordCount(), 21);
    int sum = 0;
    const int saved = all.ActiveRecord();
    // The loop runs one past the record count to take in the row of the pending insert.
    for (int i = 0; i <= ds.RecordCount(); ++i) {
        all.SetActiveRecord(i);
        sum += ds.FieldByName("id")->AsInteger();
    }
    all.SetActiveRecord(saved);
    // The ids 1 to 20 add up to 210 and the pending row adds 0, so each record was seen exactly
    // once.
    EXPECT_EQ(sum, 210);
    EXPECT_EQ(saved, 10);
    // The small window showed 7 to 11 with the cursor in row 4, and the insert took over that row.
    EXPECT_EQ(link.ActiveRecord(), 4);
}

TEST_F(DataLinkTest, OpenCloseAndDisabledControls) {
    ds.Close();
    EXPECT_EQ(link.Take(), QStringList{"active:0"});
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.RecordCount(), 0);
    ds.Open();
    EXPECT_EQ(link.Take(), QStringList{"active:1"});

    ds.DisableControls();
    // Disabling is counted: the first EnableControls leaves one level, so the whole walk stays
    // silent. The second one sends a single change, and the link finds its window again around
    // record 20.
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
    }
    ds.EnableControls();
    EXPECT_TRUE(link.Take().isEmpty());
    ds.EnableControls();
    EXPECT_EQ(link.Take(), QStringList{"changed"});
    EXPECT_EQ(link.ActiveRecord(), 4);
    EXPECT_EQ(link.IdAt(4), 20);
}

TEST_F(DataLinkTest, DataSourceSwitchAndDestructionOrder) {
    auto other = std::make_unique<RecordingDataSet>(RecordingDataSet::Numbered(3));
    other->Open();
    source.SetDataSet(other.get());
    // Replacing an open data set by another is told as two steps, inactive and then active, so a
    // link can let go of the old rows.
    EXPECT_EQ(link.Take(), (QStringList{"active:0", "active:1"}));
    EXPECT_EQ(link.RecordCount(), 3);
    other.reset();  // the dataset goes first: the link must simply become inactive
    EXPECT_EQ(link.Take(), QStringList{"active:0"});
    EXPECT_EQ(source.DataSet(), nullptr);
    source.SetEnabled(true);
    {
        // The source dies at the end of the block while the link still points to it; its
        // destructor has to detach the link.
        data::TDataSource temporary(&ds);
        link.SetDataSource(&temporary);
        EXPECT_TRUE(link.Active());
    }
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.DataSource(), nullptr);
}

// The links are told one by one; what the first one's reaction reaches (the program, a dialog
// that moves the focus off a control) may ask a link not yet told. That link reads as
// inactive as soon as its data set is gone or closed, and reads no rows of it.
TEST_F(DataLinkTest, ALinkNotYetToldIsInactiveOnceItsDataSetIsGone) {
    // Attached before the other link and so told first; its handler can then question a link that
    // has not heard of the change yet.
    class FirstLink : public data::TDataLink {
    public:
        std::function<void()> onActive;

    protected:
        void ActiveChanged() override {
            if (onActive) onActive();
        }
    };
    const struct {
        const char* how;
        std::function<void(RecordingDataSet& ds, data::TDataSource& source, RecordingDataSet& other)> change;
    } cases[] = {
        {"the data set closed", [](auto& ds, auto&, auto&) { ds.Close(); }},
        {"another data set put in its place", [](auto&, auto& source, auto& other) { source.SetDataSet(&other); }},
        {"the data source left with none", [](auto&, auto& source, auto&) { source.SetDataSet(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RecordingDataSet other{RecordingDataSet::Numbered(3)};
        other.Open();
        data::TDataSource fresh(&ds);
        // The first case leaves the shared data set closed, so later cases have to open it again.
        if (!ds.Active()) ds.Open();
        FirstLink first;
        first.SetDataSource(&fresh);
        RecordingLink later;
        later.SetBufferCount(5);
        later.SetDataSource(&fresh);
        ASSERT_TRUE(later.Active());
        // Moves the cursor off the first record, so that the zeros expected below cannot be the
        // real position.
        ds.MoveBy(2);
        bool asked = false;
        first.onActive = [&] {
            // Putting in another data set also tells the link when it becomes active again; only
            // the first notice of being inactive is of interest.
            if (first.Active() || asked) return;
            asked = true;
            EXPECT_FALSE(later.Active());
            EXPECT_EQ(later.RecordCount(), 0);
            EXPECT_EQ(later.ActiveRecord(), 0);
            EXPECT_EQ(later.CursorRecord(), 0);
            EXPECT_TRUE(later.Eof());
            EXPECT_EQ(later.MoveBy(1), 0);
        };
        c.change(ds, fresh, other);
        EXPECT_TRUE(asked) << "the first link was told";
        // Detaches the data set while both links and the variables the handler refers to still
        // exist.
        fresh.SetDataSet(nullptr);
    }
}

TEST_F(DataLinkTest, DisabledDataSourceMakesTheLinkInactive) {
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    // A move through an inactive link must not reach the data set, whose cursor stays on record 1.
    link.MoveBy(3);
    EXPECT_EQ(ds.RecNo(), 1);
    source.SetEnabled(true);
    EXPECT_TRUE(link.Active());
}

}  // namespace
