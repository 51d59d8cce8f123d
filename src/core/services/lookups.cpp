// Turning a source record's name, code or full name into the target's id. Records are
// matched between the two account sets by these keys, never by id.
#include "data/errors.h"
#include "core/migration_base.h"
#include "core/services/temp_table_sql.h"

namespace core {

std::optional<int> TMigrationBase::FindShopIdByName(const QString& name) {
    bool found = false;
    const data::Variant id =
        LookupRowOf(QStringLiteral("d_shop"), QStringLiteral("name"), QStringLiteral("shopid"), name, false, found);
    return found ? std::optional<int>(id.AsInteger()) : std::nullopt;
}

QString TMigrationBase::NoShopText(const QString& name) {
    return QStringLiteral("分支机构(") + name + QStringLiteral(")不存在!");
}

int TMigrationBase::GetShopIdByName(const QString& name) {
    const std::optional<int> id = FindShopIdByName(name);
    if (!id) throw data::Exception(NoShopText(name));
    return *id;
}

data::Variant TMigrationBase::LookupValue(const QString& table, const QString& keyField, const QString& resultField,
                                          const QString& key) {
    // A key of blanks names nothing, as an empty one (data::EmptyKey).
    if (data::EmptyKey(key)) return data::Variant(0);
    bool found = false;
    const data::Variant v = LookupRowOf(table, keyField, resultField, key, false, found);
    return found ? v : data::Variant(0);
}

// A full name ends with the type's own name (less its trailing blanks, as the full-name
// functions put it in), so only the types whose name ends the key can match. Testing that
// first spares the full-name function, which climbs the tree with one query per level, for
// every other type of the table: the lookup runs once per imported goods or trader.
data::Variant TMigrationBase::LookupByFullName(const QString& table, const QString& fullNameFunction,
                                               const QString& resultField, const QString& fullName) {
    if (data::EmptyKey(fullName)) return data::Variant(0);
    bool found = false;
    const data::Variant v = LookupRowOf(table, fullNameFunction, resultField, fullName, true, found);
    return found ? v : data::Variant(0);
}

void TMigrationBase::AnswerLookupsFromMemory(const QStringList& tables) {
    memoryLookupTables_.clear();
    for (const QString& t : tables) memoryLookupTables_ << t.toLower();
    lookupLists_.clear();
}

data::Variant TMigrationBase::LookupRowOf(const QString& table, const QString& keyExpression,
                                          const QString& resultField, const QString& key, bool nameEndsKey,
                                          bool& found) {
    found = false;
    if (!memoryLookupTables_.contains(table.toLower())) {
        auto q = NewTargetQuery(
            QStringLiteral("select ") + resultField + QStringLiteral(" from ") + table + QStringLiteral(" where ") +
                (nameEndsKey ? QStringLiteral("rtrim(name) = right(") + data::Variant::QuotedStr(key) +
                                   QStringLiteral(", length(rtrim(name))) and ")
                             : QString()) +
                keyExpression + QStringLiteral(" = ") + data::Variant::QuotedStr(key),
            true);
        if (!q->IsEmpty()) {
            found = true;
            return q->FieldByName(resultField)->Value();
        }
        const QList<LookupRow> rows = LookupRowsUnderSourceRule(table, keyExpression, resultField, key);
        if (rows.isEmpty()) return data::Variant();
        found = true;
        return rows.first().result;
    }
    // The whole list once per kind: the key is computed by the target for every row, as its
    // own "=" would see it, and compared here to the letter.
    const QString listKey = table + QLatin1Char('\n') + keyExpression + QLatin1Char('\n') + resultField;
    auto list = lookupLists_.find(listKey);
    if (list == lookupLists_.end()) {
        auto q = NewTargetQuery(QStringLiteral("select ") + keyExpression + QStringLiteral(" as lookup_key, ") +
                                    resultField + QStringLiteral(" as lookup_result") +
                                    (nameEndsKey ? QStringLiteral(", rtrim(name) as lookup_name") : QString()) +
                                    QStringLiteral(" from ") + table,
                                true);
        LookupList rows;
        for (q->First(); !q->Eof(); q->Next()) {
            const data::Variant k = q->FieldByName(QStringLiteral("lookup_key"))->Value();
            if (k.IsNull()) continue;   // NULL equals nothing
            LookupRow row{q->FieldByName(QStringLiteral("lookup_result"))->Value(), QString()};
            if (nameEndsKey) {
                const data::Variant name = q->FieldByName(QStringLiteral("lookup_name"))->Value();
                if (name.IsNull()) continue;
                row.name = name.AsString();
            }
            rows.byKey[k.AsString()].append(row);
        }
        list = lookupLists_.insert(listKey, rows);
    }
    auto hit = list->byKey.constFind(key);
    // Found under the source's rule once, and kept under the key for the kind's next rows.
    if (hit == list->byKey.constEnd())
        hit = list->byKey.insert(key, ListRowsUnderSourceRule(*list, table, keyExpression, resultField, key));
    for (const LookupRow& row : *hit) {
        if (row.name.isNull()) {
            found = true;
            return row.result;
        }
        if (nameEndsKey && !key.endsWith(row.name)) continue;
        found = true;
        return row.result;
    }
    return data::Variant();
}

QList<TMigrationBase::LookupRow> TMigrationBase::LookupRowsUnderSourceRule(const QString& table,
                                                                         const QString& keyExpression,
                                                                         const QString& resultField, const QString& key) {
    auto q = NewTargetQuery(QStringLiteral("select ") + keyExpression + QStringLiteral(" as lookup_key, ") + resultField +
                                QStringLiteral(" as lookup_result from ") + table + QStringLiteral(" order by 2"),
                            true);
    QStringList texts;
    QList<data::Variant> results;
    for (q->First(); !q->Eof(); q->Next()) {
        const data::Variant k = q->FieldByName(QStringLiteral("lookup_key"))->Value();
        if (k.IsNull()) continue;   // NULL equals nothing
        texts << k.AsString();
        results << q->FieldByName(QStringLiteral("lookup_result"))->Value();
    }
    QList<LookupRow> rows;
    if (texts.isEmpty()) return rows;
    const QHash<QString, QString> keys = SourceNameKeys(texts + QStringList{key});
    const QString wanted = keys.value(key);
    // The full name itself is compared here: the row's own name is not tested again.
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (keys.value(texts[i]) == wanted) rows.append({results[i], QString()});
    return rows;
}

QList<TMigrationBase::LookupRow> TMigrationBase::ListRowsUnderSourceRule(LookupList& list, const QString& table,
                                                                       const QString& keyExpression,
                                                                       const QString& resultField, const QString& key) {
    const QString ruleTable = QStringLiteral("#lookup_rule");
    if (list.onSource == 0) {
        // The first list of the kind to miss makes the table anew: the one a kind before
        // left holds lists of its own.
        int lists = 0;
        for (const LookupList& other : std::as_const(lookupLists_)) lists = qMax(lists, other.onSource);
        if (lists == 0) {
            adoSQLServer.Execute(DropTempTableSql(ruleTable));
            // Names of any length, under the account set's collation, as the mapping tables'
            // name columns have it.
            adoSQLServer.Execute(QStringLiteral(" create table #lookup_rule(l int, ") +
                                 TempTableTextColumn(QStringLiteral("n"), 0) + QStringLiteral(", i int )"));
        }
        auto q = NewTargetQuery(QStringLiteral("select ") + keyExpression + QStringLiteral(" as lookup_key, ") +
                                    resultField + QStringLiteral(" as lookup_result from ") + table +
                                    QStringLiteral(" order by 2"),
                                true);
        list.onSource = lists + 1;
        TempTableInserter inserter(ruleTable, {QStringLiteral("l"), QStringLiteral("n"), QStringLiteral("i")});
        for (q->First(); !q->Eof(); q->Next()) {
            const data::Variant k = q->FieldByName(QStringLiteral("lookup_key"))->Value();
            if (k.IsNull()) continue;   // NULL equals nothing
            const QStringList row{QString::number(list.onSource), TSqlLiteral(data::Variant(k.AsString())),
                                  QString::number(list.sourceResults.size())};
            list.sourceResults << q->FieldByName(QStringLiteral("lookup_result"))->Value();
            if (inserter.AddRow(row)) adoSQLServer.Execute(inserter.Take());
        }
        if (inserter.HasRows()) adoSQLServer.Execute(inserter.Take());
    }
    QList<LookupRow> rows;
    auto equal = NewSourceQuery(QStringLiteral("select i from #lookup_rule where l = ") +
                                    QString::number(list.onSource) + QStringLiteral(" and n = ") +
                                    TSqlLiteral(data::Variant(key)) + QStringLiteral(" order by i"),
                                true);
    // The full name itself is compared here: the row's own name is not tested again.
    for (; !equal->Eof(); equal->Next()) rows.append({list.sourceResults.at(equal->Fields(0)->AsInteger()), QString()});
    return rows;
}

int TMigrationBase::GetEmpTypeIdByName(const QString& name) {
    return LookupValue(QStringLiteral("l_emptype"), QStringLiteral("name"), QStringLiteral("emptypeid"), name).AsInteger();
}

data::Variant TMigrationBase::GetPositionIdByName(const QString& name) {
    return LookupValue(QStringLiteral("o_position"), QStringLiteral("name"), QStringLiteral("id"), name);
}

data::Variant TMigrationBase::GetEmployeeIdByName(const QString& name) {
    return LookupValue(QStringLiteral("l_employ"), QStringLiteral("name"), QStringLiteral("empid"), name);
}

data::Variant TMigrationBase::GetGcmIdByName(const QString& name) {
    return LookupValue(QStringLiteral("l_gcm"), QStringLiteral("name"), QStringLiteral("gcmid"), name);
}

data::Variant TMigrationBase::GetMoneyIdByName(const QString& name) {
    return LookupValue(QStringLiteral("al_money"), QStringLiteral("name"), QStringLiteral("moneyid"), name);
}

data::Variant TMigrationBase::GetAccountIdByName(const QString& name) {
    return LookupValue(QStringLiteral("ac_account"), QStringLiteral("name"), QStringLiteral("accountid"), name);
}

data::Variant TMigrationBase::GetTraderTypeIdByFullName(const QString& fullName) {
    return LookupByFullName(QStringLiteral("l_tradertype"), QStringLiteral("public.fn_gettradertypefullname(tradetypeid)"),
                       QStringLiteral("tradetypeid"), fullName);
}

data::Variant TMigrationBase::GetAreaIdByFullName(const QString& fullName) {
    return LookupByFullName(QStringLiteral("l_area"), QStringLiteral("public.fn_getareafullname(areaid)"),
                       QStringLiteral("areaid"), fullName);
}

data::Variant TMigrationBase::GetGoodsTypeIdByFullName(const QString& fullName) {
    return LookupByFullName(QStringLiteral("l_goodstype"), QStringLiteral("public.fn_getgoodstypefullname(gdtypeid)"),
                       QStringLiteral("gdtypeid"), fullName);
}

data::Variant TMigrationBase::GetSubjectIdByFullName(const QString& fullName) {
    return LookupValue(QStringLiteral("al_subject"), QStringLiteral("allsubname"), QStringLiteral("subjectid"), fullName);
}

data::Variant TMigrationBase::GetTraderIdByName(const QString& name) {
    return LookupValue(QStringLiteral("l_trader"), QStringLiteral("name"), QStringLiteral("traderid"), name);
}

data::Variant TMigrationBase::GetStoreIdByName(const QString& name) {
    return LookupValue(QStringLiteral("l_store"), QStringLiteral("name"), QStringLiteral("storeid"), name);
}

}  // namespace core
