#include "import/bills/cash/income_expense.h"

namespace import::bills::cash {

namespace {

void FillHeader(BillRun& bill) {
    data::TADOQuery& h = *bill.header;
    const bills::common::FromBill copy{h, bill};
    bills::FillPartnerHeader(bill, 1);
    copy(QStringLiteral("projectid"), QStringLiteral("nprojectid"));
    bills::Copy(h, QStringLiteral("moneyid"), 0);
    copy(QStringLiteral("amount"), QStringLiteral("amount"));
    copy(QStringLiteral("lcamount"), QStringLiteral("amount"));
    // Settled when made: paid in full from the bill's account by its payment method. Without a
    // settlement type what was paid is unknown: the bill is refused rather than written as open.
    if (bill.BillNumber(QStringLiteral("settlementtype")).AsInteger() == 1) {
        copy(QStringLiteral("paymethodid"), QStringLiteral("npaymethodid"));
        copy(QStringLiteral("accountid"), QStringLiteral("naccountid"));
        copy(QStringLiteral("payamt"), QStringLiteral("amount"));
        copy(QStringLiteral("lcpayamt"), QStringLiteral("amount"));
    }
    bills::common::CopyHeaderUserFields(bill);
    copy(QStringLiteral("remark"), QStringLiteral("memo"));
}

// What the bill leaves open: nothing when settled at once, else its whole amount.
void AppendOpenAmount(BillRun& bill, const QString& childTable) {
    data::TADOQuery& h = *bill.header;
    const data::Variant open(h.FieldByName(QStringLiteral("amount"))->Value().AsDecimal() -
                             h.FieldByName(QStringLiteral("payamt"))->Value().AsDecimal());
    data::TADOQuery& child = bill.AppendChild(childTable);
    bills::Copy(child, QStringLiteral("amount"), open);
    bills::Copy(child, QStringLiteral("lcamount"), open);
    child.Post();
}

void FillLine(BillRun& bill) {
    data::TADOQuery& l = bill.LineTable();
    bills::Copy(l, QStringLiteral("ietypeid"), bill.Line(QStringLiteral("nietypeid")));
    // A line is its amount: one without any refuses the bill.
    const data::Variant amount = bill.LineNumber(QStringLiteral("amount"));
    bills::Copy(l, QStringLiteral("amount"), amount);
    bills::Copy(l, QStringLiteral("lcamount"), amount);
    bills::common::CopyLineUserFields(bill);
}

}  // namespace

BillKind IncomeExpenseKind(const IncomeExpenseNames& names) {
    BillKind kind;
    SetTexts(kind, names.word);
    const QString sourceKey = names.sourceTable + QStringLiteral("id");
    bills::common::PartnerJoinSpec partners;
    partners.employeeColumn = QStringLiteral("empid");
    partners.trader = bills::common::PartnerJoinSpec::Trader::Customer;
    partners.traderColumn = names.traderColumn;
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, c.code as client_code, c.shortname as client_shortname, )") +
        names.nameColumns + QStringLiteral(R"(
          ne.empid as nempid , nc.traderid as ntraderid, ns.shopid as nshopid,nop.opid as nopid,
          npj.projectid as nprojectid, ndep.departmentid as ndepartmentid,nb.accountid as naccountid,
          npt.paymethodid as npaymethodid
        )");
    kind.headerSql.from = QStringLiteral("%1 m").arg(names.sourceTable) + bills::common::PartnerJoins(partners) +
                          bills::common::AccountJoins() + bills::common::PayMethodJoins();
    bills::common::SetSourceKey(kind, sourceKey);
    // Types are matched by their full names: one name may stand under several parents. A
    // line whose type the source has lost is still read, so that its bill is refused.
    kind.lineSql = {QStringLiteral(R"( select d.*,b.name as ietype_name,nb.ietypeid as nietypeid
        from %1d d
          left join ietype b on d.ietypeid = b.ietypeid
          left join #ietype nb on dbo.getietypefullname(b.ietypeid) = nb.ietypefullname
        where )").arg(names.sourceTable), QStringLiteral("d"), sourceKey};
    kind.headerTable = names.targetTable;
    kind.keyName = names.targetTable.toUpper();
    const QString lineTable = names.targetTable + QStringLiteral("detail");
    const QString childTable = names.targetTable + QStringLiteral("child");
    kind.tables = {lineTable, childTable};
    kind.lineTable = lineTable;
    // The account and the payment method must map whenever named, settled at once or not.
    kind.headerChecks = {
        Missing(QStringLiteral("ntraderid"), QStringLiteral("client_shortname"), names.traderLabel, true),
        Missing(QStringLiteral("nopid"), QStringLiteral("opname"), QStringLiteral("操作员")),
        Missing(QStringLiteral("nshopid"), QStringLiteral("shopname"), QStringLiteral("分支机构")),
        Missing(QStringLiteral("nempid"), QStringLiteral("exeman_name"), QStringLiteral("业务员"), true),
        NotFound(QStringLiteral("naccountid"), QStringLiteral("account_name"), QStringLiteral("收款账户:"), true),
        {QStringLiteral("npaymethodid"), QStringLiteral("paytype_name"), QStringLiteral("时出错:  付款方式:"), true,
         QStringLiteral("在目标账套中找不到!"), true},
    };
    const QString checkPrefix = kind.checkPrefix;
    kind.lineChecks = {[checkPrefix](TMigration&, BillRun& bill, QString& message) {
        if (!bill.Line(QStringLiteral("nietypeid")).IsNull()) return true;
        if (!bills::SourceRowPresent(bill, QStringLiteral("ietype_name"), QStringLiteral("ietypeid"),
                                     QStringLiteral("收支类别"), message))
            return false;
        // Both kinds have always called the line's type an income type.
        message = checkPrefix + bill.code + QStringLiteral(" 时出错: 收入类型 ") +
                  bill.Line(QStringLiteral("ietype_name")).AsString() + QStringLiteral("在目标账套不存在!");
        return false;
    }};
    kind.fillHeader = [](TMigration&, BillRun& bill) { FillHeader(bill); };
    kind.beforeLines = [childTable](TMigration&, BillRun& bill) { AppendOpenAmount(bill, childTable); };
    kind.fillLine = [](TMigration&, BillRun& bill) { FillLine(bill); };
    return kind;
}

}  // namespace import::bills::cash
