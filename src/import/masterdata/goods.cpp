#include <QSet>
#include <map>

#include "data/errors.h"
#include "import/line_refusals.h"
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/shared/text_fit.h"
#include "import/source_partners.h"
#include "core/services/child_pages.h"

namespace import::masterdata {

namespace {

// The goods meeting the condition on a.goodsid (none: every goods).
QString GoodsSourceSql(const QString& condition = QString()) {
    return QStringLiteral(R"(
        select a.*,dbo.getgoodstypefullname(a.goodstypeid) as goodstypefullname , %1 as gcmname,
               c.shortname as clientname
          from goods a
          left join gcm b on a.gcmid = b.gcmid
          left join client c on a.clientid = c.clientid
        %2
         order by a.goodsid
    )").arg(masterdata::InventoryClassNameSql(QStringLiteral("b.name")),
            condition.isEmpty() ? QString() : QStringLiteral("where ") + condition);
}

// Goods are matched on code, and on name with specs, as the source compares them (the rule
// the mapping tables map the bills' goods by: letter case, character width and trailing
// blanks do not count).
class GoodsMatchLists {
public:
    // The texts' keys under that rule, for every code, name and specs the lists will see.
    void SetKeys(QHash<QString, QString> keys) { keys_ = std::move(keys); }
    static void AddTexts(const data::TDataSet& goods, QStringList& texts) {
        for (const char* column : {"code", "name", "specs"}) texts << goods.FieldByName(QLatin1String(column))->AsString();
    }
    void Add(const data::TDataSet& goods) {
        const QStringList keys = MatchKeys(goods);
        AddKeys(keys);
        // Target goods the source cannot tell apart, by code and by name with specs.
        const QString id = goods.FieldByName(QStringLiteral("goodsid"))->AsString();
        const QStringList spellings{
            TMigration::QuotedSpelling({goods.FieldByName(QStringLiteral("code"))->AsString()}),
            TMigration::QuotedSpelling({goods.FieldByName(QStringLiteral("name"))->AsString(),
                                            goods.FieldByName(QStringLiteral("specs"))->AsString()})};
        for (int i = 0; i < keys.size(); ++i) {
            Spellings& s = targetSpellings_[keys[i]];
            if (!s.spellings.contains(spellings[i])) s.spellings << spellings[i];
            s.ids << id;
        }
    }
    // The line about target goods the source cannot tell apart that the goods `goods` stands
    // on was found among, once per run; empty when there is none or it was said.
    QString TakeIndistinctLine(const data::TDataSet& goods) {
        for (const QString& key : MatchKeys(goods)) {
            const auto it = targetSpellings_.find(key);
            if (it == targetSpellings_.end() || it->said || it->spellings.size() < 2) continue;
            it->said = true;
            return TMigration::IndistinctNamesLine(QStringLiteral("货品"), it->spellings, it->ids,
                                                       QStringLiteral("不再新增!"));
        }
        return QString();
    }
    // A goods written, by its MatchKeys.
    void AddKeys(const QStringList& keys) {
        for (const QString& key : keys) {
            if (key.startsWith(QLatin1String("code\n"))) codes_.insert(key.mid(5));
            if (key.startsWith(QLatin1String("name\n"))) names_.insert(key.mid(5));
        }
    }
    bool HasCode(const data::TDataSet& goods) const { return codes_.contains(CodeKey(goods)); }
    bool HasName(const data::TDataSet& goods) const { return names_.contains(NameKey(goods)); }
    // The texts a goods is matched by, as the lists compare them.
    QStringList MatchKeys(const data::TDataSet& goods) const {
        return {QStringLiteral("code\n") + CodeKey(goods), QStringLiteral("name\n") + NameKey(goods)};
    }

private:
    QString Key(const QString& text) const { return masterdata::NameKey(keys_, text); }
    QString CodeKey(const data::TDataSet& goods) const { return Key(goods.FieldByName(QStringLiteral("code"))->AsString()); }
    QString NameKey(const data::TDataSet& goods) const {
        return Key(goods.FieldByName(QStringLiteral("name"))->AsString()) + QLatin1Char(' ') +
               Key(goods.FieldByName(QStringLiteral("specs"))->AsString());
    }
    struct Spellings {
        QStringList spellings;
        QStringList ids;
        bool said = false;
    };
    QHash<QString, QString> keys_;
    QHash<QString, Spellings> targetSpellings_;   // by MatchKeys
    QSet<QString> codes_;
    QSet<QString> names_;
};

// The default SKU of a goods, keyed by the goods' own id, from its l_goods row: of every target
// goods that has none (no goodsId), or of the goods just written (goodsId). That one cannot
// have an SKU yet (its id is new), so nothing is tested: l_goodssku need not be indexed on
// goodsid in a real target, and a test by goodsid would read the whole table for every goods,
// the last of a large set as slowly as all the SKUs written before it. The goods' row is
// found by its key, so the statement costs the first goods what it costs the last.
QString DefaultSkuSql(const std::optional<QString>& goodsId = std::nullopt) {
    return QStringLiteral(R"(
        insert into l_goodssku (skuid, goodsid, code, barcode, aprice, quantity, closed, extqty, name,
                                realqty, realextqty, isdefault)
        select t.goodsid, t.goodsid, t.code, null, t.aprice, t.quantity, 0, t.extqty, t.name, t.realqty, t.realextqty, 1
          from l_goods t
         where %1
    )").arg(goodsId ? QStringLiteral("t.goodsid = ") + *goodsId
                    : QStringLiteral("not exists(select 1 from l_goodssku s where s.goodsid = t.goodsid)"));
}

