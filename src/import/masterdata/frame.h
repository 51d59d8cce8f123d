#pragma once
// The one loop that carries a master-data kind from the source into the target.
//
// A kind is a description (texts, statements, key, match keys) plus a few hooks; the loop
// lives only in RunMasterDataKind. What the loop does, in order:
//
//   1. "导入" + label + "开始" + 53 hyphens.
//   2. beforeOpen (optional): false ends the kind with the end banner and an empty line,
//      without a summary (the subject-structure refusal).
//   3. The records the kind's statement leaves out only for the value of a column it tests
//      (leftOut), each named once per run: "导入" + label + "(" + keyText() + ")发生错误:字段" +
//      column + "为" + the value ("空" for NULL) + ",不能导入!". Nothing is written for them.
//   4. The run's source rows <- sourceSql (with pages: the first page, see MasterDataPages),
//      its target rows <- targetSql, both opened on datasets of the run's own, which close
//      whatever happens. Each hook is handed the run (MasterDataRun): its source row is the
//      record, its target row the record's row in the target.
//   5. afterOpen (optional): may return a restore step; it runs exactly once, after the loop
//      on the normal path (before the summary) or in the clean-up when an error ends the kind.
//   6. For each source row:
//      a. a row whose match key (or required key) is NULL is refused with a line: it would
//         be searched as "" and never found, so every run would write it again;
//         then the existence test: `test` when given, else the match keys in their order, each
//         looked up among the target's values under the source's rule; a hit logs
//         "导入" + label + "(" + keyText() + ")发生错误:" + reason and skips the row.
//      b. Append (and the key from the key procedure into keyColumn, drawn ahead with those of
//         the rows after it with keysAhead) or Edit, as the test said;
//      c. the per-row handler: fill (the plain column copies, with whatever look-up, code or
//         key they draw), guardedFill, the lengths of the row's texts (one longer than its
//         target column refuses the record: "字段name超过目标账套的长度60,不能导入!"), Post,
//         afterPost, then the count. A data::Exception
//         here discards the row (pending append or edit cancelled; with oneTransaction the
//         record's target transaction rolled back, so its child rows go too) and logs
//         "导入" + errorLabel + "(" + keyText() + ")发生错误:" + message; the loop goes on,
//         unless the failure ends the run by the one rule (EndsRun: a connection gone, or a
//         failure of a whole side that every later record would meet too): then that error
//         ends the run, once.
//      With pages, the records sent are settled at the end of each page, and the next page
//      (read meanwhile) takes its place among the source rows.
//   7. "成功导入" + count + "记录!", then "导入" + endLabel + "结束" + 53 hyphens, then "".
//
// With oneTransaction a record whose main row was posted and then rolled back would still sit
// among the target rows; the loop reloads targetSql then, so later rows are not refused for it.
// The key procedure call of step 6b stays outside that transaction: a key once drawn is used
// up, as the target expects. Inside it the record's inserts go to the target without waiting
// for each answer (TADOConnection::BeginTrans with sendAhead): a refused insert is raised by
// the next step that waits (a key draw, a log line, the commit), still within the handler
// of step 6c, so the record is discarded and logged as before. Hooks usually capture the
// routine's locals by reference: build the description in the routine and run it there.
//
// The lookups of the target tables named in memoryLookups are answered from one read of each
// list per kind (the kind writes none of them).
//
// The existence tests see the target rows loaded in step 4 and every record written since,
// so a source row repeating one imported earlier in the same run is reported as existing.
// The match keys compare as the source compares them (letter case, character width and
// trailing blanks do not count): the rule the mapping tables map the bills' partners by, so
// a record found present here is the one its bills map to. Where the target holds two
// records the source cannot tell apart, a source record of that name writes no third, and
// the first one says so.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/dataset.h"
#include "data/query.h"
#include "data/variant.h"
#include "import/source_partners.h"
#include "import/migration.h"
#include "import/shared/kind_steps.h"
#include "core/services/keys_ahead.h"

