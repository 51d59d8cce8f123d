/*
 * Checks the data set and its fields: moving the cursor, finding fields by name, editing,
 * bookmarks, searching and converting values. Changes start with Edit, Append or Insert, gather in
 * a record buffer and reach the records through Post; moving off a changed record posts it too,
 * while Cancel and Close drop it. RecordingDataSet keeps a list of posts and a count of deletes
 * and can be told to fail its writes, so a test sees what would have been written. TClientDataSet
 * serves where a test needs its own columns.
 */
#include <gtest/gtest.h>

#include <QTime>
#include <algorithm>
#include <functional>

#include "data/client_dataset.h"
#include "message_of.h"
#include "recording_dataset.h"

using data::TDataSetState;
using data::Variant;
using datatest::Ids;
using datatest::MessageOf;
using datatest::RecordingDataSet;

namespace {

// --- navigation --------------------------------------------------------------------------

TEST(DataSetNavigation, EofBofOnEmptyOneAndManyRows) {
    struct Case {
        int rows;
        bool eofAfterOpen, eofAfterNext;
        int recNoAfterNext;
    };
    // With one row, Next cannot move but still sets Eof, and RecNo stays 1. With three rows it
    // simply moves to record 2. An empty set has both ends at once and stays at record 0.
    const Case cases[] = {{0, true, true, 0}, {1, false, true, 1}, {3, false, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        RecordingDataSet ds(RecordingDataSet::Numbered(c.rows));
        ds.Open();
        EXPECT_EQ(ds.RecordCount(), c.rows);
        EXPECT_TRUE(ds.Bof());
        EXPECT_EQ(ds.Eof(), c.eofAfterOpen);
        EXPECT_EQ(ds.IsEmpty(), c.rows == 0);
        ds.Next();
        EXPECT_EQ(ds.Eof(), c.eofAfterNext);
        EXPECT_EQ(ds.RecNo(), c.recNoAfterNext);
        // Next clears Bof even when the single row left the cursor where it was; only an empty set
        // keeps it.
        EXPECT_EQ(ds.Bof(), c.rows == 0);
    }
}

TEST(DataSetNavigation, NextOnLastSetsEofAndStays) {
    RecordingDataSet ds(RecordingDataSet::Numbered(3));
    ds.Open();
    ds.Last();
    // Last sets Eof at once, whereas arriving on the last record with Next does not. It takes one
    // more Next, which fails to move, as the steps below show.
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Prior();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Next();
    EXPECT_FALSE(ds.Eof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.FieldByName("id")->AsInteger(), 3);
    ds.First();
    // Prior on the first record behaves like Next on the last: the cursor stays and only the flag
    // tells that nothing was left.
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(Ids(ds), (QList<int>{1, 2, 3}));
}

TEST(DataSetNavigation, MoveByReturnsTheDistanceMoved) {
    RecordingDataSet ds(RecordingDataSet::Numbered(10));
    ds.Open();
    // The result is the distance really covered. From record 5 a move of 100 covers 5 and stops on
    // 10; -3 leads to 7, and from there -100 covers only -6.
    EXPECT_EQ(ds.MoveBy(4), 4);
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_EQ(ds.MoveBy(100), 5);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.MoveBy(-3), -3);
    EXPECT_EQ(ds.MoveBy(-100), -6);
    EXPECT_TRUE(ds.Bof());
    ds.SetRecNo(7);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 7);
}

TEST(DataSetFields, ByNameCaseInsensitiveAndUnknownRaises) {
    RecordingDataSet ds(RecordingDataSet::Numbered(1));
    ds.Open();
    EXPECT_EQ(ds.FieldByName("NaMe"), ds.Fields(1));
    // FindField answers null for an unknown name, while FieldByName raises, so only its callers
    // may use the result unchecked.
    EXPECT_EQ(ds.FindField("nothing"), nullptr);
    EXPECT_EQ(MessageOf<data::EDatabaseError>([&] { ds.FieldByName("x"); }), "Field 'x' not found");
    // There are two columns, so index 2 is just past the end and raises instead of returning null.
    EXPECT_THROW(ds.Fields(2), data::EDatabaseError);
    EXPECT_EQ(ds.Fields(1)->AsString(), "r1");
    EXPECT_EQ(ds.Fields(1)->Size(), 20);
}

// Names are found with letter case ignored as the string compare ignores it (beyond ASCII
// too), the first of two fields named alike wins, and a lookup follows every change of the
// fields: rebuilt, moved, added.
TEST(DataSetFields, ByNameFollowsCaseFoldingAndEveryChangeOfTheFields) {
    data::TClientDataSet ds;
    // Two of the names differ only in case, to show that the first one wins. The last begins with
    // a letter of four UTF-8 bytes, which a QString holds as two units, so folding each unit alone
    // would miss its other case.
    for (const char* name : {"id", "Größe", "ΣΟΦΙΑ", "name", "NAME", "\xF0\x90\x90\x80x"})
        ds.AddFieldDef(QString::fromUtf8(name), data::TFieldType::ftString, 10);
    ds.CreateDataSet();
    struct Case {
        const char* name;
        int index;  // -1: not found
    };
    // Folding maps one letter to one letter: ß does not match SS, so both spellings with SS are
    // unknown. Part of a name, a longer name and an empty one find nothing.
    const Case cases[] = {{"ID", 0},   {"gRÖSSE", -1}, {"größe", 1}, {"GRÖSSE", -1}, {"σοφια", 2}, {"ΣΟΦΙΑ", 2},
                          {"Name", 3}, {"NAME", 3},    {"nam", -1},  {"names", -1},  {"", -1},
                          {"\xF0\x90\x90\xA8X", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data::TField* f = ds.FindField(QString::fromUtf8(c.name));
        EXPECT_EQ(f, c.index < 0 ? nullptr : ds.Fields(c.index));
    }

    ds.Fields(0)->SetIndex(5);
    // Moving id from place 0 to 5 shifts the others down by one, so name goes from 3 to 2. A
    // lookup that remembered the old places would return the wrong field here.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Id")), ds.Fields(5));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("name")), ds.Fields(2));

    data::FieldDef look;
    look.name = QStringLiteral("Shown");
    // The data set serves as its own lookup list here; the test only needs a field that is added
    // after names have been looked up.
    ds.AddLookupField(look, {QStringLiteral("id"), &ds, QStringLiteral("id"), QStringLiteral("name")});
    ASSERT_NE(ds.FindField(QStringLiteral("SHOWN")), nullptr);
    EXPECT_TRUE(ds.FindField(QStringLiteral("SHOWN"))->Lookup());

    data::TClientDataSet other;
    other.AddFieldDef(QStringLiteral("code"), data::TFieldType::ftString, 10);
    other.CreateDataSet();
    EXPECT_NE(other.FindField(QStringLiteral("CODE")), nullptr);
    // The definition is added while the set is open and is asked for after closing and opening,
    // when the fields are built from the definitions again.
    other.AddFieldDef(QStringLiteral("qty"), data::TFieldType::ftFloat);
    other.Close();
    EXPECT_EQ(other.FindField(QStringLiteral("code")), nullptr) << "a closed data set has no fields";
    other.Open();
    ASSERT_NE(other.FindField(QStringLiteral("Qty")), nullptr);
    EXPECT_EQ(other.FindField(QStringLiteral("Qty"))->Index(), 1);
    EXPECT_EQ(MessageOf<data::EDatabaseError>([&] { other.FieldByName(QStringLiteral("Größe")); }),
              QString::fromUtf8("Field 'Größe' not found"));
}

// A name asked again and again finds its field each time; a name whose text lies where
// another name lay before (a buffer used again) is not taken for that other name.
TEST(DataSetFields, ByNameAskedRepeatedlyStaysRightWhenTheTextAtItsPlaceChanges) {
    RecordingDataSet ds(RecordingDataSet::Numbered(1));
    ds.Open();
    // The repeats ask again for names already found, so an answer the lookup may have kept is used
    // as well as a fresh one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ds.FieldByName(QStringLiteral("id")), ds.Fields(0));
        EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")), ds.Fields(1));
    }
    char16_t buffer[4] = {u'n', u'a', u'm', u'e'};
    // fromRawData does not copy: the string points straight at the buffer. Writing to the buffer
    // therefore puts another name at the same address, and a lookup that trusted the address alone
    // would return the earlier field.
    const QString asName = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 4);
    EXPECT_EQ(ds.FindField(asName), ds.Fields(1));
    buffer[0] = u'i';
    buffer[1] = u'd';
    const QString asId = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 2);
    EXPECT_EQ(ds.FindField(asId), ds.Fields(0));
    buffer[0] = u'x';
    const QString asNothing = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 2);
    EXPECT_EQ(ds.FindField(asNothing), nullptr);
    // The string asId still points at the buffer, so restoring the letter makes it read id again,
    // right after the same address and length held an unknown name.
    buffer[0] = u'i';
    EXPECT_EQ(ds.FindField(asId), ds.Fields(0));

    // Fields made anew answer for the names asked before.
    ds.Close();
    EXPECT_EQ(ds.FindField(QStringLiteral("id")), nullptr) << "a closed data set has no fields";
    ds.Open();
    // Opening again builds new field objects, so an answer kept from before the close must not be
    // handed out.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("id")), ds.Fields(0));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")), ds.Fields(1));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), "r1");
}