bool ReadsAsPositive(const data::TField* field) { return field && field->AsInteger() > 0; }

// The text between the parentheses of a goods' lines: code, name and specs.
QString GoodsKeyText(const data::TDataSet& goods) {
    return masterdata::CodeAndName(goods) + QLatin1Char(' ') + goods.FieldByName(QStringLiteral("specs"))->AsString();
}

struct GoodsChildren {
    explicit GoodsChildren(TMigration& base)
        : units(base, QStringLiteral("goodsid"),
                [](const QString& first, const QString& last, const QString&) {
                    return QStringLiteral("select * from goodsunit where goodsid between %1 and %2 order by goodsid, unitid")
                        .arg(first, last);
                }),
          // A price whose branch the source lacks would vanish in an inner join; it is read
          // and logged instead.
          prices(base, QStringLiteral("unit_goodsid"), [](const QString& first, const QString& last, const QString&) {
              return QStringLiteral(R"(
                  select a.*,b.unitname,b.goodsid as unit_goodsid,s.name as shopname
                    from shopprice a
                   inner join goodsunit b on a.unitid = b.unitid
                    left join shop s on a.shopid = s.shopid
                   where b.goodsid between %1 and %2
                   order by b.goodsid, a.unitid
              )").arg(first, last);
          }) {}

    ChildPages units;
    ChildPages prices;
    std::unique_ptr<data::TADOQuery> targetUnits;
    std::unique_ptr<data::TADOQuery> targetPrices;
};

