// The referenced-bill check: kind name -> target bill type and tables, bill by code, line
// by item number with the same goods.
#include "services_fixture.h"

namespace servicestest {
namespace {

// One kind name with the bill type FindRefBill has to report and the two tables it has to search.
// The tests also use the table names to seed the bills.
struct KindCase {
    const char* kindName;
    int code;
    const char* master;
    const char* detail;
};

// Several names share a type and its tables: three purchase names give 4 and four sales names give
// 14. Code that walks this list therefore meets the same table more than once.
const KindCase kKinds[] = {
    {"采购订单", 2, "p_order", "p_orderdetail"},
    {"估价入库单", 3, "p_value", "p_valuedetail"},
    {"采购收货单", 4, "p_purchase", "p_purchasedetail"},
    {"采购退货单", 4, "p_purchase", "p_purchasedetail"},
    {"现款采购单", 4, "p_purchase", "p_purchasedetail"},
    {"销售订单", 12, "s_order", "s_orderdetail"},
    {"销售开单", 14, "s_sale", "s_saledetail"},
    {"现款销售单", 14, "s_sale", "s_saledetail"},
    {"销售退货单", 14, "s_sale", "s_saledetail"},
    {"代销结算单", 14, "s_sale", "s_saledetail"},
    {"委托代销单", 13, "s_deputesale", "s_deputesaledetail"},
    {"领料单", 25, "i_draw", "i_drawdetail"},
    {"请配单", 76, "d_request", "d_requestdetail"},
    {"费用开支单", 52, "b_expense", "b_expensedetail"},
    {"其它收入单", 53, "b_income", "b_incomedetail"},
    {"采购费用分摊单", 40, "p_ppurchaseapp", "p_ppurchaseappdetail"},
};

class FindRefBillTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Goods 1 and 2 have the same name and differ only in specs, so a line check by name alone
        // would confuse them. Goods 3 has NULL specs for the comparison with an empty text.
        Target(QStringLiteral("insert into l_goods (goodsid, name, specs) values "
                              "(1, '螺丝', 'M6'), (2, '螺丝', 'M8'), (3, '垫片', NULL)"));
    }

    // Bill "RB-1" with id 500 in every master table, its line 2 carrying the goods.
    void SeedBillEverywhere(int goodsid) {
        // Kinds that share tables would insert the same bill again, and "on conflict do nothing"
        // lets the repeats pass. The two chained arg() calls fill %1 and %2 with the tables, then
        // %3 with the goods.
        for (const KindCase& k : kKinds)
            Target(QStringLiteral("insert into %1 (billid, billcode) values (500, 'RB-1') on conflict do nothing; "
                                  "insert into %2 (billid, itemno, goodsid) values (500, 2, %3) on conflict do nothing")
                       .arg(QString::fromLatin1(k.master), QString::fromLatin1(k.detail))
                       .arg(goodsid));
        // i_draw keeps material returns too: a requisition is billkind 1.
        Target(QStringLiteral("update i_draw set billkind = 1"));
    }

    // The start values are ones no successful search gives, so a test can tell which outputs
    // FindRefBill wrote and which it left alone.
    struct Answer {
        bool ok;
        int kind = -1;
        int billId = -1;
        QString message = QStringLiteral("untouched");
    };

    // Without goodsId the variant is NULL and the line is compared by goods name and specs; with
    // it, by the target's goods id.
    Answer Find(const QString& kindName, const QString& code, int itemNo, const QString& goods, const QString& specs,
                const data::Variant& goodsId = data::Variant()) {
        Answer a;
        a.ok = base.FindRefBill(kindName, code, itemNo, goods, specs, a.kind, a.billId, a.message, goodsId);
        return a;
    }
};

// Each kind gets its bill, is searched for and is cleaned up before the next, so the tables of all
// other kinds are empty during the search.
TEST_F(FindRefBillTest, EveryKindNameFindsItsBillInItsOwnTable) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.kindName);
        const QString kindName = QString::fromUtf8(k.kindName);
        // Only this kind's table holds the bill: a search in another table would miss it.
        Target(QStringLiteral("insert into %1 (billid, billcode) values (77, 'K-1'); "
                              "insert into %2 (billid, itemno, goodsid) values (77, 1, 2)")
                   .arg(QString::fromLatin1(k.master), QString::fromLatin1(k.detail)));
        // Only a row with billkind 1 counts as a requisition. For the other kinds i_draw is empty
        // at this point and the update changes nothing.
        Target(QStringLiteral("update i_draw set billkind = 1"));
        // The line holds goods 2, which is 螺丝 with specs M8, so both the name and the specs have
        // to match.
        const Answer a = Find(kindName, QStringLiteral("K-1"), 1, QStringLiteral("螺丝"), QStringLiteral("M8"));
        EXPECT_TRUE(a.ok) << a.message.toStdString();
        EXPECT_EQ(a.kind, k.code);
        EXPECT_EQ(a.billId, 77);
        EXPECT_EQ(a.message, QStringLiteral("untouched"));
        // The next kind may use the same tables. A leftover bill 77 would collide with its insert
        // or be found in its place.
        Target(QStringLiteral("delete from %1; delete from %2").arg(QString::fromLatin1(k.master), QString::fromLatin1(k.detail)));
    }
}

TEST_F(FindRefBillTest, EmptyGoodsNameSkipsTheLineCheck) {
    Target(QStringLiteral("insert into s_sale (billid, billcode) values (9, 'S-9')"));  // no lines at all
    const Answer a = Find(QStringLiteral("销售退货单"), QStringLiteral("S-9"), 4, QString(), QStringLiteral("M6"));
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.kind, 14);
    EXPECT_EQ(a.billId, 9);
}

