#pragma once
// The five facts of an account set as the connection page shows them.
#include <QString>
#include <functional>

#include "core/migration_base.h"

namespace core {

// Accounting system captions; an unknown value is shown as it is.
QString SourceCorpCaption(const QString& cropId);
QString TargetCorpCaption(const QString& companyKind);

// Setting names of one side and how its months are shown.
struct FactSettingNames {
    const char* corp;
    const char* subjectLengthPattern;   // "%1" is the level 1..10
    const char* startYear;
    const char* startMonth;
    const char* posYear;
    const char* posMonth;
    const char* currYear;
    const char* currMonth;
    QString (*corpCaption)(const QString&);
    bool monthAsInteger;                 // "03" shows as "3"
};

extern const FactSettingNames kSourceFactNames;
extern const FactSettingNames kTargetFactNames;

// Reads the settings in order and sets each caption right after its own reads, so a
// failing read leaves the captions before it filled.
void ReadAccountSetFacts(const std::function<QString(const QString&)>& readSetting, const FactSettingNames& names,
                         AccountSetFacts& facts);

}  // namespace core