// A program that asks for many names (more than the lookup keeps before it grows, and more
// than it keeps at all) still finds each field, and never one for a name it does not have.
TEST(DataSetFields, ByNameStaysRightAcrossThousandsOfNamesAsked) {
    RecordingDataSet ds(RecordingDataSet::Numbered(1));
    ds.Open();
    for (int i = 0; i < 5000; ++i) {
        // Each pass asks for a new unknown name, so failed lookups pile up as well as successful
        // ones.
        const QString made = QStringLiteral("col") + QString::number(i);
        ASSERT_EQ(ds.FindField(made), nullptr) << made.toStdString();
        // Every 97th pass also checks the real names, so a wrong answer shows up close to where it
        // began.
        if (i % 97 != 0) continue;
        ASSERT_EQ(ds.FindField(QStringLiteral("id")), ds.Fields(0)) << i;
        ASSERT_EQ(ds.FindField(QStringLiteral("NAME")), ds.Fields(1)) << i;
        // Joined at run time, so the text lies elsewhere than the literal and has to be matched by
        // its content.
        ASSERT_EQ(ds.FindField(QStringLiteral("na") + QStringLiteral("me")), ds.Fields(1)) << i;
    }
    // Asks again for some of the early names; having been asked once must not turn them into
    // fields.
    for (int i = 0; i < 5000; i += 499) EXPECT_EQ(ds.FindField(QStringLiteral("col") + QString::number(i)), nullptr);
    EXPECT_EQ(ds.FindField(QStringLiteral("Id")), ds.Fields(0));
}

TEST(DataSetFields, WritesOutsideEditRaise) {
    RecordingDataSet ds(RecordingDataSet::Numbered(1));
    ds.Open();
    EXPECT_EQ(MessageOf<data::EDatabaseError>([&] { ds.FieldByName("name")->SetAsString("x"); }),
              "Dataset not in edit or insert mode");
    // The set is put into edit mode next, so the refusal that follows comes from the field's own
    // read-only flag and not from the state.
    ds.Fields(1)->SetReadOnly(true);
    ds.Edit();
    EXPECT_THROW(ds.Fields(1)->SetAsString("x"), data::EDatabaseError);
}

// --- editing -----------------------------------------------------------------------------

TEST(DataSetEditing, EditPostWritesAndCancelRestores) {
    RecordingDataSet ds(RecordingDataSet::Numbered(3));
    ds.Open();
    ds.Next();
    ds.Edit();
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    ds.FieldByName("name")->SetAsString("changed");
    EXPECT_EQ(ds.FieldByName("name")->AsString(), "changed");
    // Assignment is tracked by field index, separately from the values: only name was written, so
    // id stays unassigned.
    EXPECT_TRUE(ds.Assigned(1));
    EXPECT_FALSE(ds.Assigned(0));
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("name")->AsString(), "r2");
    // Cancel never reaches the write step, so nothing is recorded and the stored name returns.
    EXPECT_TRUE(ds.posts.empty());

    ds.Edit();
    ds.FieldByName("name")->SetAsString("kept");
    ds.Post();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    ASSERT_EQ(ds.posts.size(), 1u);
    EXPECT_FALSE(ds.posts[0].inserting);
    EXPECT_EQ(ds.posts[0].values.values[1].AsString(), "kept");
    EXPECT_EQ(ds.FieldByName("name")->AsString(), "kept");
    // Posting an edit leaves the cursor on the same record.
    EXPECT_EQ(ds.RecNo(), 2);
}

TEST(DataSetEditing, MovingOffAChangedRecordPostsIt) {
    const std::pair<const char*, std::function<void(data::TDataSet&)>> moves[] = {
        {"Next", [](data::TDataSet& d) { d.Next(); }},
        {"Prior", [](data::TDataSet& d) { d.Prior(); }},
        {"First", [](data::TDataSet& d) { d.First(); }},
        {"Last", [](data::TDataSet& d) { d.Last(); }},
        {"MoveBy", [](data::TDataSet& d) { d.MoveBy(2); }},
        {"SetRecNo", [](data::TDataSet& d) { d.SetRecNo(1); }},
        {"Locate", [](data::TDataSet& d) { d.Locate("id", 5); }},
    };
    // Each move starts from a fresh set with record 3 changed. Leaving the record has to post the
    // change exactly once and end in browse state, whichever method did the moving.
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        RecordingDataSet ds(RecordingDataSet::Numbered(5));
        ds.Open();
        ds.SetRecNo(3);
        ds.Edit();
        ds.FieldByName("name")->SetAsString("x");
        move(ds);
        EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
        ASSERT_EQ(ds.posts.size(), 1u);
        // Goes back to the edited record, since the moves end on different ones, to see that the
        // value was stored there.
        ds.SetRecNo(3);
        EXPECT_EQ(ds.FieldByName("name")->AsString(), "x");
    }
}

