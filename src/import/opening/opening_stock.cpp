// The opening stock: the source's stock flow summed per store and goods (and batch) becomes
// the target's first stock-flow rows, dated the day before its start period.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "data/errors.h"
#include "data/query.h"
#include "import/opening/kinds.h"
#include "import/line_refusals.h"
#include "import/shared/batch_code.h"
#include "import/shared/kind_steps.h"
#include "import/opening/opening_stock_passes.h"
#include "import/opening/opening_common.h"
#include "import/shared/text_fit.h"
#include "import/migration.h"
#include "import/target_stores.h"

namespace import::opening {

namespace {

const char* const kKindLabel = "初始化库存";
const char* const kFlowKey = "AA_BILLFLOW";
const char* const kBatchKey = "AA_BILLFLOWBATCH";

// The day before the start period; the month is read (and so reported missing) first.
QDate OpeningStockDate(TMigration& base) {
    const int month = opening::SettingInteger(base.GetTargetParam(QStringLiteral("StartMonth")));
    const int year = opening::SettingInteger(base.GetTargetParam(QStringLiteral("StartYear")));
    return opening::MonthStart(year, month).addDays(-1);
}

void Set(data::TDataSet& row, const char* column, const data::Variant& value) {
    row.FieldByName(QString::fromUtf8(column))->SetValue(value);
}

data::Variant Get(const data::TDataSet& row, const char* column) {
    return row.FieldByName(QString::fromUtf8(column))->Value();
}

// One position of a pass as the stock-flow row of its costing type's opening bill, not yet posted.
void FillFlowRow(data::TADOQuery& flows, const data::TADOQuery& position, qint64 storeId, bool batched,
                 const data::Variant& batch, int flowId, int itemNo, const QDate& date) {
    const int costType = Get(position, "costtype").AsInteger();
    flows.Append();
    Set(flows, "id", flowId);
    Set(flows, "billdate", date);
    Set(flows, "billtype", -costType);
    Set(flows, "billid", -costType);
    Set(flows, "billkind", 1);
    Set(flows, "itemno", itemNo);
    Set(flows, "billcode", QStringLiteral("期初~~") + QString::number(costType));
    Set(flows, "storeid", data::Variant(static_cast<int64_t>(storeId)));
    Set(flows, "goodsid", Get(position, "goodsid"));
    Set(flows, "skuid", Get(position, "skuid"));
    if (batched) {
        Set(flows, "batchcode", batch);
        Set(flows, "produceddate", Get(position, "produceddate"));
        Set(flows, "validdate", Get(position, "validdate"));
    }
    Set(flows, "quantity", Get(position, "endqty"));
    Set(flows, "amount", Get(position, "endamt"));
    // The plain quotient: the quantity is positive (every pass keeps only positive sums). The
    // passes leave out stock with a row of unknown amount; should the sum still come out
    // unknown, there is no price either.
    const data::Variant amount = Get(position, "endamt");
    Set(flows, "price", amount.IsNull() ? data::Variant() : amount / Get(flows, "quantity"));
    Set(flows, "ioflag", 1);
    Set(flows, "eqty", 0);
    Set(flows, "eamount", 0);
    Set(flows, "unitid", Get(position, "unitid"));
    Set(flows, "unitrate", 1);
    Set(flows, "unitqty", Get(position, "endqty"));
    Set(flows, "unitprice", Get(flows, "price"));
}

// The batch row of the flow row just posted, not yet posted.
void FillBatchRow(data::TADOQuery& batches, const data::TADOQuery& position, qint64 storeId, const data::Variant& batch,
                  int pid, int flowId) {
    batches.Append();
    Set(batches, "pid", pid);
    Set(batches, "billflowid", flowId);
    Set(batches, "storeid", data::Variant(static_cast<int64_t>(storeId)));
    for (const char* column : {"goodsid", "skuid", "produceddate", "validdate"})
        Set(batches, column, Get(position, column));
    Set(batches, "batchcode", batch);
    Set(batches, "quantity", Get(position, "endqty"));
}

// The start of a line about stock not carried: "初始化库存(仓库主仓, 商品螺丝 M6[, 批号B1], 数量5)";
// an unknown quantity reads "数量为空".
QString StockLine(const QString& store, const QString& goods, const QString& batch, const data::Variant& quantity) {
    return QStringLiteral("初始化库存(仓库") + store + QStringLiteral(", 商品") + goods +
           (batch.isNull() ? QString() : QStringLiteral(", 批号") + batch) + QStringLiteral(", 数量") +
           (quantity.IsNull() ? QStringLiteral("为空") : quantity.AsString()) + QStringLiteral(")未导入: ");
}

// A store by its name, or where that is empty or blanks by its id.
QString StoreText(const data::TDataSet& row, const char* nameColumn, const char* idColumn) {
    const QString name = Get(row, nameColumn).AsString();
    return name.trimmed().isEmpty() ? QStringLiteral("ID ") + Get(row, idColumn).AsString() : name;
}

QString GoodsText(const data::TDataSet& row) {
    return Get(row, "goods_name").AsString() + QLatin1Char(' ') + Get(row, "goods_specs").AsString();
}

// A store or goods the source does not hold is named by the id the flow row gives.
QString SourceIdText(const data::TDataSet& row, const char* idColumn) {
    const data::Variant id = Get(row, idColumn);
    return id.IsNull() ? QStringLiteral("ID为空") : QStringLiteral("ID ") + id.AsString();
}

// The batch a line about stock not carried names, one rule for every such line whatever its
// reason: the position's where the target keeps the goods by batch, else none. A pass says
// whether it keeps batches (`batched`); the statements of stock not carried give the batch
// only for such goods, NULL otherwise, which reads as none (as a NULL batch code does).
QString LineBatch(const data::TDataSet& row, bool batched) {
    return batched ? shared::BatchCode(Get(row, "batchcode")).AsString() : QString();
}

// Why flow rows are not carried, by the field found unknown: a receipt row the source does
// not hold, or an empty field.
QString FieldReason(const QString& field, const data::Variant& batchrefid) {
    return field == QLatin1String("batchrefid") ? import::RecordLeftOut(QStringLiteral("batchrefid"), batchrefid)
                                                : QStringLiteral("字段") + field + QStringLiteral("为空!");
}

// One line per source store and goods (and batch, where the target keeps the goods by batch)
// whose flow rows no pass carries, for a reason of the source's own or of the target's. A row
// of unknown figures leaves out its goods' whole stock in that store: a batch of it whose own
// rows are all known is named with the field of another batch that is not ("其他批号的…").
QStringList StockNotCarriedLines(TMigration& base) {
    QStringList lines;
    const std::unique_ptr<data::TADOQuery> rows = base.NewSourceQuery(opening::SourceRowsNotCarriedSql(), true);
    const auto stockKey = [&rows] { return Get(*rows, "storeid").AsString() + u'|' + Get(*rows, "goodsid").AsString(); };
    QHash<QString, QString> unknownOfStock;  // store|goods -> the reason of its first batch with an unknown field
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString field = Get(*rows, "field").AsString();
        if (!field.isEmpty() && field != QLatin1String("billtype") && !unknownOfStock.contains(stockKey()))
            unknownOfStock.insert(stockKey(), FieldReason(field, Get(*rows, "batchrefid")));
    }
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const bool noStore = Get(*rows, "no_store").AsInteger() != 0;
        const bool noGoods = Get(*rows, "no_goods").AsInteger() != 0;
        const QString store = noStore ? SourceIdText(*rows, "storeid") : StoreText(*rows, "store_name", "storeid");
        const QString goods = noGoods ? SourceIdText(*rows, "goodsid") : GoodsText(*rows);
        const QString field = Get(*rows, "field").AsString();
        const QString reason = noStore && noGoods ? QStringLiteral("仓库和商品在源账套中不存在!")
                               : noStore          ? QStringLiteral("仓库在源账套中不存在!")
                               : noGoods          ? QStringLiteral("商品在源账套中不存在!")
                               : field.isEmpty()  ? QStringLiteral("其他批号的") + unknownOfStock.value(stockKey())
                                                  : FieldReason(field, Get(*rows, "batchrefid"));
        lines << StockLine(store, goods, LineBatch(*rows, true), Get(*rows, "endqty")) + reason;
    }
    const std::unique_ptr<data::TADOQuery> positions = base.NewSourceQuery(opening::PositionsNotCarriedSql(), true);
    for (positions->First(); !positions->Eof(); positions->Next()) {
        const bool noStore = Get(*positions, "target_stores").AsInteger() == 0;
        const bool noGoods = Get(*positions, "target_goods").AsInteger() == 0;
        const QString reason =
            noStore && noGoods ? QStringLiteral("仓库和商品在目标账套中找不到!")
            : noStore          ? QStringLiteral("仓库在目标账套中找不到!")
            : noGoods          ? QStringLiteral("商品在目标账套中找不到!")
            : Get(*positions, "base_units").AsInteger() == 0
                ? QStringLiteral("商品在目标账套中没有基本单位!")
                : QStringLiteral("商品在目标账套中的计价方式(costtype=") + Get(*positions, "costtype").AsString() +
                      QStringLiteral(",isbatch=") + Get(*positions, "isbatch").AsString() + QStringLiteral(")不支持!");
        lines << StockLine(StoreText(*positions, "store_name", "storeid"), GoodsText(*positions),
                           LineBatch(*positions, true), Get(*positions, "endqty")) +
                     reason;
    }
    return lines;
}

