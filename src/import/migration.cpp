// What one run of the import library's migration keeps, and the migration the routines run on.
#include "import/migration.h"

#include "core/routine_table.h"

#include <utility>
#include "data/errors.h"
#include "import/source_partners.h"

namespace import {

void TMigration::StartRun() {
    // The master-data pass names the records its statements leave out, once per run.
    recordsLeftOut = {};
    laterLinks.clear();
    masterDataTicked.clear();
    if (!cdsBaseData.Active()) return;
    for (cdsBaseData.First(); !cdsBaseData.Eof(); cdsBaseData.Next()) {
        if (!cdsBaseData.FieldByName(core::kSelectedField)->AsBoolean()) continue;
        const QString name = cdsBaseData.FieldByName(QStringLiteral("basename"))->AsString();
        if (const core::TRoutineEntry* e = core::FindRoutine(core::MasterDataRoutines(), name))
            masterDataTicked.insert(QString::fromUtf8(e->id));
    }
    cdsBaseData.First();
    batchSpellings.Forget();
}

void TMigration::StartBills() {
    billsSeen = {};
    sharedBillCodes = {};
    recordsLeftOut = {};
    sourceListKeys = {};
    batchSpellings.Forget();
}

void TMigration::LinkLater(const QString& list) {
    const LaterLinks later = laterLinks.take(list);
    if (later.links.empty()) return;
    struct Answers {
        TMigration& base;
        ~Answers() { base.AnswerLookupsFromMemory({}); }
    } answers{*this};
    // The ids by record: a statement per target table and column and a chunk of records.
    constexpr qsizetype kPerStatement = 500;
    struct Target {
        QStringList rows;
        std::vector<size_t> links;
    };
    QHash<QString, Target> targets;
    std::vector<bool> linked(later.links.size(), false);
    const auto send = [this, &later, &linked](Target& target) {
        if (target.links.empty()) return;
        const LaterLink& link = later.links[target.links.front()];
        adoPG.Execute(QStringLiteral("update %1 t set %2 = v.id from (values %3) as v(k, id) where t.%4 = v.k")
                          .arg(link.table, link.column, target.rows.join(QLatin1Char(',')), link.keyColumn));
        for (size_t i : target.links) linked[i] = true;
        target = {};
    };
    // Every record not linked is named with its partner, in the order they were written.
    const auto sayLacking = [this, &later, &linked] {
        bool said = false;
        for (size_t i = 0; i < later.links.size(); ++i) {
            if (linked[i]) continue;
            const LaterLink& link = later.links[i];
            AddLog(link.line + partners::NotInTargetOptional({"", "", later.what}, link.name));
            said = true;
        }
        return said;
    };
    try {
        AnswerLookupsFromMemory(later.memoryLookups);
        for (size_t i = 0; i < later.links.size(); ++i) {
            const LaterLink& link = later.links[i];
            const data::Variant id = later.lookup(link.name);
            if (id.IsNull() || id.AsInt64() == 0) continue;
            Target& target = targets[link.table + QLatin1Char('.') + link.column];
            target.rows << QStringLiteral("(%1,%2)").arg(link.key).arg(id.AsInt64());
            target.links.push_back(i);
            if (target.rows.size() >= kPerStatement) send(target);
        }
        for (Target& target : targets) send(target);
    } catch (const data::Exception&) {
        // The target no longer answers: the records not linked are named, and the failure
        // goes on to end the run.
        sayLacking();
        throw;
    }
    if (sayLacking()) AddLog(QString());
}

void TMigration::EndRunEarly() {
    for (const QString& list : laterLinks.keys()) {
        try {
            LinkLater(list);
        } catch (const data::Exception&) {
            // Said in LinkLater; the run ends on its own failure.
        }
    }
}

TMigration& MigrationOf(core::TMigrationBase& context) {
    if (auto* migration = dynamic_cast<TMigration*>(&context)) return *migration;
    throw data::Exception(QStringLiteral("The import routines run on the import library's migration only"));
}

}  // namespace import
