// The mapping tables: the target's lists copied into temporary tables of the source
// session, so that the opening and bill imports translate source names into target ids
// inside their own source statements (a join on the name, compared byte for byte).
#include "data/errors.h"
#include "shell/migration_base.h"
#include "shell/services/temp_table_sql.h"

namespace shell {

namespace {

// Each row describes one temporary table. The select's first two columns must be the name and the
// id, in that order, because CopyToTempTable indexes them by position; further columns are simply
// carried along for the joins.
struct MappingTable {
    const char* name;
    const char* targetSql;
    const char* extraIndex;  // created right after the table is filled; nullptr for none
};

// The selects decide what a source name can match. #operator folds equal names into the smallest
// opid, so that table holds one row per name, while the other tables keep duplicates. For #goods
// the grouped subquery keeps one row per goods: with SKUs 700 and 701 it yields 700, and the left
// join keeps goods without a SKU, their skuid NULL. #goodsunit takes in only units of unittype 0.
// Column aliases matter, since the result's field names become the temporary table's column names.
constexpr MappingTable kMappingTables[] = {
    {"#shop", "select name,shopid from d_shop order by shopid ", nullptr},
    {"#operator", "select opname,min(opid) as opid  from m_operator group by opname order by opid", nullptr},
    {"#store", "select name,storeid,shopid from l_store order by storeid ", nullptr},
    {"#trader", "select name,traderid,shopid from l_trader order by traderid", nullptr},
    {"#account", "select name,accountid,shopid from ac_account order by accountid ", nullptr},
    {"#paymethod", "select name,paymethodid,accountid from l_paymethod order by paymethodid ", nullptr},
    {"#goods",
     "select a.name,a.goodsid,a.specs,a.kind,a.costtype,b.skuid,a.isbatch "
     " from l_goods a  "
     " left join (select goodsid,min(skuid) as skuid from l_goodssku group by goodsid ) b on a.goodsid = b.goodsid "
     "  order by a.goodsid  ",
     "create index idx_goods_name2 on #goods(name,specs) "},
    {"#goodsunit",
     "select unitname,unitid,goodsid,isbase,unittype,rate from l_goodsunit where unittype = 0  order by unitid  ",
     "create index idx_goodsunit_u on #goodsunit(goodsid,unitid) "},
    {"#subject", "select allsubname,subjectid,subcode,moneyid,isdebit  from al_subject  order by subcode  ", nullptr},
    {"#department", "select name,departmentid  from l_department order by departmentid  ", nullptr},
    {"#employ", "select name,empid  from l_employ order by empid  ", nullptr},
    {"#money", "select name,moneyid,code  from al_money order by moneyid ", nullptr},
    {"#project", "select name,projectid  from al_project order by projectid ", nullptr},
    {"#ietype", "select fn_getietypefullname(ietypeid) as ietypefullname ,ietypeid from l_ietype order by code ",
     nullptr},
    {"#fastatus", "select name,statusid from al_fastatus order by statusid  ", nullptr},
    {"#fanewtype", "select name,newtypeid from al_fanewtype order by newtypeid ", nullptr},
    {"#fadeltype", "select name,fadeltypeid from al_fadeltype order by fadeltypeid ", nullptr},
    {"#fadeprmethod", "select name,deprmethodid from al_fadeprmethod order by deprmethodid ", nullptr},
    {"#fatype", "select name,fatypeid from al_fatype order by fatypeid ", nullptr},
    {"#cashflow", "select code,flowid,name from al_cashflow order by code ", nullptr},
};

}  // namespace

// Rebuilds one table from scratch: drop, create from the result's own field types, index, then
// fill. The table belongs to the adoSQLServer session, so statements that join it must run on that
// same connection.
void TMigrationBase::CopyToTempTable(const QString& tableName, const QString& targetSql) {
    // A repeated build in the same session would otherwise fail at the create, the table still
    // being there. Dropping it also removes its indexes, which frees their names.
    adoSQLServer.Execute(
        QStringLiteral("IF  EXISTS (SELECT * FROM tempdb.sys.objects WHERE object_id = OBJECT_ID(N'tempdb..") +
        tableName + QStringLiteral("') AND type in (N'U')) ") + QStringLiteral(" DROP TABLE  ") + tableName);

    auto target = NewTargetQuery(targetSql, true);
    // The index statements below read columns[0] and columns[1], so a shorter result must stop
    // here. The earlier table of this name is already gone by then.
    if (target->FieldCount() < 2)
        throw data::EDatabaseError(QStringLiteral("A mapping table needs a name and an id column: ") + targetSql);

    QString create = QStringLiteral(" create table ") + tableName + QStringLiteral("(");
    QStringList columns;
    // Only field metadata is read here, so a select without rows still yields an empty table with
    // the right columns. The names gathered in columns keep the order in which the literals are
    // built later.
    for (int i = 0; i < target->FieldCount(); ++i) {
        const data::TField* field = target->Fields(i);
        if (i > 0) create += QStringLiteral(",");
        create += TempTableColumnDefinition(*field);
        columns << field->FieldName();
    }
    create += QStringLiteral(")");
    adoSQLServer.Execute(create);

    // mid(1) strips the "#": "#goods" gives idx_goods_name and idx_goods_id, which is why the
    // extra index on that table is called idx_goods_name2.
    const QString indexStem = QStringLiteral(" create index idx_") + tableName.mid(1).left(64);
    // Neither index is unique, so two target records with the same name are both stored.
    adoSQLServer.Execute(indexStem + QStringLiteral("_name on ") + tableName + QStringLiteral("(") + columns[0] +
                         QStringLiteral(")"));
    adoSQLServer.Execute(indexStem + QStringLiteral("_id on ") + tableName + QStringLiteral("(") + columns[1] +
                         QStringLiteral(")"));

    // Many rows per statement: a goods list of tens of thousands would otherwise cost as many
    // round trips to the source server.
    TempTableInserter inserter(tableName, columns);
    QStringList literals;
    for (target->First(); !target->Eof(); target->Next()) {
        literals.clear();
        for (int i = 0; i < target->FieldCount(); ++i) literals << TSqlLiteral(target->Fields(i)->Value());
        // A true result from AddRow means that a statement is due, and Take hands it over.
        // Otherwise the rows keep gathering.
        if (inserter.AddRow(literals)) adoSQLServer.Execute(inserter.Take());
    }
    // Sends the rows left over after the last full statement; without it they would be missing
    // from the table. An empty list sends nothing.
    if (inserter.HasRows()) adoSQLServer.Execute(inserter.Take());
}

// Builds the tables one after another. An exception ends the loop, leaving the earlier tables
// rebuilt and the later ones as they were.
void TMigrationBase::BuildMappingTables() {
    for (const MappingTable& t : kMappingTables) {
        CopyToTempTable(QString::fromUtf8(t.name), QString::fromUtf8(t.targetSql));
        if (t.extraIndex) adoSQLServer.Execute(QString::fromUtf8(t.extraIndex));
    }
}

}  // namespace shell
