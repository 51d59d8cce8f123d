/*
 * Finds out whether a target column is char(n) and trims codes to match its comparison.
 */
#include "import/code_keys.h"

#include <memory>

#include "data/query.h"
#include "import/migration.h"

namespace import {

bool TargetColumnPadded(TMigration& base, const QString& table, const QString& column) {
    // A table or column the target lacks yields no row, which counts as not padded.
    const std::unique_ptr<data::TADOQuery> type = base.NewTargetQuery(
        QStringLiteral("select t.typname from pg_attribute a join pg_type t on t.oid = a.atttypid where a.attrelid = "
                       "to_regclass('") +
            table + QStringLiteral("') and a.attname = '") + column + QStringLiteral("'"),
        true);
    return !type->IsEmpty() && type->Fields(0)->AsString() == QLatin1String("bpchar");
}

QString Key(const QString& code, bool padded) {
    if (!padded) return code;
    // With padding, "A1  " becomes "A1"; leading blanks stay.
    qsizetype end = code.size();
    while (end > 0 && code[end - 1] == QLatin1Char(' ')) --end;
    return code.left(end);
}

}  // namespace import
