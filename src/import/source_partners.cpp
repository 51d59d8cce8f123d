/*
 * Decides what a record's partner key leads to. The key is first tested against the cached keys of
 * its source list, then the partner's name is tested for being empty, and only then is the target
 * asked for that name. An optional partner that fails a step yields id 0, with a line where there
 * is something to report, while a required branch that fails one throws. The order lets the
 * message blame the side at fault.
 */
#include "import/source_partners.h"

#include <memory>

#include "data/errors.h"
#include "data/query.h"
#include "import/line_refusals.h"
#include "import/migration.h"

namespace import {

bool KeySet(const data::Variant& key) { return !key.IsNull() && key.AsInt64() != 0; }
bool KeySet(const data::TField* field) { return field && KeySet(field->Value()); }

const QSet<qint64>& SourceKeys(TMigration& base, const QString& table, const QString& keyColumn) {
    // Table and column together make the cache key, e.g. "shop.shopid", so two key columns of one
    // table are kept apart.
    const QString list = table + QLatin1Char('.') + keyColumn;
    auto known = base.sourceListKeys.byList.find(list);
    if (known != base.sourceListKeys.byList.end()) return *known;
    QSet<qint64> keys;
    const std::unique_ptr<data::TADOQuery> rows =
        base.NewSourceQuery(QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table, true);
    for (; !rows->Eof(); rows->Next())
        if (!rows->Fields(0)->IsNull()) keys.insert(rows->Fields(0)->AsInt64());
    // An empty list is stored as well, so a source table without rows is not queried again.
    return *base.sourceListKeys.byList.insert(list, std::move(keys));
}

QString LackingRequired(const SourceList& list, const QString& id) {
    return QString::fromUtf8(list.what) + QStringLiteral("ID ") + id + QStringLiteral(" 在源账套中不存在,不能导入!");
}

QString LackingOptional(const SourceList& list, const QString& id) {
    return QString::fromUtf8(list.what) + QStringLiteral("ID ") + id + QStringLiteral(" 在源账套中不存在,不带此项导入");
}

QString NotInTargetOptional(const SourceList& list, const QString& name) {
    return QString::fromUtf8(list.what) + QLatin1Char('(') + name + QStringLiteral(")在目标账套中不存在,不带此项导入");
}

// Reads the record's own level code, then asks for each shorter prefix of it, stopping at the
// first that is absent or has a NULL name. Code "010203" tests "01" and then "0102"; its own row
// is not tested, and a top code such as "01" tests nothing.
QString MissingLevel(TMigration& base, const SourceList& list, const QString& id, const QString& outcome) {
    if (!list.levelColumn) return QString();
    const QString table = QString::fromLatin1(list.table), level = QString::fromLatin1(list.levelColumn);
    // Doubles the quotes inside the text, since ids and codes are written into the statement as
    // literals.
    const auto quoted = [](const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    const std::unique_ptr<data::TADOQuery> own = base.NewSourceQuery(
        QStringLiteral("select ") + level + QStringLiteral(" from ") + table + QStringLiteral(" where ") +
            QString::fromLatin1(list.keyColumn) + QStringLiteral(" = ") + quoted(id),
        true);
    // A key the list does not hold has no levels to report; LinkOptional has already dealt with
    // that case before it calls here.
    if (own->Eof()) return QString();
    const QString code = own->Fields(0)->AsString().trimmed();
    // The levels above it, from the top: the full name is made by walking them.
    for (int length = 2; length < code.size(); length += 2) {
        const QString parent = code.left(length);
        const std::unique_ptr<data::TADOQuery> row = base.NewSourceQuery(
            QStringLiteral("select name from ") + table + QStringLiteral(" where ") + level + QStringLiteral(" = ") + quoted(parent),
            true);
        const QString head = QString::fromUtf8(list.what) + QStringLiteral("ID ") + id;
        if (row->Eof())
            return head + QStringLiteral(" 的上级编码(") + parent + QStringLiteral(")在源账套中不存在,") + outcome;
        // Only NULL counts as nameless here; a level whose name is an empty string passes.
        if (row->Fields(0)->IsNull())
            return head + QStringLiteral(" 的上级类别(") + parent + QStringLiteral(")名称为空,") + outcome;
    }
    return QString();
}

OptionalLink LinkOptional(TMigration& base, const data::TField* key, const SourceList& list, const QString& name,
                          const std::function<data::Variant(const QString&)>& lookup) {
    // NULL is settled before the key is read as a number, so it cannot be taken for a record 0.
    if (!key || key->IsNull()) return {data::Variant(0), std::nullopt};
    // 0 is the source's "none", unless the source holds a record under it (a head office 0).
    if (!SourceKeys(base, QString::fromLatin1(list.table), QString::fromLatin1(list.keyColumn)).contains(key->AsInt64()))
        return {data::Variant(0), KeySet(key) ? std::optional<QString>(LackingOptional(list, key->AsString())) : std::nullopt};
    // A record the source holds without a name is the source's fault: the target is not
    // blamed for lacking it.
    if (data::EmptyKey(name)) {
        // In a tree, a named record under a level the source lacks has no full name: that
        // level is the fault, not a name.
        const QString level = MissingLevel(base, list, key->AsString(), QStringLiteral("不带此项导入"));
        // An empty answer from MissingLevel, as for every flat list, means the record's own name
        // is what is lacking.
        return {data::Variant(0), !level.isEmpty() ? level
                                                   : import::NamelessInSource(QString::fromUtf8(list.what), key->AsString(),
                                                                                QStringLiteral("不带此项导入"))};
    }
    const data::Variant id = lookup(name);
    // The lookup may report a miss as NULL or as 0, and both end here. This is the only return
    // that sets notInTarget, so a caller can tell a partner the target lacks from one the source
    // lacks or holds without a name.
    if (id.IsNull() || id.AsInteger() == 0) return {data::Variant(0), NotInTargetOptional(list, name), true};
    return {id, std::nullopt};
}

data::Variant DepartmentIdByName(TMigration& base, const QString& name) {
    const data::Variant id =
        base.LookupValue(QStringLiteral("l_department"), QStringLiteral("name"), QStringLiteral("departmentid"), name);
    // A miss becomes 0, the same "no link" value LinkOptional returns.
    return id.IsNull() ? data::Variant(0) : id;
}

int RequiredBranch(TMigration& base, const data::TDataSet& source, const QString& keyColumn, const QString& nameColumn) {
    const data::TField* key = source.FieldByName(keyColumn);
    // An empty key is refused by its column's name, as there is no id to show. Below, a key of 0
    // the source does not hold gets the same refusal, while a 7 it does not hold is named by
    // LackingRequired.
    if (key->IsNull()) throw data::Exception(import::RecordLeftOut(keyColumn, key->Value()));
    // 0 is the source's "none", unless the source holds a branch under it.
    if (!SourceKeys(base, QString::fromLatin1(kBranches.table), QString::fromLatin1(kBranches.keyColumn))
             .contains(key->AsInt64()))
        throw data::Exception(KeySet(key) ? LackingRequired(kBranches, key->AsString())
                                          : import::RecordLeftOut(keyColumn, key->Value()));
    const QString name = source.FieldByName(nameColumn)->AsString();
    // A branch the source holds without a name is one the target cannot be asked for.
    if (data::EmptyKey(name))
        throw data::Exception(
            import::NamelessInSource(QString::fromUtf8(kBranches.what), key->AsString(), QStringLiteral("不能导入!")));
    return base.GetShopIdByName(name);
}

}  // namespace import
