// The cash-flow openings: per month of the start year before the start month and per
// cash-flow item, the sums the source's vouchers booked on the item.
#include <QDate>

#include "data/query.h"
#include "data/variant.h"
#include "import/masterdata/frame.h"
#include "import/opening/opening_common.h"
#include "shell/migration_base.h"

namespace shell {

namespace {

QString SqlDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

void CopyColumn(data::TDataSet& target, const data::TDataSet& source, const char* column) {
    masterdata::Copy(target, QString::fromLatin1(column), source, QString::fromLatin1(column));
}

}  // namespace

void TMigrationBase::ImportInitialCashFlow() {
    const QString endBanner = QStringLiteral("导入现金流量初始化结束") + masterdata::BannerTail();
    AddLog(QStringLiteral("导入现金流量初始化开始") + masterdata::BannerTail());

    QString message;
    if (!CheckSubjectStructure(message)) {
        AddLog(message);
        AddLog(endBanner);
        AddLog(QString());
        return;
    }

    const opening::StartPeriod start = opening::ReadStartPeriod(*this);
    const QString startDate = SqlDate(start.firstDay);
    const QString yearStart = SqlDate(opening::MonthStart(start.year, 1));

    int count = 0;
    // The general queries hold the run's rows only while the routine runs.
    opening::WithGeneralQueriesClosed(*this, [&] {
        adoqOld.SetSQL(QStringLiteral(R"(
            select year(a.creddate) as nyear,MONTH(a.creddate) as nmonth,nc.flowid, sum(b.debit) as debit ,
                   sum(b.credit) as credit
              from credence a
             inner join cashitem b on a.credid = b.credid
             inner join flow c on b.cashid = c.cashid
             inner join #cashflow nc on c.cashid = nc.code
             where a.credid = b.credid and a.creddate >= '%1' and a.creddate <'%2'
             group by year(a.creddate),MONTH(a.creddate),nc.flowid
        )").arg(yearStart, startDate));
        adoqOld.Open();
        // A voucher without a date falls in no month: named, as the statement leaves it out.
        const std::unique_ptr<data::TADOQuery> undated = NewSourceQuery(
            QStringLiteral(R"(select distinct a.credid
                from credence a
                inner join cashitem b on a.credid = b.credid
                inner join flow c on b.cashid = c.cashid
                inner join #cashflow nc on c.cashid = nc.code
                where a.creddate is null
                order by a.credid
            )"),
            true);
        for (; !undated->Eof(); undated->Next())
            AddLog(QStringLiteral("导入现金流量初始化(凭证ID ") + undated->Fields(0)->AsString() +
                   QStringLiteral(")发生错误:凭证日期为空,不能导入!"));

        // The old rows go only together with the new ones: a failure part way must not leave
        // the account set without its earlier cash-flow openings.
        adoPG.BeginTrans();
        try {
            adoPG.Execute(QStringLiteral("delete from AC_CfAllotInit "));
            adoqNew.SetSQL(QStringLiteral("select * from AC_CfAllotInit  "));
            adoqNew.Open();
            for (adoqOld.First(); !adoqOld.Eof(); adoqOld.Next()) {
                adoqNew.Append();
                for (const char* column : {"flowid", "nyear", "nmonth"}) CopyColumn(adoqNew, adoqOld, column);
                adoqNew.FieldByName(QStringLiteral("shopid"))->SetAsInteger(0);
                for (const char* column : {"debit", "credit"}) CopyColumn(adoqNew, adoqOld, column);
                adoqNew.Post();
                ++count;
            }
            adoPG.CommitTrans();
        } catch (...) {
            adoPG.RollbackIfOpen();
            throw;
        }
    });

    AddLog(QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("条现金流量初始化数据!"));
    AddLog(endBanner);
    AddLog(QString());
}

}  // namespace shell
