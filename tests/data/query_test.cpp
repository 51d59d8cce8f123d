// Queries against a real target database: reading whole results with their field
// metadata, and writing posted rows back (exactly the assigned columns, by key, in batches).
#include <gtest/gtest.h>

#include "data/errors.h"
#include "data/query.h"
#include "message_of.h"
#include "support/fixtures.h"

using namespace data;
using testsupport::ExecSql;
using testsupport::QueryRows;

namespace {

// Each test gets a database and an open connection of its own, so rows written by one cannot
// disturb another. ExecSql and QueryRows are given the database name instead of conn_, so a check
// reads what reached the tables, not what a dataset holds in memory.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = testsupport::CreateTargetDatabase("query");
        // Row 1 has a value in every listed column, rows 2 and 3 leave more and more of them NULL.
        // note is not in the insert list, so all three rows take its default. The primary keys and
        // the not null columns code and goodsid are what later tests run into to make a write
        // fail.
        ExecSql(db_,
                "create table items (id integer primary key, code varchar(20), name varchar(60),"
                " qty numeric(12,2), note text default 'none', flag boolean, made date, big bigint,"
                " small smallint, price double precision);"
                "insert into items (id, code, name, qty, flag, made, big, small, price) values"
                " (1, 'A1', 'alpha', 12.5, true, '2024-03-01', 5000000000, 7, 0.1),"
                " (2, 'B2', 'beta', 3, false, null, null, null, null),"
                " (3, 'C3', null, null, null, null, null, null, null);"
                "create table bill (billid integer primary key, code varchar(20) not null);"
                "create table billdetail (billid integer references bill, itemno integer,"
                " goodsid integer not null, qty double precision, primary key (billid, itemno));");
        conn_.SetConnectionString(testsupport::TargetConnectionString(db_));
        conn_.Open();
    }

    // A query on the target, already open.
    std::unique_ptr<TADOQuery> Open(const QString& sql, TADOLockType lock = TADOLockType::ltOptimistic) {
        auto q = std::make_unique<TADOQuery>(&conn_);
        // With ltOptimistic a Post writes its row at once; with ltBatchOptimistic the row waits in
        // memory until UpdateBatch.
        q->SetLockType(lock);
        q->SetSQL(sql);
        q->Open();
        return q;
    }

    QString db_;
    TADOConnection conn_;
};

