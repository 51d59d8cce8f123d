#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/source_partners.h"

namespace import {

void ImportStores(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("仓库");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,s.name as shopname
        from store a
        left join shop s on a.shopid = s.shopid
        order by storeid
    )");
    kind.targetSql = QStringLiteral("select * from  l_store ");
    kind.keyName = QStringLiteral("L_STORE");
    kind.keyColumn = QStringLiteral("storeid");
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [&m] { return masterdata::NameOr(m.adoqOld, QStringLiteral("name"), {QStringLiteral("storeid")}); };
    kind.fill = [&m] {
        // The store's name is its code in the target.
        masterdata::Copy(m.adoqNew, QStringLiteral("code"), m.adoqOld, QStringLiteral("name"));
        masterdata::Copy(m.adoqNew, QStringLiteral("name"), m.adoqOld, QStringLiteral("name"));
        masterdata::Copy(m.adoqNew, QStringLiteral("location"), m.adoqOld, QStringLiteral("location"));
        masterdata::Copy(m.adoqNew, QStringLiteral("remark"), m.adoqOld, QStringLiteral("memo"));
    };
    kind.guardedFill = [&m] {
        m.adoqNew.FieldByName(QStringLiteral("shopid"))
            ->SetAsInteger(partners::RequiredBranch(m, m.adoqOld));
    };
    RunMasterDataKind(m, kind);
}

void ImportPaymentMethods(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("付款方式");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,b.name as accountname
        from paytype a
        left join bank b on a.bankid = b.bankid
        order by paytypeid
    )");
    kind.targetSql = QStringLiteral("select * from  l_paymethod ");
    kind.keyName = QStringLiteral("L_PAYMETHOD");
    kind.keyColumn = QStringLiteral("paymethodid");
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [&m] { return masterdata::NameOr(m.adoqOld, QStringLiteral("name"), {QStringLiteral("paytypeid")}); };
    kind.fill = [&m] {
        masterdata::Copy(m.adoqNew, QStringLiteral("name"), m.adoqOld, QStringLiteral("name"));
        masterdata::Copy(m.adoqNew, QStringLiteral("code"), m.adoqOld, QStringLiteral("name"));
    };
    kind.guardedFill = [&m, &kind] {
        // The account only links the method (0 for none): one the source lacks, or the target
        // does not hold, is left out, and a line says so.
        m.adoqNew.FieldByName(QStringLiteral("accountid"))
            ->SetValue(masterdata::LinkOptional(
                m, kind, [&m](const QString& line) { m.AddLog(line); }, m.adoqOld, "bankid", partners::kAccounts,
                m.adoqOld.FieldByName(QStringLiteral("accountname"))->AsString(),
                [&m](const QString& name) { return m.GetAccountIdByName(name); }));
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import