// An appended record in which nothing was assigned is thrown away when the cursor leaves it;
// posting it would add an empty row.
TEST(DataSetEditing, MovingOffAnUntouchedAppendDropsIt) {
    RecordingDataSet ds(RecordingDataSet::Numbered(2));
    ds.Open();
    ds.Append();
    ds.First();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_TRUE(ds.posts.empty());
}

TEST(DataSetEditing, CloseDiscardsAPendingEdit) {
    RecordingDataSet ds(RecordingDataSet::Numbered(2));
    ds.Open();
    ds.Append();
    ds.FieldByName("id")->SetAsInteger(9);
    // Unlike moving away, Close does not post: the assigned id is lost and reopening finds the two
    // original records.
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_TRUE(ds.posts.empty());
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(DataSetEditing, AppendAndInsertPlaceThePostedRecord) {
    RecordingDataSet ds(RecordingDataSet::Numbered(3));
    ds.Open();
    ds.SetRecNo(2);
    // Append ignores the cursor: started from record 2, the posted record still lands at the end
    // as number 4.
    ds.Append();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    EXPECT_TRUE(ds.FieldByName("id")->IsNull());
    ds.FieldByName("id")->SetAsInteger(10);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(ds.FieldByName("id")->AsInteger(), 10);
    ASSERT_EQ(ds.posts.size(), 1u);
    EXPECT_TRUE(ds.posts[0].inserting);
    // The flags follow the field order, id and then name. They let the write tell a column that
    // was never touched from one that was set to null.
    EXPECT_EQ(ds.posts[0].assigned, (std::vector<bool>{true, false}));

    ds.SetRecNo(2);
    // Insert goes in front of the current record, so the new one becomes number 2 and the old
    // number 2 becomes 3.
    ds.Insert();
    ds.FieldByName("id")->SetValue(Variant());  // an assigned NULL counts as assigned
    EXPECT_TRUE(ds.Assigned(0));
    ds.FieldByName("name")->SetAsString("mid");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("name")->AsString(), "mid");
    // The 0 is the inserted record, whose null id reads as zero.
    EXPECT_EQ(Ids(ds), (QList<int>{1, 0, 2, 3, 10}));
    EXPECT_TRUE(ds.Locate("name", "mid"));
    EXPECT_TRUE(ds.FieldByName("id")->IsNull());
}

TEST(DataSetEditing, CancelOfInsertReturnsToThePreviousRecord) {
    RecordingDataSet ds(RecordingDataSet::Numbered(3));
    ds.Open();
    ds.SetRecNo(2);
    ds.Insert();
    ds.FieldByName("id")->SetAsInteger(99);
    ds.Cancel();
    // The insert had taken the place in front of record 2; dropping it brings the cursor back to
    // that record, not to its neighbour.
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("id")->AsInteger(), 2);
    EXPECT_EQ(ds.RecordCount(), 3);

    RecordingDataSet empty;
    empty.Open();
    empty.Append();
    empty.Cancel();
    // With no record to return to, the set is empty again, with both ends set and record number 0.
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecNo(), 0);
}

// Runs the same failure for a new and for an existing record. A failed post must lose neither the
// state nor the typed values, so the caller can correct them and post again, or cancel.
TEST(DataSetEditing, FailingPostKeepsStateAndBufferSoTheCallerCanCancel) {
    for (const bool inserting : {true, false}) {
        SCOPED_TRACE(inserting ? "insert" : "edit");
        RecordingDataSet ds(RecordingDataSet::Numbered(2));
        ds.Open();
        inserting ? ds.Append() : ds.Edit();
        ds.FieldByName("name")->SetAsString("dup");
        ds.failWrites = true;
        EXPECT_EQ(MessageOf<data::EDatabaseError>([&] { ds.Post(); }),
                  "duplicate key value violates unique constraint");
        EXPECT_EQ(ds.State(), inserting ? TDataSetState::dsInsert : TDataSetState::dsEdit);
        EXPECT_EQ(ds.FieldByName("name")->AsString(), "dup");
        EXPECT_TRUE(ds.Modified());
        EXPECT_THROW(ds.Next(), data::EDatabaseError);  // moving off posts, and fails again
        EXPECT_EQ(ds.FieldByName("name")->AsString(), "dup");
        ds.Cancel();
        EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(ds.RecordCount(), 2);
        // The append was started from record 1 and the edit was on it, so r1 is right for both
        // passes.
        EXPECT_EQ(ds.FieldByName("name")->AsString(), "r1");
    }
}

TEST(DataSetEditing, DeleteKeepsTheCursorOnTheNeighbour) {
    RecordingDataSet ds(RecordingDataSet::Numbered(3));
    ds.Open();
    ds.SetRecNo(2);
    // Deleting 2 out of 1, 2, 3 moves the cursor on to 3. Deleting 3, now the last, has no
    // successor and falls back to 1 with Eof set, which is what ends a loop that deletes.
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("id")->AsInteger(), 3);
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("id")->AsInteger(), 1);
    EXPECT_TRUE(ds.Eof());
    // A delete that fails must leave its record in place, so the count stays at 1.
    ds.failWrites = true;
    EXPECT_THROW(ds.Delete(), data::EDatabaseError);
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.failWrites = false;
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_THROW(ds.Delete(), data::EDatabaseError);
    // Only the three deletes that went through are counted, not the failed one or the one on the
    // empty set.
    EXPECT_EQ(ds.deletes, 3);
}

TEST(DataSetEditing, DeleteWhileWalkingVisitsEveryRecord) {
    RecordingDataSet ds(RecordingDataSet::Numbered(6));
    ds.Open();
    int visited = 0;
    while (!ds.Eof()) {
        ++visited;
        // Delete already brings the next record under the cursor, so only the other branch calls
        // Next; calling it after a delete would skip a record. Record 6 is even and last, and its
        // deletion sets Eof and ends the loop.
        if (ds.FieldByName("id")->AsInteger() % 2 == 0)
            ds.Delete();
        else
            ds.Next();
    }
    EXPECT_EQ(visited, 6);
    EXPECT_EQ(Ids(ds), (QList<int>{1, 3, 5}));
}

