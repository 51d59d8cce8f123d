#include <QHash>
#include <algorithm>

#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/masterdata/type_fullname_functions.h"

namespace import::masterdata {

namespace {

// What is each hierarchical type kind's own.
struct TypeKind {
    QString label;        // banners
    QString errorLabel;   // row error lines
    QString sourceSql;
    QString targetSql;
    QString targetTable;
    QString idColumn;     // target id column
    QString sourceIdColumn;
    QString keyName;
    QString codePrefix;   // goods types: "C-" before the source lcode
    bool incomeExpense = false;
    masterdata::TypeFunctionNames functions;
};

// Blanks only, or nothing: the full-name functions take such a code for none.
bool Blank(const QString& code) {
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

// The source code of the type q stands on as the source's full-name function reads it: LEN
// leaves trailing blanks out, and a code of blanks is none (the empty text).
QString SourceCode(const data::TADOQuery& q) {
    QString code = q.FieldByName(QStringLiteral("lcode"))->AsString();
    qsizetype length = code.size();
    while (length > 0 && code[length - 1] == QLatin1Char(' ')) --length;
    code.truncate(length);
    return Blank(code) ? QString() : code;
}

// Why the source gives a type no full name. A type under a level the source lacks (no type of
// its parent's code, as when the parent's own code is NULL or blank), or under a parent the
// source gives no full name, is refused as its parent's; else its own name is missing.
template <typename SourceTypes>
QString NoFullNameReason(const SourceTypes& byCode, const QString& code) {
    if (code.size() < 4) return QStringLiteral("全名为空!");
    const QString parentCode = code.left(code.size() - 2);
    const auto parent = byCode.constFind(parentCode);
    if (parent == byCode.constEnd())
        return QStringLiteral("上级编码(") + parentCode + QStringLiteral(")在源账套中不存在,不能导入!");
    if (!parent->named) return QStringLiteral("上级类别(") + parent->text + QStringLiteral(")不能导入,本类别不能导入!");
    return QStringLiteral("全名为空!");
}

// A target type as the full-name map holds it.
struct TypeEntry {
    int id = 0;
    QString lcode;
};

}  // namespace

// One loop for the four type trees. The full-name map compares full names as the source
// compares names (TMigrationBase::SourceNameKeys), as the lookups of the trader and goods
// imports do, so a type the map calls present is the one they will find.
static void RunTypeKind(TMigration& base, const TypeKind& t, const std::function<void(const QString&)>& log) {
    using masterdata::Copy;
    QHash<QString, TypeEntry> byFullName;   // by the full name's key
    QHash<QString, QString> nameKeys;
    const auto key = [&nameKeys](const QString& fullName) { return masterdata::NameKey(nameKeys, fullName); };
    // The parent's full name: the text before the last separator; empty for a top type.
    const auto parentOf = [&base](const QString& fullName) {
        const int pos = base.LastPos(fullName, QStringLiteral("->"));
        return pos > 0 ? std::optional<QString>(fullName.left(pos - 2)) : std::nullopt;
    };
    // The source's types by code (trailing blanks aside, as its LEN reads them): how a type
    // whose full name the source cannot make is told it stands under one the run leaves out.
    struct SourceType {
        QString text;        // how the lines name it
        bool named = false;  // the source gives it a full name
    };
    QHash<QString, SourceType> sourceByCode;
    TypeEntry parent;
    bool hasParent = false;
    TypeEntry added;

    MasterDataKind kind;
    kind.label = t.label;
    kind.errorLabel = t.errorLabel;
    kind.sourceSql = t.sourceSql;
    kind.targetSql = t.targetSql;
    kind.keyName = t.keyName;
    kind.keyColumn = t.idColumn;
    // A type without a name (or full name) is named by its code, else its id.
    const auto nameOf = [&t](const data::TDataSet& q, const QString& idColumn) {
        return masterdata::NameOr(q, QStringLiteral("name"), {QStringLiteral("lcode"), idColumn});
    };
    kind.keyText = [&](const data::TDataSet& source) {
        return masterdata::RecordText(source, source.FieldByName(QStringLiteral("fullname"))->AsString(),
                                      {QStringLiteral("lcode"), t.sourceIdColumn});
    };
    const QString rowLinePrefix = QStringLiteral("导入") + t.errorLabel + QLatin1Char('(');

    kind.beforeOpen = [&] {
        for (const QString& sql : masterdata::SourceFunctionStatements(t.functions)) base.adoSQLServer.Execute(sql);
        for (const QString& sql : masterdata::TargetFunctionStatements(t.functions)) base.adoPG.Execute(sql);
        return true;
    };
    // A code of odd length cannot be walked two characters at a time: the full-name
    // functions give such a type no full name, and the routine names it and passes it over.
    const auto oddCode = [&](const data::TDataSet& q, const QString& idColumn, const QString& lcode, const QString& where) {
        if (lcode.size() % 2 == 0 || Blank(lcode)) return false;
        log(rowLinePrefix + nameOf(q, idColumn) + QStringLiteral(")发生错误:") + where +
            QStringLiteral("编码(") + lcode + QStringLiteral(")长度不是偶数,跳过!"));
        return true;
    };
    kind.afterOpen = [&](MasterDataRun& run) {
        QStringList texts;
        for (run.target.First(); !run.target.Eof(); run.target.Next()) texts << run.target.FieldByName(QStringLiteral("fullname"))->AsString();
        for (run.source.First(); !run.source.Eof(); run.source.Next()) {
            const data::TField* fullName = run.source.FieldByName(QStringLiteral("fullname"));
            const QString code = SourceCode(run.source);
            if (!code.isEmpty() && !sourceByCode.contains(code))
                sourceByCode.insert(code, {nameOf(run.source, t.sourceIdColumn), !fullName->IsNull()});
            if (fullName->IsNull()) continue;
            texts << fullName->AsString();
            if (const std::optional<QString> parentName = parentOf(fullName->AsString())) texts << *parentName;
        }
        run.source.First();
        nameKeys = base.SourceNameKeys(texts);
        for (run.target.First(); !run.target.Eof(); run.target.Next()) {
            QString lcode = run.target.FieldByName(QStringLiteral("lcode"))->AsString();
            if (oddCode(run.target, t.idColumn, lcode, QStringLiteral("新账套中"))) continue;
            // A blank code is no code, as the full-name functions read it: its children go
            // to the top level, as those of a type without a code do.
            if (Blank(lcode)) lcode.clear();
            // The first of types the source cannot tell apart is the one found.
            const QString k = key(run.target.FieldByName(QStringLiteral("fullname"))->AsString());
            if (!byFullName.contains(k)) byFullName.insert(k, {run.target.FieldByName(t.idColumn)->AsInteger(), lcode});
        }
        return std::function<void()>();
    };
    kind.test = [&](MasterDataRun& run) {
        const QString sourceCode = SourceCode(run.source);
        if (oddCode(run.source, t.sourceIdColumn, sourceCode, QString())) return MasterDataRowAction::Skip;
        const data::Variant fullNameValue = run.source.FieldByName(QStringLiteral("fullname"))->Value();
        // A name of blanks names nothing (data::EmptyKey): the type would stand under a full
        // name no record can be told by. (A NULL name leaves the full name NULL, said below.)
        const data::Variant name = run.source.FieldByName(QStringLiteral("name"))->Value();
        if (!name.IsNull() && data::EmptyKey(name)) {
            log(rowLinePrefix + nameOf(run.source, t.sourceIdColumn) + QStringLiteral(")发生错误:name为空,不能导入!"));
            return MasterDataRowAction::Skip;
        }
        if (fullNameValue.IsNull()) {
            log(rowLinePrefix + nameOf(run.source, t.sourceIdColumn) + QStringLiteral(")发生错误:") +
                NoFullNameReason(sourceByCode, sourceCode));
            return MasterDataRowAction::Skip;
        }
        QString fullName = fullNameValue.AsString();
        if (byFullName.contains(key(fullName))) return MasterDataRowAction::Skip;
        // A type without a code has no place in the source's tree: it is written at the top
        // level under its own name, and whatever the source files under it by code is not
        // found under it (those types are named with their missing parent).
        if (sourceCode.isEmpty())
            log(rowLinePrefix + nameOf(run.source, t.sourceIdColumn) + QStringLiteral(")发生错误:") +
                QStringLiteral("字段lcode为空,作为顶级类别导入"));
        const std::optional<QString> parentName = parentOf(fullName);
        hasParent = parentName.has_value();
        if (hasParent) {
            const auto it = byFullName.constFind(key(*parentName));
            if (it == byFullName.constEnd()) {
                log(rowLinePrefix + fullName + QStringLiteral(")发生错误:上级类别(") + *parentName +
                    QStringLiteral(")不存在!"));
                return MasterDataRowAction::Skip;
            }
            parent = *it;
        }
        return MasterDataRowAction::Append;
    };
    kind.fill = [&](MasterDataRun& run) {
        if (t.codePrefix.isEmpty())
            Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("lcode"));
        else
            run.target.FieldByName(QStringLiteral("code"))
                ->SetAsString(t.codePrefix + run.source.FieldByName(QStringLiteral("lcode"))->AsString());
        Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        if (t.incomeExpense) {
            Copy(run.target, QStringLiteral("remark"), run.source, QStringLiteral("memo"));
            masterdata::CopyFlag(log, kind, run.target, QStringLiteral("stype"), run.source, QStringLiteral("flag"));
        }
        if (hasParent) run.target.FieldByName(QStringLiteral("parentid"))->SetAsInteger(parent.id);
        added.id = run.target.FieldByName(t.idColumn)->AsInteger();
        added.lcode = base.NextCode(t.targetTable, QStringLiteral("lcode"), hasParent ? parent.lcode : QString());
        run.target.FieldByName(QStringLiteral("lcode"))->SetAsString(added.lcode);
    };
    if (t.incomeExpense) {
        kind.guardedFill = [&](MasterDataRun& run) {
            // The subject only links the type: one the source lacks, or the target does not
            // hold, is left out, and a line says so.
            const data::Variant subjectId = masterdata::LinkOptional(
                base, kind, log, run.source, "subid", import::kSubjects,
                run.source.FieldByName(QStringLiteral("subjectfullname"))->AsString(),
                [&base](const QString& name) { return base.GetSubjectIdByFullName(name); });
            if (subjectId.AsInteger() != 0) run.target.FieldByName(QStringLiteral("subid"))->SetValue(subjectId);
        };
    }
    // A child later in the loop finds its new parent through this entry.
    kind.afterPost = [&](MasterDataRun& run) {
        byFullName.insert(key(run.source.FieldByName(QStringLiteral("fullname"))->AsString()), added);
    };
    RunMasterDataKind(base, kind);
}

namespace {

// The names of one tree; its statements are built from them.
struct TreeNames {
    const char* label;
    const char* errorLabel;
    const char* tree;            // "tradertype": gettradertypefullname(@tradertypeid), @tradertypename
    const char* sourceTable;
    const char* sourceId;
    const char* targetTable;
    const char* targetId;
    const char* keyName;
    const char* codePrefix;
    bool incomeExpense;
};

const TreeNames kTraderTypes{"往来类型", "往来类别", "tradertype", "crm_tradertype", "tradetypeid",
                             "l_tradertype", "tradetypeid", "L_TRADERTYPE", "", false};
const TreeNames kIncomeExpenseTypes{"收支类别", "收支类别", "ietype", "ietype", "ietypeid",
                                    "l_ietype", "ietypeid", "L_IETYPE", "", true};
const TreeNames kGoodsTypes{"货品类别", "货品类别", "goodstype", "goodstype", "goodstypeid",
                            "l_goodstype", "gdtypeid", "L_GOODSTYPE", "C-", false};
const TreeNames kAreas{"地区", "地区", "area", "area", "areaid",
                       "l_area", "areaid", "L_AREA", "", false};

TypeKind Describe(const TreeNames& n) {
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    const QString tree = u(n.tree);
    const QString sourceFunction = QStringLiteral("get") + tree + QStringLiteral("fullname");
    TypeKind t;
    t.label = u(n.label);
    t.errorLabel = u(n.errorLabel);
    t.sourceSql = QStringLiteral(R"(
        select a.*,dbo.%1(a.%2) as fullname%3
          from %4 a
        %5
         order by a.lcode
    )").arg(sourceFunction, u(n.sourceId),
            n.incomeExpense ? QStringLiteral(", sub.fullname as subjectfullname") : QString(), u(n.sourceTable),
            n.incomeExpense ? QStringLiteral("left join subject sub on a.subid = sub.subid") : QString());
    t.targetSql = QStringLiteral("select a.*,public.fn_%1(a.%2) as fullname from %3 a order by a.lcode")
                      .arg(sourceFunction, u(n.targetId), u(n.targetTable));
    t.targetTable = u(n.targetTable);
    t.idColumn = u(n.targetId);
    t.sourceIdColumn = u(n.sourceId);
    t.keyName = u(n.keyName);
    t.codePrefix = u(n.codePrefix);
    t.incomeExpense = n.incomeExpense;
    t.functions = {sourceFunction,
                   tree + QStringLiteral("id"),
                   tree + QStringLiteral("name"),
                   u(n.sourceTable),
                   u(n.sourceId),
                   QStringLiteral("fn_") + sourceFunction,
                   tree + QStringLiteral("id"),
                   u(n.targetTable),
                   u(n.targetId)};
    return t;
}

}  // namespace

void ImportTraderTypes(TMigration& m) { RunTypeKind(m, Describe(kTraderTypes), [&m](const QString& l) { m.AddLog(l); }); }
void ImportIncomeExpenseTypes(TMigration& m) {
    RunTypeKind(m, Describe(kIncomeExpenseTypes), [&m](const QString& l) { m.AddLog(l); });
}
void ImportGoodsTypes(TMigration& m) { RunTypeKind(m, Describe(kGoodsTypes), [&m](const QString& l) { m.AddLog(l); }); }
void ImportAreas(TMigration& m) { RunTypeKind(m, Describe(kAreas), [&m](const QString& l) { m.AddLog(l); }); }

}  // namespace import::masterdata
