#include "shell/services/growing_name_keys.h"

#include "data/errors.h"
#include "data/variant.h"
#include "shell/migration_base.h"
#include "shell/services/temp_table_sql.h"

namespace shell {

namespace {

// Its own table: TMigrationBase::SourceNameKeys drops and makes #name_rule on each call,
// and a kind may ask it between two batches.
const char kDrop[] = "IF  EXISTS (SELECT * FROM tempdb.sys.objects WHERE object_id = "
                     "OBJECT_ID(N'tempdb..#name_keys') AND type in (N'U'))  DROP TABLE  #name_keys";

}  // namespace

GrowingNameKeys::GrowingNameKeys(TMigrationBase& base) : base_(base) {}

GrowingNameKeys::~GrowingNameKeys() {
    try {
        Drop();
    } catch (const data::Exception&) {
        // A session that no longer answers has lost its temporary tables anyway.
    }
}

void GrowingNameKeys::Drop() {
    if (!created_) return;
    created_ = false;
    base_.adoSQLServer.Execute(QString::fromLatin1(kDrop));
}

void GrowingNameKeys::Add(const QStringList& texts) {
    QStringList fresh;
    for (const QString& text : texts) {
        if (keys_.contains(text)) continue;
        keys_.insert(text, QString());
        fresh << text;
    }
    if (fresh.isEmpty()) return;
    if (!created_) {
        base_.adoSQLServer.Execute(QString::fromLatin1(kDrop));
        // The account set's collation, as the mapping tables' name columns have it.
        base_.adoSQLServer.Execute(
            QStringLiteral(" create table #name_keys(n varchar(8000) collate database_default , i int )"));
        created_ = true;
    }
    const int first = next_;
    TempTableInserter inserter(QStringLiteral("#name_keys"), {QStringLiteral("n"), QStringLiteral("i")});
    for (const QString& text : fresh)
        if (inserter.AddRow({TSqlLiteral(data::Variant(text)), QString::number(next_++)}))
            base_.adoSQLServer.Execute(inserter.Take());
    if (inserter.HasRows()) base_.adoSQLServer.Execute(inserter.Take());
    // A text's key is the smallest number among the texts the source takes for it: a text
    // added before keeps its own, as every one of its equals came after it.
    auto rows = base_.NewSourceQuery(QStringLiteral("select a.i, min(b.i) as k from #name_keys a join #name_keys b "
                                                    "on b.n = a.n where a.i >= ") +
                                         QString::number(first) + QStringLiteral(" group by a.i"),
                                     true);
    for (; !rows->Eof(); rows->Next())
        keys_[fresh.at(rows->Fields(0)->AsInteger() - first)] = QString::number(rows->Fields(1)->AsInteger());
}

}  // namespace shell