// One select mixes plain columns, an expression and a renamed column, so each kind of origin is
// checked side by side. A field with a base table can be written; one without counts as computed.
TEST_F(QueryTest, FieldMetadataComesFromTheDriver) {
    auto q = Open("select a.*, upper(a.name) as uname, a.code as alias_code from items a");
    struct Case {
        const char* field;
        TFieldType type;
        int size;
        const char* baseTable;
    };
    // Size depends on the type: the length for varchar (20, 60), the digits after the point for
    // numeric, and 0 for the others, including text, which has no limit. alias_code keeps its
    // length of 20 although its base table is empty.
    const Case cases[] = {
        {"id", TFieldType::ftInteger, 0, "items"},
        {"code", TFieldType::ftString, 20, "items"},
        {"name", TFieldType::ftString, 60, "items"},
        {"qty", TFieldType::ftBCD, 2, "items"},     // numeric(12,2): two digits after the point
        {"note", TFieldType::ftString, 0, "items"},
        {"flag", TFieldType::ftBoolean, 0, "items"},
        {"made", TFieldType::ftDateTime, 0, "items"},
        {"big", TFieldType::ftLargeint, 0, "items"},
        {"small", TFieldType::ftSmallint, 0, "items"},
        {"price", TFieldType::ftFloat, 0, "items"},
        {"uname", TFieldType::ftString, 0, ""},
        // Renamed: it cannot be told from an expression, so it is never written.
        {"alias_code", TFieldType::ftString, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TField* f = q->FieldByName(c.field);
        EXPECT_EQ(f->DataType(), c.type);
        EXPECT_EQ(f->Size(), c.size);
        EXPECT_EQ(f->BaseTable(), QString(c.baseTable));
        EXPECT_EQ(f->Computed(), QString(c.baseTable).isEmpty());
    }
}

// The second query opens on the same connection before the first is walked. The first must still
// give all three rows, so its result cannot depend on being the last statement run.
TEST_F(QueryTest, OpenReadsTheWholeResultAndSeveralQueriesStayOpen) {
    auto q = Open("select * from items order by id");
    // SetUp does not create this table; it must come with the database that CreateTargetDatabase
    // makes.
    auto other = Open("select * from am_sysparam where name = 'MainVer'");
    ASSERT_EQ(q->RecordCount(), 3);
    QStringList codes;
    for (q->First(); !q->Eof(); q->Next())
        codes << q->FieldByName("code")->AsString();
    EXPECT_EQ(codes, QStringList({"A1", "B2", "C3"}));
    EXPECT_EQ(other->FieldByName("datavalue")->AsString(), "10");

    // The walk above ended at Eof, so Locate has to move to a row before any field is read.
    ASSERT_TRUE(q->Locate("code", Variant("A1")));
    EXPECT_DOUBLE_EQ(q->FieldByName("qty")->AsFloat(), 12.5);
    // The numeric arrives as a Decimal and only AsFloat turns it into a double. Precision is the
    // total number of digits, 12, while Size is the 2 after the point.
    EXPECT_EQ(q->FieldByName("qty")->Value().type(), Variant::Type::Decimal);
    EXPECT_EQ(q->FieldByName("qty")->Precision(), 12);
    // 5000000000 is past the 32-bit limit of 2147483647, so a read through a plain int would show
    // here.
    EXPECT_EQ(q->FieldByName("big")->AsInt64(), 5000000000LL);
    EXPECT_TRUE(q->FieldByName("flag")->AsBoolean());
    EXPECT_EQ(q->FieldByName("made")->AsDateTime().date(), QDate(2024, 3, 1));
    ASSERT_TRUE(q->Locate("id", Variant(3)));
    EXPECT_TRUE(q->FieldByName("name")->IsNull());
}

// If Post sent every field, note would go out as NULL and lose its default. Clear marks name as
// assigned, which sets it apart from a field that was never touched, even though both are NULL in
// memory.
TEST_F(QueryTest, AppendInsertsOnlyTheAssignedColumns) {
    auto q = Open("select * from items");
    q->Append();
    q->FieldByName("id")->SetAsInteger(10);
    q->FieldByName("code")->SetAsString("N10");
    q->FieldByName("name")->Clear();  // an assigned NULL goes out as NULL
    q->Post();
    // note keeps its default; name is NULL.
    EXPECT_EQ(QueryRows(db_, "select code, coalesce(name, '<null>'), note from items where id = 10"),
              QList<QStringList>({{"N10", "<null>", "none"}}));
    // The posted row is part of the dataset.
    ASSERT_TRUE(q->Locate("code", Variant("N10")));
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 10);
}

