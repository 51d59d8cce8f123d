/*
 * Imports stores and payment methods, each described in a MasterDataKind that RunMasterDataKind
 * then works through. Both are matched by name alone and use the source name as the target code
 * too. They differ in their link to another record: a store takes its branch through
 * RequiredBranch, while a payment method may go without its account.
 */
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/source_partners.h"

namespace import::masterdata {

void ImportStores(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("仓库");
    // Both tables have a name column, so the branch's is aliased to shopname, leaving name to mean
    // the store's own. The left join keeps stores whose branch row is missing.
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
    kind.keyText = [](const data::TDataSet& source) { return masterdata::NameOr(source, QStringLiteral("name"), {QStringLiteral("storeid")}); };
    kind.fill = [&m](MasterDataRun& run) {
        // The store's name is its code in the target.
        masterdata::Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("name"));
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        masterdata::Copy(run.target, QStringLiteral("location"), run.source, QStringLiteral("location"));
        masterdata::Copy(run.target, QStringLiteral("remark"), run.source, QStringLiteral("memo"));
    };
    kind.guardedFill = [&m](MasterDataRun& run) {
        // The result goes into shopid without a test for 0, since the branch is not treated as an
        // optional link here.
        run.target.FieldByName(QStringLiteral("shopid"))
            ->SetAsInteger(import::RequiredBranch(m, run.source));
    };
    RunMasterDataKind(m, kind);
}

// Accounts are found in the target by name, so they have to be imported before this runs, or the
// methods are written without them.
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
    kind.keyText = [](const data::TDataSet& source) { return masterdata::NameOr(source, QStringLiteral("name"), {QStringLiteral("paytypeid")}); };
    kind.fill = [&m](MasterDataRun& run) {
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        // The code repeats the name: a method named A1 is written with code A1 and name A1.
        masterdata::Copy(run.target, QStringLiteral("code"), run.source, QStringLiteral("name"));
    };
    // Here accountid is set whatever the lookup gives, so a row without an account gets 0
    // explicitly, unlike the subject links of inventory classes, which skip the write.
    kind.guardedFill = [&m, &kind](MasterDataRun& run) {
        // The account only links the method (0 for none): one the source lacks, or the target
        // does not hold, is left out, and a line says so.
        run.target.FieldByName(QStringLiteral("accountid"))
            ->SetValue(masterdata::LinkOptional(
                m, kind, [&m](const QString& line) { m.AddLog(line); }, run.source, "bankid", import::kAccounts,
                run.source.FieldByName(QStringLiteral("accountname"))->AsString(),
                [&m](const QString& name) { return m.GetAccountIdByName(name); }));
    };
    // The callbacks refer to m and to the local kind, so they can be used only until this function
    // returns.
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
