#include "import/shared/batch_code.h"

#include "core/migration_base.h"
#include "data/query.h"

#include <QStringList>

namespace import::shared {

namespace {

QString WithoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

// A table's name as SQL names it, whatever its letters.
QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Every table where the target keeps a batch of a goods, whichever kind or run wrote it: the
// batch register first, the earlier of two spellings it holds apart first; then the stock
// flow and every bill line, each with its store as the bill line took it (its own, else its
// bill's: the table named as the lines' without "detail"). A line table holds a batch once per
// line, so each spelling is read once, not once per line.
QStringList HeldBatchesSql(core::TMigrationBase& base) {
    QStringList statements{QStringLiteral("select goodsid, storeid, batchcode from aa_billflowbatch"
                                          " where batchcode is not null order by pid")};
    const std::unique_ptr<data::TADOQuery> tables = base.NewTargetQuery(QStringLiteral(R"(
        select c.table_name,
               bool_or(c.column_name = 'storeid') as ownstore,
               (select h.table_name from information_schema.columns h
                 where h.table_schema = c.table_schema and h.column_name = 'storeid'
                   and h.table_name = left(c.table_name, length(c.table_name) - 6)
                   and c.table_name like '%detail'
                   and exists (select 1 from information_schema.columns b where b.table_schema = h.table_schema
                                  and b.table_name = h.table_name and b.column_name = 'billid')) as header,
               bool_or(c.column_name = 'billid') as hasbill
          from information_schema.columns c
          join information_schema.tables t on t.table_schema = c.table_schema and t.table_name = c.table_name
         where c.table_schema = current_schema() and t.table_type = 'BASE TABLE'
           and c.column_name in ('goodsid', 'batchcode', 'storeid', 'billid')
         group by c.table_schema, c.table_name
        having count(*) filter (where c.column_name in ('goodsid', 'batchcode')) = 2
         order by c.table_name
    )"),
                                                                        true);
    for (tables->First(); !tables->Eof(); tables->Next()) {
        const QString table = tables->FieldByName(QStringLiteral("table_name"))->AsString();
        if (table == QLatin1String("aa_billflowbatch")) continue;
        const QString header = tables->FieldByName(QStringLiteral("header"))->AsString();
        if (tables->FieldByName(QStringLiteral("ownstore"))->AsBoolean())
            statements << QStringLiteral("select distinct goodsid, storeid, batchcode from %1 where batchcode is not null")
                              .arg(Quoted(table));
        else if (!header.isEmpty() && tables->FieldByName(QStringLiteral("hasbill"))->AsBoolean())
            statements << QStringLiteral("select distinct l.goodsid, h.storeid, l.batchcode from %1 l join %2 h on h.billid = l.billid"
                                         " where l.batchcode is not null")
                              .arg(Quoted(table), Quoted(header));
        else
            statements << QStringLiteral("select distinct goodsid, null::integer as storeid, batchcode from %1"
                                         " where batchcode is not null")
                              .arg(Quoted(table));
    }
    return statements;
}

}  // namespace

data::Variant BatchCode(const data::Variant& code) {
    if (code.IsNull()) return code;
    return data::Variant(WithoutTrailingBlanks(code.AsString()));
}

QString BatchKey(const QString& code) {
    // The compatibility form turns full-width letters, digits and blanks into their usual ones.
    return WithoutTrailingBlanks(code.normalized(QString::NormalizationForm_KC).toCaseFolded());
}

QString BatchSpellings::Key(const data::Variant& goodsId, const data::Variant& storeId, const QString& code) {
    const auto id = [](const data::Variant& v) { return v.IsNull() ? QString() : QString::number(v.AsInt64()); };
    return id(goodsId) + QLatin1Char('|') + id(storeId) + QLatin1Char('|') + BatchKey(code);
}

data::Variant BatchSpellings::Spelling(core::TMigrationBase& base, const data::Variant& goodsId,
                                       const data::Variant& storeId, const data::Variant& code) {
    if (code.IsNull()) return code;
    if (!read_) {
        for (const QString& sql : HeldBatchesSql(base)) {
            const std::unique_ptr<data::TADOQuery> held = base.NewTargetQuery(sql, true);
            for (held->First(); !held->Eof(); held->Next()) {
                const QString spelling = held->FieldByName(QStringLiteral("batchcode"))->AsString();
                const QString key = Key(held->FieldByName(QStringLiteral("goodsid"))->Value(),
                                        held->FieldByName(QStringLiteral("storeid"))->Value(), spelling);
                if (!spellings_.contains(key)) spellings_.insert(key, spelling);
            }
        }
        read_ = true;
    }
    const QString own = BatchCode(code).AsString();
    const QString key = Key(goodsId, storeId, own);
    const auto found = spellings_.constFind(key);
    if (found != spellings_.cend()) return data::Variant(*found);
    spellings_.insert(key, own);
    return data::Variant(own);
}

data::Variant BatchSpelling(core::TMigrationBase& base, const data::Variant& goodsId, const data::Variant& storeId,
                            const data::Variant& code) {
    return base.remembered.Of<BatchSpellings>().Spelling(base, goodsId, storeId, code);
}

}  // namespace import::shared
