#pragma once
// The one loop that carries a master-data kind from the source into the target.
//
// A kind is a description (texts, statements, key, match keys) plus a few hooks; the loop
// lives only in TMigrationBase::RunMasterDataKind. What the loop does, in order:
//
//   1. "导入" + label + "开始" + 53 hyphens.
//   2. beforeOpen (optional): false ends the kind with the end banner and an empty line,
//      without a summary (the subject-structure refusal).
//   3. adoqOld <- sourceSql, adoqNew <- targetSql, both opened. From here on both queries are
//      closed whatever happens.
//   4. afterOpen (optional): may return a restore step; it runs exactly once, after the loop
//      on the normal path (before the summary) or in the clean-up when an error ends the kind.
//   5. For each source row:
//      a. the existence test: `test` when given, else the match keys in their order, each an
//         exact Locate on adoqNew of the source value read as text; a hit logs
//         "导入" + label + "(" + keyText() + ")发生错误:" + reason and skips the row.
//      b. Append (and the key from the key procedure into keyColumn) or Edit, as the test said;
//      c. fill: the plain column copies. Not guarded: a failure here ends the run.
//      d. the per-row handler: guardedFill, Post, afterPost, then the count. A data::Exception
//         here discards the row (pending append or edit cancelled; with oneTransaction the
//         record's target transaction rolled back, so its child rows go too) and logs
//         "导入" + errorLabel + "(" + keyText() + ")发生错误:" + message; the loop goes on.
//   6. "成功导入" + count + "记录!", then "导入" + endLabel + "结束" + 53 hyphens, then "".
//
// With oneTransaction a record whose main row was posted and then rolled back would still sit
// among adoqNew's rows; the loop reloads targetSql then, so later rows are not refused for it.
// The key procedure call of step 5b stays outside that transaction: a key once drawn is used
// up, as the target expects. Hooks usually capture the routine's locals by reference: build
// the description in the routine and run it there.
//
// The existence tests see the target rows loaded in step 3 and every row posted since, so a
// source row repeating one imported earlier in the same run is reported as existing. All
// comparisons are exact (case and trailing blanks count), like the target's own "=" that the
// id lookups use, so a record never reads as existing to one step and missing to another.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "data/dataset.h"
#include "data/variant.h"
#include "shell/migration_base.h"

namespace shell {

// What the existence test decided for the current source row.
enum class TMigrationBase::MasterDataRowAction {
    Skip,     // nothing is written (the test has logged what it had to)
    Append,   // a new target row under a new key
    Edit,     // the target row adoqNew stands on is updated
};
using MasterDataRowAction = TMigrationBase::MasterDataRowAction;

// One existence test: a target row whose targetColumn equals the source sourceColumn.
struct MasterDataMatch {
    QString targetColumn;
    QString sourceColumn;
    QString reason;   // "代码已存在", "名称已存在", ... (byte-exact, trailing blanks included)
};

struct TMigrationBase::MasterDataKind {
    QString label;       // start banner and existing-record lines
    QString endLabel;    // end banner; empty: label
    QString errorLabel;  // failed-row lines; empty: label
    QString startBanner; // the start line before its hyphens; empty: "导入" + label + "开始"
    QString sourceSql;
    QString targetSql;
    QString keyName;     // for the key procedure, e.g. "L_EMPTYPE"
    QString keyColumn;   // where the new key goes, e.g. "emptypeid"
    std::vector<MasterDataMatch> matches;
    // The text between the parentheses of the row lines, read from adoqOld.
    std::function<QString()> keyText;

    std::function<bool()> beforeOpen;
    std::function<std::function<void()>()> afterOpen;
    std::function<MasterDataRowAction()> test;
    std::function<void()> fill;
    std::function<void()> guardedFill;
    std::function<void()> afterPost;
    // The guarded steps of a row write several rows: they go in one target transaction.
    bool oneTransaction = false;
};

namespace masterdata {

// 53 hyphens: the tail of every banner.
QString BannerTail();
// The key text of kinds that match on code and name: code + " " + name.
QString CodeAndName(const data::TDataSet& source, const QString& codeColumn = QStringLiteral("code"),
                    const QString& nameColumn = QStringLiteral("name"));
// Plain copy of a source column into a target column: NULL stays NULL.
void Copy(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
          const QString& sourceColumn);
// A source text flag as 1 ("T") or 0.
void CopyFlag(data::TDataSet& target, const QString& targetColumn, const data::TDataSet& source,
              const QString& sourceColumn);
// An id as it goes into SQL text: a decimal integer; nothing for NULL.
std::optional<QString> IdText(const data::Variant& id);

}  // namespace masterdata
}  // namespace shell
