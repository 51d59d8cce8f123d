#pragma once
// The joins of a source statement that map what a bill names (its partners, its store, a
// line's goods and unit) to the target's records by name, through the mapping tables: the
// bills of the period and the opening bills read their sources through the same joins.
#include <QString>

namespace import::shared {

// The joins that turn a header's partners into names and mapped ids, in this order: the
// salesman (employ e, #employ ne), the trader when the bill has one, the branch (shop s,
// #shop ns), the operator (operator op, #operator nop), the department (department dep,
// #department ndep) and the project (j_project pj, #project npj) when asked.
struct PartnerJoinSpec {
    enum class Trader { None, Supplier, Customer };
    QString alias = QStringLiteral("m");   // the header's alias
    QString employeeColumn = QStringLiteral("exemanid");
    // A supplier joins as client v / #trader nv, a customer as client c / #trader nc.
    Trader trader = Trader::None;
    QString traderColumn = QStringLiteral("clientid");
    bool department = true;
    bool project = true;
};
QString PartnerJoins(const PartnerJoinSpec& spec);
// The alias PartnerJoins gives the bill's client (v or c; its mapped trader is n + alias).
QString TraderAlias(const PartnerJoinSpec& spec);
// The store a bill or line names in keyColumn (e.g. "m.storeid") as store <alias> and its
// mapped id as #store n<alias>, by name; withBranch adds the store's own branch (shop s<alias>,
// #shop ns<alias>).
QString StoreJoins(const QString& keyColumn, const QString& alias = QStringLiteral("w"), bool withBranch = false);

// The joins that map a source line's goods (g, #goods ng) and unit (u, #goodsunit nu) to the
// target by the goods' name and specs and the unit's name; the line is on lineAlias.
QString GoodsUnitJoins(const QString& lineAlias);

}  // namespace import::shared
