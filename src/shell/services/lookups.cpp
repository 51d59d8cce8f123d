// Turning a source record's name, code or full name into the target's id. Records are
// matched between the two account sets by these keys, never by id.
#include "data/errors.h"
#include "shell/migration_base.h"

namespace shell {

// A missing shop is an error here, while the lookups built on LookupValueWhere answer 0 for a
// missing record.
int TMigrationBase::GetShopIdByName(const QString& name) {
    auto q = NewTargetQuery(QStringLiteral("select shopid from d_shop where name=") + data::Variant::QuotedStr(name), true);
    if (q->IsEmpty())
        throw data::Exception(QStringLiteral("分支机构(") + name + QStringLiteral(")不存在!"));
    return q->FieldByName(QStringLiteral("shopid"))->AsInteger();
}

data::Variant TMigrationBase::LookupValue(const QString& table, const QString& keyField, const QString& resultField,
                                          const QString& key) {
    return LookupValueWhere(table, QString(), keyField, resultField, key);
}

// preFilter is pasted directly before keyField, so it must be empty or end with "and ". Only the
// key is quoted; table, fields and filter go into the SQL as written and must come from the code,
// not from data. For table l_store, fields name and storeid and key A, the query is: select
// storeid from l_store where name = 'A'.
data::Variant TMigrationBase::LookupValueWhere(const QString& table, const QString& preFilter, const QString& keyField,
                                               const QString& resultField, const QString& key) {
    // An empty key gives 0 without a query, the same answer as a key that finds no row, so a
    // caller cannot tell the two apart.
    if (key.isEmpty()) return data::Variant(0);
    auto q = NewTargetQuery(QStringLiteral("select ") + resultField + QStringLiteral(" from ") + table +
                                QStringLiteral(" where ") + preFilter + keyField + QStringLiteral(" = ") +
                                data::Variant::QuotedStr(key),
                            true);
    if (q->IsEmpty()) return data::Variant(0);
    // The query has no order: if several rows match the key, the one the server returns first
    // decides.
    return q->FieldByName(resultField)->Value();
}

// A full name ends with the type's own name, so only the types whose name ends the key
// can match. Testing that first spares the full-name function, which climbs the tree with
// one query per level, for every other type of the table: the lookup runs once per
// imported goods or trader.
data::Variant TMigrationBase::LookupByFullName(const QString& table, const QString& fullNameFunction,
                                               const QString& resultField, const QString& fullName) {
    // For the key 'XYAB', a type named 'AB' passes because right('XYAB', 2) is 'AB', while 'CD' is
    // dropped. A type named 'B' passes too, so the filter only narrows the rows and the comparison
    // of the whole full name decides.
    return LookupValueWhere(table,
                            QStringLiteral("name = right(") + data::Variant::QuotedStr(fullName) +
                                QStringLiteral(", length(name)) and "),
                            fullNameFunction, resultField, fullName);
}

// Converted to int, so an unknown or empty name comes back as plain 0.
int TMigrationBase::GetEmpTypeIdByName(const QString& name) {
    return LookupValue(QStringLiteral("l_emptype"), QStringLiteral("name"), QStringLiteral("emptypeid"), name).AsInteger();
}

int TMigrationBase::GetDepartmentIdByCode(const QString& code) {
    return LookupValue(QStringLiteral("l_department"), QStringLiteral("code"), QStringLiteral("departmentid"), code)
        .AsInteger();
}

// Hands on the Variant as LookupValueWhere returned it; not found is a Variant holding 0, not a
// null.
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

// The function call takes the place of a key column: it ends up left of the equals sign and is
// evaluated on the row's own id column.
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

// Subjects are compared with a stored column, allsubname, so the plain lookup is enough and no
// full-name function or name filter is needed.
data::Variant TMigrationBase::GetSubjectIdByFullName(const QString& fullName) {
    return LookupValue(QStringLiteral("al_subject"), QStringLiteral("allsubname"), QStringLiteral("subjectid"), fullName);
}

data::Variant TMigrationBase::GetTraderIdByName(const QString& name) {
    return LookupValue(QStringLiteral("l_trader"), QStringLiteral("name"), QStringLiteral("traderid"), name);
}

// A source record without a store name gets 0 here and costs no query.
data::Variant TMigrationBase::GetStoreIdByName(const QString& name) {
    return LookupValue(QStringLiteral("l_store"), QStringLiteral("name"), QStringLiteral("storeid"), name);
}

}  // namespace shell