// A position not carried (refused by the target, or left out with something in it), named by
// its target store and goods.
QString RefusedPositionLine(TMigration& base, const data::TADOQuery& position, bool batched) {
    const std::unique_ptr<data::TADOQuery> names = base.NewTargetQuery(
        QStringLiteral("select s.storeid, s.name as store_name, g.name as goods_name, g.specs as goods_specs"
                       " from l_store s, l_goods g where s.storeid = ") +
            Get(position, "storeid").AsString() + QStringLiteral(" and g.goodsid = ") + Get(position, "goodsid").AsString(),
        true);
    return StockLine(StoreText(*names, "store_name", "storeid"), GoodsText(*names), LineBatch(position, batched),
                     Get(position, "endqty"));
}

// One line per position a pass leaves out though something is in it: a quantity below zero
// (more went out than came in, which the source should not hold), or none with an amount left;
// or, of individually costed goods, that holds an issue naming no receipt.
QStringList LeftOutPositionLines(TMigration& base) {
    QStringList lines;
    for (const opening::OpeningStockPass& pass : opening::OpeningStockPasses()) {
        const std::unique_ptr<data::TADOQuery> positions = base.NewSourceQuery(pass.leftOutSql, true);
        for (positions->First(); !positions->Eof(); positions->Next()) {
            // An issue naming no receipt first: the position's figures are unknown, whatever they add up to.
            const data::TField* unreceipted = positions->FindField(QStringLiteral("unreceipted_issues"));
            lines << RefusedPositionLine(base, *positions, pass.batchRows != opening::BatchRows::None) +
                         (unreceipted && unreceipted->AsInteger() > 0
                              ? import::RecordLeftOut(QStringLiteral("batchrefid"), data::Variant())
                          : Get(*positions, "endqty").AsFloat() < 0
                              ? QStringLiteral("库存数量小于0!")
                              : QStringLiteral("库存数量为0,金额") + Get(*positions, "endamt").AsString() +
                                    QStringLiteral("不能导入!"));
        }
    }
    return lines;
}