// A bookmark names its record, not a place: records coming or going around it move nothing.
TEST(DataSetBookmarks, StayWithTheirRecordsAndDieWithThem) {
    RecordingDataSet ds(RecordingDataSet::Numbered(4));
    ds.Open();
    const auto id = [&] { return ds.FieldByName("id")->AsInteger(); };
    // Bookmarks are kept by value while records come and go; 0 is the value for no record, so none
    // of these may be 0.
    std::vector<data::TBookmark> marks;
    for (ds.First(); !ds.Eof(); ds.Next()) marks.push_back(ds.GetBookmark());
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_NE(marks[i], 0u);
        if (i > 0) {
            // Comparing follows the order of the records: negative when the first bookmark stands
            // earlier.
            EXPECT_LT(ds.CompareBookmarks(marks[i - 1], marks[i]), 0);
        }
    }

    ds.SetRecNo(1);
    ds.Insert();
    EXPECT_EQ(ds.GetBookmark(), 0u);  // no record yet
    ds.FieldByName("id")->SetAsInteger(10);
    ds.Post();
    const data::TBookmark inserted = ds.GetBookmark();
    // The new record needs a bookmark of its own, since a value shared with an older record would
    // lead to the wrong one.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), inserted), 0);
    // The new record was inserted in front of the first, so it compares as earlier although it was
    // created last.
    EXPECT_LT(ds.CompareBookmarks(inserted, marks[0]), 0);
    ds.GotoBookmark(marks[2]);
    EXPECT_EQ(id(), 3);
    ds.Edit();
    ds.FieldByName("name")->SetAsString(QStringLiteral("changed"));
    ds.GotoBookmark(marks[1]);  // posts the edit on the way
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.GetBookmark(), marks[1]);

    ds.Delete();
    // The bookmark now names a deleted record. It must turn invalid and not slide to the neighbour
    // that took the place.
    EXPECT_FALSE(ds.BookmarkValid(marks[1]));
    EXPECT_EQ(MessageOf<data::EDatabaseError>([&] { ds.GotoBookmark(marks[1]); }), QStringLiteral("Record not found"));
    // A bookmark of no record comes before every record.
    EXPECT_LT(ds.CompareBookmarks(marks[1], inserted), 0);
    EXPECT_GT(ds.CompareBookmarks(marks[3], marks[2]), 0);
    ds.GotoBookmark(marks[3]);
    EXPECT_EQ(id(), 4);
    // The order is now 10, 1, 3, 4: one record came in front and one left, so record 4 has its old
    // number again.
    EXPECT_EQ(ds.RecNo(), 4);

    // Records read anew are new records.
    ds.Close();
    ds.Open();
    for (data::TBookmark b : marks) EXPECT_FALSE(ds.BookmarkValid(b));
    EXPECT_FALSE(ds.BookmarkValid(inserted));
    // The record under the cursor holds the same data as before, yet its bookmark is new, so an
    // old one cannot match it by chance.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), ds.GetBookmark()), 0);
    EXPECT_NE(ds.GetBookmark(), inserted);
}

