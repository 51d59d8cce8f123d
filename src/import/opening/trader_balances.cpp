// The traders' opening balances: each source client of the kind with a non-zero amount
// sets the balance row of the target trader of the same name. Two clients of one kind and one
// short name land on the one target trader: their balances are summed there, and the sum is
// logged with both codes, so the ledger's total stays whole and nothing is replaced silently.
// A customer and a supplier of one name land on it too, but a receivable and a payable are not
// one figure: the customers' balance stays and the supplier routine refuses that trader with a
// line naming both sides' codes, instead of replacing it. A row from an earlier run is set
// anew, so a second run writes the same; a trader whose clients have all gone to zero since
// then has its row set to zero, logged, so that the target equals the source again. The row
// itself stays: the target's own opening screen keeps a trader's row whatever its figures.
// Only rows a client lands on change: a trader no client lands on (the user's own, or one
// renamed since) keeps whatever the user or an earlier run wrote, and a trader's row of another
// currency than the local one is never read (the local figure goes to its local row, made
// where there is none). The count counts clients. A
// client whose receivable or payable is unknown (NULL) is no zero one: the trader it lands on
// is refused, named with the clients of the kind on it, and its row is left as it was, as the
// cashier's opening refuses such an account. A client of no kind, or of another kind, is
// neither routine's: the first of the two to run names it instead of leaving it out.
#include <QHash>
#include <QSet>
#include <QStringList>

#include "data/dataset.h"
#include "data/query.h"
#include "import/opening/kinds.h"
#include "import/line_refusals.h"
#include "import/shared/kind_steps.h"
#include "import/opening/opening_common.h"
#include "import/migration.h"

