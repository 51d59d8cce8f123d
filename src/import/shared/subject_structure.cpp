#include "import/shared/subject_structure.h"

namespace import::shared {

bool CheckSubjectStructure(TMigration& base, QString& message) {
    // The structures are compared as the connection page shows them, before any setting is
    // read: a refusal here must not depend on settings the pair may lack.
    if (base.sourceFacts.subjectLev != base.targetFacts.subjectLev) {
        message = QStringLiteral("科目结构不一致，不能导入科目!");
        return false;
    }
    const QString sourceSystem = base.GetSourceOption(QStringLiteral("CROPID"));
    const QString targetKind = base.GetTargetParam(QStringLiteral("CompanyKind"));
    if (targetKind == QLatin1String("15") &&
        (sourceSystem == QLatin1String("2013") || sourceSystem == QLatin1String("[2013]")))
        return true;
    if (targetKind == QLatin1String("13") && sourceSystem == QLatin1String("2")) return true;
    message = QStringLiteral("目标账套会计制度(") + base.targetFacts.corpName + QStringLiteral(")不支持导入源账套的会计制度(") +
              base.sourceFacts.corpName + QStringLiteral(")");
    return false;
}

}  // namespace import::shared