TEST(DataSetEditing, ReadOnlyDataSetRefusesChanges) {
    RecordingDataSet ds(RecordingDataSet::Numbered(2));
    ds.SetReadOnly(true);
    ds.Open();
    const std::function<void()> changes[] = {[&] { ds.Edit(); }, [&] { ds.Append(); }, [&] { ds.Insert(); },
                                             [&] { ds.Delete(); }};
    // Each way of starting a change is refused at once, before any state is entered, so there is
    // nothing to cancel afterwards.
    for (const auto& change : changes) EXPECT_THROW(change(), data::EDatabaseError);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(DataSetEditing, EditOfAnEmptyDataSetAppends) {
    RecordingDataSet ds;
    ds.Open();
    // With no record to change, Edit starts a new one, so the state is insert and a post would add
    // a record.
    ds.Edit();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
}

// --- search ------------------------------------------------------------------------------

TEST(DataSetLocate, ExactWholeValueCaseSensitive) {
    RecordingDataSet ds({{{Variant(1), Variant("Apple")}},
                         {{Variant(2), Variant("apple")}},
                         {{Variant(3), Variant("Apple pie")}},
                         {{Variant(4), Variant()}}});
    ds.Open();
    struct Case {
        const char* field;
        Variant value;
        int foundId;  // 0: not found
    };
    // Text has to match whole and in case, and a trailing blank counts. A value is converted for
    // the id column where that is possible: the text 2 and the number 3.0 match. One that cannot
    // be an integer, such as 2.5 or two, finds nothing instead of raising. A null value finds the
    // record whose name is null.
    const Case cases[] = {
        {"name", Variant("apple"), 2},     {"name", Variant("Apple"), 1},    {"name", Variant("App"), 0},
        {"name", Variant("APPLE"), 0},     {"name", Variant("Apple pie "), 0}, {"id", Variant(3), 3},
        {"id", Variant(3.0), 3},           {"id", Variant("2"), 2},          {"id", Variant(2.5), 0},
        {"id", Variant("two"), 0},         {"name", Variant(), 4},           {"ID", Variant(int64_t(1)), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1=%2").arg(c.field, c.value.AsString()).toStdString());
        ds.SetRecNo(4);
        // This leaves the cursor on record 3, where it must still be after a search that finds
        // nothing.
        ds.Prior();  // start from a known record that is not the first
        EXPECT_EQ(ds.Locate(c.field, c.value), c.foundId != 0);
        EXPECT_EQ(ds.FieldByName("id")->AsInteger(), c.foundId != 0 ? c.foundId : 3);
    }
    EXPECT_THROW(ds.Locate("missing", 1), data::EDatabaseError);
}

TEST(DataSetLocate, NumberInTextColumnComparesTheText) {
    data::TClientDataSet ds;
    ds.AddFieldDef("code", data::TFieldType::ftString, 10);
    ds.CreateDataSet();
    for (const char* code : {"01", "1", "1.5"}) {
        ds.Append();
        ds.FieldByName("code")->SetAsString(code);
        ds.Post();
    }
    // The number is turned into the text 1 and compared as text, so 01 in record 1 does not match
    // although it is numerically equal.
    EXPECT_TRUE(ds.Locate("code", 1));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_TRUE(ds.Locate("code", 1.5));
    EXPECT_EQ(ds.RecNo(), 3);
}

// A column searched before is searched again after every kind of change to the records:
// each search finds the first record that holds the value now, and nothing that left.
TEST(DataSetLocate, FindsWhatTheRecordsHoldAfterEachChange) {
    data::TClientDataSet ds;
    ds.AddFieldDef("id", data::TFieldType::ftInteger);
    ds.AddFieldDef("code", data::TFieldType::ftString, 10);
    ds.CreateDataSet();
    const auto add = [&](int id, const char* code) {
        ds.Append();
        ds.FieldByName("id")->SetAsInteger(id);
        ds.FieldByName("code")->SetAsString(code);
        ds.Post();
    };
    add(1, "a");
    add(2, "b");
    const auto foundId = [&](const Variant& code) {
        // Gives the id of the first record holding the code, or 0 when there is none, which
        // matches the zeros in the table below.
        return ds.Locate("code", code) ? ds.FieldByName("id")->AsInteger() : 0;
    };
    // Searches once before any change, so that whatever the set may keep from a search exists and
    // could go stale.
    ASSERT_EQ(foundId("a"), 1);
    // The steps run in turn on the same records. After the second append both 1 and 4 hold a, and
    // 1 comes first; changing 1 to z leaves 4; changing 2 to a makes 2 the first; deleting 2
    // leaves 4 again. The last insert puts 5 in front of all of them.
    const struct {
        const char* step;
        std::function<void()> change;
        const char* code;
        int id;   // the first record holding the code afterwards; 0: none
    } steps[] = {
        {"appended", [&] { add(3, "c"); }, "c", 3},
        {"appended twice", [&] { add(4, "a"); }, "a", 1},
        {"edited away", [&] {
             ASSERT_TRUE(ds.Locate("id", 1));
             ds.Edit();
             ds.FieldByName("code")->SetAsString("z");
             ds.Post();
         }, "a", 4},
        {"edited to", [&] {
             ASSERT_TRUE(ds.Locate("id", 2));
             ds.Edit();
             ds.FieldByName("code")->SetAsString("a");
             ds.Post();
         }, "a", 2},
        {"deleted", [&] { ASSERT_TRUE(ds.Locate("id", 2)); ds.Delete(); }, "a", 4},
        {"inserted before", [&] {
             ds.First();
             ds.Insert();
             ds.FieldByName("id")->SetAsInteger(5);
             ds.FieldByName("code")->SetAsString("a");
             ds.Post();
         }, "a", 5},
        {"cancelled", [&] {
             // The cancelled record held q only in the buffer, so a search must not find it.
             ds.Append();
             ds.FieldByName("code")->SetAsString("q");
             ds.Cancel();
         }, "q", 0},
        {"reopened empty", [&] {
             ds.Close();
             ds.CreateDataSet();
         }, "a", 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.change();
        EXPECT_EQ(foundId(QString::fromLatin1(s.code)), s.id);
        // Also searches a second column after the same change. No record has id 0, so the steps
        // that expect nothing must fail here too.
        EXPECT_EQ(ds.Locate("id", s.id), s.id != 0);
    }
}

// --- field values -----------------------------------------------------------------------

class FieldCoercion : public ::testing::Test {
protected:
    void SetUp() override {
        ds.AddFieldDef("s", data::TFieldType::ftString, 10);
        ds.AddFieldDef("i16", data::TFieldType::ftSmallint);
        ds.AddFieldDef("i32", data::TFieldType::ftInteger);
        ds.AddFieldDef("i64", data::TFieldType::ftLargeint);
        ds.AddFieldDef("f", data::TFieldType::ftFloat);
        ds.AddFieldDef("b", data::TFieldType::ftBoolean);
        ds.AddFieldDef("d", data::TFieldType::ftDateTime);
        ds.AddFieldDef("w", data::TFieldType::ftWord);
        ds.AddFieldDef("cur", data::TFieldType::ftCurrency);
        // For decimal columns the first number is the scale and the second the precision, the
        // reverse of how numeric(18,2) is written.
        ds.AddFieldDef("bcd", data::TFieldType::ftBCD, 2, 18);       // numeric(18,2)
        ds.AddFieldDef("qty", data::TFieldType::ftBCD, 6, 18);       // numeric(18,6)
        ds.AddFieldDef("fm", data::TFieldType::ftFmtMemo);
        ds.AddFieldDef("by", data::TFieldType::ftBytes, 4);
        ds.CreateDataSet();
        // Leaves the set in insert state with an empty record, because fields refuse values
        // outside edit or insert.
        ds.Append();
    }
    data::TClientDataSet ds;
};

TEST_F(FieldCoercion, ValuesTakeTheFieldsType) {
    struct Case {
        const char* field;
        Variant in;
        Variant::Type type;
        const char* text;
    };
    // An empty text becomes null in a number column but stays an empty value in the memo and bytes
    // columns. The sum of 0.1 and 0.2 is not exactly 0.3 in binary, yet reads as 0.3. The 18-digit
    // figures and the large i64 value would lose their last digits on the way through a double.
    // The Chinese character takes three UTF-8 bytes, so with the letter a it just fills the four
    // of the by column.
    const Case cases[] = {
        {"s", Variant(12), Variant::Type::String, "12"},
        {"s", Variant(0.1 + 0.2), Variant::Type::String, "0.3"},
        {"s", Variant(true), Variant::Type::String, "True"},
        {"s", Variant(), Variant::Type::Null, ""},
        {"i32", Variant(" 12 "), Variant::Type::Int, "12"},
        {"i32", Variant(7.0), Variant::Type::Int, "7"},
        {"i32", Variant(""), Variant::Type::Null, ""},
        {"i64", Variant("9000000000"), Variant::Type::Int, "9000000000"},
        {"i16", Variant(true), Variant::Type::Int, "1"},
        {"f", Variant("2.5"), Variant::Type::Float, "2.5"},
        {"f", Variant(3), Variant::Type::Float, "3"},
        {"b", Variant("T"), Variant::Type::Bool, "True"},
        {"b", Variant("false"), Variant::Type::Bool, "False"},
        {"b", Variant("1"), Variant::Type::Bool, "True"},
        {"b", Variant(0), Variant::Type::Bool, "False"},
        {"b", Variant(2.5), Variant::Type::Bool, "True"},
        {"d", Variant("2024-06-30"), Variant::Type::DateTime, "2024-06-30"},
        {"d", Variant(QDateTime(QDate(2024, 6, 30), QTime(9, 0))), Variant::Type::DateTime, "2024-06-30 09:00:00"},
        {"w", Variant(65535), Variant::Type::Int, "65535"},
        {"w", Variant("0"), Variant::Type::Int, "0"},
        {"cur", Variant("1234567890123456.78"), Variant::Type::Decimal, "1234567890123456.78"},
        {"cur", Variant(0.1 + 0.2), Variant::Type::Decimal, "0.3"},
        {"cur", Variant(""), Variant::Type::Null, ""},
        {"bcd", Variant("99999999999999.99"), Variant::Type::Decimal, "99999999999999.99"},
        {"bcd", Variant("-0.005"), Variant::Type::Decimal, "-0.01"},   // to the scale, halves away from zero
        {"bcd", Variant("2.345"), Variant::Type::Decimal, "2.35"},
        {"bcd", Variant(int64_t(7)), Variant::Type::Decimal, "7"},
        {"bcd", Variant(data::Decimal::FromString("1E2")), Variant::Type::Decimal, "100"},
        {"qty", Variant("12345678901.123456"), Variant::Type::Decimal, "12345678901.123456"},
        {"i64", Variant(data::Decimal::FromString("900000000000000001.00")), Variant::Type::Int, "900000000000000001"},
        {"fm", Variant(""), Variant::Type::String, ""},
        {"fm", Variant(12), Variant::Type::String, "12"},
        {"by", Variant(QString::fromUtf8("中a")), Variant::Type::Bytes, "中a"},
        {"by", Variant(""), Variant::Type::Bytes, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 <- %2").arg(c.field, c.in.AsString()).toStdString());
        data::TField* f = ds.FieldByName(c.field);
        f->SetValue(c.in);
        // The type is checked besides the text, because the number 12 and the text 12 would both
        // read as 12.
        EXPECT_EQ(f->Value().type(), c.type);
        EXPECT_EQ(f->AsString(), QString::fromUtf8(c.text));
    }
}

TEST_F(FieldCoercion, ValuesTheFieldCannotHoldRaise) {
    struct Case {
        const char* field;
        Variant in;
        const char* message;
    };
    // A text with a decimal point is refused for an integer even when its value is whole: 1.0
    // raises here, while the number 7.0 is accepted in the test above. Values of the right kind
    // but out of range get the message that names the field and its limits. The decimal 2.50 is
    // shown without its trailing zero.
    const Case cases[] = {
        {"i32", Variant("abc"), "'abc' is not a valid integer value"},
        {"i32", Variant(2.5), "'2.5' is not a valid integer value"},
        {"i32", Variant("1.0"), "'1.0' is not a valid integer value"},
        {"i16", Variant(40000), "40000 is not a valid value for field 'i16'. The allowed range is -32768 to 32767"},
        {"i32", Variant(int64_t(3000000000)),
         "3000000000 is not a valid value for field 'i32'. The allowed range is -2147483648 to 2147483647"},
        {"f", Variant("1,5"), "'1,5' is not a valid floating point value"},
        {"b", Variant("yes"), "'yes' is not a valid boolean value"},
        {"d", Variant("30/06/2024"), "'30/06/2024' is not a valid date and time"},
        {"d", Variant(5), "'5' is not a valid date and time"},
        {"w", Variant(65536), "65536 is not a valid value for field 'w'. The allowed range is 0 to 65535"},
        {"w", Variant(-1), "-1 is not a valid value for field 'w'. The allowed range is 0 to 65535"},
        {"i32", Variant(data::Decimal::FromString("2.50")), "'2.5' is not a valid integer value"},
        {"bcd", Variant("12,5"), "'12,5' is not a valid decimal value"},
        {"cur", Variant(true), "'True' is not a valid decimal value"},
        {"by", Variant("abcde"), "Value of field 'by' has 5 bytes, more than its 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        data::TField* f = ds.FieldByName(c.field);
        // The field is emptied first, so that a value found afterwards could only be the refused
        // one.
        f->Clear();
        EXPECT_EQ(MessageOf<data::EConvertError>([&] { f->SetValue(c.in); }), QString::fromUtf8(c.message));
        EXPECT_TRUE(f->IsNull()) << "a refused value must not reach the buffer";
    }
}

// A record whose decimal has more whole digits than its column holds is refused when posted,
// naming the column, and stays in the buffer for Cancel; one that only needs rounding at the
// scale is taken.
TEST_F(FieldCoercion, DecimalBeyondTheColumnIsRefusedByName) {
    data::TField* f = ds.FieldByName("bcd");
    f->SetValue(Variant("9999999999999999.99"));  // 16 whole digits: the most numeric(18,2) holds
    ds.FieldByName("cur")->SetValue(Variant("12345678901234567890123456.5"));  // no stated precision
    ds.Post();
    EXPECT_EQ(f->AsString(), "9999999999999999.99");
    EXPECT_EQ(ds.FieldByName("cur")->AsString(), "12345678901234567890123456.5");
    // Precision 18 less scale 2 leaves 16 whole digits. 1E16 has 17. The second value has only 16,
    // but rounding it to two places carries over to -10000000000000000.00, so the check has to
    // look at the rounded figure.
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {"1E16", "numeric field overflow: bcd numeric(18,2) cannot hold 10000000000000000"},
        {"-9999999999999999.995", "numeric field overflow: bcd numeric(18,2) cannot hold -10000000000000000.00"},
    };
    for (const auto& c : cases) {
        ds.Append();
        // Assigning the value is accepted; the refusal comes from Post, where the record is
        // checked as a whole.
        f->SetValue(Variant(data::Decimal::FromString(QString::fromLatin1(c.value))));
        EXPECT_EQ(MessageOf<data::EDatabaseError>([&] { ds.Post(); }), QString::fromLatin1(c.message));
        EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
        ds.Cancel();
    }
    // Only the first record was stored; both refused ones were cancelled.
    EXPECT_EQ(ds.RecordCount(), 1);
}

// A figure its column cannot hold but as 0 (a balance of 0.004 in numeric(18,2)) is refused
// with SQLSTATE 22003 naming the column, never written as a zero the source did not hold; one
// that rounds to another figure is rounded as the server does; 0.000 is a zero.
TEST_F(FieldCoercion, AFigureRoundedAwayWholeIsRefused) {
    data::TField* f = ds.FieldByName("bcd");
    // Both values round to 0.00 at two places, the second one just below the half that would have
    // given -0.01.
    for (const char* value : {"0.004", "-0.0049999"}) {
        SCOPED_TRACE(value);
        try {
            // This refusal comes from the assignment itself, not from Post as with too many whole
            // digits.
            f->SetValue(Variant(data::Decimal::FromString(QString::fromLatin1(value))));
            ADD_FAILURE() << "taken as " << f->AsString().toStdString();
        } catch (const data::EDatabaseError& e) {
            EXPECT_EQ(e.SqlState(), "22003");
            EXPECT_EQ(e.Message(), QStringLiteral("numeric field cannot hold %1: bcd numeric(18,2) would store 0")
                                       .arg(QString::fromLatin1(value)));
        }
    }
    // Exactly half a cent rounds away from zero to 0.01, so something is left of the figure and it
    // is accepted.
    f->SetValue(Variant(data::Decimal::FromString("0.005")));
    EXPECT_EQ(f->AsString(), "0.01");
    f->SetValue(Variant(data::Decimal::FromString("0.000")));
    EXPECT_TRUE(f->AsDecimal().IsZero());
}

// A text holding U+0000 is refused when the record is posted, naming the field, with the
// state the server gives the character; the record stays in the buffer for Cancel.
TEST_F(FieldCoercion, ATextHoldingNulIsRefusedByName) {
    // The field takes the text, five characters with the null in the middle; the check is made
    // when the record is posted.
    ds.FieldByName("s")->SetValue(Variant(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")));
    try {
        ds.Post();
        ADD_FAILURE() << "posted";
    } catch (const data::EDatabaseError& e) {
        EXPECT_EQ(e.SqlState(), "22021");
        EXPECT_EQ(e.Message(), QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00 in s"));
    }
    // The failed post leaves the record in insert state.
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
}

// Number fields show their value through DisplayFormat; other fields ignore it.
TEST_F(FieldCoercion, DisplayFormatShapesNumberFields) {
    struct Case {
        const char* field;
        const char* format;
        Variant in;
        const char* shown;
    };
    // 2.675 is held in binary as slightly less than that, yet shows as 2.68, so the rounding
    // follows the decimal figure. The part after the semicolon is for negative numbers and
    // replaces the minus sign: -5 shows as (5.00). The # places appear only when there is a digit
    // to show, the 0 places in any case, so 7 shows as 007.
    const Case cases[] = {
        {"f", "0.00", Variant(2.675), "2.68"},
        {"f", "#,##0.00", Variant(-1234567.5), "-1,234,567.50"},
        {"f", "", Variant(2.5), "2.5"},
        {"bcd", "#,##0.00", Variant("1234567890123456.78"), "1,234,567,890,123,456.78"},
        {"bcd", "0.00;(0.00)", Variant("-5"), "(5.00)"},
        {"cur", "0.###", Variant("1.23456"), "1.235"},
        {"i32", "000", Variant(7), "007"},
        {"w", "#,##0", Variant(65535), "65,535"},
        {"bcd", "0.00", Variant(), ""},
        {"s", "0.00", Variant("7"), "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.field, c.format).toStdString());
        data::TField* f = ds.FieldByName(c.field);
        f->SetDisplayFormat(QString::fromUtf8(c.format));
        f->SetValue(c.in);
        EXPECT_EQ(f->DisplayText(), QString::fromUtf8(c.shown));
        // Later cases use the same fields, so the format is taken off again.
        f->SetDisplayFormat(QString());
    }
    for (const char* name : {"w", "cur", "bcd"})
        EXPECT_EQ(ds.FieldByName(name)->Alignment(), data::TFieldAlignment::taRightJustify) << name;
    // The memo column counts as a blob, the bytes column of fixed size does not.
    EXPECT_TRUE(ds.FieldByName("fm")->IsBlob());
    EXPECT_FALSE(ds.FieldByName("by")->IsBlob());
}

TEST_F(FieldCoercion, NullReadsAsEmptyZeroFalse) {
    // Nothing has been assigned to the record that SetUp appended, so each column is read as null.
    // The loop covers types with no natural number or truth value, such as the date and the bytes,
    // which must give 0 and false without raising.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        data::TField* f = ds.Fields(i);
        EXPECT_TRUE(f->IsNull());
        EXPECT_EQ(f->AsString(), "");
        EXPECT_EQ(f->AsInteger(), 0);
        EXPECT_FALSE(f->AsBoolean());
    }
}

TEST(ClientDataSet, KeepsRowsInAppendOrder) {
    data::TClientDataSet ds;
    ds.AddFieldDef("id", data::TFieldType::ftInteger);
    ds.AddFieldDef("name", data::TFieldType::ftString, 30);
    ds.CreateDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.FieldByName("name")->DataType(), data::TFieldType::ftString);
    // The ids are out of order on purpose, so a set that sorted its records would fail the check
    // below.
    for (int id : {3, 1, 2}) {
        ds.Append();
        ds.FieldByName("id")->SetAsInteger(id);
        ds.FieldByName("name")->SetAsString(QString::fromUtf8("名%1").arg(id));
        ds.Post();
    }
    EXPECT_EQ(Ids(ds), (QList<int>{3, 1, 2}));
    ds.Last();
    EXPECT_EQ(ds.FieldByName("name")->AsString(), QString::fromUtf8("名2"));
    ds.CreateDataSet();  // starts over, empty
    EXPECT_TRUE(ds.IsEmpty());
}

}  // namespace

// --- fields the program defines: lookups, order, typed text ----------------------------------

namespace {

// A lookup list of goods (id, name) and records that point into it by goodsid, with a lookup
// field "goodsname" that shows the goods' name.
struct LookupSets {
    // Declared before the lines because their lookup field points to it; members are destroyed in
    // reverse, so the lines go first.
    data::TClientDataSet goods;
    data::TClientDataSet lines;
    LookupSets() {
        goods.AddFieldDef(QStringLiteral("id"), data::TFieldType::ftInteger);
        goods.AddFieldDef(QStringLiteral("name"), data::TFieldType::ftString, 20);
        goods.CreateDataSet();
        for (auto [id, name] : {std::pair{1, "Apple"}, std::pair{2, "apricot"}, std::pair{3, "Banana"}}) {
            goods.Append();
            goods.FieldByName(QStringLiteral("id"))->SetAsInteger(id);
            goods.FieldByName(QStringLiteral("name"))->SetAsString(QString::fromLatin1(name));
            goods.Post();
        }
        lines.AddFieldDef(QStringLiteral("goodsid"), data::TFieldType::ftInteger);
        lines.AddFieldDef(QStringLiteral("qty"), data::TFieldType::ftFloat);
        data::FieldDef look;
        look.name = QStringLiteral("goodsname");
        // The four values are the key column in the lines, the list to search, the key column in
        // that list and the column whose value is shown.
        lines.AddLookupField(look, {QStringLiteral("goodsid"), &goods, QStringLiteral("id"), QStringLiteral("name")});
        lines.CreateDataSet();
    }
    // The key is a Variant so that a test can also add a line with no goods, by passing a null.
    void AddLine(const Variant& goodsId, double qty) {
        lines.Append();
        lines.FieldByName(QStringLiteral("goodsid"))->SetValue(goodsId);
        lines.FieldByName(QStringLiteral("qty"))->SetAsFloat(qty);
        lines.Post();
    }
};

}  // namespace

TEST(LookupField, ShowsTheLookedUpRecordOfTheKeyAndFollowsTheKey) {
    LookupSets s;
    s.AddLine(Variant(2), 1);
    s.AddLine(Variant(), 2);
    // No goods have the id 9, so this line, like the one with a null key, has to show null and not
    // the name found for another line.
    s.AddLine(Variant(9), 3);
    data::TField* name = s.lines.FieldByName(QStringLiteral("goodsname"));
    EXPECT_TRUE(name->Lookup());
    EXPECT_TRUE(name->Computed()) << "a lookup field is never written to a table";
    QStringList shown;
    for (s.lines.First(); !s.lines.Eof(); s.lines.Next()) shown << (name->IsNull() ? QStringLiteral("<null>") : name->AsString());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("apricot"), QStringLiteral("<null>"), QStringLiteral("<null>")}));

    // The value follows the key in the edit buffer, and the lookup list's cursor stays.
    s.goods.Last();
    s.lines.First();
    s.lines.Edit();
    s.lines.FieldByName(QStringLiteral("goodsid"))->SetAsInteger(1);
    EXPECT_EQ(name->AsString(), QStringLiteral("Apple"));
    s.lines.Cancel();
    // Nothing is stored for the lookup field; when Cancel restores key 2, the old name comes back
    // with it.
    EXPECT_EQ(name->AsString(), QStringLiteral("apricot"));
    EXPECT_EQ(s.goods.RecNo(), 3);

    // Closing and opening again keeps the field; a closed lookup list shows nothing.
    s.lines.Close();
    s.lines.Open();
    ASSERT_NE(s.lines.FindField(QStringLiteral("goodsname")), nullptr);
    s.goods.Close();
    EXPECT_TRUE(s.lines.FieldByName(QStringLiteral("goodsname"))->IsNull());
}

TEST(FieldOrder, MovingAFieldMovesItsValuesAndKeepsReadsAndWrites) {
    RecordingDataSet ds(RecordingDataSet::Numbered(3));
    ds.Open();
    data::TField* id = ds.FieldByName(QStringLiteral("id"));
    // Moves id from the first place to the second, which brings name to the front. The field
    // object stays the same and must go on reading its own column.
    id->SetIndex(1);
    EXPECT_EQ(ds.Fields(0)->FieldName(), QStringLiteral("name"));
    EXPECT_EQ(ds.Fields(1), id);
    EXPECT_EQ(id->Index(), 1);
    ds.Last();
    EXPECT_EQ(id->AsInteger(), 3);
    EXPECT_EQ(ds.Fields(0)->AsString(), QStringLiteral("r3"));
    EXPECT_TRUE(ds.Locate(QStringLiteral("id"), Variant(2)));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("r2"));
    ds.Edit();
    ds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("two"));
    ds.Post();
    ASSERT_EQ(ds.posts.size(), 1u);
    // The posted values and the flags below come in the new field order, name at 0 and id at 1, so
    // code that writes a post must not count on the original order.
    EXPECT_EQ(ds.posts[0].values.values[0].AsString(), QStringLiteral("two"));
    EXPECT_EQ(ds.posts[0].values.values[1].AsInteger(), 2);
    EXPECT_EQ(ds.posts[0].assigned, (std::vector<bool>{true, false}));
}