namespace import::masterdata {

// What the existence test decided for the current source row.
enum class MasterDataRowAction {
    Skip,     // nothing is written (the test has logged what it had to)
    Append,   // a new target row under a new key
    Edit,     // the target row the run's target stands on is updated
};

// One existence test: a target row whose targetColumn equals the source sourceColumn.
struct MasterDataMatch {
    QString targetColumn;
    QString sourceColumn;
    QString reason;   // "代码已存在", "名称已存在", ... (byte-exact, trailing blanks included)
};

// The keys of one kind of child row of a record.
struct MasterDataChildKeys {
    QString keyName;   // for the key procedure, e.g. "L_GOODSUNIT"
    // How many keys the source row takes. With ahead the row comes after the one being
    // written: nullopt (the count is not at hand without reading the source again) ends the
    // look-ahead before that row.
    std::function<std::optional<int>(const data::TDataSet& source, bool ahead)> count;
};

// A kind's source rows read a page at a time, ordered by an integer key, the next page read
// on the source session while the rows of the one before are written: the first record is
// written after one page, and memory holds a page or two. The keys are read first (one
// column); a page is the rows whose key lies after the last key of the page before and up to
// its own last key, so a row repeated by a join stays within its page, and a key between two
// read keys still falls in a page. When the keys read are not every one a distinct integer
// in ascending order (a NULL key, one repeated), or fit one page, the rows are read whole by
// sourceSql as without pages.
//
// keySql may select more columns after the key, named as sourceSql names them: what a kind
// needs of all its rows before the first is written (the parents of its child pages, the
// texts its match keys compare) is read from there, as a page holds only some of the rows.
struct MasterDataPages {
    QString keyColumn;   // the result column holding the key, e.g. "goodsid"
    QString keyExpr;     // the key in the statement's conditions, e.g. "a.goodsid"
    QString keySql;      // the key of every row, in the statement's order
    // The statement for the rows meeting the condition (on keyExpr), in sourceSql's order.
    std::function<QString(const QString& condition)> sql;
    // Every row's key, in order, before the first row is written (NULL keys left out).
    std::function<void(const std::vector<qint64>& keys)> keysRead;
    // Every row's columns of keySql, before the first row is written: walks keySql's rows
    // from the first when the rows are paged, the run's source rows when they are read whole.
    std::function<void(data::TDataSet& rows)> rowsRead = nullptr;
};

// Records of a source table that a kind's statement leaves out only because a column it tests
// is NULL or holds a value the statement does not take (not the records the kind leaves out
// by design). The statement "select a.* from " + table + " a where " + condition reads them,
// so keyText must read only the table's own columns.
struct MasterDataLeftOut {
    QString table;      // the source table, as alias a
    QString keyColumn;  // its key: two kinds reading one table name a record once between them
    QString column;     // the tested column, named with its value
    QString condition;  // on a: the records left out for that column alone
};

struct MasterDataRun;

struct MasterDataKind {
    // A step of the record being written, handed the run: its source row is the record, its
    // target row the record's row (appended or edited), as the bill loop hands a bill kind
    // its BillRun.
    using Hook = std::function<void(MasterDataRun& run)>;

    QString label;       // start banner and existing-record lines
    QString endLabel;    // end banner; empty: label
    QString errorLabel;  // failed-row lines; empty: label
    QString startBanner; // the start line before its hyphens; empty: "导入" + label + "开始"
    QString sourceSql;
    QString targetSql;
    QString keyName;     // for the key procedure, e.g. "L_EMPTYPE"
    QString keyColumn;   // where the new key goes, e.g. "emptypeid"
    std::vector<MasterDataMatch> matches;
    // Source columns a kind with its own `test` finds its target row by: like the match keys,
    // a NULL one refuses the record ("<column>为空,不能导入!"), as it could never be found again.
    std::vector<QString> requiredKeys;
    // The text between the parentheses of the row lines, read from the record's source row.
    std::function<QString(const data::TDataSet& source)> keyText;
    // The records the statement leaves out for the value of a column it tests, named before
    // the source rows are read.
    std::vector<MasterDataLeftOut> leftOut;

    // Read in pages (see MasterDataPages). Only for a kind whose hooks read no more of the
    // source rows than the current row and the rows after it, and which has a test of its own,
    // no match keys, or a keySql that selects the match keys' source columns too: the texts
    // the match keys compare are read from all the source rows, or from keySql's rows when
    // paged (its rows are read whole when it lacks one of them).
    std::optional<MasterDataPages> pages;

