// The goods' suppliers, linked once the traders are written: a step of its own after the
// traders' kind, reading from the target which goods still lack theirs.
#include <QHash>
#include <algorithm>
#include <vector>

#include "data/errors.h"
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/source_partners.h"

namespace import::masterdata {

namespace {

// A target goods without a supplier whose source goods names one by its short name.
struct BareGoods {
    qint64 goodsId = 0;
    QString text;       // the source goods as its lines name it: code, name and specs
    QString supplier;   // the supplier's short name
};

QString LinkSql(const QStringList& rows) {
    return QStringLiteral("update l_goods t set traderid = v.id from (values %1) as v(k, id) where t.goodsid = v.k")
        .arg(rows.join(QLatin1Char(',')));
}

// The target's goods without a supplier, each with the source goods it was written for: the
// one of its code, else the one of its name and specs, as the source compares them (the rule
// the goods kind matches them by). Goods the source does not give a supplier it holds by name
// are not among them.
std::vector<BareGoods> GoodsWithoutSupplier(TMigration& m) {
    const std::unique_ptr<data::TADOQuery> bare = m.NewTargetQuery(
        QStringLiteral("select goodsid, code, name, specs from l_goods where coalesce(traderid, 0) = 0 order by goodsid"),
        true);
    if (bare->IsEmpty()) return {};
    const std::unique_ptr<data::TADOQuery> named = m.NewSourceQuery(QStringLiteral(R"(
        select a.code, a.name, a.specs, c.shortname as clientname
          from goods a
         inner join client c on a.clientid = c.clientid
         order by a.goodsid
    )"),
                                                                    true);
    QStringList texts;
    for (data::TADOQuery* rows : {bare.get(), named.get()})
        for (rows->First(); !rows->Eof(); rows->Next())
            for (const char* column : {"code", "name", "specs"}) texts << rows->FieldByName(QLatin1String(column))->AsString();
    const QHash<QString, QString> keys = m.SourceNameKeys(texts);
    const auto codeKey = [&keys](const data::TDataSet& goods) {
        return masterdata::NameKey(keys, goods.FieldByName(QStringLiteral("code"))->AsString());
    };
    const auto nameKey = [&keys](const data::TDataSet& goods) {
        return masterdata::NameKey(keys, goods.FieldByName(QStringLiteral("name"))->AsString()) + QLatin1Char('\n') +
               masterdata::NameKey(keys, goods.FieldByName(QStringLiteral("specs"))->AsString());
    };
    struct Source {
        QString text, supplier;
    };
    QHash<QString, Source> byCode, byName;
    for (named->First(); !named->Eof(); named->Next()) {
        const QString supplier = named->FieldByName(QStringLiteral("clientname"))->AsString();
        // A supplier the source holds without a name is said by the goods kind.
        if (data::EmptyKey(supplier)) continue;
        const Source source{masterdata::CodeAndName(*named) + QLatin1Char(' ') +
                                named->FieldByName(QStringLiteral("specs"))->AsString(),
                            supplier};
        byCode.insert(codeKey(*named), source);
        byName.insert(nameKey(*named), source);
    }
    std::vector<BareGoods> goods;
    for (bare->First(); !bare->Eof(); bare->Next()) {
        auto source = byCode.constFind(codeKey(*bare));
        if (source == byCode.cend()) source = byName.constFind(nameKey(*bare));
        if (source == byName.cend()) continue;
        goods.push_back({bare->FieldByName(QStringLiteral("goodsid"))->AsInt64(), source->text, source->supplier});
    }
    return goods;
}

}  // namespace

void LinkGoodsSuppliers(TMigration& m) {
    const std::vector<BareGoods> goods = GoodsWithoutSupplier(m);
    if (goods.empty()) return;
    const auto head = [](const BareGoods& g) { return QStringLiteral("导入货品(") + g.text + QStringLiteral(")发生错误:"); };
    struct Link {
        const BareGoods* goods;
        qint64 traderId;
    };
    std::vector<Link> links;
    {
        struct Answers {
            TMigration& base;
            ~Answers() { base.AnswerLookupsFromMemory({}); }
        } answers{m};
        m.AnswerLookupsFromMemory({QStringLiteral("l_trader")});
        bool said = false;
        for (const BareGoods& g : goods) {
            const data::Variant id = m.GetTraderIdByName(g.supplier);
            if (id.IsNull() || id.AsInt64() == 0) {
                m.AddLog(head(g) + import::NotInTargetOptional(import::kTraders, g.supplier));
                said = true;
            } else {
                links.push_back({&g, id.AsInt64()});
            }
        }
        // The lines stand apart from the next kind's, as a kind's own do.
        if (said) m.AddLog(QString());
    }
    const auto row = [](const Link& link) { return QStringLiteral("(%1,%2)").arg(link.goods->goodsId).arg(link.traderId); };
    // A statement per chunk of goods; when the target refuses one of them, the chunk's goods
    // are linked one by one, so that a refusal costs its own goods alone, named with the
    // server's words, and the others are linked.
    constexpr size_t kPerStatement = 500;
    for (size_t first = 0; first < links.size(); first += kPerStatement) {
        const size_t last = std::min(links.size(), first + kPerStatement);
        QStringList rows;
        for (size_t i = first; i < last; ++i) rows << row(links[i]);
        try {
            m.adoPG.Execute(LinkSql(rows));
            continue;
        } catch (const data::Exception& e) {
            if (m.EndsRun(e)) throw;
        }
        for (size_t i = first; i < last; ++i) {
            try {
                m.adoPG.Execute(LinkSql({row(links[i])}));
            } catch (const data::Exception& e) {
                if (m.FailureEndsRun(e, [&] {
                        m.AddLog(head(*links[i].goods) + QString::fromUtf8(import::kTraders.what) + QLatin1Char('(') +
                                 links[i].goods->supplier + QStringLiteral(")不能带入:") + ExceptionText(e));
                    }))
                    throw;
            }
        }
    }
}

}  // namespace import::masterdata
