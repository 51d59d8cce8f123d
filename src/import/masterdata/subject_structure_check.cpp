#include "import/migration.h"

namespace import {

bool TMigration::CheckSubjectStructure(QString& message) {
    // The structures are compared as the connection page shows them, before any setting is
    // read: a refusal here must not depend on settings the pair may lack.
    if (sourceFacts.subjectLev != targetFacts.subjectLev) {
        message = QStringLiteral("科目结构不一致，不能导入科目!");
        return false;
    }
    const QString sourceSystem = GetSourceOption(QStringLiteral("CROPID"));
    const QString targetKind = GetTargetParam(QStringLiteral("CompanyKind"));
    if (targetKind == QLatin1String("15") &&
        (sourceSystem == QLatin1String("2013") || sourceSystem == QLatin1String("[2013]")))
        return true;
    if (targetKind == QLatin1String("13") && sourceSystem == QLatin1String("2")) return true;
    message = QStringLiteral("目标账套会计制度(") + targetFacts.corpName + QStringLiteral(")不支持导入源账套的会计制度(") +
              sourceFacts.corpName + QStringLiteral(")");
    return false;
}

}  // namespace import
