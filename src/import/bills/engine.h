#pragma once
// The one per-bill loop that every bill kind of the current period runs (purchase, sales,
// inventory and cash bills). A kind is a description (texts, statements, tables, key name,
// header checks, line checks) plus a few hooks; the loop lives only in
// RunBillKind. What it does, in order:
//
//   1. startBanner + 53 hyphens; the period as "yyyy-MM-dd" texts.
//   2. The source header query, composed from the kind's parts (nothing of a statement is
//      read back): "select " + headerSql.columns + " from " + headerSql.from + periodOpening +
//      periodColumn + " >= '" + first day + "' and " + periodColumn + " < '" + the day after
//      the last + "' " + headerFilter + " order by " + keyAlias + "." + sourceKeyColumn. A
//      bill stamped late on the last day is still inside the period. A kind that declares its
//      keyAlias has its headers read in pages of bills (KeyPages): first the period's keys
//      alone (the same statement with "<keyAlias>.<sourceKeyColumn>" for its select list),
//      then each page by the statement with " and <key> > <last of the page before> and
//      <key> <= <its last> " after the period (the first page without the lower bound, the
//      last without the upper), the next page read while the bills of this one are carried.
//      A key that is NULL or that does not ascend (the pages could not part the bills
//      cleanly) reads the whole statement at once instead, as does a kind without a
//      keyAlias (its statement without the order clause).
//   3. For each header row, one bill:
//      a. a bill without a code (NULL or blank) is refused: it could never be found again,
//         so every run would write it anew.
//      b. header checks in order; the first whose mapped id is NULL (and, for a check made
//         only for named partners, whose name is not empty) logs
//         (lineForm ? linePrefix : checkPrefix) + code + label + name + tail; nothing is made.
//      c. the kind's target datasets, opened once for the whole kind when the first bill
//         gets this far: the header table and one per further table (" where 1=2 "), all in
//         the batch-optimistic mode, and the codes of the header table's bills, read once
//         and kept current as bills commit. The bill's source lines come from a page of the
//         lines of many bills: lineSql.upToKey + "<alias>.<keyColumn> in (the page's keys)
//         order by <alias>.<keyColumn>, itemno", read when the
//         first bill of the page gets this far, so that what goes "on the first line"
//         always lands on item 1. Whichever way a bill ends, nothing it cached stays in the
//         datasets.
//      d. existence: a target bill with that code (compared to the letter, as the target's
//         "=" does) logs linePrefix + code + "时出错: " + existsText; a bill of that code
//         still unanswered is waited for first. Such a bill counts as written by an earlier
//         run for the lines that refer to it, unless bills of another source kind writing
//         the same target table carry its code.
//      e. a key under keyName (drawn together with the keys of the bills after it that will
//         ask for one, as many calls of the key procedure); the header row appended,
//         billid set, fillHeader, posted (cached).
//      f. beforeLines (child rows built from the header), then per source line the line
//         checks in order; the first that fails logs its line (as a rule
//         linePrefix + code + "时出错: " + reason) and the bill is dropped with everything
//         cached. A line that passes is appended to lineTable with billid and itemno,
//         fillLine, posted (cached). A value the hooks cannot compute with (a NULL price,
//         a tax rate that zeroes the divisor) drops the bill the same way, naming the field.
//      g. one unit of the target session (a transaction of its own): UpdateBatch of the
//         header, then of every further table (in sendOrder when given), and the kind's
//         extra statements. The unit goes out without waiting for the server, so that the
//         next bills are read and built while it is written; its outcome is taken before
//         the next line is logged, before a bill with the same code is tested, and at the
//         end of the kind. Committed, it is counted and its code joins the known codes. A
//         database layer error logs linePrefix + code + "时出错: " + message, and nothing of
//         the bill is written; the next bill goes on, unless the failure ends the run by the
//         one rule (EndsRun: a connection gone, or a failure of a whole side that every
//         later bill would meet too): then it ends the run with the server's reason.
//   4. "成功导入" + count + summaryTail, endBanner + 53 hyphens, an empty line.
//
// Any other error (a statement that does not open, a column a query lacks, the key
// procedure) leaves the routine and ends the run; the bill in progress has sent nothing,
// bills committed before stay.
//
// The key is drawn outside the bill's transaction: a bill dropped at a line or rolled back
// has used it up, as the target's key register expects; so have the keys drawn ahead when
// an error ends the run.
#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/query.h"
#include "data/variant.h"
#include "import/migration.h"
#include "core/services/child_pages.h"
#include "core/services/key_pages.h"
#include "core/services/keys_ahead.h"
#include "import/target_stores.h"

