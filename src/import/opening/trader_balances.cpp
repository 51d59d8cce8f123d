// The traders' opening balances: each source client of the kind with a non-zero amount
// sets the balance row of the target trader of the same name. Two source clients of one
// short name land on the one target trader: their balances are summed there, and the sum
// is logged with both codes, so the ledger's total stays whole and nothing is replaced
// silently. A row from an earlier run is set anew, so a second run writes the same.
#include <QHash>
#include <QStringList>

#include "data/dataset.h"
#include "data/query.h"
#include "import/masterdata/frame.h"
#include "shell/migration_base.h"

namespace shell {

namespace {

// NULL adds nothing; two NULLs stay NULL.
data::Variant Sum(const data::Variant& a, const data::Variant& b) {
    if (a.IsNull()) return b;
    if (b.IsNull()) return a;
    return a + b;
}

}  // namespace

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
        QStringLiteral("select nc.traderid , a.suramt,a.balance,a.shortname,a.code ") +
            QStringLiteral(" from client a left join #trader nc on a.shortname = nc.name ") +
            QStringLiteral(" where a.clientkind = ") + QString::number(kind.clientKind) +
            QStringLiteral(" and (suramt <> 0 or balance <> 0) order by a.code "),
        true);

    int count = 0;
    // The source codes each target trader's balance was set from in this run.
    QHash<qint64, QStringList> codesOfTrader;
    for (clients->First(); !clients->Eof(); clients->Next()) {
        const data::Variant traderId = clients->FieldByName(QStringLiteral("traderid"))->Value();
        const QString shortName = clients->FieldByName(QStringLiteral("shortname"))->AsString();
        if (traderId.IsNull()) {
            AddLog(kind.missingPrefix + shortName + kind.missingSuffix);
            continue;
        }
        data::Variant surAmt = clients->FieldByName(QStringLiteral("suramt"))->Value();
        data::Variant balance = clients->FieldByName(QStringLiteral("balance"))->Value();
        QStringList& codes = codesOfTrader[traderId.AsInt64()];
        codes << clients->FieldByName(QStringLiteral("code"))->AsString();
        if (balances->Locate(QStringLiteral("traderid"), traderId)) {
            if (codes.size() > 1) {
                // Set by another client of this run: added to, not replaced.
                surAmt = Sum(balances->FieldByName(QStringLiteral("bsuramt"))->Value(), surAmt);
                balance = Sum(balances->FieldByName(QStringLiteral("bbalamt"))->Value(), balance);
                AddLog(kind.label + QStringLiteral(": 源账套") + codes.join(QStringLiteral("、")) +
                       QStringLiteral("对应目标账套的同一往来单位") + shortName + QStringLiteral(",余额已合计!"));
            }
            balances->Edit();
        } else {
            balances->Append();
            balances->FieldByName(QStringLiteral("traderid"))->SetValue(traderId);
            balances->FieldByName(QStringLiteral("moneyid"))->SetAsInteger(0);
            balances->FieldByName(QStringLiteral("bbalrate"))->SetAsInteger(1);
            balances->FieldByName(QStringLiteral("bsurrate"))->SetAsInteger(1);
        }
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
