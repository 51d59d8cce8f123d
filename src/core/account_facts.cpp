/*
 * Turns an account set's settings into five display texts, for source and target alike. The two
 * name tables hold what differs between the sides: setting names, caption function and month
 * format. ReadAccountSetFacts takes one of them and a reader callback, so it needs no connection
 * of its own, and an exception from the callback goes straight to the caller.
 */
#include "core/account_facts.h"

#include <QStringList>

#include "data/variant.h"

namespace core {

QString SourceCorpCaption(const QString& v) {
    if (v == QLatin1String("0")) return QStringLiteral("2001年会计制度");
    if (v == QLatin1String("1")) return QStringLiteral("小企业会计制度");
    if (v == QLatin1String("2")) return QStringLiteral("2006年会计准则");
    if (v == QLatin1String("3")) return QStringLiteral("1993年会计制度");
    if (v == QLatin1String("2013") || v == QLatin1String("[2013]")) return QStringLiteral("2013年会计制度");
    return v;
}

QString TargetCorpCaption(const QString& v) {
    if (v == QLatin1String("13")) return QStringLiteral("企业会计准则(使用2007年企业会计制度科目)");
    if (v == QLatin1String("15")) return QStringLiteral("小企业会计准则(使用2013年小企业会计准则)");
    if (v == QLatin1String("12")) return QStringLiteral("非赢利制度");
    if (v == QLatin1String("19")) return QStringLiteral("政府会计制度");
    // An unknown system is named by its value, as on the source side, rather than left
    // blank: the subject-structure check names this caption in its message.
    return v;
}

// Initialised by position: the order must match the fields of FactSettingNames, since two swapped
// names would still compile and show the wrong period.
const FactSettingNames kSourceFactNames = {"CROPID",     "SC%1LENGTH", "STARTYEAR",   "STARTMONTH",   "POSYEAR",
                                           "POSMONTH",   "CURRACCYEAR", "CURRACCMONTH", &SourceCorpCaption, false};
const FactSettingNames kTargetFactNames = {"CompanyKind", "SC%1Length", "StartYear",   "StartMonth",   "PosYear",
                                           "PosMonth",    "CurrAccYear", "CurrAccMonth", &TargetCorpCaption, true};

void ReadAccountSetFacts(const std::function<QString(const QString&)>& readSetting, const FactSettingNames& names,
                         AccountSetFacts& facts) {
    auto read = [&](const char* name) { return readSetting(QString::fromLatin1(name)); };
    auto period = [&](const char* yearName, const char* monthName) {
        const QString year = read(yearName);
        QString month = read(monthName);
        // With "2024" and "03" the target shows 2024年3月; the source skips this step and shows
        // 2024年03月.
        if (names.monthAsInteger) month = QString::number(data::Variant(month).AsInteger());
        return year + QStringLiteral("年") + month + QStringLiteral("月");
    };

    facts.corpName = names.corpCaption(read(names.corp));

    QStringList lengths;
    // All ten levels are read and keep their place in the text: 4, 2, 2 and then zeros give
    // 4-2-2-0-0-0-0-0-0-0.
    for (int level = 1; level <= 10; ++level)
        lengths << readSetting(QString::fromLatin1(names.subjectLengthPattern).arg(level));
    facts.subjectLev = lengths.join(QLatin1Char('-'));

    facts.start = period(names.startYear, names.startMonth);
    facts.jxcTerm = period(names.posYear, names.posMonth);
    facts.cwTerm = period(names.currYear, names.currMonth);
}

}  // namespace core
