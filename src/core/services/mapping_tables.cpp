// The mapping tables: the target's lists copied into temporary tables of the source
// session, so that the opening and bill imports translate source names into target ids
// inside their own source statements (a join on the name). The names compare as the
// account set compares its own text: the usual collations ignore letter case and trailing
// blanks, while the target compares exactly.
//
// A join on the name returns a source row once per target row of that name: two target
// goods (or traders, stores, ...) of one name would double every line and header that
// names them. So each table keeps one row per name, the one with the lowest id, and every
// name the target holds more than once is logged once, with its ids and the id used. The
// source server compares the names (SourceNameGroups, the rule of SourceNameKeys), exactly as the readers' joins will. Names the target
// holds apart but the source cannot ('ABC' and 'abc') keep no row at all: either choice
// would send some source rows to a record that is not theirs.
#include <QMap>
#include <vector>

#include "data/errors.h"
#include "core/migration_base.h"
#include "core/services/temp_table_sql.h"

namespace core {

namespace {

struct MappingTable {
    const char* name;
    const char* label;       // the list as the log names it
    const char* targetSql;
    const char* extraIndex;  // created right after the table is filled; nullptr for none
    // The columns the readers join on: nullptr for the first column alone.
    const char* keyColumns = nullptr;
};

constexpr MappingTable kMappingTables[] = {
    {"#shop", "分支机构", "select name,shopid from d_shop order by shopid ", nullptr},
    {"#operator", "操作员", "select opname,opid from m_operator order by opid", nullptr},
    {"#store", "仓库", "select name,storeid,shopid from l_store order by storeid ", nullptr},
    {"#trader", "往来单位", "select name,traderid,shopid from l_trader order by traderid", nullptr},
    {"#account", "现金银行账户", "select name,accountid,shopid from ac_account order by accountid ", nullptr},
    {"#paymethod", "付款方式", "select name,paymethodid,accountid from l_paymethod order by paymethodid ", nullptr},
    {"#goods", "商品",
     "select a.name,a.goodsid,a.specs,a.kind,a.costtype,b.skuid,a.isbatch "
     " from l_goods a  "
     " left join (select goodsid,min(skuid) as skuid from l_goodssku group by goodsid ) b on a.goodsid = b.goodsid "
     "  order by a.goodsid  ",
     "create index idx_goods_name2 on #goods(name,specs) ", "name,specs"},
    {"#goodsunit", "商品单位",
     "select unitname,unitid,goodsid,isbase,unittype,rate from l_goodsunit where unittype = 0  order by unitid  ",
     "create index idx_goodsunit_u on #goodsunit(goodsid,unitid) ", "goodsid,unitname"},
    {"#subject", "会计科目", "select allsubname,subjectid,subcode,moneyid,isdebit,isdetail  from al_subject  order by subcode  ",
     nullptr},
    {"#department", "部门", "select name,departmentid  from l_department order by departmentid  ", nullptr},
    {"#employ", "职员", "select name,empid  from l_employ order by empid  ", nullptr},
    {"#money", "币种", "select name,moneyid,code  from al_money order by moneyid ", nullptr},
    {"#project", "项目", "select name,projectid  from al_project order by projectid ", nullptr},
    {"#ietype", "收支类型",
     "select fn_getietypefullname(ietypeid) as ietypefullname ,ietypeid from l_ietype order by code ", nullptr},
    {"#fastatus", "固定资产使用状态", "select name,statusid from al_fastatus order by statusid  ", nullptr},
    {"#fanewtype", "固定资产增加方式", "select name,newtypeid from al_fanewtype order by newtypeid ", nullptr},
    {"#fadeltype", "固定资产减少方式", "select name,fadeltypeid from al_fadeltype order by fadeltypeid ", nullptr},
    {"#fadeprmethod", "折旧方法", "select name,deprmethodid from al_fadeprmethod order by deprmethodid ", nullptr},
    {"#fatype", "固定资产类别", "select name,fatypeid from al_fatype order by fatypeid ", nullptr},
    {"#cashflow", "现金流量项目", "select code,flowid,name from al_cashflow order by code ", nullptr},
};

}  // namespace

QStringList TMigrationBase::CopyToTempTable(const QString& tableName, const QString& targetSql) {
    adoSQLServer.Execute(DropTempTableSql(tableName));

    auto target = NewTargetQuery(targetSql, true);
    if (target->FieldCount() < 2)
        throw data::EDatabaseError(QStringLiteral("A mapping table needs a name and an id column: ") + targetSql);

    QString create = QStringLiteral(" create table ") + tableName + QStringLiteral("(");
    QStringList columns;
    for (int i = 0; i < target->FieldCount(); ++i) {
        const data::TField* field = target->Fields(i);
        if (i > 0) create += QStringLiteral(",");
        create += TempTableColumnDefinition(*field);
        columns << field->FieldName();
    }
    create += QStringLiteral(")");
    adoSQLServer.Execute(create);

    const QString indexStem = QStringLiteral(" create index idx_") + tableName.mid(1).left(64);
    if (TempTableColumnIndexable(*target->Fields(0)))
        adoSQLServer.Execute(indexStem + QStringLiteral("_name on ") + tableName + QStringLiteral("(") + columns[0] +
                             QStringLiteral(")"));
    if (TempTableColumnIndexable(*target->Fields(1)))
        adoSQLServer.Execute(indexStem + QStringLiteral("_id on ") + tableName + QStringLiteral("(") + columns[1] +
                             QStringLiteral(")"));

    // Many rows per statement: a goods list of tens of thousands would otherwise cost as many
    // round trips to the source server.
    TempTableInserter inserter(tableName, columns);
    QStringList literals;
    for (target->First(); !target->Eof(); target->Next()) {
        literals.clear();
        for (int i = 0; i < target->FieldCount(); ++i) literals << TSqlLiteral(target->Fields(i)->Value());
        if (inserter.AddRow(literals)) adoSQLServer.Execute(inserter.Take());
    }
    if (inserter.HasRows()) adoSQLServer.Execute(inserter.Take());
    return columns;
}

void TMigrationBase::KeepOneRowPerName(const QString& tableName, const QString& label, const QStringList& keys,
                                       const QString& idColumn) {
    // A NULL part equals nothing, except the goods' specs, which the readers match with NULL
    // as empty.
    const std::vector<SourceNameRow> rows = SourceNameGroups(tableName, keys, idColumn, {QStringLiteral("specs")});
    // The rows of one name as the source compares it, by their lowest id.
    struct Group {
        QString logged;          // the first spelling, as the log names a duplicated name
        QStringList ids;         // lowest first
        QStringList spellings;   // each distinct spelling, its parts quoted
    };
    QHash<qint64, qint64> keptOf;
    QMap<qint64, Group> groups;
    for (const SourceNameRow& row : rows) {
        if (!row.group) continue;
        const qint64 key = *row.group;
        const auto kept = keptOf.constFind(key);
        if (kept == keptOf.constEnd()) {
            keptOf.insert(key, row.id);
            groups[row.id] = Group{row.parts.join(QLatin1Char(' ')).trimmed(), {QString::number(row.id)},
                                   {QuotedSpelling(row.parts)}};
            continue;
        }
        Group& g = groups[*kept];
        g.ids << QString::number(row.id);
        const QString spelling = QuotedSpelling(row.parts);
        if (!g.spellings.contains(spelling)) g.spellings << spelling;
    }
    QStringList dropped;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const Group& g = it.value();
        if (g.ids.size() < 2) continue;
        if (g.spellings.size() == 1) {
            AddLog(QStringLiteral("目标账套的") + label + QStringLiteral("有重名: ") + g.logged + QStringLiteral(" (ID ") +
                   g.ids.join(QLatin1Char(',')) + QStringLiteral("),按ID ") + QString::number(it.key()) +
                   QStringLiteral("对照!"));
            dropped << g.ids.mid(1);
        } else {
            // The target holds these as different names (it compares exactly), the source's
            // collation cannot tell them apart (case, width, trailing blanks). Whichever row
            // were kept, the source rows spelled like the others would land on it: none is
            // kept, so those source rows stay unmatched and are reported as such.
            AddLog(IndistinctNamesLine(label, g.spellings, g.ids, QStringLiteral("都不对照!")));
            dropped << g.ids;
        }
    }
    if (!dropped.isEmpty())
        adoSQLServer.Execute(QStringLiteral("delete from ") + tableName + QStringLiteral(" where ") + idColumn +
                             QStringLiteral(" in (") + dropped.join(QLatin1Char(',')) + QStringLiteral(")"));
}

void TMigrationBase::BuildMappingTables() {
    for (const MappingTable& t : kMappingTables) {
        const QString tableName = QString::fromUtf8(t.name);
        const QStringList columns = CopyToTempTable(tableName, QString::fromUtf8(t.targetSql));
        if (t.extraIndex) adoSQLServer.Execute(QString::fromUtf8(t.extraIndex));
        const QStringList keys =
            t.keyColumns ? QString::fromUtf8(t.keyColumns).split(QLatin1Char(',')) : QStringList{columns[0]};
        KeepOneRowPerName(tableName, QString::fromUtf8(t.label), keys, columns[1]);
    }
}

}  // namespace core
