// The ledger opening: the source's balances of the month before the target's start as two
// opening vouchers, -2 with the balances at the beginning of the start year and -1 with the
// year's movements up to the start and the profit-and-loss figures.
#include "data/query.h"
#include "import/masterdata/frame.h"
#include "import/opening/opening_common.h"
#include "shell/migration_base.h"

namespace shell {

namespace {

// One line of an opening voucher.
struct LedgerOpeningLine {
    int credId;
    int orderNo;                // the line kind: 1 year opening, 2 debit, 3 credit, 4 profit and loss
    data::Variant subjectId;
    data::Variant toDebit;      // 1: debit side; any other value: credit side
    data::Variant moneyId;
    double amount;              // of the line's side, local currency
    double rawAmount;           // the same in the transaction currency
};

constexpr int kYearOpeningCred = -2;
constexpr int kYearToDateCred = -1;

// The balance rows of the month with a balance at either end.
QString BalanceRowsOfMonth(const QString& sourceMonth) {
    return QStringLiteral(R"(
         where a.yearmon= '%1'
           and ( ybrawdebit - ybrawcredit <> 0 or ybdebit - ybcredit <> 0
                 or a.erawdebit - a.erawcredit <> 0 or a.edebit - a.ecredit <> 0)
    )").arg(sourceMonth);
}

// The balance rows the balance statement leaves out only for their currency: one the source's
// currency list does not hold (0, NULL). Currency 99 is left out on purpose.
QString CurrencylessBalanceSql(const QString& sourceMonth) {
    return QStringLiteral(R"(
        select s.fullname,s.subcode,a.subid,a.moneyid
          from balance a
          left join subject s on a.subid = s.subid
          left join currency c on a.moneyid = c.moneyid
        %1
           and (a.moneyid is null or a.moneyid <> 99) and c.moneyid is null
         order by a.subid
    )").arg(BalanceRowsOfMonth(sourceMonth));
}

QString LedgerBalanceSql(const QString& sourceMonth) {
    return QStringLiteral(R"(
        select m.*,s.subjectid,mo.moneyid,s.isdebit
          from ( select s.fullname,c.name as currencyname,
                        ybrawdebit - ybrawcredit as ybrawamt ,
                        yrawdebit,yrawcredit,erawdebit-erawcredit as erawamt,
                        ybdebit - ybcredit as ybamt ,
                        ydebit,ycredit,edebit-ecredit as eamt
                   from balance a
                  inner join subject s on a.subid = s.subid
                  inner join currency c on a.moneyid = c.moneyid
                 %1
                    and a.moneyid <> 99 ) as m, #subject s , #money mo
         where m.fullname = s.allsubname and mo.name = m.currencyname
         order by s.subjectid
    )").arg(BalanceRowsOfMonth(sourceMonth));
}

QString ProfitLossSql(int sourceMonth) {
    return QStringLiteral(R"(
        select ns.subjectid,ns.isdebit,a.ydebit,a.ycredit
          from profitloss a, subject s, #subject ns
         where a.subid = s.subid and s.fullname = ns.allsubname
           and a.yearmon=%1)").arg(sourceMonth);
}

// One voucher header, written when the dataset does not hold it yet.
void PostLedgerHeader(data::TADOQuery& headers, int credId, const QDate& billDate, const QDate& lastEditTime) {
    if (headers.Locate(QStringLiteral("credid"), data::Variant(credId))) return;
    headers.Append();
    auto set = [&headers](const char* field, const data::Variant& v) {
        headers.FieldByName(QString::fromLatin1(field))->SetValue(v);
    };
    set("credid", credId);
    set("writerid", 0);
    set("credtypeid", 1);
    set("billdate", billDate);
    set("lastedittime", lastEditTime);
    set("originbillno", 1);
    set("origintype", 1);
    set("credyearmonth", billDate.toString(QStringLiteral("yyyyMM")));
    set("auditorid", 0);
    set("binderid", 0);
    set("shopid", 0);
    set("orderno", 0);
    set("credno", 0);
    headers.Post();
}

bool OnDebitSide(const data::Variant& toDebit) { return !toDebit.IsNull() && toDebit.AsFloat() == 1.0; }

// Appends and posts the line under the next number of its voucher's own counter.
void PostLedgerOpeningLine(data::TADOQuery& lines, const LedgerOpeningLine& line, int& itemNo) {
    const bool debit = OnDebitSide(line.toDebit);
    lines.Append();
    auto set = [&lines](const char* field, const data::Variant& v) {
        lines.FieldByName(QString::fromLatin1(field))->SetValue(v);
    };
    set("credid", line.credId);
    set("itemno", itemNo);
    set("orderno", line.orderNo);
    set("subjectid", line.subjectId);
    set("todebit", line.toDebit);
    set("moneyid", line.moneyId);
    set("excgrate", line.rawAmount == 0 ? 1.0 : line.amount / line.rawAmount);
    set(debit ? "debit" : "credit", line.amount);
    set(debit ? "rawdebit" : "rawcredit", line.rawAmount);
    set("unclearamt", line.amount);
    set("liveamt", line.amount);
    lines.Post();
    ++itemNo;
}

}  // namespace

void TMigrationBase::ImportInitialLedger() {
    const QString endBanner = QStringLiteral("导入财务初始化结束") + masterdata::BannerTail();
    AddLog(QStringLiteral("导入财务初始化开始") + masterdata::BannerTail());
    QString message;
    if (!CheckSubjectStructure(message)) return LogOpeningEnd(message, endBanner);

    const int accYear = opening::SettingInteger(GetSourceOption(QStringLiteral("CURRACCYEAR")));
    const int accMonth = opening::SettingInteger(GetSourceOption(QStringLiteral("CURRACCMONTH")));
    const opening::StartPeriod start = opening::ReadStartPeriod(*this);
    if (start.year * 100 + start.month > accYear * 100 + accMonth)
        return LogOpeningEnd(QStringLiteral("源账套的财期当前期间不能小于目标账套的开帐期间!"), endBanner);

    const bool january = start.month == 1;
    const int sourceMonth = january ? (start.year - 1) * 100 + 12 : start.year * 100 + start.month - 1;
    const QDate lastYearEnd(start.year - 1, 12, 31);

    opening::WithGeneralQueriesClosed(*this, [&] {
        const QString month = QStringLiteral("%1").arg(sourceMonth, 4, 10, QLatin1Char('0'));
        adoqOld.SetSQL(LedgerBalanceSql(month));
        adoqOld.Open();
        const std::unique_ptr<data::TADOQuery> currencyless = NewSourceQuery(CurrencylessBalanceSql(month), true);
        for (; !currencyless->Eof(); currencyless->Next()) {
            const auto text = [&currencyless](const char* column) {
                return currencyless->FieldByName(QString::fromLatin1(column))->AsString();
            };
            AddLog(QStringLiteral("导入财务初始化(") + opening::RecordName(text("fullname"), text("subcode"), text("subid")) +
                   QStringLiteral(")发生错误:币种ID ") + text("moneyid") +
                   QStringLiteral(" 在源账套中不存在,余额不能导入!"));
        }

        // The old vouchers go and the new ones come in one target transaction: a failure
        // must not leave the account set without its opening vouchers or with half of them.
        adoPG.BeginTrans();
        try {
            adoPG.Execute(QStringLiteral("delete from aa_cred where credid < 0 "));
            const std::unique_ptr<data::TADOQuery> headers =
                NewTargetQuery(QStringLiteral("select * from aa_cred where credid = -1 or credid = -2 "), true);
            adoPG.Execute(QStringLiteral("delete from aa_creditem where credid < 0 "));
            const std::unique_ptr<data::TADOQuery> lines =
                NewTargetQuery(QStringLiteral("select * from aa_creditem where 1=2"), true);

            PostLedgerHeader(*headers, kYearOpeningCred, lastYearEnd, start.firstDay.addMonths(-1));
            PostLedgerHeader(*headers, kYearToDateCred, january ? lastYearEnd : QDate(start.year, 1, 1),
                             start.firstDay);

            int openingItem = 0;
            int yearToDateItem = 0;
            int count = 0;
            auto amount = [this](const char* column) {
                return adoqOld.FieldByName(QString::fromLatin1(column))->AsFloat();
            };
            for (adoqOld.First(); !adoqOld.Eof(); adoqOld.Next()) {
                const data::Variant subjectId = adoqOld.FieldByName(QStringLiteral("subjectid"))->Value();
                const data::Variant moneyId = adoqOld.FieldByName(QStringLiteral("moneyid"))->Value();
                const data::Variant isDebit = adoqOld.FieldByName(QStringLiteral("isdebit"))->Value();
                // A credit balance is negative here and goes to the credit side as a positive amount.
                const double balance = amount(january ? "eamt" : "ybamt");
                const double rawBalance = amount(january ? "erawamt" : "ybrawamt");
                if (balance != 0 || rawBalance != 0) {
                    const bool debit = OnDebitSide(isDebit);
                    PostLedgerOpeningLine(*lines,
                                          {kYearOpeningCred, 1, subjectId, isDebit, moneyId, debit ? balance : -balance,
                                           debit ? rawBalance : -rawBalance},
                                          openingItem);
                }
                if (!january) {
                    if (amount("ydebit") != 0 || amount("yrawdebit") != 0)
                        PostLedgerOpeningLine(
                            *lines, {kYearToDateCred, 2, subjectId, 1, moneyId, amount("ydebit"), amount("yrawdebit")},
                            yearToDateItem);
                    if (amount("ycredit") != 0 || amount("yrawcredit") != 0)
                        PostLedgerOpeningLine(
                            *lines, {kYearToDateCred, 3, subjectId, 0, moneyId, amount("ycredit"), amount("yrawcredit")},
                            yearToDateItem);
                }
                ++count;
            }

            if (!january) {
                const std::unique_ptr<data::TADOQuery> profitLoss = NewSourceQuery(ProfitLossSql(sourceMonth), true);
                for (profitLoss->First(); !profitLoss->Eof(); profitLoss->Next()) {
                    auto field = [&profitLoss](const char* column) {
                        return profitLoss->FieldByName(QString::fromLatin1(column));
                    };
                    const data::Variant isDebit = field("isdebit")->Value();
                    const double value = OnDebitSide(isDebit) ? field("ydebit")->AsFloat() : -field("ycredit")->AsFloat();
                    PostLedgerOpeningLine(*lines, {kYearToDateCred, 4, field("subjectid")->Value(), isDebit, 0, value, value},
                                          yearToDateItem);
                    ++count;
                }
            }
            adoPG.CommitTrans();
            LogOpeningEnd(QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("条财务初始化数据!"),
                          endBanner);
        } catch (...) {
            adoPG.RollbackIfOpen();
            throw;
        }
    });
}

}  // namespace shell