// A figure goes into the row digit for digit, in one Post and in a batch; one with more whole
// digits than its column holds is refused before anything is sent, naming the table and column.
TEST_F(QueryTest, FiguresAreWrittenExactlyAndOnesPastTheColumnRefusedByName) {
    ExecSql(db_, "create table money (id integer primary key, amt numeric(18,2), qty numeric(18,6))");
    // Both ways of writing must give the same digits, so the whole test runs once per lock type.
    for (TADOLockType lock : {TADOLockType::ltOptimistic, TADOLockType::ltBatchOptimistic}) {
        // The ids start again at 1 in each round and would collide with the rows of the round
        // before.
        ExecSql(db_, "delete from money");
        auto q = Open("select * from money", lock);
        int id = 0;
        // The first amount fills all 18 digits of numeric(18,2), more than a double can hold
        // exactly. The third lies halfway between two cents and is stored as -0.01, rounded away
        // from zero.
        for (const char* amt : {"1234567890123456.78", "99999999999999.99", "-0.005"}) {
            q->Append();
            q->FieldByName("id")->SetAsInteger(++id);
            q->FieldByName("amt")->SetAsString(QString::fromLatin1(amt));
            // id is already raised here, so rows 1 and 2 use 0.000001 and row 3 uses 0.0001. Row 1
            // gives 1234567890.12345678, stored as 1234567890.123457; row 2 gives
            // 99999999.99999999, which rounds up to 100000000.000000. Row 3 needs the larger
            // factor: with 0.000001 its product would round to 0 in six decimals, the case refused
            // below.
            q->FieldByName("qty")->SetValue(q->FieldByName("amt")->Value() *
                                            Variant(Decimal::FromString(id < 3 ? "0.000001" : "0.0001")));
            q->Post();
        }
        // A figure the column would hold only as 0 is refused, naming the column.
        q->Append();
        q->FieldByName("id")->SetAsInteger(8);
        // This refusal comes from SetValue itself, before any Post. The row is still being
        // inserted afterwards, hence the Cancel.
        EXPECT_EQ(datatest::MessageOf<EDatabaseError>([&] {
                      q->FieldByName("qty")->SetValue(Variant(Decimal::FromString("-0.00000001")));
                  }),
                  "numeric field cannot hold -0.00000001: money.qty numeric(18,6) would store 0");
        q->Cancel();
        q->Append();
        q->FieldByName("id")->SetAsInteger(9);
        // 1E17 has 18 whole digits and numeric(18,2) has room for 16. SetValue accepts it and Post
        // refuses it, in batch mode too, where nothing would be sent before UpdateBatch. The
        // message writes the number out in full.
        q->FieldByName("amt")->SetValue(Variant(Decimal::FromString("1E17")));
        EXPECT_EQ(datatest::MessageOf<EDatabaseError>([&] { q->Post(); }),
                  "numeric field overflow: money.amt numeric(18,2) cannot hold 100000000000000000");
        q->Cancel();
        // Only the three good rows are pending here, as the two refused ones were cancelled.
        // Without this call the batch round would find an empty table.
        if (lock == TADOLockType::ltBatchOptimistic) q->UpdateBatch();
        EXPECT_EQ(QueryRows(db_, "select amt::text, qty::text from money order by id"),
                  QList<QStringList>({{"1234567890123456.78", "1234567890.123457"},
                                      {"99999999999999.99", "100000000.000000"},
                                      {"-0.01", "-0.000001"}}));
    }
}

TEST_F(QueryTest, AnEmptyTextIsWrittenAsEmptyTextNotNull) {
    // A NULL read as text is "" (a null QString underneath); written back it must stay "".
    auto q = Open("select * from items");
    q->Append();
    q->FieldByName("id")->SetAsInteger(12);
    // An empty Variant read as text gives the null QString; the next line uses an empty one that
    // is not null. Both must reach the table alike.
    q->FieldByName("code")->SetAsString(Variant().AsString());
    q->FieldByName("name")->SetAsString(QString(""));
    q->Post();
    EXPECT_EQ(QueryRows(db_, "select code is null, name is null, length(code) from items where id = 12"),
              QList<QStringList>({{"False", "False", "0"}}));
}

// The row would be valid for billdetail alone: bill 1 exists and goodsid is filled. Only the value
// for code, which belongs to bill, makes Post refuse, and it must not write the billdetail part
// and drop the rest.
TEST_F(QueryTest, AValueForASecondTableOfAJoinRefusesTheWholeRow) {
    ExecSql(db_, "insert into bill values (1, 'B-1')");
    auto q = Open("select d.*, b.code from billdetail d join bill b on b.billid = d.billid");
    q->Append();
    q->FieldByName("billid")->SetAsInteger(1);
    q->FieldByName("itemno")->SetAsInteger(1);
    q->FieldByName("goodsid")->SetAsInteger(7);
    q->FieldByName("code")->SetAsString("B-2");
    EXPECT_THROW(q->Post(), EDatabaseError);
    q->Cancel();
    EXPECT_EQ(QueryRows(db_, "select count(*) from billdetail"), QList<QStringList>({{"0"}}));
    EXPECT_EQ(QueryRows(db_, "select code from bill"), QList<QStringList>({{"B-1"}}));
}

