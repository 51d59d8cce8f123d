// Whether two names are one record's name: the source's collation decides, for the mapping
// tables (whose joins run on the source server) and for master data's "already in the
// target" alike, so that a record the one finds present the other can map to.
#include "data/variant.h"
#include "core/migration_base.h"
#include "core/services/temp_table_sql.h"

namespace core {

std::vector<TMigrationBase::SourceNameRow> TMigrationBase::SourceNameGroups(const QString& table,
                                                                           const QStringList& columns,
                                                                           const QString& idColumn,
                                                                           const QStringList& nullAsEmpty) {
    // The source server groups the rows itself, under the columns' collation, as the
    // readers' joins compare them: one statement, whatever the number of rows.
    const auto part = [&nullAsEmpty](const QString& alias, const QString& column) {
        return nullAsEmpty.contains(column) ? QStringLiteral("isnull(") + alias + column + QStringLiteral(",'')")
                                            : alias + column;
    };
    QStringList selected, grouped, groupColumns, joined;
    for (const QString& column : columns) {
        selected << QStringLiteral("a.") + column;
        grouped << part(QString(), column);
        groupColumns << part(QString(), column) + QStringLiteral(" as ") + column;
        joined << QStringLiteral("g.") + column + QStringLiteral(" = ") + part(QStringLiteral("a."), column);
    }
    auto q = NewSourceQuery(QStringLiteral("select ") + selected.join(QLatin1Char(',')) + QStringLiteral(",a.") + idColumn +
                                QStringLiteral(" as id, g.first_id from ") + table + QStringLiteral(" a left join (select ") +
                                groupColumns.join(QLatin1Char(',')) + QStringLiteral(", min(") + idColumn +
                                QStringLiteral(") as first_id from ") + table + QStringLiteral(" group by ") +
                                grouped.join(QLatin1Char(',')) + QStringLiteral(") g on ") +
                                joined.join(QStringLiteral(" and ")) + QStringLiteral(" order by a.") + idColumn,
                            true);
    const data::TField* idField = q->FieldByName(QStringLiteral("id"));
    const data::TField* groupField = q->FieldByName(QStringLiteral("first_id"));
    std::vector<SourceNameRow> rows;
    for (; !q->Eof(); q->Next()) {
        SourceNameRow row{idField->AsInt64(), {}, std::nullopt};
        for (int i = 0; i < columns.size(); ++i) {
            const data::TField* value = q->Fields(i);
            row.parts << (value->IsNull() ? QString() : value->AsString());
        }
        // A NULL equals nothing: such a row joined no group.
        if (!groupField->IsNull()) row.group = groupField->AsInt64();
        rows.push_back(std::move(row));
    }
    return rows;
}

QHash<QString, QString> TMigrationBase::SourceNameKeys(const QStringList& texts) {
    QHash<QString, QString> keys;
    QStringList distinct;
    for (const QString& text : texts) {
        if (keys.contains(text)) continue;
        keys.insert(text, QString());
        distinct << text;
    }
    if (distinct.isEmpty()) return keys;
    const QString table = QStringLiteral("#name_rule");
    const QString drop = DropTempTableSql(table);
    adoSQLServer.Execute(drop);
    // Names of any length, under the account set's collation, as the mapping tables' name
    // columns have it.
    adoSQLServer.Execute(QStringLiteral(" create table #name_rule(") + TempTableTextColumn(QStringLiteral("n"), 0) +
                         QStringLiteral(", i int )"));
    TempTableInserter inserter(table, {QStringLiteral("n"), QStringLiteral("i")});
    for (int i = 0; i < distinct.size(); ++i)
        if (inserter.AddRow({TSqlLiteral(data::Variant(distinct[i])), QString::number(i)}))
            adoSQLServer.Execute(inserter.Take());
    if (inserter.HasRows()) adoSQLServer.Execute(inserter.Take());
    for (const SourceNameRow& row : SourceNameGroups(table, {QStringLiteral("n")}, QStringLiteral("i")))
        if (row.group) keys[distinct.at(int(row.id))] = QString::number(*row.group);
    adoSQLServer.Execute(drop);
    return keys;
}

QString TMigrationBase::QuotedSpelling(const QStringList& parts) {
    // Each part quoted, so that case and trailing blanks show; an empty part after the first
    // (goods without specs) left out.
    QStringList quoted;
    for (int i = 0; i < parts.size(); ++i)
        if (i == 0 || !parts[i].isEmpty()) quoted << QLatin1Char('\'') + parts[i] + QLatin1Char('\'');
    return quoted.join(QLatin1Char(' '));
}

QString TMigrationBase::IndistinctNamesLine(const QString& label, const QStringList& spellings, const QStringList& ids,
                                            const QString& outcome) {
    return QStringLiteral("目标账套的") + label + QStringLiteral("有源账套不能区分的名称: ") +
           spellings.join(QLatin1Char(',')) + QStringLiteral(" (ID ") + ids.join(QLatin1Char(',')) +
           QStringLiteral("),") + outcome;
}

}  // namespace core