namespace import::opening {

namespace {

// NULL adds nothing; two NULLs stay NULL.
data::Variant Sum(const data::Variant& a, const data::Variant& b) {
    if (a.IsNull()) return b;
    if (b.IsNull()) return a;
    return a + b;
}

// What tells the customers' balances from the suppliers': the client kind and the texts.
struct TraderBalanceKind {
    int clientKind;           // source client.clientkind
    QString label;            // "客户往来初始化", "供应商往来初始化"
    QString missingPrefix;    // before the short name
    QString missingSuffix;    // after it
    QString countLabel;       // after the count
};

// The one routine behind both, driven by the kind's client kind and texts.
void ImportTraderBalances(TMigration& m, const TraderBalanceKind& kind) {
    m.AddLog(QStringLiteral("导入") + kind.label + shared::BannerTail());

    // Read once; each trader's row is set once per routine, with the sum of its clients. A
    // trader's row is named by the trader and the currency: only the local currency's rows are
    // read, so a row of another currency is never found and stays as it is.
    const std::unique_ptr<data::TADOQuery> balances = m.NewTargetQuery(
        QStringLiteral("select * from l_traderbalance where ") + opening::LocalCurrencyRows(), true);
    // The clients of both kinds: the supplier routine must see the customers on its traders.
    const std::unique_ptr<data::TADOQuery> clients = m.NewSourceQuery(
        QStringLiteral(R"(select nc.traderid , a.suramt,a.balance,a.shortname,a.code,a.clientkind,a.clientid
            from client a
            left join #trader nc on a.shortname = nc.name
            where a.clientkind in (1,2)
            order by a.code
        )"),
        true);

    // The clients of this kind that land on a trader, in code order, with their sum, and the
    // customers' codes on each trader (for the supplier routine's refusal).
    struct TraderSum {
        QStringList codes;
        data::Variant surAmt;
        data::Variant balance;
    };
    // The first figure of the client that is unknown, or empty.
    const auto unknownFigure = [&clients]() {
        for (const char* column : {"suramt", "balance"})
            if (clients->FieldByName(QString::fromUtf8(column))->IsNull()) return QString::fromUtf8(column);
        return QString();
    };
    // Zero clients are read too: they say which earlier opening figures no longer hold.
    const auto isZeroClient = [&clients, &unknownFigure]() {
        return unknownFigure().isEmpty() && opening::IsZero(clients->FieldByName(QStringLiteral("suramt"))->Value()) &&
               opening::IsZero(clients->FieldByName(QStringLiteral("balance"))->Value());
    };
    // A client in a line of codes: by its code, or by its id where it has none.
    const auto clientCode = [&clients]() {
        return opening::RecordCode(clients->FieldByName(QStringLiteral("code"))->AsString(),
                                   clients->FieldByName(QStringLiteral("clientid"))->AsString());
    };
    QHash<qint64, TraderSum> sums;
    QHash<qint64, QStringList> customerCodes;
    QSet<qint64> held;   // traders that a non-zero client of either kind lands on
    QHash<qint64, QStringList> zeroCodes;   // the zero clients of this kind on each trader
    QHash<qint64, QStringList> kindCodes;   // every client of this kind on each trader
    QHash<qint64, QString> unknown;         // traders a client of this kind of unknown figure lands on: its field
    for (clients->First(); !clients->Eof(); clients->Next()) {
        const data::Variant traderId = clients->FieldByName(QStringLiteral("traderid"))->Value();
        if (traderId.IsNull()) continue;
        if (clients->FieldByName(QStringLiteral("clientkind"))->AsInteger() == kind.clientKind) {
            kindCodes[traderId.AsInt64()] << clientCode();
            if (const QString field = unknownFigure(); !field.isEmpty() && !unknown.contains(traderId.AsInt64()))
                unknown.insert(traderId.AsInt64(), field);
        }
        if (isZeroClient()) {
            if (clients->FieldByName(QStringLiteral("clientkind"))->AsInteger() == kind.clientKind)
                zeroCodes[traderId.AsInt64()] << clientCode();
            continue;
        }
        held.insert(traderId.AsInt64());
        const int clientKind = clients->FieldByName(QStringLiteral("clientkind"))->AsInteger();
        const QString code = clientCode();
        if (clientKind == 1) customerCodes[traderId.AsInt64()] << code;
        if (clientKind != kind.clientKind) continue;
        TraderSum& sum = sums[traderId.AsInt64()];
        sum.codes << code;
        sum.surAmt = Sum(sum.surAmt, clients->FieldByName(QStringLiteral("suramt"))->Value());
        sum.balance = Sum(sum.balance, clients->FieldByName(QStringLiteral("balance"))->Value());
    }

    // A row the target refuses (a check, a figure past its column) is refused alone, named by
    // the codes of the clients it sums; the other traders go on.
    const auto failure = [&kind](const QString& record) {
        return QStringLiteral("导入") + kind.label + QLatin1Char('(') + record + QStringLiteral(")发生错误:");
    };
    // The row balances stands on set to zero; false when the target refuses it (logged).
    const auto setToZero = [&](const QString& record) {
        balances->Edit();
        const QString refusal = opening::PostOrRefuse(m, *balances, [&] {
            for (const char* column : {"bsuramt", "bbalamt", "blcsuramt", "blcbalamt"})
                balances->FieldByName(QString::fromUtf8(column))->SetAsInteger(0);
        });
        if (refusal.isEmpty()) return true;
        m.AddLog(failure(record) + refusal);
        return false;
    };

    int count = 0;
    QSet<qint64> written;
    QSet<qint64> refused;
    for (clients->First(); !clients->Eof(); clients->Next()) {
        if (clients->FieldByName(QStringLiteral("clientkind"))->AsInteger() != kind.clientKind) continue;
        const data::Variant traderId = clients->FieldByName(QStringLiteral("traderid"))->Value();
        const QString shortName = clients->FieldByName(QStringLiteral("shortname"))->AsString();
        if (!traderId.IsNull() && unknown.contains(traderId.AsInt64())) {
            if (written.contains(traderId.AsInt64())) continue;
            written.insert(traderId.AsInt64());
            m.AddLog(failure(kindCodes.value(traderId.AsInt64()).join(QStringLiteral("、"))) +
                   import::RecordLeftOut(unknown.value(traderId.AsInt64()), data::Variant()));
            continue;
        }
        if (isZeroClient()) {
            // Only a row that still holds an earlier figure changes, and only where no client of
            // either kind has a figure for the trader now (that one's routine writes it).
            if (traderId.IsNull() || held.contains(traderId.AsInt64()) || written.contains(traderId.AsInt64()))
                continue;
            written.insert(traderId.AsInt64());
            if (!balances->Locate(QStringLiteral("traderid"), traderId)) continue;
            bool changes = false;
            for (const char* column : {"bsuramt", "bbalamt", "blcsuramt", "blcbalamt"})
                changes = changes || !opening::IsZero(balances->FieldByName(QString::fromUtf8(column))->Value());
            if (!changes) continue;
            const QString codes = zeroCodes.value(traderId.AsInt64()).join(QStringLiteral("、"));
            if (!setToZero(codes)) continue;
            m.AddLog(kind.label + QStringLiteral(": 源账套") + codes + QStringLiteral("余额已为0,目标账套往来单位") +
                   shortName + QStringLiteral("的期初余额改为0!"));
            count += zeroCodes.value(traderId.AsInt64()).size();
            continue;
        }
        if (traderId.IsNull()) {
            m.AddLog(kind.missingPrefix +
                   opening::RecordName(shortName, clients->FieldByName(QStringLiteral("code"))->AsString(),
                                       clients->FieldByName(QStringLiteral("clientid"))->AsString()) +
                   kind.missingSuffix);
            continue;
        }
        const TraderSum& sum = sums[traderId.AsInt64()];
        if (kind.clientKind != 1 && customerCodes.contains(traderId.AsInt64())) {
            // A customer's receivable is on this trader: a payable does not replace it.
            if (written.contains(traderId.AsInt64())) continue;
            written.insert(traderId.AsInt64());
            m.AddLog(kind.label + QStringLiteral(": 源账套供应商") + sum.codes.join(QStringLiteral("、")) +
                   QStringLiteral("与客户") + customerCodes.value(traderId.AsInt64()).join(QStringLiteral("、")) +
                   QStringLiteral("对应目标账套的同一往来单位") + shortName +
                   QStringLiteral(",应付余额不能覆盖应收余额,不导入!"));
            continue;
        }
        // Each client counts; the trader's row is written once, with the sum of all of them.
        // A row the target refuses costs its clients only.
        if (refused.contains(traderId.AsInt64())) continue;
        if (written.contains(traderId.AsInt64())) {
            ++count;
            continue;
        }
        written.insert(traderId.AsInt64());
        if (balances->Locate(QStringLiteral("traderid"), traderId)) {
            balances->Edit();
        } else {
            balances->Append();
            balances->FieldByName(QStringLiteral("traderid"))->SetValue(traderId);
            balances->FieldByName(QStringLiteral("moneyid"))->SetAsInteger(opening::kLocalCurrency);
            balances->FieldByName(QStringLiteral("bbalrate"))->SetAsInteger(1);
            balances->FieldByName(QStringLiteral("bsurrate"))->SetAsInteger(1);
        }
        const QString codes = sum.codes.join(QStringLiteral("、"));
        const QString refusal = opening::PostOrRefuse(m, *balances, [&] {
            balances->FieldByName(QStringLiteral("bsuramt"))->SetValue(sum.surAmt);
            balances->FieldByName(QStringLiteral("bbalamt"))->SetValue(sum.balance);
            balances->FieldByName(QStringLiteral("blcsuramt"))->SetValue(sum.surAmt);
            balances->FieldByName(QStringLiteral("blcbalamt"))->SetValue(sum.balance);
        });
        if (!refusal.isEmpty()) {
            m.AddLog(failure(codes) + refusal);
            refused.insert(traderId.AsInt64());
            continue;
        }
        if (sum.codes.size() > 1)
            m.AddLog(kind.label + QStringLiteral(": 源账套") + codes + QStringLiteral("对应目标账套的同一往来单位") +
                   shortName + QStringLiteral(",余额已合计!"));
        ++count;
    }

    // A client of no kind, or of a kind other than customer and supplier (0, -1, 3), is
    // neither routine's: its figures are named, once per run, not carried.
    const std::unique_ptr<data::TADOQuery> kindless = m.NewSourceQuery(
        QStringLiteral(R"(select a.code,a.shortname,a.clientid,a.clientkind
            from client a
            where (a.clientkind is null or a.clientkind not in (1,2)) and (suramt <> 0 or balance <> 0)
            order by a.code
        )"),
        true);
    for (; !kindless->Eof(); kindless->Next()) {
        if (!m.recordsLeftOut.FirstTime(QStringLiteral("client"), kindless->FieldByName(QStringLiteral("clientid"))->AsString()))
            continue;
        const data::TField* clientKind = kindless->FieldByName(QStringLiteral("clientkind"));
        m.AddLog(kind.label + QStringLiteral(": 源账套往来单位") +
               opening::RecordName(kindless->FieldByName(QStringLiteral("shortname"))->AsString(),
                                   kindless->FieldByName(QStringLiteral("code"))->AsString(),
                                   kindless->FieldByName(QStringLiteral("clientid"))->AsString()) +
               QStringLiteral("的往来单位类型") +
               (clientKind->IsNull() ? QStringLiteral("为空") : QStringLiteral("为") + clientKind->AsString()) +
               QStringLiteral(",余额不能导入!"));
    }

    m.AddLog(QStringLiteral("导入了") + QString::number(count) + kind.countLabel);
    m.AddLog(QStringLiteral("导入") + kind.label + QStringLiteral("结束") + shared::BannerTail());
    m.AddLog(QString());
}

}  // namespace

void ImportCustomerBalances(TMigration& m) {
    ImportTraderBalances(m, {1, QStringLiteral("客户往来初始化"), QStringLiteral("客户资料("), QStringLiteral(")不存在"),
                          QStringLiteral("条客户往来初始化记录!")});
}

void ImportSupplierBalances(TMigration& m) {
    ImportTraderBalances(m, {2, QStringLiteral("供应商往来初始化"), QStringLiteral("供应商资料("),
                          QStringLiteral(")目标账套不存在"), QStringLiteral("条供应商往来初始化记录!")});
}

}  // namespace import::opening
