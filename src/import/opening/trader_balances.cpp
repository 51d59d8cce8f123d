// The traders' opening balances: each source client of the kind with a non-zero amount
// sets the balance row of the target trader of the same name.
#include "data/dataset.h"
#include "data/query.h"
#include "import/masterdata/frame.h"
#include "shell/migration_base.h"

namespace shell {

struct TMigrationBase::TraderBalanceKind {
    int clientKind;           // source client.clientkind
    QString label;            // "客户往来初始化", "供应商往来初始化"
    QString missingPrefix;    // before the short name
    QString missingSuffix;    // after it
    QString countLabel;       // after the count
};

void TMigrationBase::ImportCustomerBalances() {
    ImportTraderBalances({1, QStringLiteral("客户往来初始化"), QStringLiteral("客户资料("), QStringLiteral(")不存在"),
                          QStringLiteral("条客户往来初始化记录!")});
}

void TMigrationBase::ImportSupplierBalances() {
    ImportTraderBalances({2, QStringLiteral("供应商往来初始化"), QStringLiteral("供应商资料("),
                          QStringLiteral(")目标账套不存在"), QStringLiteral("条供应商往来初始化记录!")});
}

void TMigrationBase::ImportTraderBalances(const TraderBalanceKind& kind) {
    AddLog(QStringLiteral("导入") + kind.label + masterdata::BannerTail());

    // Read once: a row appended below joins it, so a second client of the same trader
    // updates that row instead of adding another.
    const std::unique_ptr<data::TADOQuery> balances =
        NewTargetQuery(QStringLiteral("select * from l_traderbalance  "), true);
    const std::unique_ptr<data::TADOQuery> clients = NewSourceQuery(
        QStringLiteral("select nc.traderid , a.suramt,a.balance,a.shortname ") +
            QStringLiteral(" from client a left join #trader nc on a.shortname = nc.name ") +
            QStringLiteral(" where a.clientkind = ") + QString::number(kind.clientKind) +
            QStringLiteral(" and (suramt <> 0 or balance <> 0) "),
        true);

    int count = 0;
    for (clients->First(); !clients->Eof(); clients->Next()) {
        const data::Variant traderId = clients->FieldByName(QStringLiteral("traderid"))->Value();
        if (traderId.IsNull()) {
            AddLog(kind.missingPrefix + clients->FieldByName(QStringLiteral("shortname"))->AsString() +
                   kind.missingSuffix);
            continue;
        }
        if (balances->Locate(QStringLiteral("traderid"), traderId)) {
            balances->Edit();
        } else {
            balances->Append();
            balances->FieldByName(QStringLiteral("traderid"))->SetValue(traderId);
            balances->FieldByName(QStringLiteral("moneyid"))->SetAsInteger(0);
            balances->FieldByName(QStringLiteral("bbalrate"))->SetAsInteger(1);
            balances->FieldByName(QStringLiteral("bsurrate"))->SetAsInteger(1);
        }
        const data::Variant surAmt = clients->FieldByName(QStringLiteral("suramt"))->Value();
        const data::Variant balance = clients->FieldByName(QStringLiteral("balance"))->Value();
        balances->FieldByName(QStringLiteral("bsuramt"))->SetValue(surAmt);
        balances->FieldByName(QStringLiteral("bbalamt"))->SetValue(balance);
        balances->FieldByName(QStringLiteral("blcsuramt"))->SetValue(surAmt);
        balances->FieldByName(QStringLiteral("blcbalamt"))->SetValue(balance);
        balances->Post();
        ++count;
    }

    AddLog(QStringLiteral("导入了") + QString::number(count) + kind.countLabel);
    AddLog(QStringLiteral("导入") + kind.label + QStringLiteral("结束") + masterdata::BannerTail());
    AddLog(QString());
}

}  // namespace shell