TEST_F(QueryTest, RowsOfOneShapeKeepWritingAcrossAFailureARollbackAndATableChange) {
    // The session reuses the statement of a row shape: each row must still carry its own
    // values, and a failed row, a rolled-back transaction or a changed table must not
    // leave a stale statement behind.
    auto q = Open("select id, code from items");
    // If Post throws, the row stays in insert state, so the caller must Cancel before the next
    // Append.
    const auto post = [&](int id, const char* code) {
        q->Append();
        q->FieldByName("id")->SetAsInteger(id);
        q->FieldByName("code")->SetAsString(code);
        q->Post();
    };
    post(20, "r20");
    post(21, "r21");
    conn_.BeginTrans();
    post(22, "r22");
    // Key 20 is already taken. On PostgreSQL the failed statement also spoils the open
    // transaction, so nothing more can run on this connection until the rollback. That rollback
    // takes row 22 away too, which is why the final list goes from 21 to 23.
    EXPECT_THROW(post(20, "dup"), EDatabaseError);
    q->Cancel();
    conn_.RollbackTrans();
    post(23, "r23");
    // The table gets another column between two posts of the same shape, so a statement prepared
    // for the old table may no longer fit when row 24 is written.
    conn_.Execute("alter table items add column extra integer");
    post(24, "r24");
    EXPECT_EQ(QueryRows(db_, "select id, code from items where id >= 20 order by id"),
              QList<QStringList>({{"20", "r20"}, {"21", "r21"}, {"23", "r23"}, {"24", "r24"}}));
}

// What a query derives from its fields to write rows (table, columns, statement texts) is
// kept between rows: it must follow runs of other lengths and columns, a field moved to
// another place and the query opened on another table.
TEST_F(QueryTest, WritesFollowTheRowShapeTheFieldOrderAndTheTable) {
    auto q = Open("select id, code from items", TADOLockType::ltBatchOptimistic);
    // A null code leaves the field unassigned instead of clearing it, which gives that row a
    // shorter column list.
    const auto append = [&](TADOQuery& query, const char* key, int id, const char* code) {
        query.Append();
        query.FieldByName(key)->SetAsInteger(id);
        if (code) query.FieldByName("code")->SetAsString(code);
        query.Post();
    };
    // Row 31 has no code, so it splits the batch into runs of one, one and two rows: 30, then 31,
    // then 32 and 33. The batch after it holds a single row of the first shape.
    append(*q, "id", 30, "a");
    append(*q, "id", 31, nullptr);
    append(*q, "id", 32, "c");
    append(*q, "id", 33, "d");
    q->UpdateBatch();
    append(*q, "id", 34, "e");
    q->UpdateBatch();
    // code now stands before id. Column positions kept from the earlier batches would put the
    // values of rows 35 and 36 into the wrong columns.
    q->FieldByName("code")->SetIndex(0);
    append(*q, "id", 35, "f");
    append(*q, "id", 36, "g");
    q->UpdateBatch();
    EXPECT_EQ(QueryRows(db_, "select id, coalesce(code, '<null>') from items where id >= 30 order by id"),
              QList<QStringList>({{"30", "a"}, {"31", "<null>"}, {"32", "c"}, {"33", "d"}, {"34", "e"},
                                  {"35", "f"}, {"36", "g"}}));

    // Rows written can be forgotten, never rows still to be written; the fields stay for more.
    append(*q, "id", 37, "h");
    // Row 37 is still pending, so dropping would lose it. The call throws and leaves the row in
    // place, and the UpdateBatch after it still sends it.
    EXPECT_THROW(q->DropWrittenRows(), std::logic_error);
    q->UpdateBatch();
    q->DropWrittenRows();
    EXPECT_EQ(q->RecordCount(), 0);
    EXPECT_TRUE(q->Eof());
    append(*q, "id", 38, "i");
    q->UpdateBatch();
    // Only row 38 is counted: row 37 was dropped from memory but remains in the table, as the next
    // query shows.
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(QueryRows(db_, "select id, code from items where id >= 37 order by id"),
              QList<QStringList>({{"37", "h"}, {"38", "i"}}));

    // The same query object moves to a table with another key column. A kept table name or
    // statement text would send the row to items.
    q->SetSQL("select billid, code from bill");
    q->Open();
    append(*q, "billid", 5, "B5");
    q->UpdateBatch();
    EXPECT_EQ(QueryRows(db_, "select billid, code from bill"), QList<QStringList>({{"5", "B5"}}));
    // Leaves out the rows written above, ids 30 to 38, and must find just the three seeded ones. A
    // bill row gone astray into items would make it four.
    EXPECT_EQ(QueryRows(db_, "select count(*) from items where id < 30 or id > 38"), QList<QStringList>({{"3"}}));
}

