// The five fixed-asset lists: each matches by name and writes its key and name; types
// and statuses add a column or two, depreciation methods merge two source names.
#include "import/masterdata/frame.h"

namespace import {

namespace {

struct FixedAssetList {
    const char* startBanner;   // these kinds' start lines carry no "开始"
    const char* label;         // refusal and failure lines, end banner
    const char* sourceSql;
    const char* targetSql;
    const char* keyName;
    const char* keyColumn;
    // The source table and the records its statement leaves out only for the value of the
    // column it tests; nullptr: it leaves none out.
    const char* sourceTable = nullptr;
    const char* testedColumn = nullptr;
    const char* leftOut = nullptr;
};

// Decrease and increase types share their source table; a row that is neither is taken by
// neither list, and named once.
constexpr const char* kNeitherDecreaseNorIncrease = "a.incrordecr is null or a.incrordecr not in ('F', 'T')";

const FixedAssetList kTypes{"导入固定资产类别", "固定资产类别", " select a.*  from assettype a  order by id ",
                            "select * from  al_fatype ", "AL_FATYPE", "fatypeid"};
const FixedAssetList kStatuses{"导入固定资产使用状态", "固定资产使用状态", " select a.*  from usedtype a  order by id ",
                               "select * from  al_fastatus ", "AL_FASTATUS", "statusid"};
const FixedAssetList kDeprMethods{"导入固定资产折担方法", "固定资产折旧方法",
                                  " select a.*  from depreciate a  where name <> '平均年限法（二）'  order by id ",
                                  "select * from  AL_FADeprMethod ", "AL_FADEPRMETHOD", "deprmethodid",
                                  "depreciate", "name", "a.name is null"};
const FixedAssetList kDecreaseTypes{"导入固定资产减小方式", "固定资产减小方式",
                                    "select a.*  from IncrDecr a where incrordecr ='F'   order by a.id  ",
                                    "select * from  al_fadeltype ", "AL_FADELTYPE", "fadeltypeid",
                                    "IncrDecr", "incrordecr", kNeitherDecreaseNorIncrease};
const FixedAssetList kIncreaseTypes{"导入固定资产增加方式", "固定资产增加方式",
                                    "select a.*  from IncrDecr a where incrordecr ='T'   order by a.id  ",
                                    "select * from al_fanewtype ", "AL_FANEWTYPE", "newtypeid",
                                    "IncrDecr", "incrordecr", kNeitherDecreaseNorIncrease};

// The one method the target keeps for the straight-line methods (一) and (二) of the source.
const QString kStraightLine = QStringLiteral("平均年限法");

}  // namespace

// The kind of one list, matching by name and writing the name; the caller adds the rest.
static TMigration::MasterDataKind FixedAssetKind(TMigration& base, const FixedAssetList& list) {
    TMigration::MasterDataKind kind;
    kind.startBanner = QString::fromUtf8(list.startBanner);
    kind.label = QString::fromUtf8(list.label);
    kind.sourceSql = QString::fromUtf8(list.sourceSql);
    kind.targetSql = QString::fromUtf8(list.targetSql);
    kind.keyName = QString::fromUtf8(list.keyName);
    kind.keyColumn = QString::fromUtf8(list.keyColumn);
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [&base] { return masterdata::NameOr(base.adoqOld, QStringLiteral("name"), {QStringLiteral("id")}); };
    if (list.leftOut)
        kind.leftOut = {{QString::fromUtf8(list.sourceTable), QStringLiteral("id"), QString::fromUtf8(list.testedColumn),
                         QString::fromUtf8(list.leftOut)}};
    kind.fill = [&base] { masterdata::Copy(base.adoqNew, QStringLiteral("name"), base.adoqOld, QStringLiteral("name")); };
    return kind;
}

void TMigration::ImportFixedAssetTypes() {
    MasterDataKind kind = FixedAssetKind(*this, kTypes);
    kind.fill = [this] {
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::Copy(adoqNew, QStringLiteral("remainrate"), adoqOld, QStringLiteral("remainrate"));
        // Every imported type becomes a first-level type.
        adoqNew.FieldByName(QStringLiteral("lcode"))
            ->SetAsString(NextCode(QStringLiteral("al_fatype"), QStringLiteral("lcode"), QString()));
    };
    RunMasterDataKind(kind);
}

void TMigration::ImportFixedAssetStatuses() {
    MasterDataKind kind = FixedAssetKind(*this, kStatuses);
    kind.fill = [this, &kind] {
        const auto log = [this](const QString& line) { AddLog(line); };
        masterdata::Copy(adoqNew, QStringLiteral("name"), adoqOld, QStringLiteral("name"));
        masterdata::CopyFlag(log, kind, adoqNew, QStringLiteral("needdepr"), adoqOld, QStringLiteral("depr"));
    };
    RunMasterDataKind(kind);
}

void TMigration::ImportDepreciationMethods() {
    MasterDataKind kind = FixedAssetKind(*this, kDeprMethods);
    // The target product spells this method differently; its row is renamed on every run.
    kind.beforeOpen = [this] {
        adoPG.Execute(QStringLiteral("update AL_FADeprMethod set name='不计提折旧' where name ='不提折旧'"));
        return true;
    };
    const auto targetName = [this] {
        const QString name = adoqOld.FieldByName(QStringLiteral("name"))->AsString();
        return name == QStringLiteral("平均年限法（一）") ? kStraightLine : name;
    };
    // The test looks for the merged name, compared as the other lists compare names; the
    // lines name the method as the source stores it.
    masterdata::SourceNameIndex names;
    kind.afterOpen = [this, &names, targetName]() -> std::function<void()> {
        QStringList held;
        QStringList read;
        for (adoqNew.First(); !adoqNew.Eof(); adoqNew.Next())
            if (!adoqNew.FieldByName(QStringLiteral("name"))->IsNull())
                held << adoqNew.FieldByName(QStringLiteral("name"))->AsString();
        for (adoqOld.First(); !adoqOld.Eof(); adoqOld.Next()) read << targetName();
        adoqOld.First();
        names.Load(*this, held, read);
        return {};
    };
    kind.test = [this, &kind, &names, targetName] {
        if (names.Find(targetName())) {
            AddLog(masterdata::RecordLine(kind, QStringLiteral("名称已存在")));
            return MasterDataRowAction::Skip;
        }
        return MasterDataRowAction::Append;
    };
    kind.fill = [this, targetName] { adoqNew.FieldByName(QStringLiteral("name"))->SetAsString(targetName()); };
    kind.afterPost = [&names, targetName](MasterDataRun&) { names.Add(targetName()); };
    RunMasterDataKind(kind);
}

void TMigration::ImportFixedAssetDecreaseTypes() { RunMasterDataKind(FixedAssetKind(*this, kDecreaseTypes)); }

void TMigration::ImportFixedAssetIncreaseTypes() { RunMasterDataKind(FixedAssetKind(*this, kIncreaseTypes)); }

}  // namespace import