namespace import::bills {

// One partner of the header that must map into the target.
struct BillHeaderCheck {
    QString idColumn;      // the mapped target id, e.g. "ntraderid"
    QString nameColumn;    // the source name quoted in the message, e.g. "vendor_shortname"
    QString label;         // what follows the code, e.g. " 时出错: 供应商"
    bool onlyWhenNamed = false;  // fails only when the source names a partner
    QString tail = QStringLiteral("在目标账套不存在!");
    bool lineForm = false; // the message starts with the line prefix (no blank before the code)
};

// The bill being carried: the source rows and the target datasets that cache it.
struct BillRun {
    explicit BillRun(data::TADOQuery& headerRows) : bills(headerRows) {}

    data::TADOQuery& bills;                             // current row: the bill
    QString code;                                       // the source code, as text
    QString linePrefix;                                 // the kind's line prefix
    qint64 sourceId = 0;                                // the bill's source key
    data::TADOQuery* header = nullptr;                  // the kind's target header; the bill's row is current
    std::vector<data::TADOQuery*> tables;               // further tables, in the order made
    std::vector<QString> tableNames;                    // their table names
    QString lineTableName;                              // the one that takes the lines
    data::TADOQuery* lines = nullptr;                   // the source line page, on the current line
    // Lines of this bill cached in the line table before the current one (the kind's
    // datasets hold the rows of the bills before it too).
    int linesCached = 0;
    // The referenced bill of the current line, as a reference line check found it.
    int refKind = 0;
    int refBillId = 0;

    // A line about the bill that does not stop it (a flag read as F): linePrefix + code +
    // "时出错: " + reason, held until the bill is known written and logged then; a bill that
    // is refused (for whatever reason) takes it with it.
    void Note(const QString& reason) { notes << Failure(reason); }
    QStringList notes;
    // linePrefix + code + "时出错: " + reason: the line of a bill that fails after its checks.
    QString Failure(const QString& reason) const { return Failure(linePrefix, reason); }
    QString Failure(const QString& prefix, const QString& reason) const {
        return prefix + code + QStringLiteral("时出错: ") + reason;
    }
    // A column of the bill's header as the hooks read it. An amount the bill books (see
    // bills::BookedAmount) that is NULL refuses the bill naming the column, as a line's does:
    // written NULL or read as 0 it would leave a total, a payment or an open amount the
    // source does not hold.
    data::Variant Bill(const QString& column) const;
    data::Variant Line(const QString& column) const {
        if (!lineValues.isEmpty()) {
            const auto decided = lineValues.constFind(column.toLower());
            if (decided != lineValues.cend()) return *decided;
        }
        return lines->FieldByName(column)->Value();
    }
    // Values the loop decided in place of the source query's (a store taken from the bill's
    // own branch), by lower-case column: the header's for the whole bill, the line's for the
    // current line.
    QHash<QString, data::Variant> billValues;
    QHash<QString, data::Variant> lineValues;
    // A value the hooks compute with: NULL refuses the bill (data::EVariantError naming the
    // column), where the arithmetic would only say "Invalid variant operation".
    data::Variant BillNumber(const QString& column) const;
    data::Variant LineNumber(const QString& column) const;
    // The target dataset of a further table (raises for a table the kind did not make).
    data::TADOQuery& Table(const QString& table) const;
    // The line table's dataset.
    data::TADOQuery& LineTable() const { return Table(lineTableName); }
    // A row of a further table built from the header: appended with billid and itemno 1;
    // the caller fills and posts it.
    data::TADOQuery& AppendChild(const QString& table) const;
};

struct BillKind {
    using Hook = std::function<void(TMigration&, BillRun&)>;
    // False with the whole log line (BillRun::Failure) when the current source line cannot
    // be carried.
    using LineCheck = std::function<bool(TMigration&, BillRun&, QString& message)>;

