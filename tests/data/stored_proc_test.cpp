// The target's key procedure through the stored-procedure object.
#include <gtest/gtest.h>

#include <set>

#include "data/errors.h"
#include "data/stored_proc.h"
#include "support/fixtures.h"

using namespace data;
using testsupport::ExecSql;
using testsupport::QueryRows;

namespace {

// Each test starts with a new database, so every counter begins unused. The parameters are
// declared once and the same object is executed again for each key.
class KeyProcedureTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = testsupport::CreateTargetDatabase("keys");
        conn_.SetConnectionString(testsupport::TargetConnectionString(db_));
        sp_.SetProcedureName("ag_getnewkey");
        sp_.AddParameter("_tablename", TFieldType::ftString, TParameterDirection::pdInput);
        sp_.AddParameter("_newkey", TFieldType::ftInteger, TParameterDirection::pdOutput);
    }
    // The result is asked for as _NewKey though it was added as _newkey, which relies on names
    // being matched without regard to case.
    int NewKey(const QString& keyName) {
        sp_.ParamByName("_tablename")->SetValue(Variant(keyName));
        sp_.ExecProc();
        return sp_.ParamByName("_NewKey")->Value().AsInteger();
    }
    QString db_;
    TADOConnection conn_;
    // Declared after conn_, so it is built once the connection exists and destroyed before it.
    TADOStoredProc sp_{&conn_};
};

TEST_F(KeyProcedureTest, HandsOutDistinctKeysPerName) {
    std::set<int> keys;
    for (int i = 0; i < 5; ++i)
        keys.insert(NewKey("AC_MOVE"));  // a key name that is no table
    EXPECT_EQ(keys, std::set<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(NewKey("D_SHOP"), 1);  // another name counts on its own
    EXPECT_EQ(QueryRows(db_, "select tablename, maxkey from as_tablekeys order by tablename"),
              QList<QStringList>({{"AC_MOVE", "5"}, {"D_SHOP", "1"}}));
}

TEST_F(KeyProcedureTest, NeverHandsOutAKeyTheTableHolds) {
    ExecSql(db_, "create table zz_keytest (keyid integer primary key, name varchar(20));"
                 "insert into zz_keytest values (5, 'a'), (9, 'b')");
    // No counter exists yet, so the first key follows the table's largest, 9. The second call
    // gives 11 although row 10 was never inserted: the counter remembers what it handed out.
    EXPECT_EQ(NewKey("ZZ_KEYTEST"), 10);
    EXPECT_EQ(NewKey("ZZ_KEYTEST"), 11);
    // Rows written under ids of their own after the counter existed.
    ExecSql(db_, "insert into zz_keytest values (40, 'c')");
    // The counter stands at 11 but the table now holds 40, so the larger of the two decides.
    EXPECT_EQ(NewKey("ZZ_KEYTEST"), 41);
    // A register set below the table's largest key catches up with the table.
    ExecSql(db_, "update as_tablekeys set maxkey = 0 where tablename = 'ZZ_KEYTEST'");
    // Key 41 comes out a second time because it was never inserted: with the counter at 0, only
    // the table's 40 is left to go by.
    EXPECT_EQ(NewKey("ZZ_KEYTEST"), 41);
}

TEST_F(KeyProcedureTest, ParametersAreFoundByNameOnly) {
    EXPECT_EQ(sp_.ParamByName("_TABLENAME"), sp_.ParamByName("_tablename"));
    EXPECT_THROW(sp_.ParamByName("_nokey"), EDatabaseError);
    TADOStoredProc wrong(&conn_);
    wrong.SetProcedureName("ag_nosuchproc");
    wrong.AddParameter("_tablename", TFieldType::ftString, TParameterDirection::pdInput)->SetValue(Variant("X"));
    // The wrong name is accepted when set; the failure comes only when the procedure is run.
    EXPECT_TRUE(testsupport::RaisesDatabaseError([&] { wrong.ExecProc(); }, "function ag_nosuchproc"));
}

}  // namespace