// A value set on an expression is left out quietly and the rest of the row is written. This
// differs from the join test, where the value belongs to a real second table and the row is
// refused.
TEST_F(QueryTest, ComputedColumnsAreNeverWritten) {
    auto q = Open("select a.*, upper(a.name) as uname from items a");
    q->Append();
    q->FieldByName("id")->SetAsInteger(11);
    q->FieldByName("name")->SetAsString("gamma");
    q->FieldByName("uname")->SetAsString("GAMMA");
    q->Post();
    EXPECT_EQ(QueryRows(db_, "select name from items where id = 11"), QList<QStringList>({{"gamma"}}));

    ASSERT_TRUE(q->Locate("id", Variant(1)));
    q->Edit();
    q->FieldByName("uname")->SetAsString("changed");
    q->Post();  // nothing of the table was assigned: no statement at all
    EXPECT_EQ(QueryRows(db_, "select name from items where id = 1"), QList<QStringList>({{"alpha"}}));
}

// The update has to look for id 2, the value before the edit, while it sets id to 20. Searching by
// the new key would find no row.
TEST_F(QueryTest, EditUpdatesTheRowFoundByItsOldKey) {
    auto q = Open("select * from items order by id");
    ASSERT_TRUE(q->Locate("id", Variant(2)));
    q->Edit();
    q->FieldByName("name")->SetAsString("BETA");
    q->FieldByName("id")->SetAsInteger(20);  // the key itself may change
    q->Post();
    EXPECT_EQ(QueryRows(db_, "select id, name, code from items order by id"),
              QList<QStringList>({{"1", "alpha", "A1"}, {"3", "", "C3"}, {"20", "BETA", "B2"}}));

    // A row that is gone cannot be updated.
    ExecSql(db_, "delete from items where id = 3");
    // The row was deleted behind the dataset's back, so Locate still finds it in memory. The
    // update then matches no row, and Post must raise this instead of passing over it.
    ASSERT_TRUE(q->Locate("id", Variant(3)));
    q->Edit();
    q->FieldByName("name")->SetAsString("x");
    EXPECT_THROW(q->Post(), EDatabaseError);
    q->Cancel();
}

// Cancel drops the new row without a statement, while Delete under ltOptimistic goes to the table
// at once. Table and dataset must both end with two rows.
TEST_F(QueryTest, CancelAndDelete) {
    auto q = Open("select * from items");
    q->Append();
    q->FieldByName("id")->SetAsInteger(12);
    q->Cancel();
    ASSERT_TRUE(q->Locate("id", Variant(1)));
    q->Delete();
    EXPECT_EQ(QueryRows(db_, "select id from items order by id"), QList<QStringList>({{"2"}, {"3"}}));
    EXPECT_EQ(q->RecordCount(), 2);
}

TEST_F(QueryTest, AFailedPostRaisesTheServersMessageAndKeepsTheRowPending) {
    auto q = Open("select * from items");
    q->Append();
    q->FieldByName("id")->SetAsInteger(1);  // taken
    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { q->Post(); }, "duplicate key value violates unique constraint"));
    // After the failure the row is still being inserted, so a caller can correct it and post again
    // or give it up. Cancel then brings the count back to the three seeded rows.
    EXPECT_EQ(q->State(), TDataSetState::dsInsert);
    q->Cancel();
    EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(QueryTest, DatesKeepTheirDayWhateverTheSessionsTimeZone) {
    // Kiritimati lies 14 hours ahead of UTC and Pago Pago 11 behind. A midnight converted between
    // zones on its way to the server would land on a neighbouring day in at least one of them.
    for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "Asia/Shanghai"}) {
        SCOPED_TRACE(zone);
        conn_.Execute(QStringLiteral("set time zone '%1'").arg(zone));
        auto q = Open("select * from items");
        ASSERT_TRUE(q->Locate("id", Variant(2)));
        q->Edit();
        q->FieldByName("made")->SetAsDateTime(QDate(2024, 3, 1).startOfDay());
        q->Post();
        EXPECT_EQ(QueryRows(db_, "select made::text from items where id = 2"), QList<QStringList>({{"2024-03-01"}}));
        // Compares the full date and time, so a value with the right day but a shifted hour fails
        // as well.
        auto back = Open("select made from items where id = 2");
        EXPECT_EQ(back->FieldByName("made")->AsDateTime(), QDate(2024, 3, 1).startOfDay());
    }
}