// The cases follow the order of the checks: first the bill by its code, then the line by its
// number, then the goods on that line. Each stage has its own message.
TEST_F(FindRefBillTest, RefusalsCarryTheirMessages) {
    SeedBillEverywhere(1);  // line 2: 螺丝 M6
    const struct {
        const char* label;
        const char* code;
        int itemNo;
        const char* goods;
        const char* specs;
        // Stays -1 while the bill is not found, but is 500 once it is, even if the line is then
        // refused. A filled bill id is therefore no sign of success; only the return value is.
        int billId;
        const char* message;
    } cases[] = {
        {"missing bill", "RB-2", 2, "螺丝", "M6", -1, "引用的采购订单RB-2在目标账套中找不到!"},
        {"missing line", "RB-1", 3, "螺丝", "M6", 500, "引用的明细行 螺丝 M6在目标账套中找不到!"},
        {"other specs", "RB-1", 2, "螺丝", "M8", 500, "引用的明细行 螺丝 M8在目标账套中商品不一样!"},
        {"other goods", "RB-1", 2, "垫片", "M6", 500, "引用的明细行 垫片 M6在目标账套中商品不一样!"},
        {"case of the specs", "RB-1", 2, "螺丝", "m6", 500, "引用的明细行 螺丝 m6在目标账套中商品不一样!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Answer a = Find(QStringLiteral("采购订单"), QString::fromUtf8(c.code), c.itemNo, QString::fromUtf8(c.goods),
                              QString::fromUtf8(c.specs));
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.kind, 2);  // set as soon as the kind is known
        EXPECT_EQ(a.billId, c.billId);
        EXPECT_EQ(a.message, QString::fromUtf8(c.message));
    }
}

// i_draw holds material returns beside the requisitions: a return of the code is no requisition.
TEST_F(FindRefBillTest, ARequisitionIsNeverAMaterialReturnOfItsCode) {
    // Code, line number and goods all match the search below, so billkind 2 is the only reason
    // left for a refusal.
    Target(QStringLiteral("insert into i_draw (billid, billcode, billkind) values (90, 'D-1', 2);"
                          "insert into i_drawdetail (billid, itemno, goodsid) values (90, 1, 1)"));
    const Answer a = Find(QStringLiteral("领料单"), QStringLiteral("D-1"), 1, QStringLiteral("螺丝"), QStringLiteral("M6"));
    EXPECT_FALSE(a.ok);
    // The return is treated as if it were not there: the message is the one for a missing bill,
    // not for a wrong line.
    EXPECT_EQ(a.message, QStringLiteral("引用的领料单D-1在目标账套中找不到!"));
}

// A referring line mapped to target goods is compared by them, not by how the source spells
// their name: the same goods spelt otherwise pass, other goods of the same spelling do not.
TEST_F(FindRefBillTest, MappedGoodsAreComparedByTheTargetGoods) {
    SeedBillEverywhere(1);  // line 2: 螺丝 M6, goods 1
    // In the first case "m6" and the trailing blank would fail a comparison by text, but goods id
    // 1 matches the line. In the second the text matches exactly, but goods id 2 is not the line's
    // goods 1.
    const struct {
        const char* label;
        const char* goods;
        const char* specs;
        int goodsId;
        bool ok;
    } cases[] = {
        {"spelt otherwise", "螺丝 ", "m6", 1, true},
        {"other goods of that spelling", "螺丝", "M6", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Answer a = Find(QStringLiteral("采购订单"), QStringLiteral("RB-1"), 2, QString::fromUtf8(c.goods),
                              QString::fromUtf8(c.specs), data::Variant(c.goodsId));
        EXPECT_EQ(a.ok, c.ok) << a.message.toStdString();
        // The refusal quotes the goods as the caller spelt them, so the message points to the
        // source line even when the ids decided.
        EXPECT_EQ(a.message, c.ok ? QStringLiteral("untouched")
                                  : QStringLiteral("引用的明细行 ") + QString::fromUtf8(c.goods) + QStringLiteral(" ") +
                                        QString::fromUtf8(c.specs) + QStringLiteral("在目标账套中商品不一样!"));
    }
}

TEST_F(FindRefBillTest, NullSpecsMatchEmptySpecs) {
    SeedBillEverywhere(3);  // 垫片 without specs
    // The line's goods have NULL specs in the target and the caller passes a null QString; both
    // count as no specs. The seeding sets billkind to 1, without which this kind would not find
    // its bill.
    EXPECT_TRUE(Find(QStringLiteral("领料单"), QStringLiteral("RB-1"), 2, QStringLiteral("垫片"), QString()).ok);
}

TEST_F(FindRefBillTest, CodeWithAQuoteIsFound) {
    // The doubled quote stores GJ'01. The bill has no lines, which is enough because the search
    // passes no goods name.
    Target(QStringLiteral("insert into p_value (billid, billcode) values (31, 'GJ''01')"));
    const Answer a = Find(QStringLiteral("估价入库单"), QStringLiteral("GJ'01"), 1, QString(), QString());
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.billId, 31);
}

TEST_F(FindRefBillTest, UnknownKindIsRefusedWithoutAQuery) {
    // With the connection closed, a clean refusal shows that the kind name is checked before the
    // target is asked.
    base.adoPG.Close();  // any query would now raise
    // The trailing blank makes this an unknown kind: names are compared exactly, without trimming.
    const Answer a = Find(QStringLiteral("采购订单 "), QStringLiteral("RB-1"), 1, QString(), QString());
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.kind, -1);
    EXPECT_EQ(a.billId, -1);
    // The message repeats the name with its blank.
    EXPECT_TRUE(a.message.contains(QStringLiteral("采购订单 "))) << a.message.toStdString();
}

}  // namespace
}  // namespace servicestest
