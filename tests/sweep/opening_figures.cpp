// The source's own month-end figures for the target's start period, worked out here from the
// source tables as the opening kinds define them (not by the import's statements), and
// compared with every opening figure the target holds, matched by name or code.
#include "opening_figures.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <algorithm>

#include "support/fixtures.h"
#include "sweep.h"

namespace sweep {

namespace {

using Rows = QList<QStringList>;

// A figure as exact decimal text without trailing zeros ("10.50" -> "10.5", "-0.00" -> "0");
// NULL (an unknown figure) reads "unknown".
QString Num(const QString& text) {
    if (text.isNull()) return QStringLiteral("unknown");
    QString t = text.trimmed();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    if (t == QLatin1String("-0") || t.isEmpty()) t = QStringLiteral("0");
    return t;
}

// The figures of one kind on one side: per key, the value texts of each record found under
// it (a key the source holds twice has two), and the names a log line may use for it.
struct Side {
    QMap<QString, QStringList> values;
    QMap<QString, QStringList> names;
    void Add(const QString& key, const QString& value, const QStringList& recordNames) {
        values[key] << value;
        for (const QString& n : recordNames)
            if (!n.trimmed().isEmpty() && !names[key].contains(n.trimmed())) names[key] << n.trimmed();
    }
};

// Every key whose records differ between the sides, with what each side holds.
void Compare(const QString& kind, const Side& source, const Side& target, std::vector<FigureMismatch>& out,
             const QString& wholeKind = QString()) {
    QStringList keys = source.values.keys() + target.values.keys();
    keys.removeDuplicates();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        QStringList s = source.values.value(key);
        QStringList t = target.values.value(key);
        std::sort(s.begin(), s.end());
        std::sort(t.begin(), t.end());
        if (s == t) continue;
        FigureMismatch m;
        m.what = kind + QLatin1Char(' ') + key + QStringLiteral(": source ") +
                 (s.isEmpty() ? QStringLiteral("none") : s.join(QStringLiteral(" + "))) + QStringLiteral(", target ") +
                 (t.isEmpty() ? QStringLiteral("none") : t.join(QStringLiteral(" + ")));
        m.names = source.names.value(key);
        m.wholeKind = wholeKind;
        for (const QString& n : target.names.value(key))
            if (!m.names.contains(n)) m.names << n;
        out.push_back(m);
    }
}

QString Id(const QString& id) { return id.isNull() ? QStringLiteral("ID为空") : QStringLiteral("ID ") + id; }

// A stock position as a line names it: its store (by name or id), its goods (by name and
// specs, or id) and, where it has one, its batch, all in the one line's record part, each
// after its label ("仓库主仓, 商品可乐 500ml, 批号B01"). A line naming the store or the batch
// alone is about another position.
// A batch is named by any of its spellings: a line gives the one the target keeps, which may
// be another record's (one batch, one spelling), so its folded key stands for it too.
QString PositionName(const QStringList& stores, const QStringList& goods, const QStringList& batches) {
    const auto group = [](const QStringList& alternatives) {
        QStringList kept;
        for (const QString& a : alternatives)
            if (!a.trimmed().isEmpty() && !kept.contains(a.trimmed())) kept << a.trimmed();
        return kept.join(kAlternative);
    };
    QStringList groups{group(stores), group(goods)};
    // No batch: the position is named by its store and goods alone.
    if (const QString batch = group(batches); !batch.isEmpty()) groups << batch;
    return groups.join(kAllOf);
}

// A figure pair "quantity @ amount" and the like.
QString FigurePair(const QString& a, const QString& b) { return Num(a) + QStringLiteral(" @ ") + Num(b); }

struct Period {
    int year = 0;
    int month = 0;
    QDate start;          // the first day of the start month
    int sourceMonth = 0;  // the month before, as yyyymm
};

Period StartPeriod(const QString& targetDb) {
    const Rows rows = testsupport::QueryRows(
        targetDb, QStringLiteral("select (select datavalue from am_sysparam where name = 'StartYear'),"
                                 " (select datavalue from am_sysparam where name = 'StartMonth')"));
    Period p;
    p.year = rows.value(0).value(0).trimmed().toInt();
    p.month = rows.value(0).value(1).trimmed().toInt();
    p.start = QDate(p.year, p.month, 1);
    p.sourceMonth = p.month == 1 ? (p.year - 1) * 100 + 12 : p.year * 100 + p.month - 1;
    return p;
}

// A batch code as the source counts it: letter case, character width and trailing blanks do
// not count; NULL and empty are one (no batch).
QString BatchKey(const QString& column) {
    return QStringLiteral("upper(normalize(rtrim(coalesce(%1::text, '')), NFKC))").arg(column);
}

// Physical stock per store, goods and batch, straight from the flow: every row in minus every
// row out, in quantity and amount, whatever the goods' costing type and whatever the rows say
// about which receipt an issue took from (rows of bill type 12 are no movement of stock; a
// NULL bill type or figure leaves the figure unknown). Per batch where the target keeps the
// goods by batch (its costing type 2 or 4, or 1 and 3 tracked by batch), else per store and
// goods. Compared with the target's opening flow rows summed the same way; a batch the target
// holds in two spellings shows as two figures.
void Stock(const QString& sourceDb, const QString& targetDb, std::vector<FigureMismatch>& out) {
    QMap<QString, QPair<int, int>> goodsTypes;  // name|specs -> costtype, isbatch
    for (const QStringList& r : testsupport::QueryRows(
             targetDb, QStringLiteral("select rtrim(name), rtrim(coalesce(specs,'')), costtype, isbatch from l_goods")))
        goodsTypes.insert(r[0] + QLatin1Char('|') + r[1], {r[2].isNull() ? -1 : r[2].toInt(), r[3].isNull() ? -1 : r[3].toInt()});
    const QString unknown = QStringLiteral(
        "sum(case when a.billtype is null or a.inqty is null or a.outqty is null or a.inamt is null"
        " or a.outamt is null then 1 else 0 end)");
    const QString select = QStringLiteral(
        "select a.storeid::text, rtrim(s.name), a.goodsid::text, rtrim(g.name), rtrim(coalesce(g.specs,'')), %1,"
        " (sum(a.inqty) - sum(a.outqty))::text, (sum(a.inamt) - sum(a.outamt))::text, %2, min(rtrim(a.batchcode::text))"
        " from detailbillflow a left join store s on s.storeid = a.storeid left join goods g on g.goodsid = a.goodsid"
        " where a.billtype is null or a.billtype <> 12"
        " group by a.storeid, s.name, a.goodsid, g.name, g.specs%3");
    Side source;
    for (const bool batched : {false, true}) {
        const QString batch = BatchKey(QStringLiteral("a.batchcode"));
        const Rows rows = testsupport::QueryRows(
            sourceDb, select.arg(batched ? batch : QStringLiteral("''"), unknown,
                                 batched ? QStringLiteral(", ") + batch : QString()));
        for (const QStringList& r : rows) {
            const QString goodsKey = r[3] + QLatin1Char('|') + r[4];
            const auto type = goodsTypes.value(goodsKey, {-1, -1});
            const bool byBatch = type.first == 2 || type.first == 4 || ((type.first == 1 || type.first == 3) && type.second == 1);
            // Goods the target lacks or cannot cost are compared per store and goods.
            if (byBatch != batched) continue;
            const bool figureUnknown = r[8].toInt() > 0;
            const QString qty = figureUnknown ? QString() : r[6];
            const QString amt = figureUnknown ? QString() : r[7];
            if (!figureUnknown && Num(qty) == QLatin1String("0") && Num(amt) == QLatin1String("0")) continue;
            const QString store = r[1].isNull() ? Id(r[0]) : r[1];
            const QString goods = r[3].isNull() ? Id(r[2]) : r[3] + QLatin1Char(' ') + r[4];
            source.Add(store + QLatin1Char('/') + goods + QStringLiteral("/batch ") + r[5], FigurePair(qty, amt),
                       {PositionName({r[1], Id(r[0])}, {r[3].isNull() ? QString() : goods, Id(r[2])},
                                     batched ? QStringList{r[9], r[5]} : QStringList())});
        }
    }
    Side target;
    for (const QStringList& r : testsupport::QueryRows(
             targetDb,
             QStringLiteral("select rtrim(s.name), rtrim(g.name), rtrim(coalesce(g.specs,'')), %1, b.batchcode,"
                            " sum(b.quantity)::numeric::text, sum(b.amount)::numeric::text"
                            " from aa_billflow b left join l_store s on s.storeid = b.storeid"
                            " left join l_goods g on g.goodsid = b.goodsid where b.billtype < 0"
                            " group by s.name, g.name, g.specs, b.batchcode")
                 .arg(BatchKey(QStringLiteral("b.batchcode")))))
        target.Add(r[0] + QLatin1Char('/') + r[1] + QLatin1Char(' ') + r[2] + QStringLiteral("/batch ") + r[3],
                   FigurePair(r[5], r[6]), {PositionName({r[0]}, {r[1] + QLatin1Char(' ') + r[2]}, {r[4], r[3]})});
    Compare(QStringLiteral("stock"), source, target, out);
}

// A month-end table of the source that holds rows, but none of the month an opening kind
// reads: every figure of the kind would compare 0 with 0, so the month itself is a mismatch,
// unless the kind named it.
void MonthHeld(const QString& sourceDb, const QString& table, const QString& month, const QString& kind,
               std::vector<FigureMismatch>& out) {
    const Rows rows = testsupport::QueryRows(
        sourceDb, QStringLiteral("select count(*), sum(case when rtrim(yearmon::text) = '%1' then 1 else 0 end) from %2")
                      .arg(month, table));
    const int all = rows.value(0).value(0).toInt();
    if (all == 0 || rows.value(0).value(1).toInt() > 0) return;
    FigureMismatch m;
    m.what = kind + QStringLiteral(" month ") + month + QStringLiteral(": the source's ") + table +
             QStringLiteral(" holds ") + QString::number(all) + QStringLiteral(" rows, none of the month");
    m.names = {month};
    m.wholeKind = QStringLiteral("源账套没有") + month;
    out.push_back(m);
}

// The target's local currency as a balance row's moneyid names it: a local figure stands in a
// row of it, and an account the target keeps in another currency holds none.
constexpr int kLocalCurrency = 0;

// Each trader's receivable and payable: the clients of one short name summed, the customers'
// (clientkind 1) where they hold a figure, else the suppliers'; a sum with one client's figure
// unknown (NULL) is unknown. A target trader no client's name lands on is the user's own:
// no source figure speaks of it, and it is not compared; nor is a trader's row of another currency.
void Traders(const QString& sourceDb, const QString& targetDb, std::vector<FigureMismatch>& out) {
    const QString unknownOrSum = QStringLiteral(
        "case when count(*) filter (where %1 is null) > 0 then null else sum(%1) end::text");
    const Rows rows = testsupport::QueryRows(
        sourceDb,
        QStringLiteral("select rtrim(coalesce(shortname,'')), clientkind, %1, %2,"
                       " string_agg(coalesce(code,''), '|'), string_agg(clientid::text, '|')"
                       " from client where clientkind in (1, 2) group by rtrim(coalesce(shortname,'')), clientkind"
                       " order by 1, 2")
            .arg(unknownOrSum.arg(QStringLiteral("suramt")), unknownOrSum.arg(QStringLiteral("balance"))));
    QSet<QString> landed;  // every name a client of either kind carries
    Side source;
    QString held;  // the name whose customers hold a figure
    for (const QStringList& r : rows) {
        landed.insert(r[0]);
        if (r[0] == held) continue;  // suppliers of a name the customers hold
        // A client with nothing but zeros holds no figure to set.
        const QString value = FigurePair(r[2], r[3]);
        if (Num(r[2]) == QLatin1String("0") && Num(r[3]) == QLatin1String("0")) continue;
        held = r[0];
        QStringList names{r[0]};
        for (const QString& code : r[4].split(QLatin1Char('|'))) names << code << QStringLiteral("编号") + code;
        for (const QString& id : r[5].split(QLatin1Char('|'))) names << Id(id);
        source.Add(r[0], value, names);
    }
    Side target;
    for (const QStringList& r : testsupport::QueryRows(
             targetDb, QStringLiteral("select rtrim(t.name), sum(b.bsuramt)::numeric::text, sum(b.bbalamt)::numeric::text"
                                      " from l_traderbalance b join l_trader t on t.traderid = b.traderid"
                                      " where b.moneyid = %1 group by t.name")
                           .arg(kLocalCurrency)))
        if (landed.contains(r[0]) && (source.values.contains(r[0]) || FigurePair(r[1], r[2]) != QLatin1String("0 @ 0")))
            target.Add(r[0], FigurePair(r[1], r[2]), {r[0]});
    Compare(QStringLiteral("trader"), source, target, out);
}

// Cash per account, for the month before the start, the accounts of one name summed. A target
// account no source account's name lands on is the user's own, and is not compared; nor is a row
// of another currency, and an account the target keeps in another currency holds no local figure.
void Cash(const QString& sourceDb, const QString& targetDb, const Period& p, std::vector<FigureMismatch>& out) {
    Side source;
    QSet<QString> landed;
    for (const QStringList& r : testsupport::QueryRows(
             sourceDb, QStringLiteral("select rtrim(coalesce(name,'')), sum(balance)::text,"
                                      " sum(case when balance is null then 1 else 0 end), string_agg(bankid::text, '|')"
                                      " from bank group by rtrim(coalesce(name,''))"))) {
        landed.insert(r[0]);
        const bool unknown = r[2].toInt() > 0;
        if (!unknown && Num(r[1]) == QLatin1String("0")) continue;
        QStringList names{r[0]};
        for (const QString& id : r[3].split(QLatin1Char('|'))) names << Id(id);
        source.Add(r[0], unknown ? Num(QString()) : Num(r[1]), names);
    }
    const int year = p.month == 1 ? p.year - 1 : p.year;
    const int month = p.month == 1 ? 12 : p.month - 1;
    Side target;
    for (const QStringList& r : testsupport::QueryRows(
             targetDb, QStringLiteral("select rtrim(a.name), sum(m.bmbala)::numeric::text from aa_mscash m"
                                      " join ac_account a on a.accountid = m.accountid"
                                      " where m.nyear = %1 and m.nmonth = %2 and m.moneyid = %3"
                                      " and coalesce(a.moneyid, %3) = %3 group by a.name")
                           .arg(year)
                           .arg(month)
                           .arg(kLocalCurrency)))
        if (landed.contains(r[0]) && (source.values.contains(r[0]) || Num(r[1]) != QLatin1String("0")))
            target.Add(r[0], Num(r[1]), {r[0]});
    Compare(QStringLiteral("cash"), source, target, out);
}

// Each subject's opening voucher lines per currency and line kind, as the signed amount of
// the line's side (debit minus credit) and the same in the transaction currency: the
// balances at the start of the year (in January the year's end) on voucher -2, the year's
// debits and credits and the profit-and-loss figures on voucher -1.
void Ledger(const QString& sourceDb, const QString& targetDb, const Period& p, std::vector<FigureMismatch>& out) {
    QMap<QString, int> isDebit;
    for (const QStringList& r :
         testsupport::QueryRows(targetDb, QStringLiteral("select rtrim(allsubname), isdebit from al_subject")))
        isDebit.insert(r[0], r[1].toInt());
    const bool january = p.month == 1;
    Side source;
    const Rows balances = testsupport::QueryRows(
        sourceDb,
        QStringLiteral(
            "select a.subid::text, rtrim(s.fullname), s.subcode, a.moneyid::text, rtrim(c.name),"
            " (a.ybdebit-a.ybcredit)::text, (a.ybrawdebit-a.ybrawcredit)::text,"
            " (a.edebit-a.ecredit)::text, (a.erawdebit-a.erawcredit)::text,"
            " a.ydebit::text, a.yrawdebit::text, (-a.ycredit)::text, (-a.yrawcredit)::text"
            " from balance a left join subject s on s.subid = a.subid left join currency c on c.moneyid = a.moneyid"
            " where rtrim(a.yearmon::text) = '%1' and (a.moneyid is null or a.moneyid <> 99)"
            " and (a.ybdebit-a.ybcredit <> 0 or a.ybrawdebit-a.ybrawcredit <> 0 or a.edebit-a.ecredit <> 0"
            " or a.erawdebit-a.erawcredit <> 0 or a.ybdebit is null or a.ybcredit is null or a.ybrawdebit is null"
            " or a.ybrawcredit is null or a.edebit is null or a.ecredit is null or a.erawdebit is null"
            " or a.erawcredit is null or a.ydebit is null or a.ycredit is null or a.yrawdebit is null"
            " or a.yrawcredit is null)")
            .arg(p.sourceMonth));
    const auto subjectNames = [](const QStringList& r) {
        return QStringList{r[1], r[2], Id(r[0]), QStringLiteral("科目") + Id(r[0])};
    };
    const auto line = [&source](const QString& subject, const QString& currency, int kind, const QString& amount,
                                const QString& raw, const QStringList& names) {
        if (!amount.isNull() && !raw.isNull() && Num(amount) == QLatin1String("0") && Num(raw) == QLatin1String("0"))
            return;
        source.Add(subject + QLatin1Char('/') + currency + QStringLiteral("/kind ") + QString::number(kind),
                   FigurePair(amount, raw), names);
    };
    for (const QStringList& r : balances) {
        const QString subject = r[1].isNull() ? Id(r[0]) : r[1];
        const QString currency = r[4].isNull() ? Id(r[3]) : r[4];
        QStringList names = subjectNames(r);
        names << r[4];
        line(subject, currency, 1, january ? r[7] : r[5], january ? r[8] : r[6], names);
        if (!january) {
            line(subject, currency, 2, r[9], r[10], names);
            line(subject, currency, 3, r[11], r[12], names);
        }
    }
    if (!january) {
        for (const QStringList& r : testsupport::QueryRows(
                 sourceDb, QStringLiteral("select a.subid::text, rtrim(s.fullname), s.subcode, a.ydebit::text,"
                                          " a.ycredit::text from profitloss a left join subject s on s.subid = a.subid"
                                          " where rtrim(a.yearmon::text) = '%1'")
                               .arg(p.sourceMonth))) {
            const QString subject = r[1].isNull() ? Id(r[0]) : r[1];
            const QString value = isDebit.value(subject, 1) == 1 ? r[3] : r[4];
            // Every profit-and-loss row gives a line, a zero one too. Its other side holds no
            // figure the line can carry: one that is not zero is a figure of its own.
            source.Add(subject + QStringLiteral("//kind 4"), FigurePair(value, value), subjectNames(r));
            const QString other = isDebit.value(subject, 1) == 1 ? r[4] : r[3];
            if (other.isNull() || Num(other) != QLatin1String("0"))
                source.Add(subject + QStringLiteral("//kind 4, other side"), FigurePair(other, other), subjectNames(r));
        }
    }
    Side target;
    for (const QStringList& r : testsupport::QueryRows(
             targetDb,
             QStringLiteral("select rtrim(s.allsubname), s.subcode, case when i.orderno = 4 then '' else rtrim(m.name) end,"
                            " i.orderno, (coalesce(i.debit,0)-coalesce(i.credit,0))::numeric::text,"
                            " (coalesce(i.rawdebit,0)-coalesce(i.rawcredit,0))::numeric::text"
                            " from aa_creditem i left join al_subject s on s.subjectid = i.subjectid"
                            " left join al_money m on m.moneyid = i.moneyid where i.credid in (-1, -2)")))
        target.Add(r[0] + QLatin1Char('/') + r[2] + QStringLiteral("/kind ") + r[3], FigurePair(r[4], r[5]),
                   {r[0], r[1], r[2]});
    // The opening vouchers are written whole or not at all: a line refusing them leaves every
    // ledger figure as the target held it.
    Compare(QStringLiteral("ledger"), source, target, out, QStringLiteral("财务初始化凭证未导入"));
}

// Cash flow per item and month of the start year before the start month.
void CashFlow(const QString& sourceDb, const QString& targetDb, const Period& p, std::vector<FigureMismatch>& out) {
    Side source;
    for (const QStringList& r : testsupport::QueryRows(
             sourceDb,
             QStringLiteral("select b.cashid::text, rtrim(f.name), extract(year from a.creddate)::int::text,"
                            " extract(month from a.creddate)::int::text, sum(b.debit)::text, sum(b.credit)::text,"
                            " sum(case when b.debit is null or b.credit is null then 1 else 0 end),"
                            " string_agg(b.credid::text, '|')"
                            " from credence a join cashitem b on b.credid = a.credid left join flow f on f.cashid = b.cashid"
                            " where a.creddate >= '%1' and a.creddate < '%2'"
                            " group by b.cashid, f.name, extract(year from a.creddate), extract(month from a.creddate)")
                 .arg(QDate(p.year, 1, 1).toString(Qt::ISODate), p.start.toString(Qt::ISODate)))) {
        const bool unknown = r[6].toInt() > 0;
        QStringList names{r[0], r[1], QStringLiteral("现金流量项目") + r[0], Id(r[0])};
        for (const QString& id : r[7].split(QLatin1Char('|'))) names << QStringLiteral("凭证") + Id(id);
        source.Add(r[0] + QLatin1Char('/') + r[2] + QLatin1Char('-') + r[3],
                   unknown ? FigurePair(QString(), QString()) : FigurePair(r[4], r[5]), names);
    }
    Side target;
    for (const QStringList& r : testsupport::QueryRows(
             targetDb, QStringLiteral("select rtrim(c.code), rtrim(c.name), i.nyear::text, i.nmonth::text,"
                                      " sum(i.debit)::numeric::text, sum(i.credit)::numeric::text from ac_cfallotinit i"
                                      " left join al_cashflow c on c.flowid = i.flowid"
                                      " group by c.code, c.name, i.nyear, i.nmonth")))
        target.Add(r[0] + QLatin1Char('/') + r[2] + QLatin1Char('-') + r[3], FigurePair(r[4], r[5]),
                   {r[0], r[1], QStringLiteral("现金流量项目") + r[0]});
    Compare(QStringLiteral("cash flow"), source, target, out);
}

// Each fixed-asset card held at the start (not cleared before the start month) with its
// balance row of the start month: its original value and depreciation, rounded to cents, and
// the year figures built on them.
void Cards(const QString& sourceDb, const QString& targetDb, const Period& p, std::vector<FigureMismatch>& out) {
    const QString period = QString::number(p.year * 100 + p.month);
    Side source;
    for (const QStringList& r : testsupport::QueryRows(
             sourceDb,
             QStringLiteral(
                 "select c.id::text, rtrim(c.code), c.name, x.raw::text, x.depr::text,"
                 " (x.raw + coalesce(b.yastdebit,0) - coalesce(b.yastcredit,0))::text,"
                 " (coalesce(b.ydprcredit,0) - coalesce(b.ydprdebit,0))::text,"
                 " (coalesce(b.bdprcredit,0) + coalesce(b.dprcredit,0) - coalesce(b.ydprcredit,0)"
                 "  + coalesce(b.ydprdebit,0))::text"
                 " from assetcard c join astbalance b on b.id = c.id,"
                 " lateral (select round(coalesce(b.bastdebit,0) + coalesce(b.astdebit,0) - coalesce(b.astcredit,0), 2) as raw,"
                 "  round(coalesce(b.bdprcredit,0) + coalesce(b.dprcredit,0) - coalesce(b.dprdebit,0), 2) as depr) x"
                 " where rtrim(b.yearmon::text) = '%1' and c.id not in (select id from astclear where cleardate < '%2')")
                 .arg(period, p.start.toString(Qt::ISODate)))) {
        const QString key = r[1].isNull() || r[1].trimmed().isEmpty() ? Id(r[0]) : r[1];
        source.Add(key, Num(r[3]) + QLatin1Char('/') + Num(r[4]) + QLatin1Char('/') + Num(r[5]) + QLatin1Char('/') +
                            Num(r[6]) + QLatin1Char('/') + Num(r[7]),
                   {key, r[2], Id(r[0])});
    }
    // A card held at the start (not cleared before it, in use by the end of the start month)
    // without a balance row of the month has figures the month does not give.
    for (const QStringList& r : testsupport::QueryRows(
             sourceDb, QStringLiteral("select c.id::text, rtrim(c.code), c.name from assetcard c"
                                      " where c.id not in (select id from astclear where cleardate < '%2')"
                                      " and (c.startdate is null or c.startdate < '%3')"
                                      " and not exists (select 1 from astbalance b where b.id = c.id"
                                      " and rtrim(b.yearmon::text) = '%1')")
                           .arg(period, p.start.toString(Qt::ISODate), p.start.addMonths(1).toString(Qt::ISODate)))) {
        const QString key = r[1].isNull() || r[1].trimmed().isEmpty() ? Id(r[0]) : r[1];
        source.Add(key, QStringLiteral("no balance row of the month"), {key, r[2], Id(r[0])});
    }
    Side target;
    for (const QStringList& r : testsupport::QueryRows(
             targetDb, QStringLiteral("select rtrim(f.assetcode), f.name, f.rawamt::numeric::text, f.sumdepramt::numeric::text,"
                                      " x.ybastdebit::numeric::text, x.ydepramt::numeric::text, x.ydprcredit::numeric::text"
                                      " from af_fixedassetinitdata f left join af_fixinit x on x.fixedassetid = f.fixedassetid"
                                      " where f.initflag = 1")))
        target.Add(r[0], Num(r[2]) + QLatin1Char('/') + Num(r[3]) + QLatin1Char('/') + Num(r[4]) + QLatin1Char('/') +
                             Num(r[5]) + QLatin1Char('/') + Num(r[6]),
                   {r[0], r[1]});
    Compare(QStringLiteral("card"), source, target, out);
}

}  // namespace

std::vector<FigureMismatch> OpeningFigureMismatches(const QString& sourceDb, const QString& targetDb) {
    std::vector<FigureMismatch> out;
    const Period p = StartPeriod(targetDb);
    Stock(sourceDb, targetDb, out);
    MonthHeld(sourceDb, QStringLiteral("balance"), QString::number(p.sourceMonth), QStringLiteral("ledger"), out);
    MonthHeld(sourceDb, QStringLiteral("astbalance"), QString::number(p.year * 100 + p.month), QStringLiteral("card"), out);
    Traders(sourceDb, targetDb, out);
    Cash(sourceDb, targetDb, p, out);
    Ledger(sourceDb, targetDb, p, out);
    CashFlow(sourceDb, targetDb, p, out);
    Cards(sourceDb, targetDb, p, out);
    return out;
}

}  // namespace sweep
