// Bill codes that several source kinds writing one target table carry: the target can hold
// one bill of a code, so the kind that runs first keeps it and the others' bills of that code
// are codes repeated in the source; a line referring to such a bill cannot tell the target's
// bill of that code apart unless this run wrote it.
#include <QSet>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "data/query.h"
#include "import/code_keys.h"
#include "import/bills/engine.h"
#include "import/migration.h"

namespace import::bills {

namespace {

// The source kinds that write one target table, in the order the bill list runs them: the
// target keeps receipts, cash purchases and returns in p_purchase, all sale kinds in s_sale,
// payments and prepayments in a_pay, receipts and advances in a_charge, both offsets in
// a_counteract, requisitions and material returns in i_draw.
struct SharedCodeKind {
    const char* targetTable;
    const char* source;   // the kind's source rows: "<table>" or "<table> where <condition>"
    int sourceType;       // a line's refertype for them; 0: no line refers to them
};
constexpr SharedCodeKind kSharedCodeKinds[] = {
    {"p_purchase", "recieved", 7},
    {"p_purchase", "crecieved", 26},
    {"p_purchase", "preturn", 8},
    {"a_pay", "pay where ispp = 0", 0},
    {"a_pay", "pay where ispp = 1", 0},
    {"a_counteract", "pay where ispp = 2", 0},
    {"s_sale", "invoice", 2},
    {"s_sale", "csale", 3},
    {"s_sale", "sreturn", 4},
    {"s_sale", "deputesettlement", 28},
    {"a_charge", "charge where ispc = 0", 0},
    {"a_charge", "charge where ispc = 1", 0},
    {"a_counteract", "charge where ispc = 2", 0},
    {"i_draw", "drawitem", 10},
    {"i_draw", "backdraw", 0},
};

const SharedCodeKind* FindSourceKind(int sourceType) {
    for (const SharedCodeKind& k : kSharedCodeKinds)
        if (k.sourceType != 0 && k.sourceType == sourceType) return &k;
    return nullptr;
}

bool TableShared(const QString& table) {
    for (const SharedCodeKind& k : kSharedCodeKinds)
        if (table == QLatin1String(k.targetTable)) return true;
    return false;
}

using SharedCodeTable = TMigration::SharedBillCodes::Table;

// Read once per run and table: each kind's codes, keyed as the target's billcode compares them.
const SharedCodeTable& SharedCodesOf(TMigration& m, const QString& table) {
    auto found = m.sharedBillCodes.byTable.find(table);
    if (found != m.sharedBillCodes.byTable.end()) return *found;
    SharedCodeTable codes;
    codes.padded = import::TargetColumnPadded(m, table, QStringLiteral("billcode"));
    QHash<QString, QSet<int>> kindsOfCode;
    for (int i = 0; i < int(std::size(kSharedCodeKinds)); ++i) {
        const SharedCodeKind& sibling = kSharedCodeKinds[i];
        if (table != QLatin1String(sibling.targetTable)) continue;
        const QString source = QString::fromLatin1(sibling.source);
        auto rows = m.NewSourceQuery(QStringLiteral("select distinct code from ") + source +
                                       (source.contains(QLatin1String(" where ")) ? QStringLiteral(" and ")
                                                                                   : QStringLiteral(" where ")) +
                                       QStringLiteral("code is not null"),
                                   true);
        for (; !rows->Eof(); rows->Next()) {
            const QString key = import::Key(rows->Fields(0)->AsString(), codes.padded);
            kindsOfCode[key].insert(i);
            if (!codes.firstKind.contains(key)) codes.firstKind.insert(key, i);
        }
    }
    for (auto it = kindsOfCode.cbegin(); it != kindsOfCode.cend(); ++it)
        if (it.value().size() > 1) codes.shared.insert(it.key());
    return *m.sharedBillCodes.byTable.insert(table, codes);
}

}  // namespace

bool SharedBillCode(TMigration& m, int sourceType, const QString& code) {
    const SharedCodeKind* k = FindSourceKind(sourceType);
    if (!k) return false;
    const SharedCodeTable& codes = SharedCodesOf(m, QString::fromLatin1(k->targetTable));
    return codes.shared.contains(import::Key(code, codes.padded));
}

bool CodeTakenByEarlierKind(TMigration& m, const QString& targetTable, const QString& codeSource,
                            const QString& code) {
    if (codeSource.isEmpty() || !TableShared(targetTable)) return false;
    int self = -1;
    for (int i = 0; i < int(std::size(kSharedCodeKinds)) && self < 0; ++i)
        if (targetTable == QLatin1String(kSharedCodeKinds[i].targetTable) &&
            codeSource == QLatin1String(kSharedCodeKinds[i].source))
            self = i;
    // A kind that names source rows no kind writing the table reads: a fault of the kind, not
    // of a bill.
    if (self < 0)
        throw std::logic_error("bill kind writing " + targetTable.toStdString() + " without its source rows: " +
                               codeSource.toStdString());
    const SharedCodeTable& codes = SharedCodesOf(m, targetTable);
    const QString key = import::Key(code, codes.padded);
    return codes.shared.contains(key) && codes.firstKind.value(key, self) < self;
}

}  // namespace import::bills