    // Texts.
    QString startBanner;   // without its hyphens, e.g. "导入采购订单开始"
    QString endBanner;     // without its hyphens
    QString checkPrefix;   // header checks, e.g. "导入采购订单 "
    QString linePrefix;    // every other bill line, e.g. "导入采购订单"
    QString existsText;    // "单据在目标账套已存在!" or "订单在目标账套已存在!"
    QString summaryTail;   // after the count, e.g. "张采购订单数据!"

    // Source statements, as parts that the loop composes (see above).
    struct HeaderSql {
        QString columns;   // the select list, e.g. "m.*, s.name as shopname"
        QString from;      // the header table on its alias, its joins and the kind's own "where"
    };
    HeaderSql headerSql;
    QString periodOpening = QStringLiteral("  where ");  // or " and " after the kind's own filter
    QString periodColumn = QStringLiteral("m.billdate");  // the bill date the period selects on
    QString headerFilter;  // after the period, before the order: a further filter (" and ...")
    QString sourceKeyColumn;  // the bill's source id, as the header rows name it
    // The header table's alias in headerSql.from: the headers are ordered and read in pages of
    // bills by <keyAlias>.<sourceKeyColumn>; empty: the period's headers are read at once.
    QString keyAlias;
    // A bill's source lines: the statement up to its key test (e.g. "... where "), then the
    // line table's alias and the column that holds the bill's key; the loop adds
    // "<alias>.<keyColumn> in (<the keys of a page of bills>) order by <alias>.<keyColumn>, itemno".
    struct LineSql {
        QString upToKey;
        QString alias;
        QString keyColumn;
        bool IsEmpty() const { return upToKey.isEmpty(); }
    };
    LineSql lineSql;       // empty: the kind has no source lines

    // Target.
    QString headerTable;
    // The kind's source rows ("<table>" or "<table> where <condition>") where other source
    // kinds write headerTable too: a code an earlier of them carries is refused as repeated
    // in the source (CodeTakenByEarlierKind).
    QString codeSource;
    QString keyName;
    std::vector<QString> tables;   // further tables (line and child tables) in the order made
    QString lineTable;             // the one of them that takes the source lines
    std::vector<QString> sendOrder;  // the order of their batches; empty: the order made
    // A further table's own statement where it differs from "select * from " + table + " where 1=2 ".
    QMap<QString, QString> tableStatements;

    std::vector<BillHeaderCheck> headerChecks;
    std::vector<LineCheck> lineChecks;

    // Source records of the kind's header table that no kind's statement reads only because a
    // column it tests is NULL or out of range: the condition that finds them (on
    // keyAlias) and that column. Each is named once per run, with its code and the
    // column's value, by whichever kind reading the table runs first.
    struct LeftOut {
        QString table;
        QString condition;
        QString column;
    };
    std::vector<LeftOut> leftOut;

    // The source's reference type of these bills (what a referring line's refertype says);
    // 0: no line refers to them.
    int sourceBillType = 0;

