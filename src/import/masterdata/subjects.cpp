#include <memory>

#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/shared/subject_structure.h"

namespace import::masterdata {

namespace {

const QString kSubcode = QStringLiteral("subcode");

// The special code of the first-level ancestor of a subject code in the target.
QString GetTopSubjectSpecialCode(TMigration& m, const QString& code) {
    const int topLength = data::Variant(m.GetTargetParam(QStringLiteral("SC1Length"))).AsInteger();
    auto query = m.NewTargetQuery(QStringLiteral("select specialcode from al_subject where subcode = ") +
                                    data::Variant::QuotedStr(code.left(topLength)),
                                true);
    return query->IsEmpty() ? QString() : query->FieldByName(QStringLiteral("specialcode"))->AsString();
}

}  // namespace

void ImportSubjects(TMigration& m) {
    MasterDataKind kind;
    kind.label = QStringLiteral("科目");
    kind.sourceSql = QStringLiteral(R"(
        select a.*,c.name as moneyname
        from subject a
        left join currency c on a.moneyid = c.moneyid
        order by a.subcode
    )");
    // Ordered by code, every parent comes before its children.
    kind.targetSql = QStringLiteral("select a.* from al_subject a order by a.subcode ");
    kind.keyName = QStringLiteral("AL_SUBJECT");
    kind.keyColumn = QStringLiteral("subjectid");
    kind.keyText = [](const data::TDataSet& source) {
        return masterdata::NameOr(source, QStringLiteral("fullname"), {QStringLiteral("subcode"), QStringLiteral("subid")});
    };
    // A subject without a name or full name (NULL or blanks) is refused with a line: written, it
    // would be nameless, and over a subject the target holds it would clear the full name the
    // classes and types find their subjects by.
    kind.requiredKeys = {kSubcode, QStringLiteral("fullname"), QStringLiteral("name")};
    // A new subject and its parent's detail flag are written together or not at all.
    kind.oneTransaction = true;

    kind.beforeOpen = [&m] {
        QString message;
        if (!shared::CheckSubjectStructure(m, message)) {
            m.AddLog(message);
            return false;
        }
        for (int i = 0; i < 10; ++i)
            m.SCLength[i] = data::Variant(m.GetTargetParam(QStringLiteral("SC%1Length").arg(i + 1))).AsInteger();
        return true;
    };

    // Subjects are matched by code, one target query per source row; an existing subject
    // is rewritten only when its full name differs.
    // Codes compare as names do (TMigrationBase::SourceNameKeys): the target is asked for
    // the code as it spells it.
    masterdata::SourceNameIndex codes;
    kind.afterOpen = [&m, &codes](MasterDataRun& run) -> std::function<void()> {
        QStringList held;
        QStringList read;
        for (run.target.First(); !run.target.Eof(); run.target.Next())
            if (!run.target.FieldByName(kSubcode)->IsNull()) held << run.target.FieldByName(kSubcode)->AsString();
        for (run.source.First(); !run.source.Eof(); run.source.Next())
            if (!run.source.FieldByName(kSubcode)->IsNull()) read << run.source.FieldByName(kSubcode)->AsString();
        run.source.First();
        codes.Load(m, held, read);
        return {};
    };
    kind.test = [&m, &codes](MasterDataRun& run) {
        const QString code = run.source.FieldByName(kSubcode)->AsString();
        run.target.SetSQL(QStringLiteral("select * from al_subject where subcode =") +
                       data::Variant::QuotedStr(codes.Find(code).value_or(code)));
        run.target.Open();
        const bool found = !run.target.IsEmpty();
        const QString stored = found ? run.target.FieldByName(QStringLiteral("allsubname"))->AsString() : QString();
        if (run.source.FieldByName(QStringLiteral("fullname"))->AsString() == stored) return MasterDataRowAction::Skip;
        return found ? MasterDataRowAction::Edit : MasterDataRowAction::Append;
    };

    // The parent whose detail flag goes once the new child is written.
    std::unique_ptr<data::TADOQuery> parentToClear;
    // Why a new subject stands outside the tree, said once it is written.
    QString withoutParent;
    kind.fill = [&m, &kind, &parentToClear, &withoutParent](MasterDataRun& run) {
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        parentToClear.reset();
        withoutParent.clear();
        // The code's level and parent go by the code less its trailing blanks, as codes
        // compare: '100201 ' stands under 1002 as '100201' does.
        QString code = run.source.FieldByName(kSubcode)->AsString();
        while (code.endsWith(u' ')) code.chop(1);
        int level = 0;
        if (run.target.State() == data::TDataSetState::dsInsert) {
            masterdata::Copy(run.target, kSubcode, run.source, kSubcode);
            level = m.SubjectLevelOfLength(int(code.length()));
            run.target.FieldByName(QStringLiteral("sclevels"))->SetAsInteger(level);
            // A code whose length fits no level of the structure (level 0) is kept without a
            // parent: there is no sound place for it in the tree.
            if (level == 0) {
                withoutParent = QStringLiteral("科目编码") + code + QStringLiteral("的长度%1不符合目标账套的科目编码结构,不带上级科目导入")
                                                                    .arg(code.length());
            } else if (level == 1) {
                run.target.FieldByName(QStringLiteral("subtypeid"))->SetAsInteger(0);
            } else {
                int parentLength = 0;
                for (int i = 0; i < level - 1 && i < 10; ++i) parentLength += m.SCLength[i];
                auto parent = m.NewTargetQuery(QStringLiteral("select * from al_subject where subcode = ") +
                                                 data::Variant::QuotedStr(code.left(parentLength)),
                                             true);
                if (!parent->IsEmpty()) {
                    masterdata::Copy(run.target, QStringLiteral("subtypeid"), *parent, QStringLiteral("subtypeid"));
                    if (parent->FieldByName(QStringLiteral("isdetail"))->AsInteger() == 1)
                        parentToClear = std::move(parent);
                } else {
                    withoutParent = QStringLiteral("上级科目(") + code.left(parentLength) +
                                    QStringLiteral(")在目标账套中不存在,不带上级科目导入");
                }
            }
        } else {
            level = run.target.FieldByName(QStringLiteral("sclevels"))->AsInteger();
        }

        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        masterdata::Copy(run.target, QStringLiteral("allsubname"), run.source, QStringLiteral("fullname"));
        const data::Variant special = run.source.FieldByName(QStringLiteral("specialcode"))->Value();
        if (!special.AsString().isEmpty()) {
            run.target.FieldByName(QStringLiteral("specialcode"))->SetValue(special);
        } else if (level >= 2) {
            const QString inherited = GetTopSubjectSpecialCode(m, code);
            if (!inherited.isEmpty()) run.target.FieldByName(QStringLiteral("specialcode"))->SetAsString(inherited);
        }
        masterdata::CopyFlag(log, kind, run.target, QStringLiteral("isdebit"), run.source, QStringLiteral("dcflag"));
        masterdata::CopyFlag(log, kind, run.target, QStringLiteral("isdetail"), run.source, QStringLiteral("detailflag"));
        masterdata::Copy(run.target, QStringLiteral("helpcode"), run.source, QStringLiteral("helpcode"));
    };
    kind.guardedFill = [&m, &kind](MasterDataRun& run) {
        // The currency only marks the subject: one the source lacks, or the target does not
        // hold, is left out (a subject the target holds keeps its own), and a line says so.
        const data::Variant moneyId = masterdata::LinkOptional(
            m, kind, [&m](const QString& line) { m.AddLog(line); }, run.source, "moneyid", import::kCurrencies,
            run.source.FieldByName(QStringLiteral("moneyname"))->AsString(),
            [&m](const QString& name) { return m.GetMoneyIdByName(name); });
        if (moneyId.AsInteger() != 0) run.target.FieldByName(QStringLiteral("moneyid"))->SetValue(moneyId);
    };

    kind.afterPost = [&m, &kind, &parentToClear, &codes, &withoutParent](MasterDataRun& run) {
        codes.Add(run.target.FieldByName(kSubcode)->AsString());
        if (!withoutParent.isEmpty()) m.AddLog(masterdata::RecordLine(kind, run.source, withoutParent));
        if (!parentToClear) return;
        parentToClear->Edit();
        parentToClear->FieldByName(QStringLiteral("isdetail"))->SetAsInteger(0);
        parentToClear->Post();
        parentToClear.reset();
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