// The unit and price rows of the goods run.source stands on, written under its new key; the
// source rows come from the kind's pages, the target datasets are the kind's own.
void ImportGoodsUnitsAndPrices(TMigration& m, const data::Variant& goodsId, GoodsChildren& children,
                                               MasterDataRun& run) {
    using masterdata::Copy;
    const data::Variant sourceId = run.source.FieldByName(QStringLiteral("goodsid"))->Value();
    // A goods without a source id has no units or prices to read.
    const bool hasSourceId = !sourceId.IsNull();
    const qint64 sourceGoodsId = hasSourceId ? sourceId.AsInt64() : 0;
    std::map<qint64, data::Variant> unitOfSourceUnit;   // source unitid -> the target unit written for it

    masterdata::ReadyForNextRecord(*children.targetUnits);
    data::TADOQuery* units = children.targetUnits.get();
    // The keys of the goods' units and of its closing unit, drawn together.
    const int unitCount = hasSourceId ? children.units.CountOf(sourceGoodsId) : 0;
    const std::vector<int> unitKeys = run.TakeChildKeys(0, unitCount + 1);
    // The lines about a unit or a price name the goods, then the row.
    const QString head = masterdata::RecordLine(run.kind, run.source, QString());
    size_t nextKey = 0;
    int sequence = 0;
    for (data::TADOQuery* sourceUnits = hasSourceId ? &children.units.Of(sourceGoodsId) : nullptr;
         sourceUnits && children.units.AtChildOf(sourceGoodsId); sourceUnits->Next()) {
        const data::TADOQuery& s = *sourceUnits;
        const int isBase = s.FieldByName(QStringLiteral("unittype"))->AsInteger() == 0 ? 1 : 0;
        const masterdata::ChildRow row{head, QStringLiteral("单位"), s, {QStringLiteral("unitid")},
                                       {QStringLiteral("unitname")}};
        units->Append();
        // A unit refused alone has used its key up, as a refused record has.
        const int unitId = unitKeys.at(nextKey++);
        units->FieldByName(QStringLiteral("unitid"))->SetAsInteger(unitId);
        units->FieldByName(QStringLiteral("goodsid"))->SetValue(goodsId);
        masterdata::CopyName(*units, QStringLiteral("unitname"), s, QStringLiteral("unitname"));
        units->FieldByName(QStringLiteral("unittype"))->SetAsInteger(0);
        // A unit's rate is how many base units it holds: the later kinds multiply every
        // quantity in it by the rate, so a unit without one, or with none above 0, cannot be
        // used. The base unit holds itself once.
        const data::Variant rate = s.FieldByName(QStringLiteral("rate"))->Value();
        const bool usable = !rate.IsNull() && rate.AsDecimal().Sign() > 0;
        if (!usable && !isBase) {
            masterdata::RefuseChildRow(run, *units, row, import::RecordLeftOut(QStringLiteral("rate"), rate));
            continue;
        }
        if (!usable)
            run.RecordLog(head + row.Text() + QStringLiteral("字段rate为") +
                          (rate.IsNull() ? QStringLiteral("空") : rate.AsString()) + QStringLiteral(",基本单位按1导入"));
        units->FieldByName(QStringLiteral("rate"))->SetValue(usable ? rate : data::Variant(1));
        units->FieldByName(QStringLiteral("isbase"))->SetAsInteger(isBase);
        for (const char* column : {"sprice", "pprice", "lprice1", "lprice2", "lprice3", "lprice4", "lprice5", "vipprice"})
            Copy(*units, QLatin1String(column), s, QLatin1String(column));
        Copy(*units, QStringLiteral("lowprice"), s, QStringLiteral("minsprice"));
        units->FieldByName(QStringLiteral("issale"))->SetAsInteger(0);
        units->FieldByName(QStringLiteral("ispurchase"))->SetAsInteger(0);
        units->FieldByName(QStringLiteral("isstore"))->SetAsInteger(isBase);
        Copy(*units, QStringLiteral("barcode"), s, QStringLiteral("barcode"));
        // A text past its column costs the unit alone; but goods without their base unit
        // could hold no stock, so then the goods is refused, naming the unit.
        if (isBase) {
            if (const QString tooLong = shared::TextTooLong(*units); !tooLong.isEmpty())
                throw data::Exception(QStringLiteral("基本") + row.Text() + tooLong);
        } else if (masterdata::RefuseChildTooLong(run, *units, row)) {
            continue;
        }
        units->FieldByName(QStringLiteral("sequence"))->SetAsInteger(++sequence);
        // A unit besides the base one is the goods' option: one the target refuses costs it
        // alone, and its prices with it.
        if (!masterdata::SendChildRow(run, *units, row, !isBase)) {
            --sequence;
            continue;
        }
        unitOfSourceUnit[s.FieldByName(QStringLiteral("unitid"))->AsInt64()] = data::Variant(unitId);
    }
    // Every goods ends with the target's closing unit row, with or without source units.
    units->Append();
    units->FieldByName(QStringLiteral("unitid"))->SetAsInteger(unitKeys.back());
    units->FieldByName(QStringLiteral("goodsid"))->SetValue(goodsId);
    units->FieldByName(QStringLiteral("unitname"))->SetAsString(QStringLiteral(""));
    units->FieldByName(QStringLiteral("unittype"))->SetAsInteger(1);
    units->FieldByName(QStringLiteral("rate"))->SetAsInteger(0);
    units->FieldByName(QStringLiteral("isbase"))->SetAsInteger(0);
    units->FieldByName(QStringLiteral("sequence"))->SetAsInteger(0);
    units->Post();
    units->UpdateBatch();

    // A price goes to the unit written for its own source unit, never to another unit of
    // the same name.
    masterdata::ReadyForNextRecord(*children.targetPrices);
    data::TADOQuery* prices = children.targetPrices.get();
    for (data::TADOQuery* sourcePrices = hasSourceId ? &children.prices.Of(sourceGoodsId) : nullptr;
         sourcePrices && children.prices.AtChildOf(sourceGoodsId); sourcePrices->Next()) {
        const data::TADOQuery& s = *sourcePrices;
        const auto skip = [&](const QString& reason) {
            run.RecordLog(QStringLiteral("导入货品资料(") + GoodsKeyText(run.source) + QStringLiteral(")跳过价格:") + reason);
        };
        if (s.FieldByName(QStringLiteral("shopname"))->IsNull()) {
            skip(QStringLiteral("源账套中没有分支机构") + s.FieldByName(QStringLiteral("shopid"))->AsString());
            continue;
        }
        const auto unit = unitOfSourceUnit.find(s.FieldByName(QStringLiteral("unitid"))->AsInt64());
        if (unit == unitOfSourceUnit.end()) {
            skip(QStringLiteral("没有单位") + s.FieldByName(QStringLiteral("unitname"))->AsString());
            continue;
        }
        // A price on a branch the target lacks (one it refused for its code, as a rule) costs
        // that price alone: the goods, its units and its other prices are written.
        const QString shop = s.FieldByName(QStringLiteral("shopname"))->AsString();
        const std::optional<int> shopId = m.FindShopIdByName(shop);
        if (!shopId) {
            skip(QStringLiteral("单位") + s.FieldByName(QStringLiteral("unitname"))->AsString() + QLatin1Char(',') +
                 TMigration::NoShopText(shop));
            continue;
        }
        prices->Append();
        prices->FieldByName(QStringLiteral("shopid"))->SetAsInteger(*shopId);
        prices->FieldByName(QStringLiteral("goodsid"))->SetValue(goodsId);
        prices->FieldByName(QStringLiteral("unitid"))->SetValue(unit->second);
        for (const char* column : {"sprice", "pprice", "lprice1", "lprice2", "lprice3", "lprice4", "lprice5", "vipprice"})
            Copy(*prices, QLatin1String(column), s, QLatin1String(column));
        const masterdata::ChildRow price{head, QStringLiteral("价格"), s, {QStringLiteral("unitid")},
                                         {QStringLiteral("unitname"), QStringLiteral("shopname")}};
        if (masterdata::RefuseChildTooLong(run, *prices, price)) continue;
        masterdata::SendChildRow(run, *prices, price, true);
    }
    prices->UpdateBatch();
    // The goods' default SKU goes with its units and prices: a goods the target holds always
    // has one, whenever the run ends, and a bill run maps it with its SKU.
    m.adoPG.SendCommand(DefaultSkuSql(masterdata::IdText(goodsId)));
}

