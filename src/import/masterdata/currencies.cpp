/*
 * Carries the source's currencies into al_money, matched by name. The source query reads those
 * whose branch exists, while leftOut covers those without one, so that they do not vanish
 * silently. Both must exclude the same currency ids.
 */
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import::masterdata {

void ImportCurrencies(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("币种");
    // The join to shop is an inner one: a currency whose shopid is NULL or matches no shop yields
    // no row here.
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
    kind.keyText = [](const data::TDataSet& source) { return masterdata::NameOr(source, QStringLiteral("name"), {QStringLiteral("moneyid")}); };
    // Currencies 0 and 99 are left out by design, whatever their branch: not named.
    kind.leftOut = {masterdata::WithoutSourceBranch(QStringLiteral("currency"), QStringLiteral("moneyid"))};
    // This extends the first entry's condition, so it must follow the assignment of leftOut. A
    // change to the ids excluded in sourceSql has to be repeated here.
    kind.leftOut[0].condition += QStringLiteral(" and a.moneyid <> 0 and a.moneyid <> 99");
    kind.fill = [&m](MasterDataRun& run) {
        // The currency's name is its code in the target.
        masterdata::Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("name"));
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        masterdata::Copy(run.target, QStringLiteral("rate"), run.source, QStringLiteral("rate"));
        run.target.FieldByName(QStringLiteral("calctype"))->SetAsInteger(0);
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
