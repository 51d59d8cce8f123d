// The bank deposits and withdrawals of the current period: movemoney into b_move, one amount
// from an out account to an in account; a bill without lines.
#include "import/bills/cash/common.h"

namespace import::bills::cash {

namespace {

void FillTransfer(TMigration&, BillRun& bill) {
    data::TADOQuery& h = *bill.header;
    const bills::common::FromBill copy{h, bill};
    bills::cash::FillBillIdentity(bill);
    copy(QStringLiteral("shopid"), QStringLiteral("nshopid"));
    copy(QStringLiteral("empid"), QStringLiteral("nempid"));
    copy(QStringLiteral("opid"), QStringLiteral("nopid"));
    copy(QStringLiteral("checkno"), QStringLiteral("checkno"));
    // The bill moves its amount: without one there is nothing to move, and the bill is refused.
    bill.BillNumber(QStringLiteral("amount"));
    // Each side's branch is the branch of its target account, not the bill's.
    copy(QStringLiteral("outaccountid"), QStringLiteral("noutaccountid"));
    copy(QStringLiteral("outshopid"), QStringLiteral("noutshopid"));
    copy(QStringLiteral("outamount"), QStringLiteral("amount"));
    bills::Copy(h, QStringLiteral("outmoneyid"), 0);
    bills::Copy(h, QStringLiteral("outexrate"), 1);
    copy(QStringLiteral("inaccountid"), QStringLiteral("ninaccountid"));
    copy(QStringLiteral("inshopid"), QStringLiteral("ninshopid"));
    bills::Copy(h, QStringLiteral("inmoneyid"), 0);
    bills::Copy(h, QStringLiteral("inexrate"), 1);
    copy(QStringLiteral("inamount"), QStringLiteral("amount"));
    copy(QStringLiteral("amount"), QStringLiteral("amount"));
    copy(QStringLiteral("lcamount"), QStringLiteral("amount"));
    copy(QStringLiteral("remark"), QStringLiteral("memo"));
}

}  // namespace

void ImportBankTransfers(TMigration& m, const QDate& firstDay, const QDate& lastDay) {
    BillKind kind;
    SetTexts(kind, QStringLiteral("银行存取款单"));
    bills::common::PartnerJoinSpec partners;
    partners.employeeColumn = QStringLiteral("empid");
    partners.department = false;
    partners.project = false;
    kind.headerSql.columns = QStringLiteral(R"(
        m.*,op.opname,e.name as exeman_name, s.name as shopname, ne.empid as nempid ,
          ns.shopid as nshopid,nop.opid as nopid,
          nb1.accountid as ninaccountid, nb2.accountid as noutaccountid,
          nb1.shopid as ninshopid, nb2.shopid as noutshopid )") +
        // A side's branch is missing when its bank has no target account with a branch: the
        // bank's name is what tells the user which one.
        QStringLiteral(R"(,b2.name as outaccount_name, b1.name as inaccount_name,
          b2.name as outshopname, b1.name as inshopname
        )");
    kind.headerSql.from = QStringLiteral("movemoney m") + bills::common::PartnerJoins(partners) +
                          bills::common::AccountJoins(QStringLiteral("m.inbankid"), QStringLiteral("b1")) +
                          bills::common::AccountJoins(QStringLiteral("m.outbankid"), QStringLiteral("b2"));
    bills::common::SetSourceKey(kind, QStringLiteral("moveid"));
    kind.headerTable = QStringLiteral("b_move");
    kind.keyName = QStringLiteral("AC_MOVE");
    // The bill's own branch is not required: it is written as NULL when the target lacks it,
    // with a line that says so.
    kind.headerChecks = {
        Missing(QStringLiteral("nopid"), QStringLiteral("opname"), QStringLiteral("操作员")),
        Missing(QStringLiteral("noutshopid"), QStringLiteral("outshopname"), QStringLiteral("转出分支机构")),
        Missing(QStringLiteral("ninshopid"), QStringLiteral("inshopname"), QStringLiteral("转入分支机构")),
        Missing(QStringLiteral("nempid"), QStringLiteral("exeman_name"), QStringLiteral("业务员"), true),
        NotFound(QStringLiteral("noutaccountid"), QStringLiteral("outaccount_name"), QStringLiteral("转出账户:")),
        NotFound(QStringLiteral("ninaccountid"), QStringLiteral("inaccount_name"), QStringLiteral("转入账户:")),
    };
    kind.fillHeader = FillTransfer;
    RunBillKind(m, kind, firstDay, lastDay);
}

}  // namespace import::bills::cash