    // A mapped store of the header. A store name the target holds in several branches maps
    // to the store of that name in a target branch: the bill's own (the header's nshopid) or,
    // with branchColumn, the mapped branch that header column carries (the source store's own
    // branch where the store is not the bill's); where that leaves none or several the bill
    // is refused. storeBranchColumn, when given, is the header column carrying the chosen
    // store's branch, which follows it.
    // sourceKeyColumn, when given, is the header's own source column of the store: the store
    // is then decided in the branch its source store belongs to (the bill's where it names
    // none).
    struct StoreColumn {
        QString storeColumn;
        QString nameColumn;
        QString storeBranchColumn;
        QString branchColumn = QStringLiteral("nshopid");
        QString sourceKeyColumn;
    };
    // Empty: the header's nstoreid (named by store_name) when the header has one, its source
    // store in storeKeyColumn, and the lines' likewise (their source store in storeid).
    std::vector<StoreColumn> stores;
    QString storeKeyColumn = QStringLiteral("storeid");

    Hook fillHeader;       // the header row after billid (required)
    Hook beforeLines;      // rows built from the header (child rows), optional
    Hook fillLine;         // a line row after billid and itemno (required when lineSql is set)
    // Further sets of lines of one bill, each from its own source query (paged as the kind's
    // own lines, opened right after them) into its own table, read once the lines
    // before it have all passed; the first line that fails drops the bill as above.
    struct LineSet {
        LineSql lineSql;
        QString lineTable;
        std::vector<LineCheck> lineChecks;
        Hook fillLine;
    };
    std::vector<LineSet> moreLines;
    // Statements run on the target inside the bill's transaction, after the batches, each
    // one statement (they are sent ahead with the rows).
    std::function<QStringList(TMigration&, BillRun&)> extraStatements;
};

// What a kind keeps for all its bills: the pages of header rows with the source keys it
// walks, the target datasets, the codes the header table holds and the pages of source lines.
struct BillKindRun {
    // period: periodOpening and the period's conditions, between headerSql.from and headerFilter.
    BillKindRun(TMigration& base, const BillKind& kind, const QString& period);
    ~BillKindRun();
    // Makes the next page of header rows the cursor (headers, on its first row): false when
    // every page has been walked.
    bool NextPage();
    // Opens the target datasets and reads the codes, once.
    void OpenTarget();
    // The key of the bill the cursor stands on, which has passed every test before its key.
    int NextKey();
    // A dataset that has taken many bills forgets the rows written, so that memory does not
    // grow with the account set; nothing of a bill may be pending then.
    void Trim();
    // Waits for the bills sent and not yet answered: counts those committed (their codes
    // join the known ones) and logs the failure of each that is not, in the order sent. A
    // failure that is a lost connection ends the run, with no line for the bills after it.
    void Settle();
    // From the bill at RecNo `from` of the page on, up to `limit` bills of the page that will
    // ask for a key: those with a code that pass their header checks and whose code the
    // target does not hold and no bill counted or sent before has. countedTo moves past the
    // last bill looked at.
    int CountAsking(int from, int limit);

    // A bill code as the target's billcode column compares it: a char(n) column pads, so its
    // trailing blanks do not count; varchar and text compare to the letter.
    QString CodeKey(const QString& code) const;
    // The refusal of the bill the cursor stands on before it draws a key (the partners the
    // source lacks, a code an earlier bill of the kind has, the header checks, a store the
    // target holds in several branches), or empty. With a bill, the stores decided go into
    // its billValues.
    QString RefusalBeforeKey(BillRun* bill);
    // A line's mapped store (nstoreid, named by store_name) decided against the bill's
    // branch: false with the refusal when it cannot be.
    bool LineStoreDecided(BillRun& bill, QString& message);
    // The partners a bill carries that no header check tests (its department, its project):
    // one the source names that the header row leaves without it (the target lacks it, or the
    // source holds it without a name) is said with a line on the bill, as a master-data
    // record is carried without such a partner, never dropped in silence. After fillHeader.
    void NoteUntestedPartners(BillRun& bill);

