// The cashier's opening: each source cash or bank account's current balance becomes the
// balance of the target account's row for the month before the start period.
#include "data/query.h"
#include "import/masterdata/frame.h"
#include "shell/migration_base.h"

namespace shell {

void TMigrationBase::ImportCashierBalances() {
    const QString label = QStringLiteral("出纳初始化");
    AddLog(QStringLiteral("导入") + label + masterdata::BannerTail());

    int year = data::Variant(GetTargetParam(QStringLiteral("StartYear"))).AsInteger();
    int month = data::Variant(GetTargetParam(QStringLiteral("StartMonth"))).AsInteger() - 1;
    if (month == 0) {
        month = 12;
        year -= 1;
    }

    // Read once: a row appended below joins it, so a second source account of the same
    // name updates that row instead of adding another.
    const std::unique_ptr<data::TADOQuery> monthRows =
        NewTargetQuery(QStringLiteral("select * from  aa_mscash where  nyear=") + QString::number(year) +
                           QStringLiteral(" and nmonth=") + QString::number(month),
                       true);
    const std::unique_ptr<data::TADOQuery> accounts = NewSourceQuery(
        QStringLiteral("select nc.accountid , a.balance,nc.name as accountname,nc.shopid as nshopid ,a.name    ") +
            QStringLiteral(" from bank a  left join  #account nc  on  a.name = nc.name   ") +
            QStringLiteral(" where a.balance <> 0 "),
        true);

    int count = 0;
    for (accounts->First(); !accounts->Eof(); accounts->Next()) {
        const data::Variant accountId = accounts->FieldByName(QStringLiteral("accountid"))->Value();
        if (accountId.IsNull()) {
            AddLog(QStringLiteral("出纳账户(") + accounts->FieldByName(QStringLiteral("name"))->AsString() +
                   QStringLiteral(")不存在 "));
            continue;
        }
        if (monthRows->Locate(QStringLiteral("accountid"), accountId)) {
            monthRows->Edit();
        } else {
            monthRows->Append();
            monthRows->FieldByName(QStringLiteral("accountid"))->SetValue(accountId);
            monthRows->FieldByName(QStringLiteral("shopid"))
                ->SetValue(accounts->FieldByName(QStringLiteral("nshopid"))->Value());
            monthRows->FieldByName(QStringLiteral("moneyid"))->SetAsInteger(0);
            monthRows->FieldByName(QStringLiteral("nyear"))->SetAsInteger(year);
            monthRows->FieldByName(QStringLiteral("nmonth"))->SetAsInteger(month);
        }
        const data::Variant balance = accounts->FieldByName(QStringLiteral("balance"))->Value();
        monthRows->FieldByName(QStringLiteral("bmbala"))->SetValue(balance);
        monthRows->FieldByName(QStringLiteral("bysumdebit"))->SetAsInteger(0);
        monthRows->FieldByName(QStringLiteral("bysumcredit"))->SetAsInteger(0);
        monthRows->FieldByName(QStringLiteral("isinit"))->SetAsInteger(1);
        monthRows->FieldByName(QStringLiteral("standardbala"))->SetValue(balance);
        monthRows->FieldByName(QStringLiteral("foreignbala"))->SetValue(balance);
        monthRows->Post();
        ++count;
    }

    AddLog(QStringLiteral("导入了") + QString::number(count) + QStringLiteral("条") + label + QStringLiteral("记录!"));
    AddLog(QStringLiteral("导入") + label + QStringLiteral("结束") + masterdata::BannerTail());
    AddLog(QString());
}

}  // namespace shell
