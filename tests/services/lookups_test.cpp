// Target lookups: a source record's name, code or full name becomes the target's id.
#include "data/errors.h"
#include "services_fixture.h"

namespace servicestest {
namespace {

using Lookup = data::Variant (*)(core::TMigrationBase&, const QString&);

// A name the target spells otherwise is asked of the source, whose rule decides: as in a run,
// the source is open.
class LookupTest : public ServicesTest {
protected:
    // The base fixture is set up first, and the source is opened on top of it, so each test starts
    // with both sides ready.
    void SetUp() override {
        ServicesTest::SetUp();
        OpenSource();
    }
};

// Two tests share this table. One compares each lookup before and after its seed row exists; the
// other compares answers from memory with answers from the target.
struct LookupCase {
    const char* label;
    // A plain function pointer, so the lambdas below may capture nothing and must return exactly
    // data::Variant.
    Lookup lookup;
    // The memory test takes the table name from the third blank-separated word, so a seed has to
    // begin with "insert into <table> ".
    const char* seed;  // one matching row with id 7, key "甲'1"
};

// GetEmpTypeIdByName needs the explicit data::Variant because a lambda converts to Lookup only if
// its return type matches; the other calls return one already. The doubled quote in each seed
// stores 甲'1, a key that would break a statement built without escaping.
const LookupCase kLookups[] = {
    {"GetEmpTypeIdByName", [](core::TMigrationBase& b, const QString& k) { return data::Variant(b.GetEmpTypeIdByName(k)); },
     "insert into l_emptype (emptypeid, name) values (7, '甲''1')"},
    {"GetPositionIdByName", [](core::TMigrationBase& b, const QString& k) { return b.GetPositionIdByName(k); },
     "insert into o_position (id, name) values (7, '甲''1')"},
    {"GetEmployeeIdByName", [](core::TMigrationBase& b, const QString& k) { return b.GetEmployeeIdByName(k); },
     "insert into l_employ (empid, name) values (7, '甲''1')"},
    {"GetGcmIdByName", [](core::TMigrationBase& b, const QString& k) { return b.GetGcmIdByName(k); },
     "insert into l_gcm (gcmid, name) values (7, '甲''1')"},
    {"GetMoneyIdByName", [](core::TMigrationBase& b, const QString& k) { return b.GetMoneyIdByName(k); },
     "insert into al_money (moneyid, code, name) values (7, 'RMB', '甲''1')"},
    {"GetAccountIdByName", [](core::TMigrationBase& b, const QString& k) { return b.GetAccountIdByName(k); },
     "insert into ac_account (accountid, name) values (7, '甲''1')"},
    {"GetSubjectIdByFullName", [](core::TMigrationBase& b, const QString& k) { return b.GetSubjectIdByFullName(k); },
     "insert into al_subject (subjectid, subcode, allsubname) values (7, '1001', '甲''1')"},
    {"GetTraderIdByName", [](core::TMigrationBase& b, const QString& k) { return b.GetTraderIdByName(k); },
     "insert into l_trader (traderid, name) values (7, '甲''1')"},
    {"GetStoreIdByName", [](core::TMigrationBase& b, const QString& k) { return b.GetStoreIdByName(k); },
     "insert into l_store (storeid, name) values (7, '甲''1')"},
};

TEST_F(LookupTest, EachLookupFindsItsRowAndGivesZeroOtherwise) {
    for (const LookupCase& c : kLookups) {
        SCOPED_TRACE(c.label);
        // Asking before the seed also shows that a miss is not remembered: the same key has to
        // give 7 straight after the insert.
        EXPECT_EQ(c.lookup(base, QStringLiteral("甲'1")).AsInteger(), 0);  // not there yet
        Target(QString::fromUtf8(c.seed));
        EXPECT_EQ(c.lookup(base, QStringLiteral("甲'1")).AsInteger(), 7);
        // This key differs from the stored one only in its last character, so a lookup that
        // ignored the key or matched a prefix would return 7 here.
        EXPECT_EQ(c.lookup(base, QStringLiteral("甲'2")).AsInteger(), 0);
        EXPECT_EQ(c.lookup(base, QString()).AsInteger(), 0);
    }
}

TEST_F(LookupTest, LookupOfEmptyKeyRunsNoQuery) {
    // A table that does not exist would fail any query.
    const data::Variant v = base.LookupValue(QStringLiteral("no_such_table"), QStringLiteral("name"),
                                             QStringLiteral("id"), QString());
    // A skipped lookup answers a real zero, not NULL. NULL is kept for a row that was found with
    // an empty result column.
    EXPECT_FALSE(v.IsNull());
    EXPECT_EQ(v.AsInteger(), 0);
}

// The target's own spelling first; else the first row the source holds equal (letter case,
// character width and trailing blanks do not count); else none.
TEST_F(LookupTest, LookupTakesTheExactSpellingThenTheSourcesRule) {
    // 'Anna' and 'anna ' are one name to the source but two rows here, so the exact spelling has
    // to be tried first. The third name has half-width brackets and is asked for below with
    // full-width ones.
    Target(QStringLiteral("insert into l_employ (empid, name) values (3, 'Anna'), (4, 'anna '), (5, '好客(浦东)')"));
    const struct {
        const char* name;
        int id;
    } cases[] = {{"Anna", 3}, {"anna ", 4}, {"ANNA", 3}, {"anna", 3}, {"好客（浦东）", 5}, {"Bob", 0}};
    // "anna " finds 4 by its own spelling, trailing blank included. "ANNA" and "anna" are stored
    // nowhere as such, equal both rows under the source's rule, and take the first, 3.
    for (const auto& c : cases)
        EXPECT_EQ(base.GetEmployeeIdByName(QString::fromUtf8(c.name)).AsInteger(), c.id) << c.name;
}

TEST_F(LookupTest, LookupGivesNullWhenTheResultColumnIsNull) {
    Target(QStringLiteral("insert into d_shop (shopid, code, name) values (1, NULL, '总部')"));
    const data::Variant v =
        base.LookupValue(QStringLiteral("d_shop"), QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("总部"));
    // The shop exists but its code is NULL, and the caller sees that NULL. A zero here would look
    // the same as no matching shop.
    EXPECT_TRUE(v.IsNull());
}

// These three lookups compare the key with a path such as 华东->上海, which a function in the target
// builds from the lcode hierarchy. No column holds the path, so the function has to exist before
// the lookup can work.
TEST_F(LookupTest, FullNameLookupsGoThroughTheTargetFunctions) {
    const struct {
        const char* table;
        const char* idColumn;
        const char* function;
        Lookup lookup;
    } cases[] = {
        {"l_tradertype", "tradetypeid", "fn_gettradertypefullname",
         [](core::TMigrationBase& b, const QString& k) { return b.GetTraderTypeIdByFullName(k); }},
        {"l_area", "areaid", "fn_getareafullname",
         [](core::TMigrationBase& b, const QString& k) { return b.GetAreaIdByFullName(k); }},
        {"l_goodstype", "gdtypeid", "fn_getgoodstypefullname",
         [](core::TMigrationBase& b, const QString& k) { return b.GetGoodsTypeIdByFullName(k); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString id = QString::fromLatin1(c.idColumn);
        // Rows 2 and 3 have the same name and differ only in their place: 0101 lies under 01,
        // while 02 is a top level of its own. Only the full name tells them apart.
        Target(QStringLiteral("insert into %1 (%2, lcode, name) values (1, '01', '华东'), (2, '0101', '上海'), "
                              "(3, '02', '上海')")
                   .arg(table, id));
        // Before the type import has created the function the lookup fails with the
        // database's own error.
        EXPECT_THROW(c.lookup(base, QStringLiteral("华东->上海")), data::EDatabaseError);
        // The join pairs a row with every row whose lcode is a prefix of its own, itself included.
        // For id 2, lcode 0101 matches 01 and 0101, and ordering by length gives 华东->上海. The '%'
        // of the LIKE pattern has no digit after it, so arg() leaves it alone.
        Target(QStringLiteral("create function public.%1(_id int) returns varchar as $$ "
                              "select string_agg(p.name, '->' order by length(p.lcode)) from %2 t join %2 p "
                              "on t.lcode like p.lcode || '%' where t.%3 = _id $$ language sql")
                   .arg(QString::fromLatin1(c.function), table, id));
        // From the target row by row, and from the list read once: the same answers.
        for (const QStringList& memory : {QStringList(), QStringList{table}}) {
            // An empty list switches the answers from memory off, so the first pass asks the
            // target and the second uses the list.
            base.AnswerLookupsFromMemory(memory);
            EXPECT_EQ(c.lookup(base, QStringLiteral("华东->上海")).AsInteger(), 2);
            // The bare name finds only the top-level row 3. Row 2 is also called 上海, but its full
            // name begins with 华东.
            EXPECT_EQ(c.lookup(base, QStringLiteral("上海")).AsInteger(), 3);
            EXPECT_EQ(c.lookup(base, QStringLiteral("华北->上海")).AsInteger(), 0);
            EXPECT_EQ(c.lookup(base, QString()).AsInteger(), 0);
        }
        base.AnswerLookupsFromMemory({});
    }
}

// A kind that does not write the tables it looks names up in reads each list once: the
// answers are the target's (exact compares, the first row, NULL results kept), and they
// come from memory until the kind ends.
TEST_F(LookupTest, LookupsAnsweredFromMemoryGiveTheTargetsAnswers) {
    QStringList tables;
    for (const LookupCase& c : kLookups) {
        Target(QString::fromUtf8(c.seed));
        // Counting from 0, section 2 of "insert into l_emptype (..." is l_emptype.
        tables << QString::fromUtf8(c.seed).section(QLatin1Char(' '), 2, 2);
    }
    // Employees 3 and 5 share one exact spelling, so the first row has to win in both modes. Shop
    // 1 supplies a NULL result and shop 2 an empty name.
    Target(QStringLiteral("insert into l_employ (empid, name) values (3, 'Anna'), (4, 'anna '), (5, 'Anna');"
                          "insert into d_shop (shopid, code, name) values (1, NULL, '总部'), (2, '02', '');"));
    tables << QStringLiteral("d_shop");
    // Switched on only after all rows are in, because a list that has been read does not pick up
    // later inserts.
    base.AnswerLookupsFromMemory(tables);
    // Puts every answer, refusals included, into one list of strings, so the two modes can be
    // compared in a single step and a difference shows its label.
    const auto answers = [&] {
        QStringList out;
        for (const LookupCase& c : kLookups)
            for (const char* key : {"甲'1", "甲'2", ""})
                out << QStringLiteral("%1(%2)=%3").arg(c.label, QString::fromUtf8(key),
                                                         c.lookup(base, QString::fromUtf8(key)).AsString());
        for (const char* name : {"Anna", "ANNA", "anna", "anna "})
            out << QStringLiteral("employee(%1)=%2").arg(name, base.GetEmployeeIdByName(name).AsString());
        // NULL is written out as a word, so it cannot be confused with an empty text.
        out << QStringLiteral("shop code=") + (base.LookupValue(QStringLiteral("d_shop"), QStringLiteral("name"),
                                                                QStringLiteral("code"), QStringLiteral("总部"))
                                                   .IsNull()
                                               ? QStringLiteral("NULL")
                                               : QStringLiteral("?"));
        // Shop 2 has an empty name, so this key has a row to find. Without that row the call would
        // raise, and it stands outside the try block.
        out << QStringLiteral("shop ''=%1").arg(base.GetShopIdByName(QString()));
        try {
            base.GetShopIdByName(QStringLiteral("北京分店"));
            out << QStringLiteral("no branch refusal");
        } catch (const data::Exception& e) {
            // The refusal text counts as an answer too, so the message has to be the same in both
            // modes.
            out << e.Message();
        }
        return out;
    };
    const QStringList fromMemory = answers();
    base.AnswerLookupsFromMemory({});
    // The second call of answers() runs after memory was switched off and therefore asks the
    // target.
    EXPECT_EQ(fromMemory, answers());
    // Equal lists alone could be wrong in the same way, so two answers are also checked by value:
    // the first of the two Annas, and the exact spelling with its blank.
    EXPECT_TRUE(fromMemory.contains(QStringLiteral("employee(Anna)=3")));
    EXPECT_TRUE(fromMemory.contains(QStringLiteral("employee(anna )=4")));

    // Read once: rows the target loses later are still answered until the kind ends.
    base.AnswerLookupsFromMemory(tables);
    // This call makes sure the trader list has been read before the rows are deleted.
    EXPECT_EQ(base.GetTraderIdByName(QStringLiteral("甲'1")).AsInteger(), 7);
    Target(QStringLiteral("delete from l_trader"));
    EXPECT_EQ(base.GetTraderIdByName(QStringLiteral("甲'1")).AsInteger(), 7);
    base.AnswerLookupsFromMemory({});
    // With memory off the lookup sees the emptied table and gives zero.
    EXPECT_EQ(base.GetTraderIdByName(QStringLiteral("甲'1")).AsInteger(), 0);
}

// Unlike the other name lookups, this one returns a plain number and raises for an unknown name,
// so a caller never has to test for zero.
TEST_F(LookupTest, ShopLookupFindsTheBranchOrRaisesItsMessage) {
    Target(QStringLiteral("insert into d_shop (shopid, code, name) values (5, '01', 'O''Neil 分店')"));
    EXPECT_EQ(base.GetShopIdByName(QStringLiteral("O'Neil 分店")), 5);

    const struct {
        const char* name;
        const char* message;
    } missing[] = {{"北京分店", "分支机构(北京分店)不存在!"}, {"", "分支机构()不存在!"}};
    // The exception is caught by hand because its text matters. The empty name is refused like any
    // unknown one, with nothing between the brackets.
    for (const auto& m : missing) {
        try {
            base.GetShopIdByName(QString::fromUtf8(m.name));
            ADD_FAILURE() << "no exception for " << m.name;
        } catch (const data::Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(m.message));
        }
    }
}

TEST_F(LookupTest, KeyProcedureHandsOutAFreshKeyPerCall) {
    Target(QStringLiteral("insert into d_shop (shopid, name) values (40, 'a')"));
    // The shop row was inserted without asking for a key, yet the new key has to lie above its id
    // 40.
    const int first = base.GetNewKey(QStringLiteral("D_SHOP"));
    const int second = base.GetNewKey(QStringLiteral("D_SHOP"));
    EXPECT_GT(first, 40);
    // No row is inserted between the two calls, so the second key can be larger only if the call
    // itself uses up a number.
    EXPECT_GT(second, first);
}

}  // namespace
}  // namespace servicestest