    std::function<bool()> beforeOpen;
    // Once both are open, before the first record: may read every source and target row.
    std::function<std::function<void()>(MasterDataRun& run)> afterOpen;
    // The line's head when afterOpen's restore step fails, e.g. "恢复系统参数isautopayrecsub失败:",
    // logged with the server's reason on either path; empty: the failure is logged only on the
    // error path, as "导入" + label + "结束时发生错误:" + the reason.
    QString restoreFailure;
    // Reads the record's source row and may move the target rows onto the row to edit.
    std::function<MasterDataRowAction(MasterDataRun& run)> test;
    // Both run within the record's handler: fill before the record's transaction opens,
    // guardedFill inside it.
    Hook fill;
    Hook guardedFill;
    // What a record writes after its row (a goods' units, a trader's addresses) takes its
    // child keys and logs its lines through the run.
    Hook afterPost;
    // The guarded steps of a row write several rows: they go in one target transaction.
    bool oneTransaction = false;
    // Or, taking precedence over it: each record's rows from its Post on go as one unit of
    // the target session (data::TADOConnection::BeginUnit; guardedFill runs before it opens),
    // not waited for, so that the next records are read and built while the target writes
    // it. A record sent is counted, or its failure logged ("导入" + errorLabel + "(" +
    // keyText() + ")发生错误:" + the server's message), when the kind settles its units:
    // before any other line, before keys are drawn, before a record with one of its sentKeys
    // is tested, and at the end of the kind; so the log keeps the order of the records.
    // Lines about the record given while its unit is open (MasterDataRun::RecordLog) are
    // held and logged with its outcome, before its failure line. Only for kinds whose existence test does
    // not read the target rows, which keep the row of a record whose unit failed.
    bool units = false;
    // A kind with units and match keys but no test of its own is tested against the match
    // columns of the target rows loaded in step 4, read once into memory, and the keys of
    // each record committed since; sentKeys and committed then default to those.
    // The match keys of the record, as the kind's test compares them; a committed record's go
    // to committed, which makes them known to the test.
    std::function<QStringList(const data::TDataSet& source)> sentKeys;
    std::function<void(const QStringList& keys)> committed;
    // With units: a record whose unit the target refused is written once more on its own,
    // in a transaction of its own as oneTransaction writes it, under the keys it took. A
    // record whose rows the target may refuse in part (a trader keeps the addresses before a
    // refused one) then keeps and says what that path decides, while every record that
    // commits whole takes no more than its unit.
    bool retryAlone = false;
    // Target tables whose lookups this kind answers from one read of each list (tables the
    // kind does not write; see TMigrationBase::AnswerLookupsFromMemory).
    QStringList memoryLookups;
    // Keys drawn ahead: when a row is appended and no key is held, the keys of the rows after
    // it that will be appended too are drawn with its own, as many calls of the key procedure,
    // and while the rows take those the next rows' keys are drawn beside the target
    // connection (KeyReserve), so that each row gets the key one call per row would give it.
    // A row counts when appendsAhead (for a kind with match keys: no NULL key and no match among
    // the target rows) holds for it and it shares none of aheadKeys (the match keys' values) with a
    // row counted before it or a record still unanswered: whether that row is appended
    // depends on how the earlier one ends. A row counted that is not appended after all
    // leaves its keys to the next; a row not counted that is appended takes the next ones.
    // Both read the source row they are handed and log nothing.
    bool keysAhead = false;
    std::function<bool(const data::TDataSet& source)> appendsAhead;
    std::function<QStringList(const data::TDataSet& source)> aheadKeys;
    // The keys of a record's child rows (a goods' units), drawn ahead with the record keys
    // for the same rows, so that a record waits on the target for none of its own. A row
    // takes its keys with MasterDataRun::TakeChildKeys.
    std::vector<MasterDataChildKeys> childKeys;
};

// What one run of a kind keeps: made by RunMasterDataKind, which carries the kind through its
// steps, and handed to its hooks with the rows they work on.
struct MasterDataRun {
    MasterDataRun(TMigration& base, const MasterDataKind& kind);
    ~MasterDataRun();
    MasterDataRun(const MasterDataRun&) = delete;
    MasterDataRun& operator=(const MasterDataRun&) = delete;

