// The sweep as tests: a fixed sample of cases on every build, and the full sweep when
// scripts/sweep.sh asks for it (MIG_SWEEP names the modes; MIG_SWEEP_SHARD "i/n" runs every
// n-th case from the i-th; MIG_SWEEP_OUT is the file each result is appended to as it comes;
// MIG_SWEEP_CHECK, when set, only checks that MIG_SWEEP names what the sweep knows;
// MIG_SWEEP_TABLES, when set, keeps the cases of those source tables only; MIG_SWEEP_KEYS, when
// set, the cases of those keys only (Case::Key(), separated by ';': a breach's repro); MIG_SWEEP_REPORT
// names result files to print the table of, and nothing runs).
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

#include "sweep.h"

using namespace sweep;

namespace {

// Breaches the fixed sample and the full sweep meet on the code as it stands, each reported
// (by the full sweep with its reason) but not failing the sample: a fault being mended elsewhere, or a value carried as the source holds it that
// rule R4 cannot tell from a lost one.
const KnownBreach kKnown[] = {
    {"masterdata|assettype.remainrate=NULL", "carried as the source holds it: a NULL residual rate stays NULL"},
    // A fixed-asset card's own descriptive figures are copied as the source holds them; the
    // figures of its value (original value, depreciation) come from its balance rows, where an
    // unknown one refuses the card by name.
    {"opening|assetcard.price=NULL", "carried as the source holds it: a card's NULL price stays NULL"},
    {"opening|assetcard.qty=NULL", "carried as the source holds it: a card's NULL quantity stays NULL"},
    {"opening|assetcard.workload=NULL", "carried as the source holds it: a card's NULL planned months or work stay NULL"},
    {"opening|assetcard.usedvalue=NULL", "carried as the source holds it: a card's NULL depreciation before it was taken on stays NULL"},
    {"opening|assetcard.remainvalue=NULL", "carried as the source holds it: a card's NULL residual value stays NULL"},
    {"opening|assetcard.remainrate=NULL", "carried as the source holds it: a card's NULL residual rate stays NULL"},
    {"opening|assetcard.deprvalue=NULL", "carried as the source holds it: a card's NULL monthly depreciation stays NULL"},
    {"opening|assetcard.deprrate=NULL", "carried as the source holds it: a card's NULL monthly rate stays NULL"},
    // A trader without a full name is written with its short name as its full name.
    {"masterdata|client.name=NULL", "by rule: a trader without a full name takes its short name as full name"},
    {"masterdata|client.name=blanks", "by rule: a full name of blanks is no full name, the short name stands for it"},
    // Prices are copied as the source holds them (a goods unit's and a branch's prices, a
    // sale's or a requisition's line price): NULL is no price, and writing 0 would invent one.
    {"masterdata|goodsunit.pprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"masterdata|goodsunit.sprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"masterdata|shopprice.pprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"masterdata|shopprice.sprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills|saledetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills|rcvddetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    // A NULL discount or tax rate is no rate: writing 0 or 100 would invent one.
    {"bills|rcvddetail.disc=NULL", "carried as the source holds it: a NULL discount rate stays NULL"},
    {"bills|saledetail.disc=NULL", "carried as the source holds it: a NULL discount rate stays NULL"},
    {"bills|rcvddetail.taxrate=NULL", "carried as the source holds it: a NULL tax rate stays NULL"},
    // A bill of no term is due on its bill date.
    {"bills|recieved.termdays=NULL", "carried as the source holds it: a NULL term stays NULL, the bill due on its date"},
    {"bills|invoice.termdays=NULL", "carried as the source holds it: a NULL term stays NULL, the bill due on its date"},
    // The target's bill codes are varchar: 'R-32 ' is a code of its own there, so the cash purchase is not the
    // receipt R-32 of the other source table, and both are written (the sweep's keys drop trailing blanks).
    {"bills-references|crecieved.code=trailing blank", "by rule: a code the target holds apart by its trailing blank is written under it"},
    {"bills|orderdetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|combin_i.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|combin_i.unitprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|baldetail.unitprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|deputesaledetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|deputesettlementdetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|csaledetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|drawdetail.unitprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|indetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|indetail.unitprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|purchaseappdetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|purchaseappdetail.unitprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|sorderdetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|valuedrcvddetail.price=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|valuedrcvddetail.unitprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    // An expense allocation is written with the source's figures; the row of what is still owed
    // on it is written only for an amount unpaid.
    {"bills-more-kinds|purchaseapp.totalamt=0", "by rule: nothing unpaid, no row of what is still owed"},
    {"bills-more-kinds|purchaseapp.totalamt=-1", "by rule: nothing unpaid, no row of what is still owed"},
    {"bills-more-kinds|purchaseapp.totalamt=-12345.675", "by rule: nothing unpaid, no row of what is still owed"},
    {"bills-more-kinds|purchaseapp.paidamt=12345678901234.56", "by rule: paid beyond its total, no row of what is still owed"},
    {"bills-more-kinds|purchaseapp.paidamt=1234567890123456.78", "by rule: paid beyond its total, no row of what is still owed"},
    // A settlement whose rest owed is within a cent of nothing gets no payment-schedule row.
    {"bills-more-kinds|deputesettlement.totalamt=0", "by rule: nothing owed, no payment-schedule row"},
    {"bills-more-kinds|deputesettlement.totalamt=0.005", "by rule: at most a cent owed, no payment-schedule row"},
    {"bills-references|backdetail.unitprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    {"bills-more-kinds|backdetail.unitprice=NULL", "carried as the source holds it: a NULL price stays NULL"},
    // A payment's discount rate is moved as the source holds it, and its first line takes the
    // header's: NULL is no rate, and writing 100 would invent one.
    {"bills-more-kinds|pay.disc=NULL", "carried as the source holds it: a NULL discount rate stays NULL, on the header and its first line"},
    // A NULL flag reads as F (as blanks do): the flag rule, not a lost value. The sweep knows
    // it for text flags; a contact's sex is a number in the source.
    {"masterdata|crm_linkman.sex=NULL", "by rule: a NULL flag is F"},
    // A contact is not matched by its code: a code of blanks is the source's own and carried as
    // it stands (one without a code takes its name for one, which its map says).
    {"masterdata|crm_linkman.code=blanks", "carried as the source holds it: a contact's code of blanks is its own"},
    {"opening|assetcard.usedall=NULL",
     "carried as the source holds it: months used before the card was taken on unknown, so are the months used so far"},
    // The case's subject 100201 refused, or its code no longer one under 1002's: the target's own 1002
    // stays a detail subject, as no child is written under it (the child's own line says why).
    {"masterdata|subject.fullname=300 chars", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.fullname=NULL", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.fullname=blanks", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.helpcode=300 chars", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.name=300 chars", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.name=NULL", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.name=blanks", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.specialcode=300 chars", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.subcode=300 chars", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.subcode=NULL", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.subcode=blanks", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.subcode=four-byte", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.subcode=leading blank", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.subcode=quotes", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
    {"masterdata|subject.subcode=width twin", "by rule: the target's own parent keeps its detail flag while no child is written under it"},
};

// What the unchanged bill pairs break on the code as it stands ("pair|breach"), each a fault
// being mended elsewhere.
const KnownBreach kKnownBaseline[] = {
    // The prepayment offset YC-63 settles the expense allocation FT-61, whose kind runs after
    // the offsets: the first run refuses it, the second writes it.
    {"bills-more-kinds|R3 the unchanged pair's second run rewrites a_counteract, which is not listed as rewritten by design",
     "a settling bill is written only by the second run when the bill it settles is of a kind run after it"},
    {"bills-more-kinds|R3 the unchanged pair's second run rewrites a_counteractdetail, which is not listed as rewritten by design",
     "a settling bill is written only by the second run when the bill it settles is of a kind run after it"},
};

QString KnownBaselineReason(const QString& pair, const QString& breach) {
    for (const KnownBreach& k : kKnownBaseline)
        if (QString::fromUtf8(k.key) == pair + u'|' + breach) return QString::fromUtf8(k.reason);
    return {};
}

QString KnownReason(const Case& c) {
    for (const KnownBreach& k : kKnown)
        if (c.Key() == QLatin1String(k.key)) return QString::fromUtf8(k.reason);
    return {};
}

// A few cases of each mode, chosen so that each rule has one that breaks when the code
// under test drops what it should keep: a partner id the source lacks, a blank key, a text
// past the target's column, a NULL trader balance, a quantity below zero, a negative
// amount, stock left out by batch, a header refused before its key, a line's unit quantity
// left empty, flags neither T nor F. A mapped field dropped or taken from its neighbour (a
// trader's fax from its phone, an order's billto) needs no case: every mapped text and date
// column holds a value of its own in the unchanged pairs, whose fields are all compared with
// the source; nor does the incoming store of a transfer taken by name across branches: the
// unchanged pair's transfer DB-1 between two branches that each hold a store of one name tells.
// (The whole sweep runs the rest, a namesake store under every store column among them.)
const Case kSample[] = {
    {"masterdata", "goods", "gcmid", "77"},
    {"masterdata", "client", "shortname", "blanks"},
    {"masterdata", "bank", "bankname", "300 chars"},
    // A flag neither T nor F where the record held F: read as F, so only a line tells.
    {"masterdata", "goods", "cancmb", "300 chars"},
    {"opening", "client", "balance", "NULL"},
    {"opening", "detailbillflow", "inqty", "-1"},
    // Stock left out is named position by position: store, goods and batch in one line.
    {"opening", "detailbillflow", "inqty", "NULL"},
    // A position of goods without batches, named by store and goods after their labels.
    {"opening", "@target", "a branch renamed", "state"},
    // A negative amount is carried as it is (and a field written otherwise is a breach).
    {"bills", "porder", "amount", "-1"},
    // A header refused before its key is named by its own line, not by a later bill's.
    {"bills", "porder", "clientid", "77"},
    // A line's quantity in its unit left empty is refused or carried, never lost.
    {"bills", "orderdetail", "unitqty", "NULL"},
    {"bills", "orderdetail", "goodsid", "77"},
    {"bills", "orderdetail", "ispresent", "300 chars"},
    {"bills", "allot", "insid", "77"},
    // A quantity of three places into a column of six.
    {"bills", "saledetail", "quantity", "-12345.675"},
    // Beside the rows each opening kind writes, their neighbours (the same trader, account,
    // goods, item or voucher under another currency, unit, month, branch or number, and rows no
    // source record maps to), each unchanged after two runs and nothing written twice.
    {"opening", "@neighbours", "库存商品初始化", "planted"},
    {"opening", "@neighbours", "客户往来初始化", "planted"},
    {"opening", "@neighbours", "供应商往来初始化", "planted"},
    {"opening", "@neighbours", "委托代销初始化", "planted"},
    {"opening", "@neighbours", "估价入库初始化", "planted"},
    {"opening", "@neighbours", "出纳初始化", "planted"},
    {"opening", "@neighbours", "固定资产初始化", "planted"},
    {"opening", "@neighbours", "财务初始化", "planted"},
    {"opening", "@neighbours", "现金流量初始化", "planted"},
    // A cash account the target keeps in another currency: its local balance is named, not written.
    {"opening", "@neighbours", "an account the target keeps in another currency", "planted"},
    // A profit-and-loss row with a figure on its other side: kept or named, never lost.
    {"opening", "profitloss", "ydebit", "-1"},
    // Beside the rows the master data updates in the target (its own subjects and lists matched
    // by name), rows no source record maps to, unchanged after two runs.
    {"masterdata", "@neighbours", "every kind", "planted"},
    // A batch the target holds, spelled otherwise by a later bill: one batch, one spelling.
    {"bills", "@neighbours", "a batch the target holds spelled otherwise by a later bill", "planted"},
};

const Pair* FindPair(const std::vector<Pair>& pairs, const QString& name) {
    for (const Pair& p : pairs)
        if (p.name == name) return &p;
    return nullptr;
}

void Print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Which part of the sample a case belongs to: each mode is a test of its own, the bills' lines
// apart from their headers, so that the shards of the program run them side by side.
enum class Part { Headers, Lines };
Part PartOf(const Case& c) { return c.table.endsWith(QStringLiteral("detail")) ? Part::Lines : Part::Headers; }

void RunSample(Mode mode, Part part = Part::Headers) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "each case is two whole runs of a mode; the plain build runs the sample, scripts/sweep.sh the whole sweep";
#endif
    const std::vector<Pair> pairs = Pairs();
    std::map<QString, std::unique_ptr<PairSweep>> sweeps;
    std::vector<Result> results;
    for (const Case& c : kSample) {
        const Pair* pair = FindPair(pairs, c.pair);
        ASSERT_NE(pair, nullptr) << c.pair.toStdString();
        if (pair->mode != mode || (mode == Mode::Bills && PartOf(c) != part)) continue;
        std::unique_ptr<PairSweep>& sweep = sweeps[c.pair];
        if (!sweep) sweep = std::make_unique<PairSweep>(*pair);
        // The sample names cases the sweep itself finds: a renamed column shows here.
        bool listed = false;
        for (const Case& x : sweep->Cases()) listed = listed || x.Key() == c.Key();
        EXPECT_TRUE(listed) << c.Key().toStdString() << " is no longer a case of the sweep";
        Result r = sweep->Run(c);
        r.known = KnownReason(c);
        EXPECT_NE(r.outcome, Outcome::NotApplicable) << c.Key().toStdString() << ": " << r.note.toStdString();
        if (r.outcome == Outcome::Breach && r.known.isEmpty())
            ADD_FAILURE() << "breach: " << Report({r}).toStdString();
        if (r.outcome != Outcome::Breach && !r.known.isEmpty())
            ADD_FAILURE() << "mended, take it off the known list: " << c.Key().toStdString();
        results.push_back(r);
    }
    ASSERT_FALSE(sweeps.empty()) << "the sample holds no case of " << ModeName(mode).toStdString();
    // The unchanged pairs keep the rules too: a kind that writes its bills again on every
    // run, or a mapped field dropped or taken from its neighbour, shows here, whichever case
    // the sample holds.
    for (const auto& [name, sweep] : sweeps)
        for (const QString& b : sweep->BaselineBreaches()) ADD_FAILURE() << name.toStdString() << ": " << b.toStdString();
    Print(Report(results));
}

}  // namespace

TEST(Sweep, MasterDataSampleKeepsTheFourRules) { RunSample(Mode::MasterData); }
TEST(Sweep, OpeningSampleKeepsTheFourRules) { RunSample(Mode::Opening); }
TEST(Sweep, BillSampleKeepsTheFourRules) { RunSample(Mode::Bills); }
TEST(Sweep, BillLineSampleKeepsTheFourRules) { RunSample(Mode::Bills, Part::Lines); }

// Every kind of every mode (the program's list of kinds) is changed by some case of its pairs:
// a kind without rows in the account sets shows here.
TEST(Sweep, EveryKindOfEveryModeHasCases) {
    // The list is read, not empty: with no case at all, every kind of each mode lacks one.
    for (Mode m : {Mode::MasterData, Mode::Opening, Mode::Bills})
        ASSERT_FALSE(KindsWithoutCases(m, {}).isEmpty()) << "no kind of " << ModeName(m).toStdString() << " in the list";
    std::map<Mode, std::vector<Case>> cases;
    std::vector<QStringList> billLogs;
    for (const Pair& p : Pairs()) {
        PairSweep sweep(p);
        for (const Case& c : sweep.Cases()) cases[p.mode].push_back(c);
        if (p.mode != Mode::Bills) continue;
        billLogs.push_back(sweep.BaselineLog());
        // The bill pairs the sample has no case of keep the rules unchanged too: a mapped field
        // dropped or taken from its neighbour in a kind only they hold shows here.
        const QStringList breaches = sweep.BaselineBreaches();
        for (const QString& b : breaches)
            if (KnownBaselineReason(p.name, b).isEmpty()) ADD_FAILURE() << p.name.toStdString() << ": " << b.toStdString();
        for (const KnownBreach& k : kKnownBaseline)
            if (p.name == QString::fromUtf8(k.key).section(u'|', 0, 0) && !breaches.contains(QString::fromUtf8(k.key).section(u'|', 1)))
                ADD_FAILURE() << "mended, take it off the known list: " << k.key;
    }
    // By kind, not by table: kinds that share a table (payments and prepayments) each have a
    // bill of their own in some bill pair.
    EXPECT_EQ(KindsWithoutBills(billLogs).join(QStringLiteral(", ")).toStdString(), "");
    for (Mode m : {Mode::MasterData, Mode::Opening, Mode::Bills})
        EXPECT_EQ(KindsWithoutCases(m, cases[m]).join(QStringLiteral(", ")).toStdString(), "") << ModeName(m).toStdString();
}

// A name the sweep does not know (a mode misspelt) is refused with the names it knows, never
// run as no case at all.
TEST(Sweep, UnknownModeOrPairIsRefusedNamingTheKnownOnes) {
    const struct {
        const char* names;
        const char* unknown;  // empty: every name is known
    } cases[] = {
        {"bill", "'bill'"},
        {"bills,opening", ""},
        {"all", ""},
        {"bills-more-kinds,masterdata", ""},
        {"bills,nope", "'nope'"},
        {"bills,", "''"},
    };
    for (const auto& c : cases) {
        const QString said = UnknownSweepNames(QString::fromUtf8(c.names));
        if (!*c.unknown) {
            EXPECT_EQ(said.toStdString(), "") << c.names;
            continue;
        }
        EXPECT_TRUE(said.contains(QStringLiteral("mode or pair ") + QString::fromUtf8(c.unknown))) << c.names << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("modes: all, masterdata, opening, bills;"))) << said.toStdString();
        for (const Pair& p : Pairs()) EXPECT_TRUE(said.contains(p.name)) << said.toStdString();
    }
}

TEST(Sweep, Full) {
    const QByteArray reportFiles = qgetenv("MIG_SWEEP_REPORT");
    if (!reportFiles.isEmpty()) {
        std::vector<Result> results;
        for (const QString& name : QString::fromLocal8Bit(reportFiles).split(u' ', Qt::SkipEmptyParts)) {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty()) results.push_back(FromLine(QString::fromUtf8(line)));
        }
        Print(Report(results));
        return;
    }
    const QString modes = QString::fromLocal8Bit(qgetenv("MIG_SWEEP"));
    if (modes.isEmpty()) GTEST_SKIP() << "the full sweep runs through scripts/sweep.sh";
    // Checked before any database starts: scripts/sweep.sh asks this alone first.
    if (const QString unknown = UnknownSweepNames(modes); !unknown.isEmpty()) {
        std::fprintf(stderr, "%s\n", unknown.toUtf8().constData());
        FAIL() << unknown.toStdString();
    }
    if (!qgetenv("MIG_SWEEP_CHECK").isEmpty()) return;
    int shard = 0, shards = 1;
    const QStringList s = QString::fromLocal8Bit(qgetenv("MIG_SWEEP_SHARD")).split(u'/');
    if (s.size() == 2) {
        shard = s[0].toInt();
        shards = std::max(1, s[1].toInt());
    }
    QFile out(QString::fromLocal8Bit(qgetenv("MIG_SWEEP_OUT")));
    const bool toFile = !out.fileName().isEmpty();
    if (toFile) {
        ASSERT_TRUE(out.open(QIODevice::Append | QIODevice::Text)) << out.fileName().toStdString();
    }
    std::vector<Result> results;
    for (const Pair& pair : Pairs()) {
        // A mode names all its pairs; a pair's own name just that one.
        if (modes != QStringLiteral("all") && !modes.split(u',').contains(ModeName(pair.mode)) &&
            !modes.split(u',').contains(pair.name))
            continue;
        PairSweep sweep(pair);
        const std::vector<Case> cases = sweep.Cases();
        for (const QString& b : sweep.BaselineBreaches()) {
            std::fprintf(stderr, "unchanged pair %s: %s\n", pair.name.toUtf8().constData(), b.toUtf8().constData());
            Result r;
            r.mode = ModeName(pair.mode);
            r.c = {pair.name, QStringLiteral("@unchanged"), QStringLiteral("-"), QStringLiteral("-")};
            r.outcome = Outcome::Breach;
            r.rules << b;
            if (toFile && shard == 0) {
                out.write((ToLine(r) + u'\n').toUtf8());
                out.flush();
            }
            if (shard == 0) results.push_back(r);
        }
        // What no case can change and what the maps leave out go into the report too.
        if (shard == 0)
            for (const QString& u : sweep.Unswept()) {
                std::fprintf(stderr, "pair %s unswept: %s\n", pair.name.toUtf8().constData(), u.toUtf8().constData());
                Result r;
                r.mode = ModeName(pair.mode);
                r.c = {pair.name, QStringLiteral("@unswept"), QStringLiteral("-"), QStringLiteral("-")};
                r.note = u;
                if (toFile) {
                    out.write((ToLine(r) + u'\n').toUtf8());
                    out.flush();
                }
                results.push_back(r);
            }
        std::fprintf(stderr, "pair %s: %zu cases, second run rewrites by design: %s\n", pair.name.toUtf8().constData(),
                     cases.size(), sweep.RewrittenBySecondRun().join(u' ').toUtf8().constData());
        const QStringList onlyTables = QString::fromLocal8Bit(qgetenv("MIG_SWEEP_TABLES")).split(u',', Qt::SkipEmptyParts);
        const QStringList onlyKeys = QString::fromUtf8(qgetenv("MIG_SWEEP_KEYS")).split(u';', Qt::SkipEmptyParts);
        for (size_t i = 0; i < cases.size(); ++i) {
            if (int(i % size_t(shards)) != shard) continue;
            if (!onlyTables.isEmpty() && !onlyTables.contains(cases[i].table)) continue;
            if (!onlyKeys.isEmpty() && !onlyKeys.contains(cases[i].Key())) continue;
            std::fprintf(stderr, "[%zu/%zu] %s\n", i + 1, cases.size(), cases[i].Key().toUtf8().constData());
            QElapsedTimer clock;
            clock.start();
            Result r = sweep.Run(cases[i]);
            r.known = KnownReason(cases[i]);
            std::fprintf(stderr, "  %s in %lld ms\n", OutcomeName(r.outcome).toUtf8().constData(), static_cast<long long>(clock.elapsed()));
            if (toFile) {
                out.write((ToLine(r) + u'\n').toUtf8());
                out.flush();
            }
            results.push_back(r);
        }
    }
    Print(Report(results));
}