TEST(DataSetLocate, PartialAndCaseInsensitiveSearchFindsTheFirstMatch) {
    struct Case {
        const char* text;
        bool caseInsensitive, partial;
        int recNo;  // 0: not found, cursor stays
    };
    // The list holds Apple, apricot, Banana. Ignoring case, ap finds Apple first; with case it
    // passes over Apple and finds apricot. Without the partial flag the whole value has to match,
    // so ap alone finds nothing, while APPLE still does when case is ignored.
    const Case cases[] = {{"ap", true, true, 1}, {"ap", false, true, 2}, {"Ap", false, true, 1},
                          {"b", true, true, 3},  {"ap", true, false, 0}, {"APPLE", true, false, 1},
                          {"APPLE", false, false, 0}, {"x", true, true, 0}};
    LookupSets s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each search starts with the cursor on record 3. A hit on record 1 or 2 therefore has to
        // look at records before the cursor, and a miss has to leave it on 3.
        s.goods.Last();
        const bool found = s.goods.Locate(QStringLiteral("name"), QString::fromLatin1(c.text), c.caseInsensitive, c.partial);
        EXPECT_EQ(found, c.recNo != 0);
        EXPECT_EQ(s.goods.RecNo(), c.recNo ? c.recNo : 3);
    }
}