    // Logs a line about the record being written: held while its unit is open.
    void RecordLog(const QString& line);
    // Whether the record being written goes as a unit of the target session: nothing of it
    // is answered before the kind settles it.
    bool InUnit() const { return inUnit; }
    // The keys of the current record's child rows of kind.childKeys[which], `count` of them:
    // those taken with its record key, else the next ones held, else drawn now (within the
    // record's handler, so a failure costs the record only).
    std::vector<int> TakeChildKeys(size_t which, int count);

    // The steps of the frame (RunMasterDataKind).
    // The key reserves, new for the run (open) or done with (a chunk still coming is waited
    // for; keys never taken are used up, like a refused record's).
    void ResetKeyReserves(bool open);
    // The target's match values of a kind without a test of its own, under the source's rule.
    void LoadMatchValues();
    MasterDataRowAction TestMatches();
    // Names the records the kind's statement leaves out (MasterDataKind::leftOut), each once
    // per run (TMigration::recordsLeftOut).
    void NameLeftOut();
    // True (and logged) when a key the record is found by is NULL.
    bool RefuseNullKey();
    // The source row `source` stands on: tested, and appended, edited or skipped.
    void Row();
    // Writes the record `source` stands on: appended under key, or `target`'s row edited;
    // as a unit or in a transaction of its own. True when it was sent or committed.
    bool WriteRecord(std::optional<int> key, bool asUnit);
    // The outcomes of the records sent as units (MasterDataKind::units): counted, or logged
    // as failed, in the order sent.
    void SettleUnits();
    // The records whose unit failed while the next record was being built (a line it logged
    // settled the units): written again on their own once that record is done.
    void RetryWaiting();

    TMigration& base;
    const MasterDataKind& kind;
    // The kind's own datasets. source: its source rows (a page of them with pages), standing
    // on the record being written; target: its target rows, standing on the record's row.
    data::TADOQuery source;
    data::TADOQuery target;
    int count = 0;   // the records written (with units: committed)

