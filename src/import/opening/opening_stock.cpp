// The opening stock: the source's stock flow summed per store and goods (and batch) becomes
// the target's first stock-flow rows, dated the day before its start period.
#include <QDate>
#include <QStringList>

#include "data/query.h"
#include "import/masterdata/frame.h"
#include "import/opening/opening_stock_passes.h"
#include "import/opening/opening_common.h"
#include "shell/migration_base.h"

namespace shell {

namespace {

const char* const kKindLabel = "初始化库存";
const char* const kFlowKey = "AA_BILLFLOW";
const char* const kBatchKey = "AA_BILLFLOWBATCH";

// The day before the start period; the month is read (and so reported missing) first.
QDate OpeningStockDate(TMigrationBase& base) {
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

// One position of a pass as the stock-flow row of its costing type's opening bill.
void AppendFlowRow(data::TADOQuery& flows, const data::TADOQuery& position, bool batched, int flowId, int itemNo,
                   const QDate& date) {
    const int costType = Get(position, "costtype").AsInteger();
    flows.Append();
    Set(flows, "id", flowId);
    Set(flows, "billdate", date);
    Set(flows, "billtype", -costType);
    Set(flows, "billid", -costType);
    Set(flows, "billkind", 1);
    Set(flows, "itemno", itemNo);
    Set(flows, "billcode", QStringLiteral("期初~~") + QString::number(costType));
    Set(flows, "storeid", Get(position, "storeid"));
    Set(flows, "goodsid", Get(position, "goodsid"));
    Set(flows, "skuid", Get(position, "skuid"));
    if (batched) {
        Set(flows, "batchcode", Get(position, "batchcode"));
        Set(flows, "produceddate", Get(position, "produceddate"));
        Set(flows, "validdate", Get(position, "validdate"));
    }
    Set(flows, "quantity", Get(position, "endqty"));
    Set(flows, "amount", Get(position, "endamt"));
    // The plain quotient: the quantity is positive (every pass keeps only positive sums). A
    // position whose amount is unknown has no price either; it must not stop the whole stock.
    const data::Variant amount = Get(position, "endamt");
    Set(flows, "price", amount.IsNull() ? data::Variant() : amount / Get(flows, "quantity"));
    Set(flows, "ioflag", 1);
    Set(flows, "eqty", 0);
    Set(flows, "eamount", 0);
    Set(flows, "unitid", Get(position, "unitid"));
    Set(flows, "unitrate", 1);
    Set(flows, "unitqty", Get(position, "endqty"));
    Set(flows, "unitprice", Get(flows, "price"));
    flows.Post();
}

// One line per source store and goods with stock on hand that no pass can carry because the
// target lacks the store or the goods.
QStringList UnmatchedStockLines(TMigrationBase& base) {
    QStringList lines;
    const std::unique_ptr<data::TADOQuery> rows = base.NewSourceQuery(opening::UnmatchedStockSql(), true);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const bool noStore = Get(*rows, "target_stores").AsInteger() == 0;
        const bool noGoods = Get(*rows, "target_goods").AsInteger() == 0;
        const QString what = noStore && noGoods ? QStringLiteral("仓库和商品")
                             : noStore          ? QStringLiteral("仓库")
                                                : QStringLiteral("商品");
        lines << (QStringLiteral("初始化库存(仓库") + Get(*rows, "store_name").AsString() + QStringLiteral(", 商品") +
                    Get(*rows, "goods_name").AsString() + QLatin1Char(' ') + Get(*rows, "goods_specs").AsString() +
                    QStringLiteral(", 数量") + Get(*rows, "endqty").AsString() + QStringLiteral(")未导入: ") + what +
                    QStringLiteral("在目标账套中找不到!"));
    }
    return lines;
}

}  // namespace

void TMigrationBase::ImportInitialInventory() {
    const QString label = QString::fromUtf8(kKindLabel);
    AddLog(QStringLiteral("导入") + label + masterdata::BannerTail());

    const std::unique_ptr<data::TADOQuery> flows = NewTargetQuery(QStringLiteral("select * from aa_billflow "), true);
    if (flows->RecordCount() > 0) {
        AddLog(QStringLiteral("已有库存初始业务,不能再导入!"));
        AddLog(QString());
        return;
    }
    const std::unique_ptr<data::TADOQuery> batches =
        NewTargetQuery(QStringLiteral("select * from aa_billflowbatch "), true);
    const QDate openingDate = OpeningStockDate(*this);
    for (const QString& line : UnmatchedStockLines(*this)) AddLog(line);

    // All or nothing: a stock flow left half written would be refused by every later run,
    // so the user could neither complete nor repeat the opening stock.
    adoPG.BeginTrans();
    try {
        // One key, counted up; the register is set past the largest id afterwards.
        int flowId = GetNewKey(QString::fromUtf8(kFlowKey));
        int itemNo = 1;
        for (const opening::OpeningStockPass& pass : opening::OpeningStockPasses()) {
            const bool batched = pass.batchRows != opening::BatchRows::None;
            const std::unique_ptr<data::TADOQuery> positions = NewSourceQuery(pass.sql, true);
            for (positions->First(); !positions->Eof(); positions->Next()) {
                AppendFlowRow(*flows, *positions, batched, flowId, itemNo, openingDate);
                const bool batchRow = pass.batchRows == opening::BatchRows::Always ||
                                      (pass.batchRows == opening::BatchRows::WhenCoded &&
                                       !Get(*flows, "batchcode").AsString().isEmpty());
                if (batchRow) {
                    batches->Append();
                    Set(*batches, "pid", GetNewKey(QString::fromUtf8(kBatchKey)));
                    Set(*batches, "billflowid", Get(*flows, "id"));
                    for (const char* column : {"storeid", "goodsid", "skuid", "batchcode", "produceddate", "validdate"})
                        Set(*batches, column, Get(*positions, column));
                    Set(*batches, "quantity", Get(*positions, "endqty"));
                    batches->Post();
                }
                ++itemNo;
                ++flowId;
            }
        }
        adoPG.Execute(QStringLiteral(
            " update as_tablekeys m set maxkey = (select coalesce(max(id),0) from aa_billflow ) where "
            "upper(m.tablename) = 'AA_BILLFLOW' "));
        adoPG.CommitTrans();
    } catch (...) {
        adoPG.RollbackIfOpen();
        throw;
    }

    AddLog(QStringLiteral("导入了") + QString::number(flows->RecordCount()) + QStringLiteral("条") + label +
           QStringLiteral("记录!"));
    AddLog(QStringLiteral("导入") + label + QStringLiteral("结束") + masterdata::BannerTail());
    AddLog(QString());
}

}  // namespace shell
