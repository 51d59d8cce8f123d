// What the four sales kinds do alike, each kind a row: partners the target lacks, a line
// whose price arithmetic cannot be done, and a period without bills.
#include "data/errors.h"
#include "sales_env.h"

namespace salestest {
namespace {

struct Kind {
    const char* word;          // 销售订单, ...
    const char* header;        // source header table and its key
    const char* key;
    const char* lines;         // source line table
    const char* target;        // target header table
    void (*run)(import::TMigration&, const QDate&, const QDate&);
    bool store;
    bool account;
    const char* amount;        // the header's amount column
    const char* priceColumn;   // a line price whose NULL the arithmetic refuses
};

const Kind kSaleKinds[] = {
    {"销售订单", "sorder", "sorderid", "sorderdetail", "s_order", &import::bills::sales::ImportSalesOrders, false,
     false, "amount", "unitprice"},
    {"销售开单", "invoice", "invoiceid", "saledetail", "s_sale", &import::bills::sales::ImportSalesInvoices, true,
     false, "totalamt", "unitprice"},
    {"销售退货单", "sreturn", "returnid", "returndetail", "s_sale", &import::bills::sales::ImportSalesReturns, true,
     true, "totalamt", "nprice"},
    {"现款销售单", "csale", "csaleid", "csaledetail", "s_sale", &import::bills::sales::ImportCashSales, true, true,
     "totalamt", "unitprice"},
};

class SalesKindsTest : public SalesTest, public ::testing::WithParamInterface<Kind> {
protected:
    QString Word() const { return QString::fromUtf8(GetParam().word); }
    QString Start() const { return Banner(QStringLiteral("导入") + Word() + QStringLiteral("开始")); }
    void Run() { GetParam().run(base, kFirstDay, kLastDay); }
    // A bill of the kind with the given columns; the amount set so that a payment row can be built.
    void AddBill(int id, const QString& code, const QString& date, const QString& columns, const QString& values) {
        const Kind& k = GetParam();
        Source(QStringLiteral("insert into %1 (%2, code, billdate, %3, %4) values (%5, '%6', '%7', 1, %8)")
                   .arg(QString::fromUtf8(k.header), QString::fromUtf8(k.key), QString::fromUtf8(k.amount), columns)
                   .arg(id)
                   .arg(code, date, values));
    }
    QList<QStringList> Codes() {
        return TargetRows(QStringLiteral("select billcode from %1 order by billid").arg(QString::fromUtf8(GetParam().target)));
    }
};

TEST_P(SalesKindsTest, RefusesABillWhosePartnersTheTargetLacks) {
    struct Case {
        const char* columns;
        const char* values;
        const char* logged;   // after "导入<kind> X 时出错: "
        // A partner the bill leaves empty is the bill's own line: after "导入<kind>X时出错: ".
        bool empty = false;
    };
    std::vector<Case> cases = {
        {"clientid, opid, shopid", "NULL, 1, 1", "字段clientid为空,整单不能导入!", true},
        {"clientid, opid, shopid", "2, 2, 1", "客户丙单位在目标账套不存在!"},
        {"clientid, opid, shopid", "3, 2, 1", "操作员王五在目标账套不存在!"},
        {"clientid, opid, shopid", "3, NULL, 1", "字段opid为空,整单不能导入!", true},
        {"clientid, opid, shopid", "3, 1, 2", "分支机构分店在目标账套不存在!"},
        // The first check that fails is the only one logged.
        {"clientid, opid, shopid, exemanid", "2, 1, 1, 2", "客户丙单位在目标账套不存在!"},
        {"clientid, opid, shopid, exemanid", "3, 1, 1, 2", "业务员赵六在目标账套不存在!"},
    };
    if (GetParam().store) cases.push_back({"clientid, opid, shopid, storeid", "3, 1, 1, 2", "仓库旧仓在目标账套不存在!"});
    // Checked even when nothing was paid from it.
    if (GetParam().account)
        cases.push_back({"clientid, opid, shopid, bankid", "3, 1, 1, 2", "付款账户银行在目标账套不存在!"});
    int id = 0;
    QStringList expected{Start()};
    for (const Case& c : cases) {
        ++id;
        AddBill(id, QStringLiteral("X%1").arg(id), QStringLiteral("2024-06-10"), QString::fromUtf8(c.columns),
                QString::fromUtf8(c.values));
        expected << (c.empty ? QStringLiteral("导入%1X%2时出错: ") : QStringLiteral("导入%1 X%2 时出错: ")).arg(Word()).arg(id) +
                        QString::fromUtf8(c.logged);
    }
    // No salesman, store or account; a department and a project the target lacks: carried with NULL ids.
    AddBill(99, QStringLiteral("OK"), QStringLiteral("2024-06-10"),
            QStringLiteral("clientid, opid, shopid, departmentid, projectid"), QStringLiteral("3, 1, 1, 2, 2"));
    Map();

    Run();

    ExpectLog(log.lines, expected + billtest::WithoutPartners(Word(), QStringLiteral("OK")) + Closing(Word(), 1));
    EXPECT_EQ(TargetRows(QStringLiteral("select billid, billcode, empid, departmentid, projectid from %1")
                             .arg(QString::fromUtf8(GetParam().target))),
              Rows({{"1", "OK", "NULL", "NULL", "NULL"}}));
    // Refused before any key was drawn.
    EXPECT_EQ(LastKey(QString::fromUtf8(GetParam().target).toUpper()), QStringLiteral("1"));
}

TEST_P(SalesKindsTest, ALineWithoutPriceRefusesItsBillAndTheNextBillGoesOn) {
    const Kind& k = GetParam();
    AddBill(1, QStringLiteral("FIRST"), QStringLiteral("2024-06-10"), QStringLiteral("clientid, opid, shopid"),
            QStringLiteral("3, 1, 1"));
    AddBill(2, QStringLiteral("NOPRICE"), QStringLiteral("2024-06-11"), QStringLiteral("clientid, opid, shopid"),
            QStringLiteral("3, 1, 1"));
    AddBill(3, QStringLiteral("LATER"), QStringLiteral("2024-06-12"), QStringLiteral("clientid, opid, shopid"),
            QStringLiteral("3, 1, 1"));
    Source(QStringLiteral("insert into %1 (%2, itemno, goodsid, unitid, unitprice, nprice, unitqty, amount, taxamt, goodsamt) "
                          "values (1, 1, 1, 1, 1, 1, 0, 0, 0, 0), (2, 1, 1, 1, 1, 1, 0, 0, 0, 0), (3, 1, 1, 1, 1, 1, 0, 0, 0, 0);"
                          "update %1 set %3 = NULL where %2 = 2")
               .arg(QString::fromUtf8(k.lines), QString::fromUtf8(k.key), QString::fromUtf8(k.priceColumn)));
    Map();

    Run();

    ExpectLog(log.lines, QStringList{Start(), QStringLiteral("导入%1NOPRICE时出错: 字段%2为空,整单不能导入!")
                                                  .arg(Word(), QString::fromUtf8(k.priceColumn))} +
                             Closing(Word(), 2));
    EXPECT_EQ(Codes(), Rows({{"FIRST"}, {"LATER"}}));
}

TEST_P(SalesKindsTest, APeriodWithoutBillsLogsTheCountZero) {
    // Bills of the month before, the last one late on its last day, and one of the month after.
    AddBill(1, QStringLiteral("MAY"), QStringLiteral("2024-05-31"), QStringLiteral("clientid, opid, shopid"),
            QStringLiteral("3, 1, 1"));
    AddBill(2, QStringLiteral("LATE"), QStringLiteral("2024-05-31 23:59"), QStringLiteral("clientid, opid, shopid"),
            QStringLiteral("3, 1, 1"));
    AddBill(3, QStringLiteral("JULY"), QStringLiteral("2024-07-01"), QStringLiteral("clientid, opid, shopid"),
            QStringLiteral("3, 1, 1"));
    Map();
    Run();
    ExpectLog(log.lines, QStringList{Start()} + Closing(Word(), 0));
    EXPECT_TRUE(Codes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SalesKindsTest, ::testing::ValuesIn(kSaleKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.header);
                         });

}  // namespace
}  // namespace salestest
