#pragma once
// A record's partner as the source names it: by a key into one of the source's lists (a
// branch, an employee, a subject ...). The bill kinds and the master-data kinds ask the same
// question of a partner key: does it name nothing, a record the source holds, or one the
// source lacks? A key naming a record the source lacks is never carried as "none" without a
// word: the record is refused, or carried without that partner and a line names the key.
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "data/dataset.h"
#include "data/field.h"
#include "data/variant.h"
#include "import/migration.h"

namespace import {

// A partner key that names a record: neither NULL nor 0 (the source's "none").
bool KeySet(const data::Variant& key);
bool KeySet(const data::TField* field);

// The keys of the source list `table`.`keyColumn`, read once per run (the run's cache,
// TMigration::sourceListKeys, which the bill headers' partner tests read too).
const QSet<qint64>& SourceKeys(TMigration& base, const QString& table, const QString& keyColumn);

// One source list a partner key names, and what the lines call it, e.g. {"shop", "shopid", "分支机构"}.
struct SourceList {
    const char* table;
    const char* keyColumn;
    const char* what;
    // The column of a tree's level codes (two characters a level), whose records are found by
    // full name: empty for a flat list.
    const char* levelColumn = nullptr;
};

// The lists master-data records name their partners in.
inline constexpr SourceList kBranches{"shop", "shopid", "分支机构"};
inline constexpr SourceList kEmployees{"employ", "empid", "职员"};
inline constexpr SourceList kTraders{"client", "clientid", "往来单位"};
inline constexpr SourceList kInventoryClasses{"gcm", "gcmid", "存货类别"};
inline constexpr SourceList kGoodsTypes{"goodstype", "goodstypeid", "货品类别", "lcode"};
inline constexpr SourceList kTraderTypes{"crm_tradertype", "tradetypeid", "往来单位类别", "lcode"};
inline constexpr SourceList kAreas{"area", "areaid", "地区", "lcode"};
inline constexpr SourceList kPositions{"o_position", "id", "职位"};
inline constexpr SourceList kEmployeeTypes{"emptype", "emptypeid", "员工类别"};
inline constexpr SourceList kDepartments{"department", "id", "部门"};
inline constexpr SourceList kAccounts{"bank", "bankid", "账户"};
inline constexpr SourceList kCurrencies{"currency", "moneyid", "币种"};
inline constexpr SourceList kSubjects{"subject", "subid", "科目"};
inline constexpr SourceList kProjects{"j_project", "projectid", "项目"};
inline constexpr SourceList kOperators{"operator", "opid", "操作员"};

// The refusal of a record whose required partner the source lacks, e.g. "分支机构ID 77
// 在源账套中不存在,不能导入!".
QString LackingRequired(const SourceList& list, const QString& id);
// The line of a record carried without an optional partner the source lacks, e.g. "货品类别ID
// 77 在源账套中不存在,不带此项导入".
QString LackingOptional(const SourceList& list, const QString& id);
// Why a record of a tree (`list` with its levelColumn) has no full name though it has a name:
// the first level above it the source lacks ("货品类别ID 4 的上级编码(01)在源账套中不存在,")
// or holds without a name ("…的上级类别(01)名称为空,"), followed by outcome; empty when its
// levels are all there.
QString MissingLevel(TMigration& base, const SourceList& list, const QString& id, const QString& outcome);
// The line of a record carried without an optional partner the target lacks, e.g.
// "货品类别(食品->  )在目标账套中不存在,不带此项导入".
QString NotInTargetOptional(const SourceList& list, const QString& name);

// An optional partner of a master-data record, named by `key` in `list` and found in the target
// by `name` (its name, code or full name, through `lookup`): the target id to link, or 0 with
// the reason of a line saying the record is carried without it. The line is given when the key
// is set and the source lacks its record (LackingOptional), or holds it without a name
// (import::NamelessInSource; in a tree, a record whose full name is empty for a level above it
// that the source lacks or holds without a name is told by that level, MissingLevel), or the
// target does not hold it (NotInTargetOptional). A key that names
// nothing (NULL, or 0 where the source holds no record 0) links nothing, without a line.
struct OptionalLink {
    data::Variant id;
    std::optional<QString> line;
    bool notInTarget = false;   // the line is NotInTargetOptional's: the source holds the partner by name
};
OptionalLink LinkOptional(TMigration& base, const data::TField* key, const SourceList& list, const QString& name,
                          const std::function<data::Variant(const QString&)>& lookup);

// The target department of that name, or 0. A department is one record by its name wherever
// it is looked for (the department kind refuses a source department whose name the target
// holds, the bills map theirs by name): a target 采购部 under another code is the source's.
data::Variant DepartmentIdByName(TMigration& base, const QString& name);

// The target branch of a master-data record whose branch is required, from the source key
// `keyColumn` and the branch's name `nameColumn`: raises the refusal that names the key, or
// says it is empty ("字段shopid为空,不能导入!", "分支机构ID 7 在源账套中不存在,不能导入!"), or
// the name the target lacks ("分支机构(总店)不存在!").
int RequiredBranch(TMigration& base, const data::TDataSet& source, const QString& keyColumn = QStringLiteral("shopid"),
                   const QString& nameColumn = QStringLiteral("shopname"));

}  // namespace import