TEST_F(QueryTest, ChineseTextSurvivesTheRoundTrip) {
    const QString texts[] = {QString::fromUtf8("分支机构"), QString::fromUtf8("导入员工类别(张三)发生错误:名称已存在"),
                             QString::fromUtf8("现金流量项目")};
    auto q = Open("select * from items");
    int id = 100;
    for (const QString& t : texts) {
        q->Append();
        q->FieldByName("id")->SetAsInteger(id++);
        q->FieldByName("name")->SetAsString(t);
        q->Post();
    }
    auto back = Open("select name from items where id >= 100 order by id");
    QStringList read;
    for (; !back->Eof(); back->Next())
        read << back->FieldByName("name")->AsString();
    EXPECT_EQ(read, QStringList(std::begin(texts), std::end(texts)));
    // Lets the server compare the stored text with a literal. A read back through the same kind of
    // query could hide an encoding fault that Post and Open make alike.
    EXPECT_EQ(QueryRows(db_, QString::fromUtf8("select count(*) from items where name = '分支机构'")),
              QList<QStringList>({{"1"}}));
}

TEST_F(QueryTest, AFailingStatementRaisesTheDriversMessage) {
    TADOQuery q(&conn_);
    q.SetSQL("select * from no_such_table");
    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { q.Open(); }, "relation \"no_such_table\" does not exist"));
    // A failed Open leaves the query closed, and the same object goes on to run other statements
    // below.
    EXPECT_FALSE(q.Active());
    q.SetSQL("update items set qty = 'abc'");
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
    q.SetSQL("update items set qty = 1 where id < 3");
    // ExecSQL returns the number of rows changed: ids 1 and 2 match.
    EXPECT_EQ(q.ExecSQL(), 2);
}

// A header with its lines in one transaction, as the bill import sends them.
class BatchTest : public QueryTest {
protected:
    // The base SetUp must run first, since it creates the tables and opens conn_. The condition 1
    // = 0 fetches the fields without any row, so the datasets hold only what the tests add.
    void SetUp() override {
        QueryTest::SetUp();
        header_ = Open("select * from bill where 1 = 0", TADOLockType::ltBatchOptimistic);
        lines_ = Open("select * from billdetail where 1 = 0", TADOLockType::ltBatchOptimistic);
    }
    // Lines are numbered from 1 in the order given, and a goods id of 0 stands for a NULL that the
    // server will refuse. Nothing is sent here: header and lines stay pending until UpdateBatch.
    void AddBill(int billId, const std::vector<int>& goods) {
        header_->Append();
        header_->FieldByName("billid")->SetAsInteger(billId);
        header_->FieldByName("code")->SetAsString(QStringLiteral("B%1").arg(billId));
        header_->Post();
        int itemNo = 1;
        for (int g : goods) {
            lines_->Append();
            lines_->FieldByName("billid")->SetAsInteger(billId);
            lines_->FieldByName("itemno")->SetAsInteger(itemNo++);
            if (g != 0)
                lines_->FieldByName("goodsid")->SetAsInteger(g);
            else
                lines_->FieldByName("goodsid")->Clear();  // refused by the table
            lines_->FieldByName("qty")->SetAsFloat(1.5);
            lines_->Post();
        }
    }
    // The header goes first because billdetail refers to bill. On failure the transaction is
    // rolled back, then both batches drop what is still pending so that the next bill starts
    // clean, and the error goes on to the test.
    void Send() {
        conn_.BeginTrans();
        try {
            header_->UpdateBatch();
            lines_->UpdateBatch();
            conn_.CommitTrans();
        } catch (...) {
            conn_.RollbackTrans();
            header_->CancelBatch();
            lines_->CancelBatch();
            throw;
        }
    }
    // Being members of the derived class, they are destroyed before conn_ in the base, whose
    // address they were given.
    std::unique_ptr<TADOQuery> header_, lines_;
};