// Writes one position's flow row (and batch row, with the key drawn for it); empty when
// written, else the reason the target refuses it. The position goes back to a savepoint of
// its own, so that the stock's transaction carries every other position; a lost connection
// leaves, and the caller's roll-back takes the whole stock with it.
QString WritePosition(TMigration& base, data::TADOQuery& flows, data::TADOQuery& batches,
                      const data::TADOQuery& position, qint64 storeId, bool batched, std::optional<int> batchKey,
                      int flowId, int itemNo, const QDate& date) {
    // The batch in its one spelling for the goods and store, as the bill lines take it.
    const data::Variant batch =
        batched ? shared::BatchSpelling(base, Get(position, "goodsid"), data::Variant(static_cast<int64_t>(storeId)),
                                        Get(position, "batchcode"))
                : data::Variant();
    return opening::AtSavepoint(
        base,
        [&] {
            FillFlowRow(flows, position, storeId, batched, batch, flowId, itemNo, date);
            QString refusal = shared::TextTooLong(flows);
            if (!refusal.isEmpty()) return refusal;
            flows.Post();
            if (!batchKey) return QString();
            FillBatchRow(batches, position, storeId, batch, *batchKey, flowId);
            refusal = shared::TextTooLong(batches);
            if (refusal.isEmpty()) batches.Post();
            return refusal;
        },
        [&] {
            for (data::TADOQuery* rows : {&flows, &batches}) opening::CancelPending(*rows);
        });
}