    TMigration& base;
    const BillKind& kind;
    QString period;
    data::TADOQuery* headers = nullptr;                    // the page of header rows walked now
    // What the tests before a key read of every bill, looked up once per page.
    const data::TField* codeField = nullptr;
    const data::TField* sourceKeyField = nullptr;
    struct PartnerTest {
        const data::TField* field;   // the header's partner key
        const char* what;            // as the refusal names it
        QSet<qint64> known;          // the keys of its source list
    };
    std::vector<PartnerTest> partnerTests;
    std::vector<BillKind::StoreColumn> stores;             // the kind's, or the header's own store
    bool paddedCodes = false;                              // the target's billcode is char(n)
    QSet<qint64> repeated;                                 // source keys of the page's bills whose code an earlier one has
    QSet<QString> seenCodes;                               // the codes of the bills of the pages read so far
    // The pages of headers by the key they are ordered by; none: one page, the whole statement
    // (wholeRead), read when the run is made.
    std::optional<KeyPages> headerPages;
    bool wholeRead = false;
    std::unique_ptr<data::TADOQuery> page;
    // The page's fields found, its partner lists read, its repeated codes marked.
    void BindPage();
    TargetStores targetStores;                             // the rule that decides a store
    // Source names of the untested partners' lists, by list and key, read once per kind
    // when a bill first needs one.
    QHash<QString, QHash<qint64, QString>> sourceNames;
    // A mapped store id decided: the store itself, another of its name in `branch`, or empty
    // with the refusal reason (billBranch: that branch is the bill's own).
    std::optional<qint64> DecideStore(qint64 mapped, const QString& name, const data::Variant& branch, bool billBranch,
                                      QString& reason);
    bool targetOpen = false;
    std::unique_ptr<data::TADOQuery> header;
    std::vector<std::unique_ptr<data::TADOQuery>> tables;
    QSet<QString> codes;
    KeyReserve keys;                                       // drawn for the bills ahead
    // The bills after the cursor counted for keys up to here (a RecNo of the page; past the
    // last when all are), and the codes of those counted.
    int countedTo = 0;
    QSet<QString> counted;
    int count = 0;                                         // bills committed
    // A bill sent as a unit of the target session and not yet answered.
    struct SentBill {
        qint64 sourceId;   // its source key
        QString written;   // its code as written
        QString failure;   // its failure line up to the reason
        QString name;      // as the log names it, e.g. "采购订单PO-1"
    };
    std::deque<SentBill> sent;
    QSet<QString> sentCodes;                               // their codes
    QHash<qint64, QStringList> notes;                      // their BillRun::notes, by source key
    std::unique_ptr<ChildPages> lines;                     // the kind's own lines
    std::vector<std::unique_ptr<ChildPages>> moreLines;    // one per further line set
};

// Carries the kind's bills of the period firstDay to lastDay through the steps above.
void RunBillKind(TMigration& base, const BillKind& kind, const QDate& firstDay, const QDate& lastDay);

// Whether a bill code of the source kind sourceType (a line's refertype) is carried by bills
// of another source kind writing the same target table too: the target can hold only one of
// them under that code, and cannot tell whose it is. Codes compare as the target's billcode
// compares them (char(n): trailing blanks do not count). Read once per run
// (TMigration::sharedBillCodes).
bool SharedBillCode(TMigration& base, int sourceType, const QString& code);
// Whether a bill of the source rows codeSource ("<table>" or "<table> where <condition>")
// writing targetTable carries a code that a source kind running before it into the same
// table carries too: that kind's bill keeps the code, this one is a code repeated in the
// source. A kind writing a table that several source kinds write names its rows; one that
// names none takes part in no shared code.
bool CodeTakenByEarlierKind(TMigration& base, const QString& targetTable, const QString& codeSource,
                            const QString& code);

// 53 hyphens after a banner text.
QString Banner(const QString& text);

// Line checks of goods lines: the goods, then the unit, mapped into the target. A kind
// whose unit message names the bill differently passes its own prefix. A line whose goods
// the source itself lacks (its goods_name is NULL) refuses the bill naming the goods id.
bool GoodsMapped(TMigration& base, BillRun& bill, QString& message);
BillKind::LineCheck UnitMapped(const QString& linePrefix = QString());
// Goods the target costs piece by piece refuse the whole bill (the line query selects the
// mapped goods' costtype).
bool NotIndividuallyCosted(TMigration& base, BillRun& bill, QString& message);
// A line whose refertype is one of kinds (source reference type -> the target lookup's kind
// name) must find the bill it refers to in the target; sets the run's refKind/refBillId.
// Any other reference type passes without a lookup.
BillKind::LineCheck ReferenceFound(const QMap<int, QString>& kinds);
// A line that names the bill it refers to (referbillid) but not its kind (refertype NULL):
// false with "字段refertype为空,整单不能导入!", for the reference could be to any bill.
bool ReferenceTypeGiven(BillRun& bill, QString& message);
// A line referring (refertype, referbillid) to a source bill this run looked at and did not
// write: false with the refusal, for a target bill of that code is some other bill. So is a
// line referring to a bill this run did not write whose code bills of another source kind
// writing the same target table carry too (purchase receipts, returns and cash purchases;
// the sale bills): the target's bill of that code may be theirs.
bool ReferredBillWritten(TMigration& base, BillRun& bill, const QString& kindName,
                         QString& message);

// A line whose record the source lacks (its nameColumn, read through a left join, is NULL):
// false with the refusal naming what it is and the line's idColumn, e.g. "商品ID 99 ...", or,
// where the idColumn itself is NULL, saying so ("字段goodsid为空,整单不能导入!").
bool SourceRowPresent(BillRun& bill, const QString& nameColumn, const QString& idColumn,
                      const QString& what, QString& message);
// A line's goods the source lacks: false with the refusal naming the line's goodsid, or
// saying it is empty ("字段goodsid为空,整单不能导入!").
bool SourceGoodsPresent(BillRun& bill, QString& message);
// A line's unit the source lacks (its unit_name is NULL): false with the refusal naming the
// line's unitid ("单位ID 77 在源账套中不存在,整单不能导入!"), or saying it is empty.
bool SourceUnitPresent(BillRun& bill, QString& message);
// 1 + taxrate / 100 of the current line (a NULL rate is no tax); a rate of -100, which
// would divide by zero, refuses the bill naming the field.
data::Decimal TaxFactor(const BillRun& bill);

// Whether a source column, of a header or of a line, is an amount the bill books into its
// totals, payments, discounts, open amounts or the stock's value (amount, totalamt,
// factamount, discamount, paidamt, appamt, taxamt, goodsamt): read NULL, it refuses the bill
// with "字段<column>为空,整单不能导入!".
bool BookedAmount(const QString& column);

// A text flag of the current line, or of the bill's header, as 1 ("T") or 0, by the flag
// rule of every kind (import::FlagValue): a value neither T nor F, NULL nor blanks, is 0 and
// the bill says so (BillRun::Note), e.g. "导入采购订单PO-1时出错: 字段ispresent为X,不是T或F,按F导入".
int LineFlag(BillRun& bill, const QString& column);
int HeaderFlag(BillRun& bill, const QString& column);

// Copies source values into the target row the dataset is editing, NULL staying NULL.
void Copy(data::TADOQuery& target, const QString& targetColumn, const data::Variant& value);
// The line's quantity in its own unit (unitqty) into unitquantity and unitqty1 of the line
// row, its sign turned for a bill that takes goods back; a line without it refuses the bill.
void CopyUnitQuantity(BillRun& bill, bool negated = false);
// The header fields every partner bill shares: kind, state 0, code, date and the mapped
// trader (as trader and, with settlingTrader, as settling trader), branch, employee, operator
// and department.
void FillPartnerHeader(BillRun& bill, const data::Variant& billKind, bool settlingTrader = true);

}  // namespace import::bills