TEST_F(BatchTest, PostsWaitForUpdateBatchAndCommitTogether) {
    AddBill(1, {7, 8, 9});
    EXPECT_EQ(lines_->PendingUpdates(), 3);
    // The lines exist only in memory so far; no transaction has even begun.
    EXPECT_EQ(QueryRows(db_, "select count(*) from billdetail"), QList<QStringList>({{"0"}}));
    Send();
    EXPECT_EQ(lines_->PendingUpdates(), 0);
    EXPECT_EQ(QueryRows(db_, "select b.code, d.itemno, d.goodsid, d.qty from bill b join billdetail d using (billid)"
                             " order by d.itemno"),
              QList<QStringList>({{"B1", "1", "7", "1.5"}, {"B1", "2", "8", "1.5"}, {"B1", "3", "9", "1.5"}}));
}

TEST_F(BatchTest, AFailingLineLeavesNothingOfTheBill) {
    AddBill(1, {7});
    Send();
    // The second line has no goods id, so the batch of lines fails after the header of bill 2 has
    // already been sent. Bill 1 was committed before and must survive.
    AddBill(2, {7, 0, 9});
    EXPECT_THROW(Send(), EDatabaseError);
    EXPECT_EQ(QueryRows(db_, "select billid from bill"), QList<QStringList>({{"1"}}));
    EXPECT_EQ(QueryRows(db_, "select count(*) from billdetail"), QList<QStringList>({{"1"}}));
    // The lines that were still pending left the dataset; the header had been sent, so it
    // stays in memory although the transaction took it back.
    EXPECT_EQ(lines_->PendingUpdates(), 0);
    EXPECT_EQ(lines_->RecordCount(), 1);
    EXPECT_FALSE(lines_->Locate("billid", Variant(2)));
    EXPECT_EQ(header_->RecordCount(), 2);
    // The next bill goes through on the same queries.
    AddBill(3, {5});
    Send();
    EXPECT_EQ(QueryRows(db_, "select billid from bill order by billid"), QList<QStringList>({{"1"}, {"3"}}));
}

TEST_F(BatchTest, ABatchSentOutsideATransactionIsAllOrNothing) {
    // Two statements (the second row assigns fewer columns); the second is refused.
    header_->Append();
    header_->FieldByName("billid")->SetAsInteger(5);
    header_->FieldByName("code")->SetAsString(QStringLiteral("B5"));
    header_->Post();
    header_->Append();
    header_->FieldByName("billid")->SetAsInteger(6);
    header_->Post();
    EXPECT_THROW(header_->UpdateBatch(), EDatabaseError);
    // UpdateBatch must close whatever transaction it needs itself, after a failure here and after
    // a success below.
    EXPECT_FALSE(conn_.InTransaction());
    EXPECT_EQ(QueryRows(db_, "select count(*) from bill"), QList<QStringList>({{"0"}}));
    // Both rows are pending again, also row 5, whose statement was not the one refused. A caller
    // may therefore retry or cancel the whole batch.
    EXPECT_EQ(header_->PendingUpdates(), 2);
    header_->CancelBatch();
    AddBill(7, {});
    header_->UpdateBatch();
    EXPECT_FALSE(conn_.InTransaction());
    EXPECT_EQ(QueryRows(db_, "select billid from bill"), QList<QStringList>({{"7"}}));
}

TEST_F(BatchTest, EditsAndDeletesAreSentInOrderAndCancelRestoresThem) {
    AddBill(1, {7, 8});
    Send();
    ASSERT_TRUE(lines_->Locate("itemno", Variant(1)));
    lines_->Edit();
    lines_->FieldByName("qty")->SetAsFloat(4);
    lines_->Post();
    ASSERT_TRUE(lines_->Locate("itemno", Variant(2)));
    lines_->Delete();
    lines_->CancelBatch();
    EXPECT_EQ(lines_->RecordCount(), 2);
    ASSERT_TRUE(lines_->Locate("itemno", Variant(1)));
    EXPECT_DOUBLE_EQ(lines_->FieldByName("qty")->AsFloat(), 1.5);

    lines_->Edit();
    lines_->FieldByName("qty")->SetAsFloat(4);
    lines_->Post();
    ASSERT_TRUE(lines_->Locate("itemno", Variant(2)));
    lines_->Delete();
    conn_.BeginTrans();
    lines_->UpdateBatch();
    conn_.CommitTrans();
    EXPECT_EQ(QueryRows(db_, "select itemno, qty from billdetail"), QList<QStringList>({{"1", "4"}}));
}

}  // namespace
