#include "import/masterdata/frame.h"
#include "import/source_partners.h"

namespace import {

void TMigration::ImportStores() {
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
    kind.keyText = [this] { return masterdata::NameOr(adoqOld, QStringLiteral("name"), {QStringLiteral("storeid")}); };
    kind.fill = [this] {
        // The store's name is its code in the target.
        masterdata::Copy(adoqNew, QStringLiteral("code"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("location"), adoqOld, QStringLiteral("location"));
        masterdata::Copy(adoqNew, QStringLiteral("remark"), adoqOld, QStringLiteral("memo"));
    };
    kind.guardedFill = [this] {
        adoqNew.FieldByName(QStringLiteral("shopid"))
            ->SetAsInteger(partners::RequiredBranch(*this, adoqOld));
    };
    RunMasterDataKind(kind);
}

void TMigration::ImportPaymentMethods() {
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
    kind.keyText = [this] { return masterdata::NameOr(adoqOld, QStringLiteral("name"), {QStringLiteral("paytypeid")}); };
    kind.fill = [this] {
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("code"), adoqOld, QStringLiteral("name"));
    };
    kind.guardedFill = [this, &kind] {
        // The account only links the method (0 for none): one the source lacks, or the target
        // does not hold, is left out, and a line says so.
        adoqNew.FieldByName(QStringLiteral("accountid"))
            ->SetValue(masterdata::LinkOptional(
                *this, kind, [this](const QString& line) { AddLog(line); }, adoqOld, "bankid", partners::kAccounts,
                adoqOld.FieldByName(QStringLiteral("accountname"))->AsString(),
                [this](const QString& name) { return GetAccountIdByName(name); }));
    };
    RunMasterDataKind(kind);
}

}  // namespace import