// One line per goods of `written` (target ids) that the target holds with several base units:
// its stock went in once, in the first of them, and the user decides whether that is the unit
// meant.
QStringList SeveralBaseUnitLines(TMigration& base, const QSet<qint64>& written) {
    QStringList lines;
    if (written.isEmpty()) return lines;
    const std::unique_ptr<data::TADOQuery> units = base.NewSourceQuery(opening::SeveralBaseUnitsSql(), true);
    units->First();
    while (!units->Eof()) {
        const qint64 goodsId = Get(*units, "goodsid").AsInt64();
        const QString goods = GoodsText(*units);
        QStringList names;
        for (; !units->Eof() && Get(*units, "goodsid").AsInt64() == goodsId; units->Next())
            names << Get(*units, "unitname").AsString();
        if (!written.contains(goodsId)) continue;
        lines << QStringLiteral("初始化库存: 目标账套商品") + goods + QStringLiteral("有") + QString::number(names.size()) +
                     QStringLiteral("个基本单位(") + names.join(QStringLiteral("、")) +
                     QStringLiteral("),库存只按第一个基本单位") + names.first() +
                     QStringLiteral("导入,请在目标账套中检查该商品的单位!");
    }
    return lines;
}

}  // namespace

void ImportInitialInventory(TMigration& m) {
    const QString label = QString::fromUtf8(kKindLabel);
    m.AddLog(QStringLiteral("导入") + label + shared::BannerTail());

    const std::unique_ptr<data::TADOQuery> flows = m.NewTargetQuery(QStringLiteral("select * from aa_billflow "), true);
    if (flows->RecordCount() > 0) {
        m.AddLog(QStringLiteral("已有库存初始业务,不能再导入!"));
        m.AddLog(QString());
        return;
    }
    const std::unique_ptr<data::TADOQuery> batches =
        m.NewTargetQuery(QStringLiteral("select * from aa_billflowbatch "), true);
    const QDate openingDate = OpeningStockDate(m);
    for (const QString& sql : opening::UnknownStockTableSql()) m.adoSQLServer.Execute(sql);
    for (const QString& line : StockNotCarriedLines(m)) m.AddLog(line);
    for (const QString& line : LeftOutPositionLines(m)) m.AddLog(line);

    // All or nothing against a lost connection: a stock flow left half written would be
    // refused by every later run, so the user could neither complete nor repeat the opening
    // stock. A position the target refuses is refused alone (WritePosition).
    // The positions of every pass are read first: the batch rows' keys are drawn before the
    // stock's transaction, each call committed by itself. Drawn inside it, every call would
    // update the key register's one row again under the same open transaction, whose earlier
    // versions the server cannot yet discard, so each call took longer than the one before.
    struct PassPositions {
        const opening::OpeningStockPass* pass;
        std::unique_ptr<data::TADOQuery> positions;
    };
    const auto batchRow = [](const opening::OpeningStockPass& pass, const data::TADOQuery& position) {
        return pass.batchRows == opening::BatchRows::Always ||
               (pass.batchRows == opening::BatchRows::WhenCoded &&
                !shared::BatchCode(Get(position, "batchcode")).AsString().isEmpty());
    };
    std::vector<PassPositions> passes;
    int batchRows = 0;
    for (const opening::OpeningStockPass& pass : opening::OpeningStockPasses()) {
        passes.push_back({&pass, m.NewSourceQuery(pass.sql, true)});
        for (passes.back().positions->First(); !passes.back().positions->Eof(); passes.back().positions->Next())
            if (batchRow(pass, *passes.back().positions)) ++batchRows;
    }
    // A key procedure that fails is no refusal of a position but ends the run, before
    // anything is written; a key drawn for a position the target then refuses stays used.
    int flowId = m.GetNewKey(QString::fromUtf8(kFlowKey));
    const std::vector<int> batchKeys = m.GetNewKeys(QString::fromUtf8(kBatchKey), batchRows);
    size_t nextBatchKey = 0;

    // A store is decided in its source store's branch, by the rule the bills follow: the stock
    // of a branch's store does not go into another branch's store of the same name.
    TargetStores stores(m);
    int count = 0;
    QSet<qint64> writtenGoods;
    m.adoPG.BeginTrans();
    try {
        // One key, counted up over the positions written; the register is set past the
        // largest id afterwards.
        int itemNo = 1;
        for (const PassPositions& read : passes) {
            const opening::OpeningStockPass& pass = *read.pass;
            data::TADOQuery& positions = *read.positions;
            const bool batched = pass.batchRows != opening::BatchRows::None;
            for (positions.First(); !positions.Eof(); positions.Next()) {
                const std::optional<int> batchKey =
                    batchRow(pass, positions) ? std::optional<int>(batchKeys.at(nextBatchKey++)) : std::nullopt;
                QString refusal;
                const data::Variant sourceBranch = Get(positions, "src_shop");
                const std::optional<qint64> store = stores.DecideInSourceBranch(
                    Get(positions, "storeid").AsInt64(), QString(), sourceBranch.IsNull() ? QString() : sourceBranch.AsString(),
                    Get(positions, "nshopid"), Get(positions, "nshopid"), refusal, TargetStores::Branch::SourceStore);
                if (store)
                    refusal = WritePosition(m, *flows, *batches, positions, *store, batched, batchKey, flowId,
                                            itemNo, openingDate);
                if (!refusal.isEmpty()) {
                    m.AddLog(RefusedPositionLine(m, positions, batched) + refusal);
                    continue;
                }
                writtenGoods.insert(Get(positions, "goodsid").AsInt64());
                ++count;
                ++itemNo;
                ++flowId;
            }
        }
        m.adoPG.Execute(QStringLiteral(
            " update as_tablekeys m set maxkey = (select coalesce(max(id),0) from aa_billflow ) where "
            "upper(m.tablename) = 'AA_BILLFLOW' "));
        m.adoPG.CommitTrans();
    } catch (...) {
        m.adoPG.RollbackIfOpen();
        throw;
    }
    for (const QString& line : SeveralBaseUnitLines(m, writtenGoods)) m.AddLog(line);

    m.AddLog(QStringLiteral("导入了") + QString::number(count) + QStringLiteral("条") + label +
           QStringLiteral("记录!"));
    m.AddLog(QStringLiteral("导入") + label + QStringLiteral("结束") + shared::BannerTail());
    m.AddLog(QString());
}

}  // namespace import::opening
