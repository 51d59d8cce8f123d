#pragma once
// The opening bill: a source bill that is still open when the target's first period starts,
// written into a target bill table under a negative billid and the code "初始化~" + the
// source code. Negative ids belong to opening bills only (bills of the current period take
// theirs from the key procedure), so the first id is -1 or one below the lowest present, and
// ids count down, one per bill written. A bill whose code the target already holds is
// skipped, so a second run writes nothing twice; codes compare as the target's billcode
// column compares them (a char(n) column pads, so trailing blanks do not count). The target
// holds one bill of a code: of the source bills of one code (in either pass of a kind) the
// first is carried and the later ones are refused as repeated, whatever becomes of the first.
//
// One bill, in order: repeated code, duplicate test, date and bill type, partners the source
// itself lacks, the kind's partner checks (logged and skipped), partners the source holds and
// the target lacks (a branch refuses the bill; a department, project, operator or employee is
// left out, with a line once the bill is written), the header appended and filled (not guarded: a failure there ends the run), then, guarded per
// bill, the open lines read and cached (a line whose goods the source lacks, or whose goods or
// unit the target lacks, refuses the whole bill, naming them), the header's totals set, and header and lines sent in
// one target transaction. A bill that fails there leaves nothing behind, is logged with the
// database's message and takes no id; the next bill goes on.
#include <QDate>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "import/shared/source_joins.h"
#include "import/migration.h"
#include "import/target_stores.h"

namespace import::opening {

// One source statement of a kind: its bills, with the mapped target ids of their partners.
struct OpeningBillPass {
    QString sourceSql;
    QString idColumn;          // the source bill's id among the statement's columns
    QString idName;            // the source table's own name of that key, for the log
    QString traderColumn;      // the mapped trader id
    bool withProject = false;  // the header carries the mapped project
    // The open lines of the bill with the given source id (decimal text).
    std::function<QString(const QString& sourceId)> lineSql;
    // A statement that selects the bill's billtype reads every type but the returns (1), so
    // that a bill whose type is NULL or unknown is named instead of left out; only type 0 is
    // carried.
};

// The bill codes one run of a kind has met, each as the target's billcode column compares it.
struct Codes {
    bool padded = false;        // the target's billcode is char(n)
    QSet<QString> inTarget;     // the opening bills the target held at the start and those committed since
    QSet<QString> inSource;     // the source bills of the run so far
    QString Key(const QString& code) const;
};

struct OpeningBillKind {
    QString label;          // banners: "导入" + label + "开始" / "结束"
    QString headerTable;    // p_value, s_deputesale
    QString lineTable;      // p_valuedetail, s_deputesaledetail
    QString billLabel;      // "导入" + billLabel + "(初始化~" + code + ")发生错误:单据已存在"
    QString failureLabel;   // "导入" + failureLabel + "(" + code + ")发生错误:" + message
    bool setCurrency = false;  // the header gets moneyid 0 and exrate 1
    bool withAprice = false;   // the lines carry the source aprice (NULL as 0)
    // Partner checks of the bill the source rows stand on: true when refused (the line is
    // logged).
    std::function<bool(const data::TDataSet& bill, const QString& code)> refuse;
    std::vector<OpeningBillPass> passes;   // run in order, sharing the current id and the count
    mutable Codes codes;     // filled by the run
    // The target's stores, read once per run of the kind: a bill's store is decided against
    // the bill's branch as the bills of the period decide theirs.
    mutable std::shared_ptr<TargetStores> stores;
};

// The first day of the target's start period; bills dated before it are open at the start.
QDate OpeningBillCutOff(TMigration& base);
// Runs the kind's passes in order, each bill as the head of this file says.
void RunOpeningBills(TMigration& base, const OpeningBillKind& kind);

// "导入" + label + "开始" + 53 hyphens.
QString StartBanner(const QString& label);
// The joins that map the partners of a bill header on alias m to target ids by name: those
// the bills of the period join (shared::PartnerJoins, with its aliases; the trader is a
// supplier or a customer), then the store (store w, #store nw) as the bill kinds join it.
QString PartnerJoins(const shared::PartnerJoinSpec& partners);
// The select items, each led by a comma, of the partner keys the bill sets and of the source
// rows PartnerJoins finds for them: a key that is set and finds no row refuses the bill.
QString SourcePartnerColumns(const shared::PartnerJoinSpec& partners);
// The condition on the bill type of a statement that selects m.billtype (see OpeningBillPass).
inline QString BillTypeCondition() { return QStringLiteral(" (m.billtype is null or m.billtype <> 1) "); }
// The open lines of one bill with target goods, sku and unit (NULL where the target lacks
// them) and the source's goods id, goods name and specs, unit name and quantity. openQuantity
// is the SQL of a line's open quantity, billMatch the condition on the bill id, openCondition
// the one that keeps the lines with something open (above or below zero: below, the line
// refuses its bill); aprice is the select item of the lines' aprice, or empty where the kind
// carries none.
QString OpenLinesSql(const QString& lineTable, const QString& openQuantity, const QString& aprice,
                     const QString& billMatch, const QString& openCondition);

}  // namespace import::opening