// Source prices whose unit row is missing: no goods can take them; they are logged.
void LogPricesWithoutUnit(TMigration& m) {
    auto orphans = m.NewSourceQuery(
        QStringLiteral(R"(select a.shopid, a.unitid
            from shopprice a
            left join goodsunit b on a.unitid = b.unitid
            where b.unitid is null
            order by a.unitid, a.shopid
        )"),
        true);
    for (orphans->First(); !orphans->Eof(); orphans->Next())
        m.AddLog(QStringLiteral("导入货品价格(分支机构") + orphans->FieldByName(QStringLiteral("shopid"))->AsString() +
               QStringLiteral(",单位") + orphans->FieldByName(QStringLiteral("unitid"))->AsString() +
               QStringLiteral(")跳过:源账套中没有该单位"));
}

}  // namespace

void ImportGoods(TMigration& m) {
    using masterdata::Copy;
    using masterdata::CopyFlag;
    GoodsMatchLists lists;
    data::Variant goodsId;   // the key of the goods being written, for its units and prices
    GoodsChildren children(m);

    MasterDataKind kind;
    kind.label = QStringLiteral("货品");
    kind.errorLabel = QStringLiteral("货品资料");
    kind.sourceSql = GoodsSourceSql();
    // The biggest kind: its first goods is written after a page of them has been read.
    kind.pages = MasterDataPages{QStringLiteral("goodsid"), QStringLiteral("a.goodsid"),
                                 QStringLiteral("select goodsid from goods order by goodsid"),
                                 [](const QString& condition) { return GoodsSourceSql(condition); },
                                 [&children](const std::vector<qint64>& goodsIds) {
                                     children.units.SetParents(goodsIds);
                                     children.prices.SetParents(goodsIds);
                                 }};
    // New goods are only appended: the target's goods are matched through the two lists.
    kind.targetSql = QStringLiteral("select * from l_goods a where 1=2 ");
    kind.keyName = QStringLiteral("L_GOODS");
    kind.keyColumn = QStringLiteral("goodsid");
    kind.keyText = [](const data::TDataSet& source) { return GoodsKeyText(source); };
    kind.requiredKeys = {QStringLiteral("code"), QStringLiteral("name")};
    // A goods, its units and its prices are written together or not at all, as one unit;
    // a goods is known to the match lists once it has committed.
    kind.units = true;
    // A goods whose unit the target refused is written again on its own, in a transaction,
    // where a unit or price the target refuses costs that row alone.
    kind.retryAlone = true;
    kind.oneTransaction = true;
    kind.sentKeys = [&lists](const data::TDataSet& source) { return lists.MatchKeys(source); };
    kind.committed = [&lists](const QStringList& keys) { lists.AddKeys(keys); };
    kind.memoryLookups = {QStringLiteral("l_gcm"), QStringLiteral("l_goodstype"), QStringLiteral("l_trader"),
                          QStringLiteral("d_shop")};

    kind.afterOpen = [&m, &lists, &children](MasterDataRun&) -> std::function<void()> {
        auto existing = m.NewTargetQuery(QStringLiteral("select goodsid,code,name,specs from l_goods "), true);
        QStringList texts;
        for (existing->First(); !existing->Eof(); existing->Next()) GoodsMatchLists::AddTexts(*existing, texts);
        // Every goods' texts, from a statement of their own: the source rows are a page of the goods.
        {
            auto goods = m.NewSourceQuery(QStringLiteral("select code, name, specs from goods"), true);
            for (; !goods->Eof(); goods->Next()) GoodsMatchLists::AddTexts(*goods, texts);
        }
        lists.SetKeys(m.SourceNameKeys(texts));
        for (existing->First(); !existing->Eof(); existing->Next()) lists.Add(*existing);
        existing.reset();
        LogPricesWithoutUnit(m);
        // Units are read through their goods: one of no goods the source holds is named here.
        masterdata::NameChildrenWithoutParent(m, [&m](const QString& line) { m.AddLog(line); },
                                              {.label = QStringLiteral("货品单位"),
                                               .table = QStringLiteral("goodsunit"),
                                               .parentColumn = QStringLiteral("goodsid"),
                                               .parentTable = QStringLiteral("goods"),
                                               .parentJoin = QStringLiteral("p.goodsid = a.goodsid"),
                                               .parentKey = QStringLiteral("goodsid"),
                                               .idColumns = {QStringLiteral("unitid")},
                                               .nameColumns = {QStringLiteral("unitname")},
                                               .order = QStringLiteral("a.unitid")});
        // A goods' units go to the target as one statement, and so do its prices.
        for (auto [target, sql] : {std::pair{&children.targetUnits, QStringLiteral("select * from  l_goodsunit where 1=2 ")},
                                   std::pair{&children.targetPrices, QStringLiteral("select * from  l_goodsprice where 1=2 ")}}) {
            *target = m.NewTargetQuery(sql, false);
            (*target)->SetLockType(data::TADOLockType::ltBatchOptimistic);
            (*target)->Open();
        }
        // After the loop: every goods of the target without an SKU (one written before this
        // run, or by hand) gets its default one.
        return [&m] { m.adoPG.Execute(DefaultSkuSql()); };
    };

    // Why the goods `source` stands on is not written; nothing when it is.
    const auto refusal = [&lists](const data::TDataSet& source) -> const char* {
        if (lists.HasCode(source)) return "编码已存在";
        if (lists.HasName(source)) return "名称规格已存在";
        // Goods with colours or sizes have no counterpart in the target; only sources that
        // know them have the column.
        if (source.FindField(QStringLiteral("sizegroupid")) &&
            (ReadsAsPositive(source.FindField(QStringLiteral("sizegroupid"))) ||
             ReadsAsPositive(source.FindField(QStringLiteral("colorgroupid")))))
            return "不能导入有颜色尺码的货品";
        return nullptr;
    };
    kind.test = [&m, &kind, &refusal, &lists](MasterDataRun& run) {
        const char* reason = refusal(run.source);
        if (!reason) return MasterDataRowAction::Append;
        if (const QString line = lists.TakeIndistinctLine(run.source); !line.isEmpty()) m.AddLog(line);
        m.AddLog(masterdata::RecordLine(kind, run.source, QString::fromUtf8(reason)));
        return MasterDataRowAction::Skip;
    };
    kind.keysAhead = true;
    kind.appendsAhead = [&refusal](const data::TDataSet& source) {
        return !data::EmptyKey(source.FieldByName(QStringLiteral("code"))->Value()) &&
               !data::EmptyKey(source.FieldByName(QStringLiteral("name"))->Value()) && !refusal(source);
    };
    kind.aheadKeys = [&lists](const data::TDataSet& source) { return lists.MatchKeys(source); };
    // A goods' units and its closing unit: their keys are drawn ahead with the goods' own.
    kind.childKeys = {{QStringLiteral("L_GOODSUNIT"), [&children](const data::TDataSet& source, bool ahead) -> std::optional<int> {
                           const data::Variant id = source.FieldByName(QStringLiteral("goodsid"))->Value();
                           if (id.IsNull()) return 1;
                           if (ahead) {
                               const std::optional<int> units = children.units.CountIfLoaded(id.AsInt64());
                               return units ? std::optional<int>(*units + 1) : std::nullopt;
                           }
                           try {
                               return children.units.CountOf(id.AsInt64()) + 1;
                           } catch (const data::Exception&) {
                               // Said and handled where the goods reads its units, within its handler.
                               return 0;
                           }
                       }}};

    kind.fill = [&m, &kind, &goodsId](MasterDataRun& run) {
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        data::TADOQuery& t = run.target;
        const data::TADOQuery& s = run.source;
        goodsId = t.FieldByName(QStringLiteral("goodsid"))->Value();
        for (const char* column : {"code", "name", "specs", "kind"}) Copy(t, QLatin1String(column), s, QLatin1String(column));
        masterdata::CopyName(t, QStringLiteral("shortname"), s, QStringLiteral("shortname"));
        Copy(t, QStringLiteral("costtype"), s, QStringLiteral("inf_costingtypeid"));
        Copy(t, QStringLiteral("validdates"), s, QStringLiteral("validdates"));
        CopyFlag(log, kind, t, QStringLiteral("cancmb"), s, QStringLiteral("cancmb"));
        for (int i = 1; i <= 10; ++i)
            Copy(t, QStringLiteral("guserdef") + QString::number(i), s, QStringLiteral("goodsuserdef") + QString::number(i));
        Copy(t, QStringLiteral("minpurchaseqty"), s, QStringLiteral("minpurcaseqty"));
        Copy(t, QStringLiteral("orderaddqty"), s, QStringLiteral("orderaddqty"));
        Copy(t, QStringLiteral("leadtime"), s, QStringLiteral("leadtime"));
        Copy(t, QStringLiteral("speedsymbol"), s, QStringLiteral("pyassist"));
        CopyFlag(log, kind, t, QStringLiteral("isbatch"), s, QStringLiteral("batchctrl"));
        Copy(t, QStringLiteral("pointrate"), s, QStringLiteral("scorerate"));
        Copy(t, QStringLiteral("changepoint"), s, QStringLiteral("subducescore"));
        Copy(t, QStringLiteral("rate"), s, QStringLiteral("saletaxrate"));
        if (s.FindField(QStringLiteral("taxitemcode"))) {
            Copy(t, QStringLiteral("taxitemcode"), s, QStringLiteral("taxitemcode"));
            CopyFlag(log, kind, t, QStringLiteral("zerotax"), s, QStringLiteral("zerotax"));
            Copy(t, QStringLiteral("zerotaxkind"), s, QStringLiteral("zerotaxkind"));
        }
    };

    kind.guardedFill = [&m, &kind](MasterDataRun& run) {
        // Inventory class and type file the goods (0 is the target's "none" for both): one the
        // source lacks, or the target does not hold (a type of a blank name, which no list
        // takes), is left out, and a line says so; the goods and its units are written, for
        // the bills that name it.
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        run.target.FieldByName(QStringLiteral("gcmid"))
            ->SetAsInteger(masterdata::LinkOptional(m, kind, log, run.source, "gcmid", import::kInventoryClasses,
                                                    run.source.FieldByName(QStringLiteral("gcmname"))->AsString(),
                                                    [&m](const QString& name) { return m.GetGcmIdByName(name); })
                               .AsInteger());
        run.target.FieldByName(QStringLiteral("gdtypeid"))
            ->SetAsInteger(masterdata::LinkOptional(m, kind, log, run.source, "goodstypeid", import::kGoodsTypes,
                                                    run.source.FieldByName(QStringLiteral("goodstypefullname"))->AsString(),
                                                    [&m](const QString& name) { return m.GetGoodsTypeIdByFullName(name); })
                               .AsInteger());
        // The supplier, by its short name: the traders run after the goods, so one the target
        // does not hold yet while they are still to run is linked by the step after them
        // (LinkGoodsSuppliers), which reads the goods to link from the target; one it lacks is
        // left out, and a line says so.
        const QString supplier = run.source.FieldByName(QStringLiteral("clientname"))->AsString();
        bool waits = false;
        const data::Variant traderId = masterdata::LinkOptionalOrLater(
            m, kind, log, run.source, "clientid", import::kTraders, supplier,
            [&m](const QString& name) { return m.GetTraderIdByName(name); }, "ImportTraders", "ImportGoods", waits);
        if (traderId.AsInteger() != 0) run.target.FieldByName(QStringLiteral("traderid"))->SetValue(traderId);
    };

    kind.afterPost = [&m, &goodsId, &children](MasterDataRun& run) {
        ImportGoodsUnitsAndPrices(m, goodsId, children, run);
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