TEST(FieldText, TypedTextGoesThroughTheProgramsHandler) {
    LookupSets s;
    s.AddLine(Variant(1), 1);
    data::TField* qty = s.lines.FieldByName(QStringLiteral("qty"));
    EXPECT_EQ(qty->Alignment(), data::TFieldAlignment::taRightJustify);
    EXPECT_EQ(s.lines.FieldByName(QStringLiteral("goodsname"))->Alignment(), data::TFieldAlignment::taLeftJustify);
    s.lines.Edit();
    qty->SetText(QStringLiteral("7"));
    EXPECT_EQ(qty->AsFloat(), 7.0);
    // Once set, the handler takes the place of the normal conversion, so the text 7 gives 70
    // instead of 7. It writes through SetAsFloat, because SetText would call the handler again.
    qty->OnSetText = [](data::TField& f, const QString& t) { f.SetAsFloat(t.toDouble() * 10); };
    qty->SetText(QStringLiteral("7"));
    EXPECT_EQ(qty->AsFloat(), 70.0);
}

TEST(DataSetField, StandsForTheAttachedDataSetAndTakesNoValue) {
    // The nested set is declared before the bills that point to it, so it outlives them.
    data::TClientDataSet lines;
    lines.AddFieldDef(QStringLiteral("goods"), data::TFieldType::ftString, 10);
    lines.CreateDataSet();
    data::TClientDataSet bills;
    bills.AddFieldDef(QStringLiteral("code"), data::TFieldType::ftString, 10);
    bills.AddFieldDef(QStringLiteral("lines"), data::TFieldType::ftDataSet);
    bills.CreateDataSet();
    // The cast shows that the field definition of type ftDataSet produced the special class; the
    // check on the code column shows that an ordinary field is not one.
    auto* field = dynamic_cast<data::TDataSetField*>(bills.FieldByName(QStringLiteral("lines")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(dynamic_cast<data::TDataSetField*>(bills.FieldByName(QStringLiteral("code"))), nullptr);
    EXPECT_EQ(field->NestedDataSet(), nullptr);
    field->SetNestedDataSet(&lines);
    EXPECT_EQ(field->NestedDataSet(), &lines);

    bills.Append();
    bills.FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("CG-1"));
    // The bills are in insert state here, so the refusal comes from the kind of field and not from
    // the state. Both ways of writing, by value and by typed text, have to refuse.
    EXPECT_EQ(MessageOf<data::EDatabaseError>([&] { field->SetAsString(QStringLiteral("x")); }),
              QStringLiteral("Field 'lines' cannot be modified"));
    EXPECT_EQ(MessageOf<data::EDatabaseError>([&] { field->SetText(QStringLiteral("x")); }),
              QStringLiteral("Field 'lines' cannot be modified"));
    // The refused writes leave the record intact, and it can be posted although the field holds no
    // value.
    bills.Post();
    EXPECT_EQ(bills.RecordCount(), 1);
    // The field reads as null even with a data set attached, because the attached set is not a
    // value of the record.
    EXPECT_TRUE(field->IsNull());
    EXPECT_FALSE(field->CanModify());
    EXPECT_TRUE(bills.FieldByName(QStringLiteral("code"))->CanModify());
    // A fixed text stands in for the missing value, so a grid has something to show in that
    // column.
    EXPECT_EQ(field->DisplayText(), QStringLiteral("(DATASET)"));
    EXPECT_EQ(field->Text(), QStringLiteral("(DATASET)"));
}
