// Whether two names are one record's name: the source's collation decides, for the mapping
// tables (whose joins run on the source server) and for master data's "already in the
// target" alike, so that a record the one finds present the other can map to.
#include "data/variant.h"
#include "shell/migration_base.h"
#include "shell/services/temp_table_sql.h"

namespace shell {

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
    const QString drop = QStringLiteral("IF  EXISTS (SELECT * FROM tempdb.sys.objects WHERE object_id = "
                                        "OBJECT_ID(N'tempdb..#name_rule') AND type in (N'U'))  DROP TABLE  #name_rule");
    adoSQLServer.Execute(drop);
    // The account set's collation, as the mapping tables' name columns have it.
    adoSQLServer.Execute(QStringLiteral(" create table #name_rule(n varchar(8000) collate database_default , i int )"));
    TempTableInserter inserter(table, {QStringLiteral("n"), QStringLiteral("i")});
    for (int i = 0; i < distinct.size(); ++i)
        if (inserter.AddRow({TSqlLiteral(data::Variant(distinct[i])), QString::number(i)}))
            adoSQLServer.Execute(inserter.Take());
    if (inserter.HasRows()) adoSQLServer.Execute(inserter.Take());
    {
        auto rows = NewSourceQuery(QStringLiteral("select a.i, g.k from #name_rule a join "
                                                  "(select n, min(i) as k from #name_rule group by n) g on g.n = a.n"),
                                   true);
        for (; !rows->Eof(); rows->Next())
            keys[distinct.at(rows->Fields(0)->AsInteger())] = QString::number(rows->Fields(1)->AsInteger());
    }
    adoSQLServer.Execute(drop);
    return keys;
}

QString TMigrationBase::IndistinctNamesLine(const QString& label, const QStringList& spellings, const QStringList& ids,
                                            const QString& outcome) {
    return QStringLiteral("目标账套的") + label + QStringLiteral("有源账套不能区分的名称: ") +
           spellings.join(QLatin1Char(',')) + QStringLiteral(" (ID ") + ids.join(QLatin1Char(',')) +
           QStringLiteral("),") + outcome;
}

}  // namespace shell
