// The ledger opening: the source's balances of the month before the target's start as two
// opening vouchers, -2 with the balances at the beginning of the start year and -1 with the
// year's movements up to the start and the profit-and-loss figures.
#include <QStringList>
#include <initializer_list>

#include "data/query.h"
#include "import/opening/kinds.h"
#include "import/shared/kind_steps.h"
#include "data/errors.h"
#include "import/opening/opening_common.h"
#include "import/shared/text_fit.h"
#include "import/migration.h"
#include "import/shared/subject_structure.h"

namespace import::opening {

namespace {

// One line of an opening voucher.
struct LedgerOpeningLine {
    int credId;
    int orderNo;                // the line kind: 1 year opening, 2 debit, 3 credit, 4 profit and loss
    data::Variant subjectId;
    data::Variant toDebit;      // 1: debit side; any other value: credit side
    data::Variant moneyId;
    data::Decimal amount;       // of the line's side, local currency
    data::Decimal rawAmount;    // the same in the transaction currency
};

constexpr int kYearOpeningCred = -2;
constexpr int kYearToDateCred = -1;

// The figures of a balance row the month's lines are built from: the year's opening and
// movements, or in January the year's end.
const std::initializer_list<const char*> kYearFigures = {"ybdebit", "ybcredit", "ybrawdebit", "ybrawcredit",
                                                         "ydebit",  "ycredit",  "yrawdebit",  "yrawcredit"};
const std::initializer_list<const char*> kYearEndFigures = {"edebit", "ecredit", "erawdebit", "erawcredit"};

// The balance rows of the month with a balance at either end, or with a figure unknown:
// whether such a row holds a balance cannot be told, so it is read and refused by name.
QString BalanceRowsOfMonth(const QString& sourceMonth) {
    return QStringLiteral(R"(
         where a.yearmon= '%1'
           and ( ybrawdebit - ybrawcredit <> 0 or ybdebit - ybcredit <> 0
                 or a.erawdebit - a.erawcredit <> 0 or a.edebit - a.ecredit <> 0
                 or a.ybdebit is null or a.ybcredit is null or a.ybrawdebit is null or a.ybrawcredit is null
                 or a.ydebit is null or a.ycredit is null or a.yrawdebit is null or a.yrawcredit is null
                 or a.edebit is null or a.ecredit is null or a.erawdebit is null or a.erawcredit is null)
    )").arg(sourceMonth);
}

// The balance rows the balance statement leaves out for a subject or a currency the source's
// lists do not hold (an id 0, -1, NULL or gone), with found_subject NULL where the subject is
// missing. Currency 99 is left out on purpose.
QString PartnerlessBalanceSql(const QString& sourceMonth) {
    return QStringLiteral(R"(
        select s.fullname,s.subcode,a.subid,a.moneyid,s.subid as found_subject
          from balance a
          left join subject s on a.subid = s.subid
          left join currency c on a.moneyid = c.moneyid
        %1
           and (s.subid is null or ((a.moneyid is null or a.moneyid <> 99) and c.moneyid is null))
         order by a.subid
    )").arg(BalanceRowsOfMonth(sourceMonth));
}

// Why a balance row whose subject or currency key (column, the list's name what) finds no
// row is not carried: the key is NULL, or names nothing.
QString MissingKeyReason(const data::TField* key, const QString& column, const QString& what) {
    if (key->IsNull()) return QStringLiteral("字段") + column + QStringLiteral("为空,余额不能导入!");
    return what + QStringLiteral("ID ") + key->AsString() + QStringLiteral(" 在源账套中不存在,余额不能导入!");
}

// A row whose subject the source does not hold, by its subject key: "科目ID 77", "科目ID为空".
QString SubjectKeyName(const data::TField* key) {
    return key->IsNull() ? QStringLiteral("科目ID为空") : QStringLiteral("科目ID ") + key->AsString();
}

// The refusal of a balance row whose figure the month reads is unknown ("字段ydebit为空,
// 余额不能导入!"), or empty: written as 0, it would move the balance without a word.
QString UnknownFigure(const data::TDataSet& row, std::initializer_list<const char*> columns) {
    for (const char* column : columns) {
        const data::TField* figure = row.FieldByName(QString::fromLatin1(column));
        if (figure->IsNull()) return MissingKeyReason(figure, QString::fromLatin1(column), QString());
    }
    return QString();
}

QString LedgerBalanceSql(const QString& sourceMonth) {
    return QStringLiteral(R"(
        select m.*,s.subjectid,mo.moneyid,s.isdebit,s.isdetail
          from ( select s.fullname,s.subcode,s.subid as src_subid,c.name as currencyname,
                        ybdebit,ybcredit,ybrawdebit,ybrawcredit,edebit,ecredit,erawdebit,erawcredit,
                        ybrawdebit - ybrawcredit as ybrawamt ,
                        yrawdebit,yrawcredit,erawdebit-erawcredit as erawamt,
                        ybdebit - ybcredit as ybamt ,
                        ydebit,ycredit,edebit-ecredit as eamt
                   from balance a
                  inner join subject s on a.subid = s.subid
                  inner join currency c on a.moneyid = c.moneyid
                 %1
                    and a.moneyid <> 99 ) as m
          left join #subject s on m.fullname = s.allsubname
          left join #money mo on mo.name = m.currencyname
         order by case when s.subjectid is null then 0 else 1 end, s.subjectid, m.src_subid
    )").arg(BalanceRowsOfMonth(sourceMonth));
}

// Every profit-and-loss row of the month, with its subject's source row (found_subject) and
// target namesake (subjectid) where there are.
QString ProfitLossSql(int sourceMonth) {
    return QStringLiteral(R"(
        select ns.subjectid,ns.isdebit,ns.isdetail,a.ydebit,a.ycredit,s.fullname,s.subcode,a.subid as src_subid,
               s.subid as found_subject
          from profitloss a
          left join subject s on a.subid = s.subid
          left join #subject ns on s.fullname = ns.allsubname
         where a.yearmon=%1)").arg(sourceMonth);
}

// Why a row of the month whose subject or currency finds no target namesake is not carried,
// or empty: "科目银行存款在目标账套中找不到,余额不能导入!", "币种人民币在目标账套中找不到,余额不能导入!".
// A subject the target keeps as a summary of others (isdetail not 1) takes no voucher line
// either: the target's ledger posts to detail subjects only.
QString NotInTarget(const data::TDataSet& row) {
    const QString tail = QStringLiteral("余额不能导入!");
    const QString subject = row.FieldByName(QStringLiteral("fullname"))->AsString();
    if (row.FieldByName(QStringLiteral("subjectid"))->IsNull())
        return opening::MissingInTarget(QStringLiteral("科目"), subject, tail);
    const data::TField* detail = row.FieldByName(QStringLiteral("isdetail"));
    if (detail->IsNull() || detail->AsInteger() != 1)
        return QStringLiteral("科目") + subject + QStringLiteral("在目标账套中不是明细科目,") + tail;
    const data::TField* currency = row.FindField(QStringLiteral("currencyname"));
    if (currency && row.FieldByName(QStringLiteral("moneyid"))->IsNull())
        return opening::MissingInTarget(QStringLiteral("币种"), currency->AsString(), tail);
    return QString();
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

// The line of a profit-and-loss row whose other side than its subject's holds a figure, or
// empty: the year-to-date voucher carries the row on its subject's side alone (`written`), so
// the other side's figure is not in the target, and the user is told both.
QString OneSidedLine(const data::TDataSet& row, const QString& subject, const data::Decimal& written) {
    const bool debit = OnDebitSide(row.FieldByName(QStringLiteral("isdebit"))->Value());
    const data::TField* other = row.FieldByName(debit ? QStringLiteral("ycredit") : QStringLiteral("ydebit"));
    if (!other->IsNull() && other->AsDecimal() == 0) return QString();
    const auto figure = [&row](const char* column) {
        const data::TField* f = row.FieldByName(QString::fromLatin1(column));
        return f->IsNull() ? QStringLiteral("空") : f->AsString();
    };
    return QStringLiteral("财务初始化(") + subject + QStringLiteral("): 损益类科目的本年借方发生额") + figure("ydebit") +
           QStringLiteral("、贷方发生额") + figure("ycredit") + QStringLiteral("只按科目方向导入了") +
           (debit ? QStringLiteral("借方") : QStringLiteral("贷方")) + written.ToNormalizedString() + QStringLiteral(",") +
           (debit ? QStringLiteral("贷方发生额") : QStringLiteral("借方发生额")) + figure(debit ? "ycredit" : "ydebit") +
           QStringLiteral("未导入,请在目标账套中核对该科目的本年累计发生额!");
}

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
    set("excgrate", line.rawAmount.IsZero() ? data::Decimal(1) : line.amount / line.rawAmount);
    set(debit ? "debit" : "credit", line.amount);
    set(debit ? "rawdebit" : "rawcredit", line.rawAmount);
    set("unclearamt", line.amount);
    set("liveamt", line.amount);
    shared::RefuseTextTooLong(lines);
    lines.Post();
    ++itemNo;
}

}  // namespace

void ImportInitialLedger(TMigration& m) {
    const QString endBanner = QStringLiteral("导入财务初始化结束") + shared::BannerTail();
    m.AddLog(QStringLiteral("导入财务初始化开始") + shared::BannerTail());
    QString message;
    if (!shared::CheckSubjectStructure(m, message)) return opening::LogOpeningEnd(m, message, endBanner);

    const int accYear = opening::SettingInteger(m.GetSourceOption(QStringLiteral("CURRACCYEAR")));
    const int accMonth = opening::SettingInteger(m.GetSourceOption(QStringLiteral("CURRACCMONTH")));
    const opening::StartPeriod start = opening::ReadStartPeriod(m);
    if (start.year * 100 + start.month > accYear * 100 + accMonth)
        return opening::LogOpeningEnd(m, QStringLiteral("源账套的财期当前期间不能小于目标账套的开帐期间!"), endBanner);

    const bool january = start.month == 1;
    const int sourceMonth = january ? (start.year - 1) * 100 + 12 : start.year * 100 + start.month - 1;
    const QDate lastYearEnd(start.year - 1, 12, 31);

    // A month the source never closed leaves nothing to build the vouchers from: the target's
    // own opening vouchers stay, and the month is named.
    const QString month = QStringLiteral("%1").arg(sourceMonth, 4, 10, QLatin1Char('0'));
    const QString notWritten = QStringLiteral("财务初始化凭证未导入,目标账套原有的初始化凭证未改变!");
    if (!opening::SourceHoldsMonth(m, QStringLiteral("balance"), QStringLiteral("yearmon"), month)) {
        m.AddLog(opening::NoMonthRowsLine(month, QStringLiteral("balance"), QStringLiteral("财务初始化")));
        return opening::LogOpeningEnd(m, notWritten, endBanner);
    }

    opening::WithOwnQueries(m, [&](data::TADOQuery& balances, data::TADOQuery&) {
        // A row of the month that cannot be placed (its subject or currency not in the source
        // or without a target namesake, a subject that is no detail subject there, a figure
        // unknown) is named, and the two vouchers are not written: without it the opening
        // ledger would not balance. The target keeps its earlier vouchers until a run can
        // write the whole month.
        bool unplaced = false;
        const auto refuse = [&](const QString& record, const QString& reason) {
            m.AddLog(QStringLiteral("导入财务初始化(") + record + QStringLiteral(")发生错误:") + reason);
            unplaced = true;
        };
        balances.SetSQL(LedgerBalanceSql(month));
        balances.Open();
        const std::unique_ptr<data::TADOQuery> partnerless = m.NewSourceQuery(PartnerlessBalanceSql(month), true);
        for (; !partnerless->Eof(); partnerless->Next()) {
            const auto field = [&partnerless](const char* column) {
                return partnerless->FieldByName(QString::fromLatin1(column));
            };
            const auto text = [&field](const char* column) { return field(column)->AsString(); };
            // The subject first: a row without one is named by its subject's key alone.
            const bool noSubject = field("found_subject")->IsNull();
            const QString record = noSubject ? SubjectKeyName(field("subid"))
                                             : opening::RecordName(text("fullname"), text("subcode"), text("subid"));
            refuse(record, noSubject ? MissingKeyReason(field("subid"), QStringLiteral("subid"), QStringLiteral("科目"))
                                     : MissingKeyReason(field("moneyid"), QStringLiteral("moneyid"), QStringLiteral("币种")));
        }

        // The old vouchers go and the new ones come in one target transaction: a failure
        // must not leave the account set without its opening vouchers or with half of them.
        // A line the target refuses (a check, a figure past its column) so refuses the two
        // vouchers whole, named by the balance row it came from; the later kinds go on.
        QString record;   // the balance row whose lines are being written
        m.adoPG.BeginTrans();
        try {
            // Only the two vouchers the kind writes: another voucher of a negative number is
            // the target's own.
            m.adoPG.Execute(QStringLiteral("delete from aa_cred where credid in (%1, %2) ").arg(kYearToDateCred).arg(kYearOpeningCred));
            const std::unique_ptr<data::TADOQuery> headers =
                m.NewTargetQuery(QStringLiteral("select * from aa_cred where credid = -1 or credid = -2 "), true);
            m.adoPG.Execute(
                QStringLiteral("delete from aa_creditem where credid in (%1, %2) ").arg(kYearToDateCred).arg(kYearOpeningCred));
            const std::unique_ptr<data::TADOQuery> lines =
                m.NewTargetQuery(QStringLiteral("select * from aa_creditem where 1=2"), true);

            PostLedgerHeader(*headers, kYearOpeningCred, lastYearEnd, start.firstDay.addMonths(-1));
            PostLedgerHeader(*headers, kYearToDateCred, january ? lastYearEnd : QDate(start.year, 1, 1),
                             start.firstDay);

            QStringList oneSided;   // the profit-and-loss rows carried on their subject's side alone
            int openingItem = 0;
            int yearToDateItem = 0;
            int count = 0;
            auto amount = [&balances](const char* column) {
                return balances.FieldByName(QString::fromLatin1(column))->AsDecimal();
            };
            const auto recordOf = [](const data::TDataSet& row) {
                const auto text = [&row](const char* column) { return row.FieldByName(QString::fromLatin1(column))->AsString(); };
                return opening::RecordName(text("fullname"), text("subcode"), text("src_subid"));
            };
            for (balances.First(); !balances.Eof(); balances.Next()) {
                record = recordOf(balances);
                QString refusal = NotInTarget(balances);
                if (refusal.isEmpty()) refusal = UnknownFigure(balances, january ? kYearEndFigures : kYearFigures);
                if (!refusal.isEmpty()) {
                    refuse(record, refusal);
                    continue;
                }
                // Once a row is refused nothing more is written: the rest are only checked.
                if (unplaced) continue;
                const data::Variant subjectId = balances.FieldByName(QStringLiteral("subjectid"))->Value();
                const data::Variant moneyId = balances.FieldByName(QStringLiteral("moneyid"))->Value();
                const data::Variant isDebit = balances.FieldByName(QStringLiteral("isdebit"))->Value();
                // A credit balance is negative here and goes to the credit side as a positive amount.
                const data::Decimal balance = amount(january ? "eamt" : "ybamt");
                const data::Decimal rawBalance = amount(january ? "erawamt" : "ybrawamt");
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
                const std::unique_ptr<data::TADOQuery> profitLoss = m.NewSourceQuery(ProfitLossSql(sourceMonth), true);
                for (profitLoss->First(); !profitLoss->Eof(); profitLoss->Next()) {
                    auto field = [&profitLoss](const char* column) {
                        return profitLoss->FieldByName(QString::fromLatin1(column));
                    };
                    const bool noSubject = field("found_subject")->IsNull();
                    record = noSubject ? SubjectKeyName(field("src_subid")) : recordOf(*profitLoss);
                    const data::Variant isDebit = field("isdebit")->Value();
                    QString refusal = noSubject ? MissingKeyReason(field("src_subid"), QStringLiteral("subid"),
                                                                   QStringLiteral("科目"))
                                                : NotInTarget(*profitLoss);
                    if (refusal.isEmpty())
                        refusal = UnknownFigure(*profitLoss, {OnDebitSide(isDebit) ? "ydebit" : "ycredit"});
                    if (!refusal.isEmpty()) {
                        refuse(record, refusal);
                        continue;
                    }
                    if (unplaced) continue;
                    const data::Decimal value =
                        OnDebitSide(isDebit) ? field("ydebit")->AsDecimal() : -field("ycredit")->AsDecimal();
                    PostLedgerOpeningLine(*lines, {kYearToDateCred, 4, field("subjectid")->Value(), isDebit, 0, value, value},
                                          yearToDateItem);
                    if (const QString line = OneSidedLine(*profitLoss, record, value); !line.isEmpty()) oneSided << line;
                    ++count;
                }
            }
            if (unplaced) {
                m.adoPG.RollbackIfOpen();
                return opening::LogOpeningEnd(m, notWritten, endBanner);
            }
            m.adoPG.CommitTrans();
            for (const QString& line : oneSided) m.AddLog(line);
            opening::LogOpeningEnd(m, QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("条财务初始化数据!"),
                          endBanner);
        } catch (const data::Exception& e) {
            m.adoPG.RollbackIfOpen();
            if (m.FailureEndsRun(e, [&] {
                    m.AddLog(QStringLiteral("导入财务初始化(") + (record.isEmpty() ? QStringLiteral("凭证") : record) +
                           QStringLiteral(")发生错误:") + ExceptionText(e));
                }))
                throw;
            opening::LogOpeningEnd(m, notWritten, endBanner);
        } catch (...) {
            m.adoPG.RollbackIfOpen();
            throw;
        }
    });
}

}  // namespace import::opening
