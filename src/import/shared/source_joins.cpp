/*
 * Builds pieces of SQL text, each a run of left joins to be appended to a source statement's from
 * clause. Every source record is joined by its id and its mapped record by name, so a partner that
 * is missing on either side leaves NULL columns and the line itself stays in the result.
 */
#include "import/shared/source_joins.h"

namespace import::shared {

QString PartnerJoins(const PartnerJoinSpec& spec) {
    const QString& a = spec.alias;
    QString sql = QStringLiteral(" left join employ e on ") + a + QLatin1Char('.') + spec.employeeColumn +
                  QStringLiteral("=e.empid left join #employ ne on e.name = ne.name ");
    if (spec.trader != PartnerJoinSpec::Trader::None) {
        const QString t = TraderAlias(spec);
        const QString on = a + QLatin1Char('.') + spec.traderColumn + QLatin1Char('=') + t + QStringLiteral(".clientid");
        // With a supplier on alias m this gives "client v on m.clientid=v.clientid" and "#trader
        // nv on v.shortname = nv.name": the client is matched by shortname, not by name.
        sql += QStringLiteral(" left join client %1 on %2 left join #trader n%1 on %1.shortname = n%1.name ").arg(t, on);
    }
    sql += QStringLiteral(R"( left join shop s on %1.shopid=s.shopid
 left join #shop ns on s.name = ns.name
 left join operator op on %1.opid = op.opid
 left join #operator nop on op.opname = nop.opname )")
               .arg(a);
    if (spec.department)
        sql += QStringLiteral(R"( left join department dep on %1.departmentid = dep.id
 left join #department ndep on dep.name = ndep.name )")
                   .arg(a);
    if (spec.project)
        sql += QStringLiteral(R"( left join j_project pj on %1.projectid = pj.projectid
 left join #project npj on pj.name = npj.name )")
                   .arg(a);
    return sql;
}

QString TraderAlias(const PartnerJoinSpec& spec) {
    return spec.trader == PartnerJoinSpec::Trader::Supplier ? QStringLiteral("v") : QStringLiteral("c");
}

// For "m.storeid" and alias w the names are w and nw, with sw and nsw for the branch, so a second
// alias lets one statement join two stores.
QString StoreJoins(const QString& keyColumn, const QString& alias, bool withBranch) {
    QString sql = QStringLiteral(R"(
          left join store %1 on %2 = %1.storeid
          left join #store n%1 on %1.name = n%1.name )")
                      .arg(alias, keyColumn);
    if (withBranch)
        sql += QStringLiteral(R"(
          left join shop s%1 on %1.shopid = s%1.shopid
          left join #shop ns%1 on s%1.name = ns%1.name )")
                   .arg(alias);
    return sql;
}

// The order matters: nu is tied to ng.goodsid, so goods without a match have no mapped unit
// either. NULL specs and empty specs count as equal.
QString GoodsUnitJoins(const QString& lineAlias) {
    return QStringLiteral(R"(
 left join dbo.goods g on %1.goodsid = g.goodsid
 left outer join dbo.goodsunit u on %1.unitid = u.unitid
 left join #goods ng on g.name = ng.name and isnull(ng.specs,'') = isnull(g.specs,'')
 left join #goodsunit nu on nu.goodsid = ng.goodsid and nu.unitname = u.unitname and nu.unittype = 0 )")
        .arg(lineAlias);
}

}  // namespace import::shared
