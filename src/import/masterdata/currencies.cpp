#include "import/masterdata/frame.h"

namespace import {

void TMigration::ImportCurrencies() {
    MasterDataKind kind;
    kind.label = QStringLiteral("币种");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,s.name as shopname
        from currency a , shop s
        where a.shopid = s.shopid and a.moneyid <> 0 and a.moneyid <> 99
        order by a.moneyid
    )");
    kind.targetSql = QStringLiteral("select * from  al_money ");
    kind.keyName = QStringLiteral("AL_MONEY");
    kind.keyColumn = QStringLiteral("moneyid");
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("币种已存在!")}};
    kind.keyText = [this] { return masterdata::NameOr(adoqOld, QStringLiteral("name"), {QStringLiteral("moneyid")}); };
    // Currencies 0 and 99 are left out by design, whatever their branch: not named.
    kind.leftOut = {masterdata::WithoutSourceBranch(QStringLiteral("currency"), QStringLiteral("moneyid"))};
    kind.leftOut[0].condition += QStringLiteral(" and a.moneyid <> 0 and a.moneyid <> 99");
    kind.fill = [this] {
        // The currency's name is its code in the target.
        masterdata::Copy(adoqNew, QStringLiteral("code"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("rate"), adoqOld, QStringLiteral("rate"));
        adoqNew.FieldByName(QStringLiteral("calctype"))->SetAsInteger(0);
    };
    RunMasterDataKind(kind);
}

}  // namespace import