    struct SentRecord {
        QString failure;     // its failure line up to the reason
        QString name;        // as the log names it, e.g. "客户(C1 甲)"
        QStringList keys;    // its sentKeys
        QStringList lines;   // its held lines
        int recNo = 0;                              // its row among the source rows
        std::optional<int> key;                     // the key it was appended under
        std::vector<std::vector<int>> childKeys;    // the child keys it took, per childKeys entry
        QString reason;      // why its unit failed, once it has (a record waiting to be written again)
    };
    std::deque<SentRecord> sent;   // sent, not yet answered, in order
    std::deque<SentRecord> retries;   // failed, to be written again between records
    std::deque<data::UnitOutcome> outcomes;   // answered, not yet told of
    QHash<QString, int> sentKeyCount;
    bool inUnit = false;
    QStringList heldLines;   // logged while the record's unit is open
    // Per match: the target's values, in memory, each by its key under the source's rule
    // for names (TMigrationBase::SourceNameKeys), as are the source's in nameKeys.
    std::vector<QSet<QString>> matchValues;
    QHash<QString, QString> nameKeys;
    // Per match: the source's texts, when the source rows are a page only (read with the keys);
    // nullopt: the source rows'.
    std::optional<std::vector<QStringList>> sourceMatchTexts;
    // Per match: the target's values the source cannot tell apart (the line saying so, by
    // key), until a source record of that name has said it once.
    std::vector<QHash<QString, QString>> indistinct;
    std::unique_ptr<KeyReserve> keyReserve;                  // the record keys
    std::vector<std::unique_ptr<KeyReserve>> childReserves;   // per entry of kind.childKeys
    // The rows after the current one counted for keys up to here (a RecNo; past the last
    // when all are), and the aheadKeys of the rows counted.
    int countedTo = 0;
    QSet<QString> counted;
    // Per entry of kind.childKeys: the current row's keys, taken with its record key (or
    // those a record written again took before); empty when the row draws its own.
    std::vector<std::optional<std::vector<int>>> rowChildKeys;
    std::vector<std::vector<int>> takenChildKeys;   // what the current row took
};

// Carries the kind through the steps above.
void RunMasterDataKind(TMigration& base, const MasterDataKind& kind);

using shared::BannerTail;
using shared::Copy;
// Whether the source account set holds a table of that name (older sets lack some).
bool SourceHasTable(TMigration& base, const QString& table);
// A text's key under the source's rule for names, from keys made by
// TMigrationBase::SourceNameKeys for every text to be compared; a text not among them is
// equal to none but itself.
QString NameKey(const QHash<QString, QString>& keys, const QString& text);
// Target records by name (or code) under that rule: each key with the target's own spelling,
// so that the record can be found in the target as it is stored there.
class SourceNameIndex {
public:
    // Keys the target's texts and the source's together, one question to the source.
    void Load(TMigration& base, const QStringList& targetTexts, const QStringList& sourceTexts);
    // The target's spelling of a text, when the target holds it; nullopt when it does not.
    std::optional<QString> Find(const QString& text) const;
    // A record written under this text is held from here on.
    void Add(const QString& text);

private:
    QHash<QString, QString> keys_;
    QHash<QString, QString> spellings_;
};
// The text between the parentheses of a record's lines: `text` (its name, as a rule); for a
// record without one, the first of `columns` (its code, then its id) that holds a value, as
// that column's name, a blank and the value, so that the line still tells which record it is.
QString RecordText(const data::TDataSet& source, const QString& text, const QStringList& columns);
// A record's name column as RecordText gives it.
QString NameOr(const data::TDataSet& source, const QString& nameColumn, const QStringList& columns);
// A line about the source record `source` stands on, refused or left out before it is
// written: "导入" + label + "(" + keyText(source) + ")发生错误:" + reason.
QString RecordLine(const MasterDataKind& kind, const data::TDataSet& source, const QString& reason);
// The key text of kinds that match on code and name: code + " " + name.
QString CodeAndName(const data::TDataSet& source, const QString& codeColumn = QStringLiteral("code"),
                    const QString& nameColumn = QStringLiteral("name"));
// A name or code the record is known by, copied: one of blanks is no name and is written
// NULL, as a NULL one is (data::EmptyKey).
void CopyName(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
              const QString& sourceColumn);
// A source text flag as 1 ("T") or 0 ("F", NULL or blanks), read by data::FlagFromText. A
// value neither is written as 0 too, and a line names it with the record:
// "导入<kind>(<record>)发生错误:字段sex为X,不是T或F,按F导入".
int FlagOf(const std::function<void(const QString&)>& log, const MasterDataKind& kind,
           const data::TDataSet& source, const QString& sourceColumn);
void CopyFlag(const std::function<void(const QString&)>& log, const MasterDataKind& kind,
              data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
              const QString& sourceColumn);
// An id as it goes into SQL text: a decimal integer; nothing for NULL.
std::optional<QString> IdText(const data::Variant& id);
// A source inventory-class name column as the target names the class: "折扣核算" reads as
// "折扣", "其他收费项目核算" as "其他收入". The renames happen where the tool reads the name;
// the source rows keep theirs, for a company that still works in the old system.
QString InventoryClassNameSql(const QString& column);

// The target id of an optional partner of the record `source` stands on (import::LinkOptional:
// the key in keyColumn, found by `name` through `lookup`), or 0 (the target's "none") after
// logging, about the record, the line that says it is carried without it.
data::Variant LinkOptional(TMigration& base, const MasterDataKind& kind,
                           const std::function<void(const QString&)>& log, const data::TDataSet& source,
                           const char* keyColumn, const import::SourceList& list, const QString& name,
                           const std::function<data::Variant(const QString&)>& lookup);

// Whether the master-data kind kindId (e.g. "ImportTraders") is still to run in this run: ticked,
// and after the kind runningId in the list's order, which is the run's.
bool KindRunsLater(TMigration& base, const char* kindId, const char* runningId);
// LinkOptional for a partner whose own kind (partnerKind) runs after this one (runningKind): a
// partner the target does not hold yet while that kind is still to run in this run gives 0
// without a line, and `waits` is set: the step declared after that kind links the record or
// names it. Otherwise as LinkOptional, and `waits` is cleared.
data::Variant LinkOptionalOrLater(TMigration& base, const MasterDataKind& kind,
                                  const std::function<void(const QString&)>& log, const data::TDataSet& source,
                                  const char* keyColumn, const import::SourceList& list, const QString& name,
                                  const std::function<data::Variant(const QString&)>& lookup,
                                  const char* partnerKind, const char* runningKind, bool& waits);
// The records of a source table whose shopid names no source branch, NULL included: those a
// statement joining the branches leaves out. The condition is whole in parentheses.
MasterDataLeftOut WithoutSourceBranch(const QString& table, const QString& keyColumn);

// Child rows of a source table (a goods' units, a trader's addresses and contacts) that a kind
// reads through their parent: one whose parent column names no parent the kind reads (NULL,
// 0, or a parent the source lacks) is never met by it, so it is named, once per run, before the
// parents are written: "导入" + label + "(" + its id and names + ")发生错误:字段" + parentColumn +
// "为" + the value ("空" for NULL) + ",不能导入!".
struct ChildrenWithoutParent {
    QString label;          // e.g. "货品单位"
    QString table;          // the child table, as alias a
    QString parentColumn;   // e.g. "goodsid"
    QString parentTable;    // the parents, as alias p
    QString parentJoin;     // on a and p: p is a's parent, one the kind reads
    QString parentKey;      // a column of p that no row the kind reads holds NULL in
    QStringList idColumns;  // the first of these the source has and that holds a value names the row
    QStringList nameColumns;   // and then these, those the source has, where they hold a value
    QString order;          // the order they are named in, on a
};
// How a line names a child row (a unit, an address, a contact): the first of idColumns the
// row has with a value, as "<column> <value>", then the texts of nameColumns it has, those
// that are not blank.
QString ChildRowText(const data::TDataSet& row, const QStringList& idColumns, const QStringList& nameColumns);
void NameChildrenWithoutParent(TMigration& base, const std::function<void(const QString&)>& log,
                               const ChildrenWithoutParent& children);

// A child row of the record being written (a goods' unit or price, a trader's address or
// contact) that the target cannot take costs that row alone: sent, the target would refuse
// it and with it the record and every other child row. The row being appended in `target` is
// cancelled, and a line about the record (head, e.g. "导入客户(C002 好客超市)发生错误:") names the
// row, as what + "(" + ChildRowText + ")", and the reason: "导入客户(C002 好客超市)发生错误:联系人
// (linkmanid 2 L2 孙经理)字段duty超过目标账套的长度2,不能导入!". The line is held with the record.
struct ChildRow {
    QString head;
    QString what;
    const data::TDataSet& source;
    QStringList idColumns;
    QStringList nameColumns;
    QString Text() const;   // what + "(" + ChildRowText + ")"
};
void RefuseChildRow(MasterDataRun& run, data::TADOQuery& target, const ChildRow& row, const QString& reason);
// The same when a text of the row is longer than its target column (the first such column
// named); false, and nothing done, when every text fits.
bool RefuseChildTooLong(MasterDataRun& run, data::TADOQuery& target, const ChildRow& row);

// Sends the child row being appended in `target` (a goods' unit or price, a trader's address or
// contact) with its record. Outside a unit (a record written again on its own after its unit
// failed, in its transaction), an optional row goes under a savepoint of its own and is waited
// for: one the target refuses is rolled back alone and named with the server's words, as
// RefuseChildRow names it, and false is returned; the record and its other rows are written.
// A required row (a goods' base unit) is sent as it is, and its refusal is the record's. In a
// unit the row goes with the unit: a refusal fails the unit, and the record is written again
// on its own (MasterDataKind::retryAlone).
bool SendChildRow(MasterDataRun& run, data::TADOQuery& target, const ChildRow& row, bool optional);

// A kind's target dataset for the child rows of its records, before the next record: a row
// a failed record left unposted is dropped (the record's transaction has gone), and a full
// dataset is opened again, so that memory does not grow with the account set.
void ReadyForNextRecord(data::TADOQuery& q);

}  // namespace import::masterdata
