// The cashier's opening: each source cash or bank account's current balance becomes the
// balance of the target account's row for the month before the start period. Two source
// accounts whose names land on one target account are summed there and the sum is logged with
// both, as the traders' balances are. An account whose balance has gone to zero since an
// earlier run sets its row to zero, logged, so that a second run leaves the target equal to
// the source; the row itself stays, as the target's own opening screen keeps an account's row.
// Only rows a source account lands on change: a target account no source account lands on
// (the user's own, or one renamed since) keeps whatever the user or an earlier run wrote. The
// count counts source accounts. An account whose balance is unknown (NULL) is no zero one: the target account
// it lands on is refused, named with the accounts on it, and its row is left as it was. The
// balance is the local currency's: it goes to the account's row of the local currency (made
// where there is none), a row of another currency is left as it is, and an account the target
// keeps in another currency is refused by name, its rows left as they are.
#include <QHash>
#include <QSet>
#include <QStringList>

#include "data/query.h"
#include "import/opening/kinds.h"
#include "import/line_refusals.h"
#include "import/shared/kind_steps.h"
#include "import/opening/opening_common.h"
#include "import/migration.h"

namespace import::opening {

namespace {

// Whether an account's month row still holds a balance.
bool HoldsBalance(const data::TDataSet& row) {
    for (const char* column : {"bmbala", "standardbala", "foreignbala"})
        if (!opening::IsZero(row.FieldByName(QString::fromUtf8(column))->Value())) return true;
    return false;
}

}  // namespace

void ImportCashierBalances(TMigration& m) {
    const QString label = QStringLiteral("出纳初始化");
    m.AddLog(QStringLiteral("导入") + label + shared::BannerTail());

    int year = data::Variant(m.GetTargetParam(QStringLiteral("StartYear"))).AsInteger();
    int month = data::Variant(m.GetTargetParam(QStringLiteral("StartMonth"))).AsInteger() - 1;
    if (month == 0) {
        month = 12;
        year -= 1;
    }

    // Read once: a row appended below joins it. An account's row is named by the account, the
    // currency and the month: only the local currency's rows of the month are read, so a row of
    // another currency is never found and stays as it is.
    const std::unique_ptr<data::TADOQuery> monthRows =
        m.NewTargetQuery(QStringLiteral("select * from  aa_mscash where  nyear=") + QString::number(year) +
                           QStringLiteral(" and nmonth=") + QString::number(month) + QStringLiteral(" and ") +
                           opening::LocalCurrencyRows(),
                       true);
    // The accounts the target keeps in another currency than the local one, with that
    // currency's name (its id where the target lacks it): a local figure is no balance of theirs.
    QHash<qint64, QString> foreignAccounts;
    {
        const std::unique_ptr<data::TADOQuery> foreign = m.NewTargetQuery(
            QStringLiteral("select a.accountid, coalesce(mo.name, 'ID ' || a.moneyid) as moneyname from ac_account a"
                           " left join al_money mo on mo.moneyid = a.moneyid"
                           " where a.moneyid is not null and a.moneyid <> ") + QString::number(opening::kLocalCurrency),
            true);
        for (foreign->First(); !foreign->Eof(); foreign->Next())
            foreignAccounts.insert(foreign->FieldByName(QStringLiteral("accountid"))->AsInt64(),
                                   foreign->FieldByName(QStringLiteral("moneyname"))->AsString());
    }
    // Zero balances too: they say which earlier opening figures no longer hold.
    const std::unique_ptr<data::TADOQuery> accounts = m.NewSourceQuery(
        QStringLiteral(R"(select nc.accountid , a.balance,nc.name as accountname,nc.shopid as nshopid ,a.name ,a.bankid
            from bank a
            left join #account nc on a.name = nc.name
            order by a.bankid
        )"),
        true);
    const auto field = [&accounts](const char* column) { return accounts->FieldByName(QString::fromUtf8(column)); };

    // The non-zero accounts of each target account, named, with their sum.
    struct AccountSum {
        QStringList names;
        data::Decimal balance;
    };
    QHash<qint64, AccountSum> sums;
    QHash<qint64, QStringList> zeroNames;   // the zero accounts on each target account
    QHash<qint64, QStringList> allNames;    // every account on each target account
    QSet<qint64> unknown;                   // target accounts a source account of unknown balance lands on
    for (accounts->First(); !accounts->Eof(); accounts->Next()) {
        if (field("accountid")->IsNull()) continue;
        // A name of blanks says nothing: such an account is named by its id alone.
        const QString name = field("name")->AsString().trimmed().isEmpty()
                                 ? QStringLiteral("ID ") + field("bankid")->AsString()
                                 : field("name")->AsString() + QStringLiteral("(ID ") + field("bankid")->AsString() +
                                       QLatin1Char(')');
        allNames[field("accountid")->AsInt64()] << name;
        if (field("balance")->IsNull()) {
            unknown.insert(field("accountid")->AsInt64());
            continue;
        }
        if (opening::IsZero(field("balance")->Value())) {
            zeroNames[field("accountid")->AsInt64()] << name;
            continue;
        }
        AccountSum& sum = sums[field("accountid")->AsInt64()];
        sum.names << name;
        sum.balance += field("balance")->AsDecimal();
    }

    // Sets and posts the row monthRows is appending or editing; a row the target refuses (a
    // check, a balance past its column) is refused alone, named by the source accounts it
    // sums, and false returned; the other accounts go on.
    const auto setBalance = [&](const data::Decimal& balance, const QString& record) {
        const QString refusal = opening::PostOrRefuse(m, *monthRows, [&] {
            monthRows->FieldByName(QStringLiteral("bmbala"))->SetAsDecimal(balance);
            monthRows->FieldByName(QStringLiteral("bysumdebit"))->SetAsInteger(0);
            monthRows->FieldByName(QStringLiteral("bysumcredit"))->SetAsInteger(0);
            monthRows->FieldByName(QStringLiteral("isinit"))->SetAsInteger(1);
            monthRows->FieldByName(QStringLiteral("standardbala"))->SetAsDecimal(balance);
            monthRows->FieldByName(QStringLiteral("foreignbala"))->SetAsDecimal(balance);
        });
        if (refusal.isEmpty()) return true;
        m.AddLog(QStringLiteral("导入") + label + QLatin1Char('(') + record + QStringLiteral(")发生错误:") + refusal);
        return false;
    };

    int count = 0;
    QSet<qint64> written;
    QSet<qint64> refused;
    for (accounts->First(); !accounts->Eof(); accounts->Next()) {
        const data::Variant accountId = field("accountid")->Value();
        const QString accountName = field("accountname")->AsString();
        if (!accountId.IsNull() && unknown.contains(accountId.AsInt64())) {
            if (written.contains(accountId.AsInt64())) continue;
            written.insert(accountId.AsInt64());
            refused.insert(accountId.AsInt64());
            m.AddLog(QStringLiteral("导入") + label + QLatin1Char('(') + allNames.value(accountId.AsInt64()).join(QStringLiteral("、")) +
                   QStringLiteral(")发生错误:") + import::RecordLeftOut(QStringLiteral("balance"), data::Variant()));
            continue;
        }
        if (opening::IsZero(field("balance")->Value()) && !field("balance")->IsNull()) {
            // Only a row that still holds an earlier figure changes; a target account that a
            // non-zero source account also lands on takes that one's figure below.
            if (accountId.IsNull() || sums.contains(accountId.AsInt64()) || written.contains(accountId.AsInt64()) ||
                foreignAccounts.contains(accountId.AsInt64()))
                continue;
            written.insert(accountId.AsInt64());
            if (!monthRows->Locate(QStringLiteral("accountid"), accountId)) continue;
            if (!HoldsBalance(*monthRows)) continue;
            const QString names = zeroNames.value(accountId.AsInt64()).join(QStringLiteral("、"));
            monthRows->Edit();
            if (!setBalance(data::Decimal(), names)) continue;
            m.AddLog(label + QStringLiteral(": 源账套账户") + names + QStringLiteral("余额已为0,目标账套账户") + accountName +
                   QStringLiteral("的期初余额改为0!"));
            count += zeroNames.value(accountId.AsInt64()).size();
            continue;
        }
        if (accountId.IsNull()) {
            m.AddLog(QStringLiteral("出纳账户(") +
                   opening::RecordName(field("name")->AsString(), QString(), field("bankid")->AsString()) +
                   QStringLiteral(")不存在 "));
            continue;
        }
        // Each account counts; the target account's row is written once, with the sum. A row
        // the target refuses costs its accounts only.
        if (refused.contains(accountId.AsInt64())) continue;
        if (written.contains(accountId.AsInt64())) {
            ++count;
            continue;
        }
        written.insert(accountId.AsInt64());
        const AccountSum& sum = sums[accountId.AsInt64()];
        const QString names = sum.names.join(QStringLiteral("、"));
        if (foreignAccounts.contains(accountId.AsInt64())) {
            refused.insert(accountId.AsInt64());
            m.AddLog(QStringLiteral("导入") + label + QLatin1Char('(') + names + QStringLiteral(")发生错误:目标账套账户") +
                     accountName + QStringLiteral("的币种为") + foreignAccounts.value(accountId.AsInt64()) +
                     QStringLiteral(",不是本位币,余额不能导入,请在目标账套中手工录入该账户的期初余额!"));
            continue;
        }
        if (monthRows->Locate(QStringLiteral("accountid"), accountId)) {
            monthRows->Edit();
        } else {
            monthRows->Append();
            monthRows->FieldByName(QStringLiteral("accountid"))->SetValue(accountId);
            monthRows->FieldByName(QStringLiteral("shopid"))->SetValue(field("nshopid")->Value());
            monthRows->FieldByName(QStringLiteral("moneyid"))->SetAsInteger(opening::kLocalCurrency);
            monthRows->FieldByName(QStringLiteral("nyear"))->SetAsInteger(year);
            monthRows->FieldByName(QStringLiteral("nmonth"))->SetAsInteger(month);
        }
        if (!setBalance(sum.balance, names)) {
            refused.insert(accountId.AsInt64());
            continue;
        }
        if (sum.names.size() > 1)
            m.AddLog(label + QStringLiteral(": 源账套账户") + names + QStringLiteral("对应目标账套的同一账户") + accountName +
                   QStringLiteral(",余额已合计!"));
        ++count;
    }

    m.AddLog(QStringLiteral("导入了") + QString::number(count) + QStringLiteral("条") + label + QStringLiteral("记录!"));
    m.AddLog(QStringLiteral("导入") + label + QStringLiteral("结束") + shared::BannerTail());
    m.AddLog(QString());
}

}  // namespace import::opening
