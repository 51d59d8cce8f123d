// The consignment bills of the current period: deputesale/deputesaledetail into
// s_deputesale/s_deputesaledetail. The settlements find them again by code and item number.
#include "import/bills/sales/common.h"

namespace import::bills::sales {

// Sets up consignment bills with their own header and line tables. SetSaleBillFlow is not used
// here, since it would point the kind at s_sale.
void ImportConsignments(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    bills::common::SetTexts(kind, QStringLiteral("委托代销单"), QStringLiteral("订单在目标账套已存在!"));
    bills::common::PartnerJoinSpec partners;
    // This select calls the source header p instead of m. The joins, the period column and the
    // source key are all told so, and one left on m would name an unknown alias.
    partners.alias = QStringLiteral("p");
    partners.employeeColumn = QStringLiteral("empid");
    partners.trader = bills::common::PartnerJoinSpec::Trader::Customer;
    kind.headerSql.columns = QStringLiteral(R"(
        p.*,op.opname,e.name as exeman_name,
          c.code as client_code, c.shortname as client_shortname, lm.name as linkman_name,
          s.name as shopname,st.name as store_name,
          ne.empid as nempid , nc.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nst.storeid as nstoreid
        )");
    // The store joins are given the alias st, which is why the select list reads st.name and
    // nst.storeid rather than w and nw.
    kind.headerSql.from = QStringLiteral("deputesale p") + bills::common::PartnerJoins(partners) +
                     bills::common::StoreJoins(QStringLiteral("p.storeid"), QStringLiteral("st")) + LinkmanJoin(QStringLiteral("p"));
    kind.periodColumn = QStringLiteral("p.billdate");
    bills::common::SetSourceKey(kind, QStringLiteral("deputesaleid"), QStringLiteral("p"));
    // Takes the key column that SetSourceKey has just stored, so these two statements cannot be
    // swapped.
    kind.lineSql = bills::common::GoodsLineSql(QStringLiteral("ng.skuid"), QStringLiteral("deputesaledetail"), kind.sourceKeyColumn);
    kind.headerTable = QStringLiteral("s_deputesale");
    kind.keyName = QStringLiteral("S_ORDER");
    kind.tables = {QStringLiteral("s_deputesaledetail")};
    kind.lineTable = QStringLiteral("s_deputesaledetail");
    // The goods leave from the bill's one store, so a bill without a target store cannot go.
    kind.headerChecks = {
        Required(QStringLiteral("ntraderid"), QStringLiteral("client_shortname"), QStringLiteral(" 时出错: 客户")),
        Required(QStringLiteral("nopid"), QStringLiteral("opname"), QStringLiteral(" 时出错: 操作员")),
        Required(QStringLiteral("nshopid"), QStringLiteral("shopname"), QStringLiteral(" 时出错: 分支机构")),
        Required(QStringLiteral("nstoreid"), QStringLiteral("store_name"), QStringLiteral(" 时出错: 仓库")),
        Optional(QStringLiteral("nempid"), QStringLiteral("exeman_name"), QStringLiteral(" 时出错: 业务员")),
    };
    // Lines get no reference check, and fillLine likewise writes no reference.
    kind.lineChecks = {bills::GoodsMapped, bills::UnitMapped()};
    kind.fillHeader = [](TMigration&, BillRun& bill) {
        bills::common::FillCommonHeader(bill, QStringLiteral("linkman"));
        // In these pairs the target column comes first. Both amounts come from totalamt, so amount
        // and lcamount are equal.
        bills::common::CopyHeader(bill, {{QStringLiteral("billto"), QStringLiteral("shipto")},
                                 {QStringLiteral("amount"), QStringLiteral("totalamt")},
                                 {QStringLiteral("lcamount"), QStringLiteral("totalamt")}});
    };
    kind.fillLine = [](TMigration&, BillRun& bill) {
        // The target keeps the store on the lines; the source on the header.
        bills::Copy(bill.LineTable(), QStringLiteral("storeid"), bill.Bill(QStringLiteral("nstoreid")));
        bills::common::FillCommonLine(bill);
    };
    // Settlement lines name this number as the type of the bill they refer to, so a change here
    // must be made in ImportConsignmentSettlements as well.
    kind.sourceBillType = 27;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::sales
