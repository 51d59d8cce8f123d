#include "data/errors.h"
#include "import/line_refusals.h"
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/shared/text_fit.h"
#include "import/source_partners.h"

namespace import::masterdata {

namespace {

// The source's one-letter account flag as the target's iscash: cash, bank, other. Read as the
// source reads its flags ('t' is "T").
std::optional<int> IsCashOfFlag(const QString& letter) {
    if (letter == QLatin1String("F")) return 1;
    if (letter == QLatin1String("T")) return 0;
    if (letter == QLatin1String("O")) return 2;
    return std::nullopt;
}

// The al_bank row of the bank account `source` stands on, added when the target lacks it.
data::Variant FindOrAddBank(TMigration& m, const data::TDataSet& source) {
    // Accounts at the same bank under the same number share one bank row. A missing name
    // or number is the empty text, never NULL (a null QString would be written as NULL).
    const QString bankName = QStringLiteral("") + source.FieldByName(QStringLiteral("bankname"))->AsString();
    const QString accountNo = QStringLiteral("") + source.FieldByName(QStringLiteral("bankcode"))->AsString();
    auto bank = m.NewTargetQuery(QStringLiteral("select * from al_bank where bankname = ") +
                                   data::Variant::QuotedStr(bankName) + QStringLiteral(" ") +
                                   QStringLiteral(" and accountno=") + data::Variant::QuotedStr(accountNo),
                               true);
    if (bank->IsEmpty()) {
        // A bank the target spells otherwise is found as the source compares names.
        auto banks = m.NewTargetQuery(QStringLiteral("select bankid, bankname, accountno from al_bank order by bankid"), true);
        QStringList texts{bankName, accountNo};
        for (banks->First(); !banks->Eof(); banks->Next())
            texts << banks->FieldByName(QStringLiteral("bankname"))->AsString()
                  << banks->FieldByName(QStringLiteral("accountno"))->AsString();
        const QHash<QString, QString> keys = m.SourceNameKeys(texts);
        for (banks->First(); !banks->Eof(); banks->Next())
            if (!banks->FieldByName(QStringLiteral("bankname"))->IsNull() &&
                !banks->FieldByName(QStringLiteral("accountno"))->IsNull() &&
                keys.value(banks->FieldByName(QStringLiteral("bankname"))->AsString()) == keys.value(bankName) &&
                keys.value(banks->FieldByName(QStringLiteral("accountno"))->AsString()) == keys.value(accountNo))
                return banks->FieldByName(QStringLiteral("bankid"))->Value();
        bank->Append();
        bank->FieldByName(QStringLiteral("bankid"))->SetAsInteger(m.GetNewKey(QStringLiteral("AL_BANK")));
        bank->FieldByName(QStringLiteral("bankname"))->SetAsString(bankName);
        bank->FieldByName(QStringLiteral("accountno"))->SetAsString(accountNo);
        shared::RefuseTextTooLong(*bank);
        bank->Post();
    }
    return bank->FieldByName(QStringLiteral("bankid"))->Value();
}

}  // namespace

void ImportCashBankAccounts(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("现金银行");
    kind.errorLabel = QStringLiteral("现金银行账户");
    kind.endLabel = QStringLiteral("现金银行账户");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,s.name as shopname,sub.fullname as subjectfullname
        from bank a
        left join shop s on a.shopid = s.shopid
        left join subject sub on a.subid = sub.subid
        order by a.bankid
    )");
    kind.targetSql = QStringLiteral("select * from  ac_account ");
    kind.keyName = QStringLiteral("AC_ACCOUNT");
    kind.keyColumn = QStringLiteral("accountid");
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [](const data::TDataSet& source) { return masterdata::NameOr(source, QStringLiteral("name"), {QStringLiteral("bankid")}); };
    kind.fill = [&m](MasterDataRun& run) {
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        run.target.FieldByName(QStringLiteral("moneyid"))->SetAsInteger(0);
    };
    kind.guardedFill = [&m, &kind](MasterDataRun& run) {
        // An account that is neither cash, bank nor other would be written of no kind (iscash
        // NULL) and, were it a bank account, without its bank: it is refused, naming the flag.
        const data::Variant flag = run.source.FieldByName(QStringLiteral("flag"))->Value();
        const QString letter = data::FlagLetter(flag);
        const std::optional<int> isCash = IsCashOfFlag(letter);
        if (!isCash) throw data::Exception(import::RecordLeftOut(QStringLiteral("flag"), flag));
        run.target.FieldByName(QStringLiteral("iscash"))->SetAsInteger(*isCash);
        // The bank is found or written here, where a bank the target refuses (a name wider
        // than its column) costs this account only.
        if (letter == QLatin1String("T")) run.target.FieldByName(QStringLiteral("bankid"))->SetValue(FindOrAddBank(m, run.source));
        run.target.FieldByName(QStringLiteral("shopid"))
            ->SetAsInteger(import::RequiredBranch(m, run.source));
        // The subject only links the account: one the source lacks, or the target does not
        // hold, is left out, and a line says so.
        const data::Variant subjectId = masterdata::LinkOptional(
            m, kind, [&m](const QString& line) { m.AddLog(line); }, run.source, "subid", import::kSubjects,
            run.source.FieldByName(QStringLiteral("subjectfullname"))->AsString(),
            [&m](const QString& name) { return m.GetSubjectIdByFullName(name); });
        if (subjectId.AsInteger() != 0) run.target.FieldByName(QStringLiteral("subjectid"))->SetValue(subjectId);
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
