// The five fixed-asset lists: each matches by name and writes its key and name; types
// and statuses add a column or two, depreciation methods merge two source names.
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"

namespace import::masterdata {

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
static MasterDataKind FixedAssetKind(TMigration& base, const FixedAssetList& list) {
    MasterDataKind kind;
    kind.startBanner = QString::fromUtf8(list.startBanner);
    kind.label = QString::fromUtf8(list.label);
    kind.sourceSql = QString::fromUtf8(list.sourceSql);
    kind.targetSql = QString::fromUtf8(list.targetSql);
    kind.keyName = QString::fromUtf8(list.keyName);
    kind.keyColumn = QString::fromUtf8(list.keyColumn);
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    kind.keyText = [](const data::TDataSet& source) { return masterdata::NameOr(source, QStringLiteral("name"), {QStringLiteral("id")}); };
    if (list.leftOut)
        kind.leftOut = {{QString::fromUtf8(list.sourceTable), QStringLiteral("id"), QString::fromUtf8(list.testedColumn),
                         QString::fromUtf8(list.leftOut)}};
    kind.fill = [&base](MasterDataRun& run) { masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name")); };
    return kind;
}

void ImportFixedAssetTypes(TMigration& m) {
    MasterDataKind kind = FixedAssetKind(m, kTypes);
    kind.fill = [&m](MasterDataRun& run) {
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        masterdata::Copy(run.target, QStringLiteral("remainrate"), run.source, QStringLiteral("remainrate"));
        // Every imported type becomes a first-level type.
        run.target.FieldByName(QStringLiteral("lcode"))
            ->SetAsString(m.NextCode(QStringLiteral("al_fatype"), QStringLiteral("lcode"), QString()));
    };
    RunMasterDataKind(m, kind);
}

void ImportFixedAssetStatuses(TMigration& m) {
    MasterDataKind kind = FixedAssetKind(m, kStatuses);
    kind.fill = [&m, &kind](MasterDataRun& run) {
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
        masterdata::CopyFlag(log, kind, run.target, QStringLiteral("needdepr"), run.source, QStringLiteral("depr"));
    };
    RunMasterDataKind(m, kind);
}

void ImportDepreciationMethods(TMigration& m) {
    MasterDataKind kind = FixedAssetKind(m, kDeprMethods);
    // The target product spells this method differently; its row is renamed on every run,
    // unless the target would then hold two methods of that name (it holds the new spelling
    // already, or the old one twice): then the row keeps its name and a line says why.
    kind.beforeOpen = [&m] {
        const std::unique_ptr<data::TADOQuery> held = m.NewTargetQuery(
            QStringLiteral("select count(*) filter (where name = '不提折旧') as old,"
                           " count(*) filter (where name = '不计提折旧') as new from AL_FADeprMethod"),
            true);
        const qint64 old = held->FieldByName(QStringLiteral("old"))->AsInt64();
        if (old == 0) return true;
        if (old > 1 || held->FieldByName(QStringLiteral("new"))->AsInt64() > 0) {
            m.AddLog(QStringLiteral("固定资产折旧方法不提折旧未改名为不计提折旧:改名后目标账套将有两个名为不计提折旧的折旧方法!"));
            return true;
        }
        m.adoPG.Execute(QStringLiteral("update AL_FADeprMethod set name='不计提折旧' where name ='不提折旧'"));
        return true;
    };
    const auto targetName = [](const data::TDataSet& source) {
        const QString name = source.FieldByName(QStringLiteral("name"))->AsString();
        return name == QStringLiteral("平均年限法（一）") ? kStraightLine : name;
    };
    // The test looks for the merged name, compared as the other lists compare names; the
    // lines name the method as the source stores it.
    masterdata::SourceNameIndex names;
    kind.afterOpen = [&m, &names, targetName](MasterDataRun& run) -> std::function<void()> {
        QStringList held;
        QStringList read;
        for (run.target.First(); !run.target.Eof(); run.target.Next())
            if (!run.target.FieldByName(QStringLiteral("name"))->IsNull())
                held << run.target.FieldByName(QStringLiteral("name"))->AsString();
        for (run.source.First(); !run.source.Eof(); run.source.Next()) read << targetName(run.source);
        run.source.First();
        names.Load(m, held, read);
        return {};
    };
    kind.test = [&m, &kind, &names, targetName](MasterDataRun& run) {
        if (names.Find(targetName(run.source))) {
            m.AddLog(masterdata::RecordLine(kind, run.source, QStringLiteral("名称已存在")));
            return MasterDataRowAction::Skip;
        }
        return MasterDataRowAction::Append;
    };
    kind.fill = [targetName](MasterDataRun& run) {
        run.target.FieldByName(QStringLiteral("name"))->SetAsString(targetName(run.source));
    };
    kind.afterPost = [&names, targetName](MasterDataRun& run) { names.Add(targetName(run.source)); };
    RunMasterDataKind(m, kind);
}

void ImportFixedAssetDecreaseTypes(TMigration& m) { RunMasterDataKind(m, FixedAssetKind(m, kDecreaseTypes)); }

void ImportFixedAssetIncreaseTypes(TMigration& m) { RunMasterDataKind(m, FixedAssetKind(m, kIncreaseTypes)); }

}  // namespace import::masterdata
