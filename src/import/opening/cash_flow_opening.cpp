// The cash-flow openings: per month of the start year before the start month and per
// cash-flow item, the sums the source's vouchers booked on the item.
#include <QDate>
#include <QStringList>

#include "data/query.h"
#include "data/variant.h"
#include "import/opening/kinds.h"
#include "import/shared/kind_steps.h"
#include "import/line_refusals.h"
#include "import/opening/opening_common.h"
#include "import/shared/text_fit.h"
#include "import/migration.h"
#include "import/shared/subject_structure.h"

namespace import::opening {

namespace {

// A source item finds the target item of its id written out: the target keeps codes as text,
// which need not be numbers, so the two are compared as text. Compared as numbers, one target
// code that is no number ended the whole opening.
const QString kSameItem = QStringLiteral("cast(c.cashid as varchar(20)) = nc.code");

QString SqlDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

void CopyColumn(data::TDataSet& target, const data::TDataSet& source, const char* column) {
    shared::Copy(target, QString::fromLatin1(column), source, QString::fromLatin1(column));
}

}  // namespace

void ImportInitialCashFlow(TMigration& m) {
    const QString endBanner = QStringLiteral("导入现金流量初始化结束") + shared::BannerTail();
    m.AddLog(QStringLiteral("导入现金流量初始化开始") + shared::BannerTail());

    QString message;
    if (!shared::CheckSubjectStructure(m, message)) {
        m.AddLog(message);
        m.AddLog(endBanner);
        m.AddLog(QString());
        return;
    }

    const opening::StartPeriod start = opening::ReadStartPeriod(m);
    const QString startDate = SqlDate(start.firstDay);
    const QString yearStart = SqlDate(opening::MonthStart(start.year, 1));

    int count = 0;
    // The routine's own queries hold its rows only while it runs.
    opening::WithOwnQueries(m, [&](data::TADOQuery& source, data::TADOQuery& target) {
        source.SetSQL(QStringLiteral(R"(
            select year(a.creddate) as nyear,MONTH(a.creddate) as nmonth,nc.flowid, sum(b.debit) as debit ,
                   sum(b.credit) as credit, min(nc.code) as flowcode
              from credence a
             inner join cashitem b on a.credid = b.credid
             inner join flow c on b.cashid = c.cashid
             inner join #cashflow nc on %3
             where a.credid = b.credid and a.creddate >= '%1' and a.creddate <'%2'
             group by year(a.creddate),MONTH(a.creddate),nc.flowid
            having sum(case when b.debit is null or b.credit is null then 1 else 0 end) = 0
        )").arg(yearStart, startDate, kSameItem));
        source.Open();
        // A month's sum of an item with a line of unknown debit or credit is unknown too: the
        // sum would leave the line out without a word. Named by the item, the month and the
        // first such line's voucher.
        const std::unique_ptr<data::TADOQuery> unknown = m.NewSourceQuery(
            QStringLiteral(R"(
            select year(a.creddate) as nyear,MONTH(a.creddate) as nmonth, min(nc.code) as flowcode,
                   min(case when b.debit is null or b.credit is null then b.credid end) as credid,
                   max(case when b.debit is null then 'debit' when b.credit is null then 'credit' end) as field
              from credence a
             inner join cashitem b on a.credid = b.credid
             inner join flow c on b.cashid = c.cashid
             inner join #cashflow nc on %3
             where a.creddate >= '%1' and a.creddate <'%2'
             group by year(a.creddate),MONTH(a.creddate),nc.flowid
            having sum(case when b.debit is null or b.credit is null then 1 else 0 end) > 0
             order by 1, 2, 3
        )").arg(yearStart, startDate, kSameItem),
            true);
        for (; !unknown->Eof(); unknown->Next()) {
            const auto text = [&unknown](const char* column) { return unknown->FieldByName(QString::fromLatin1(column))->AsString(); };
            m.AddLog(QStringLiteral("导入现金流量初始化(现金流量项目") + text("flowcode") + QLatin1Char(' ') + text("nyear") +
                   QStringLiteral("年") + text("nmonth") + QStringLiteral("月)发生错误:凭证ID ") + text("credid") +
                   QLatin1Char(' ') + import::RecordLeftOut(text("field"), data::Variant()));
        }
        // A voucher without a date falls in no month: named, as the statement leaves it out.
        const std::unique_ptr<data::TADOQuery> undated = m.NewSourceQuery(
            QStringLiteral(R"(select distinct a.credid
                from credence a
                inner join cashitem b on a.credid = b.credid
                inner join flow c on b.cashid = c.cashid
                inner join #cashflow nc on %1
                where a.creddate is null
                order by a.credid
            )").arg(kSameItem),
            true);
        for (; !undated->Eof(); undated->Next())
            m.AddLog(QStringLiteral("导入现金流量初始化(凭证ID ") + undated->Fields(0)->AsString() +
                   QStringLiteral(")发生错误:凭证日期为空,不能导入!"));
        // Lines the statement leaves out for a voucher or an item the source does not hold,
        // or an item the target lacks: named, as their sums would be missing silently. Lines
        // without a voucher first, as the source server orders NULL.
        const std::unique_ptr<data::TADOQuery> orphans = m.NewSourceQuery(
            QStringLiteral(R"(select distinct case when b.credid is null then 0 else 1 end as has_cred,
                       b.credid, b.cashid, a.credid as found_cred, c.cashid as found_item,
                       c.name as item_name, nc.flowid as target_item
                from cashitem b
                left join credence a on a.credid = b.credid
                left join flow c on b.cashid = c.cashid
                left join #cashflow nc on %3
                where a.credid is null
                   or ((c.cashid is null or nc.flowid is null) and a.creddate >= '%1' and a.creddate < '%2')
                order by has_cred, b.credid, b.cashid
            )").arg(yearStart, startDate, kSameItem),
            true);
        for (; !orphans->Eof(); orphans->Next()) {
            const auto field = [&orphans](const char* column) { return orphans->FieldByName(QString::fromLatin1(column)); };
            const auto id = [&field](const char* column, const QString& what) {
                return field(column)->IsNull() ? what + QStringLiteral("ID为空") : what + QStringLiteral("ID ") + field(column)->AsString();
            };
            // A line whose voucher is unknown or gone is told apart from the voucher's other
            // lines by its item.
            const QString record = field("found_cred")->IsNull()
                                       ? id("credid", QStringLiteral("凭证")) + QStringLiteral(", ") +
                                             id("cashid", QStringLiteral("现金流量项目"))
                                       : id("credid", QStringLiteral("凭证"));
            const auto missing = [&field](const char* column, const QString& what) {
                return field(column)->IsNull() ? import::RecordLeftOut(QString::fromLatin1(column), data::Variant())
                                               : opening::MissingInSource(what, field(column)->AsString());
            };
            const QString reason =
                field("found_cred")->IsNull()   ? missing("credid", QStringLiteral("凭证"))
                : field("found_item")->IsNull() ? missing("cashid", QStringLiteral("现金流量项目"))
                                                : opening::MissingInTarget(QStringLiteral("现金流量项目"),
                                                                           field("item_name")->AsString(),
                                                                           QStringLiteral("不能导入!"));
            m.AddLog(QStringLiteral("导入现金流量初始化(") + record + QStringLiteral(")发生错误:") + reason);
        }

        // The rows the kind writes, which a run replaces: of the target items a source item
        // maps to, the months of the start year before the start month, the branch 0. A row of
        // any other item (the target's own), month or branch is the user's and stays.
        QStringList items;
        {
            const std::unique_ptr<data::TADOQuery> mapped = m.NewSourceQuery(
                QStringLiteral("select distinct nc.flowid from flow c inner join #cashflow nc on %1 order by nc.flowid")
                    .arg(kSameItem),
                true);
            for (; !mapped->Eof(); mapped->Next()) items << mapped->Fields(0)->AsString();
        }
        // The old rows go only together with the new ones: a failure part way must not leave
        // the account set without its earlier cash-flow openings.
        m.adoPG.BeginTrans();
        try {
            if (!items.isEmpty())
                m.adoPG.Execute(QStringLiteral("delete from AC_CfAllotInit where shopid = 0 and nyear = %1 and nmonth >= 1"
                                               " and nmonth < %2 and flowid in (%3)")
                                    .arg(start.year)
                                    .arg(start.month)
                                    .arg(items.join(QLatin1Char(','))));
            target.SetSQL(QStringLiteral("select * from AC_CfAllotInit  "));
            target.Open();
            // A row the target refuses (a check, a sum past its column) goes back to a
            // savepoint of its own and is named; the other rows stay in the transaction.
            for (source.First(); !source.Eof(); source.Next()) {
                const QString refusal = opening::AtSavepoint(
                    m,
                    [&] {
                        target.Append();
                        for (const char* column : {"flowid", "nyear", "nmonth"}) CopyColumn(target, source, column);
                        target.FieldByName(QStringLiteral("shopid"))->SetAsInteger(0);
                        for (const char* column : {"debit", "credit"}) CopyColumn(target, source, column);
                        QString tooLong = shared::TextTooLong(target);
                        if (tooLong.isEmpty()) target.Post();
                        return tooLong;
                    },
                    [&] { opening::CancelPending(target); });
                if (!refusal.isEmpty()) {
                    const auto text = [&source](const char* column) {
                        return source.FieldByName(QString::fromLatin1(column))->AsString();
                    };
                    m.AddLog(QStringLiteral("导入现金流量初始化(现金流量项目") + text("flowcode") + QLatin1Char(' ') +
                           text("nyear") + QStringLiteral("年") + text("nmonth") + QStringLiteral("月)发生错误:") +
                           refusal);
                    continue;
                }
                ++count;
            }
            m.adoPG.CommitTrans();
        } catch (...) {
            m.adoPG.RollbackIfOpen();
            throw;
        }
    });

    m.AddLog(QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("条现金流量初始化数据!"));
    m.AddLog(endBanner);
    m.AddLog(QString());
}

}  // namespace import::opening
