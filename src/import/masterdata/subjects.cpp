#include <memory>

#include "import/masterdata/frame.h"

namespace import {

namespace {

const QString kSubcode = QStringLiteral("subcode");

}  // namespace

void TMigration::ImportSubjects() {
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
    kind.keyText = [this] {
        return masterdata::NameOr(adoqOld, QStringLiteral("fullname"), {QStringLiteral("subcode"), QStringLiteral("subid")});
    };
    // A subject without a name or full name (NULL or blanks) is refused with a line: written, it
    // would be nameless, and over a subject the target holds it would clear the full name the
    // classes and types find their subjects by.
    kind.requiredKeys = {kSubcode, QStringLiteral("fullname"), QStringLiteral("name")};
    // A new subject and its parent's detail flag are written together or not at all.
    kind.oneTransaction = true;

    kind.beforeOpen = [this] {
        QString message;
        if (!CheckSubjectStructure(message)) {
            AddLog(message);
            return false;
        }
        for (int i = 0; i < 10; ++i)
            SCLength[i] = data::Variant(GetTargetParam(QStringLiteral("SC%1Length").arg(i + 1))).AsInteger();
        return true;
    };

    // Subjects are matched by code, one target query per source row; an existing subject
    // is rewritten only when its full name differs.
    // Codes compare as names do (TMigrationBase::SourceNameKeys): the target is asked for
    // the code as it spells it.
    masterdata::SourceNameIndex codes;
    kind.afterOpen = [this, &codes]() -> std::function<void()> {
        QStringList held;
        QStringList read;
        for (adoqNew.First(); !adoqNew.Eof(); adoqNew.Next())
            if (!adoqNew.FieldByName(kSubcode)->IsNull()) held << adoqNew.FieldByName(kSubcode)->AsString();
        for (adoqOld.First(); !adoqOld.Eof(); adoqOld.Next())
            if (!adoqOld.FieldByName(kSubcode)->IsNull()) read << adoqOld.FieldByName(kSubcode)->AsString();
        adoqOld.First();
        codes.Load(*this, held, read);
        return {};
    };
    kind.test = [this, &codes] {
        const QString code = adoqOld.FieldByName(kSubcode)->AsString();
        adoqNew.SetSQL(QStringLiteral("select * from al_subject where subcode =") +
                       data::Variant::QuotedStr(codes.Find(code).value_or(code)));
        adoqNew.Open();
        const bool found = !adoqNew.IsEmpty();
        const QString stored = found ? adoqNew.FieldByName(QStringLiteral("allsubname"))->AsString() : QString();
        if (adoqOld.FieldByName(QStringLiteral("fullname"))->AsString() == stored) return MasterDataRowAction::Skip;
        return found ? MasterDataRowAction::Edit : MasterDataRowAction::Append;
    };

    // The parent whose detail flag goes once the new child is written.
    std::unique_ptr<data::TADOQuery> parentToClear;
    kind.fill = [this, &kind, &parentToClear] {
        const auto log = [this](const QString& line) { AddLog(line); };
        parentToClear.reset();
        const QString code = adoqOld.FieldByName(kSubcode)->AsString();
        int level = 0;
        if (adoqNew.State() == data::TDataSetState::dsInsert) {
            masterdata::Copy(adoqNew, kSubcode, adoqOld, kSubcode);
            level = SubjectLevelOfLength(int(code.length()));
            adoqNew.FieldByName(QStringLiteral("sclevels"))->SetAsInteger(level);
            // A code whose length fits no level of the structure (level 0) is kept without a
            // parent: there is no sound place for it in the tree.
            if (level == 1) {
                adoqNew.FieldByName(QStringLiteral("subtypeid"))->SetAsInteger(0);
            } else if (level > 1) {
                int parentLength = 0;
                for (int i = 0; i < level - 1 && i < 10; ++i) parentLength += SCLength[i];
                auto parent = NewTargetQuery(QStringLiteral("select * from al_subject where subcode = ") +
                                                 data::Variant::QuotedStr(code.left(parentLength)),
                                             true);
                if (!parent->IsEmpty()) {
                    masterdata::Copy(adoqNew, QStringLiteral("subtypeid"), *parent, QStringLiteral("subtypeid"));
                    if (parent->FieldByName(QStringLiteral("isdetail"))->AsInteger() == 1)
                        parentToClear = std::move(parent);
                }
            }
        } else {
            level = adoqNew.FieldByName(QStringLiteral("sclevels"))->AsInteger();
        }

        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("allsubname"), adoqOld, QStringLiteral("fullname"));
        const data::Variant special = adoqOld.FieldByName(QStringLiteral("specialcode"))->Value();
        if (!special.AsString().isEmpty()) {
            adoqNew.FieldByName(QStringLiteral("specialcode"))->SetValue(special);
        } else if (level >= 2) {
            const QString inherited = GetTopSubjectSpecialCode(code);
            if (!inherited.isEmpty()) adoqNew.FieldByName(QStringLiteral("specialcode"))->SetAsString(inherited);
        }
        masterdata::CopyFlag(log, kind, adoqNew, QStringLiteral("isdebit"), adoqOld, QStringLiteral("dcflag"));
        masterdata::CopyFlag(log, kind, adoqNew, QStringLiteral("isdetail"), adoqOld, QStringLiteral("detailflag"));
        masterdata::Copy(adoqNew, QStringLiteral("helpcode"), adoqOld, QStringLiteral("helpcode"));
    };
    kind.guardedFill = [this, &kind] {
        // The currency only marks the subject: one the source lacks, or the target does not
        // hold, is left out (a subject the target holds keeps its own), and a line says so.
        const data::Variant moneyId = masterdata::LinkOptional(
            *this, kind, [this](const QString& line) { AddLog(line); }, adoqOld, "moneyid", partners::kCurrencies,
            adoqOld.FieldByName(QStringLiteral("moneyname"))->AsString(),
            [this](const QString& name) { return GetMoneyIdByName(name); });
        if (moneyId.AsInteger() != 0) adoqNew.FieldByName(QStringLiteral("moneyid"))->SetValue(moneyId);
    };

    kind.afterPost = [this, &parentToClear, &codes](MasterDataRun&) {
        codes.Add(adoqNew.FieldByName(kSubcode)->AsString());
        if (!parentToClear) return;
        parentToClear->Edit();
        parentToClear->FieldByName(QStringLiteral("isdetail"))->SetAsInteger(0);
        parentToClear->Post();
        parentToClear.reset();
    };
    RunMasterDataKind(kind);
}

QString TMigration::GetTopSubjectSpecialCode(const QString& code) {
    const int topLength = data::Variant(GetTargetParam(QStringLiteral("SC1Length"))).AsInteger();
    auto query = NewTargetQuery(QStringLiteral("select specialcode from al_subject where subcode = ") +
                                    data::Variant::QuotedStr(code.left(topLength)),
                                true);
    return query->IsEmpty() ? QString() : query->FieldByName(QStringLiteral("specialcode"))->AsString();
}

}  // namespace import
