#include "sweep_neighbours.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/routine_table.h"
#include "data/errors.h"
#include "sweep_fields.h"

namespace sweep {

const QString kNeighbourTable = QStringLiteral("@neighbours");

namespace {

const QString kEveryKind = QStringLiteral("every kind");
// What a planted row's names and codes start with: no source record's name lands on it.
const QString kMark = QStringLiteral("邻");

QString SqlText(const QString& text) { return QLatin1Char('\'') + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }
QString SqlName(const QString& name) { return QLatin1Char('"') + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// A state a pair's target (after its master data) and source are put in before the runs,
// whose rows are planted neighbours as well.
struct PlantedState {
    const char* pair;
    const char* label;
    const char* target;
    const char* source;
};
const PlantedState kStates[] = {
    // The opening stock holds 可乐 in 主仓 as batch B01; the June receipt R-1 of the same goods
    // and store spells it b01: the target must keep the one batch in its one spelling.
    {"bills", "a batch the target holds spelled otherwise by a later bill",
     "INSERT INTO aa_billflow (id, billdate, billtype, billid, billkind, itemno, billcode, storeid, goodsid, batchcode,"
     " quantity, amount, price, ioflag, unitid, unitrate, unitqty)"
     " SELECT coalesce((SELECT max(id) FROM aa_billflow), 0) + 1, date '2024-02-29', -1, -1, 1, 1, '期初~~1', s.storeid,"
     " g.goodsid, 'B01', 5, 10, 2, 1, u.unitid, 1, 5"
     " FROM l_store s, l_goods g, l_goodsunit u WHERE s.name = '主仓' AND g.name = '可乐' AND u.goodsid = g.goodsid AND u.isbase = 1;"
     "INSERT INTO aa_billflowbatch (pid, billflowid, storeid, goodsid, batchcode, quantity, amount)"
     " SELECT coalesce((SELECT max(pid) FROM aa_billflowbatch), 0) + 1, f.id, f.storeid, f.goodsid, f.batchcode, f.quantity, f.amount"
     " FROM aa_billflow f WHERE f.batchcode = 'B01'",
     "UPDATE rcvddetail SET batchcode = 'b01' WHERE recievedid = 1 AND itemno = 1"},
    // A cash account the target keeps in another currency: the local balance is no balance of it.
    {"opening", "an account the target keeps in another currency",
     "UPDATE ac_account SET moneyid = (SELECT min(moneyid) FROM al_money WHERE coalesce(rate, 1) <> 1) WHERE name = '工行基本户'", ""},
};

bool IsText(const QString& type) {
    return type == QStringLiteral("character varying") || type == QStringLiteral("character") || type == QStringLiteral("text");
}

struct ColumnInfo {
    QString type;
    int length = 0;
};

QMap<QString, ColumnInfo> Columns(data::Session& s, const QString& table) {
    QMap<QString, ColumnInfo> out;
    for (const QStringList& c : SqlRows(s, QStringLiteral("select column_name::text, data_type::text,"
                                                          " coalesce(character_maximum_length, 0)::text from information_schema.columns"
                                                          " where table_schema = 'public' and table_name = %1")
                                               .arg(SqlText(table))))
        out.insert(c[0], {c[1], c[2].toInt()});
    return out;
}

// The text columns a row is named by: its codes and names.
bool IsNamingText(const QString& column, const ColumnInfo& info) {
    static const QRegularExpression re(QStringLiteral("code|name"));
    return IsText(info.type) && re.match(column).hasMatch() && !column.endsWith(QStringLiteral("id"));
}

QString Marked(const QString& text, int length) {
    const QString marked = kMark + text;
    return length > 0 ? marked.left(length) : marked;
}

QJsonObject Parse(const QString& row) { return QJsonDocument::fromJson(row.toUtf8()).object(); }
QString Text(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// A field as SQL compares it: numbers and texts alike.
QString Field(const QJsonObject& row, const QString& column) {
    const QJsonValue v = row.value(column);
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    if (v.isString()) return v.toString();
    return {};
}

QString Show(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return QStringLiteral("NULL");
    if (v.isString()) return SqlText(v.toString());
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::number(v.toDouble(), 'g', 17);
}

// The fields of `now` that differ from `was`, as "column was -> now".
QString Difference(const QString& was, const QString& now) {
    const QJsonObject a = Parse(was), b = Parse(now);
    QStringList out;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
        if (b.value(it.key()) != it.value()) out << QStringLiteral("%1 %2 -> %3").arg(it.key(), Show(it.value()), Show(b.value(it.key())));
    return out.join(QStringLiteral(", "));
}

// Columns whose twins are no neighbour of a row: a currency is varied where it names a row
// (its key), as a foreign one, and a bill or card a row belongs to is planted with its key;
// the key counters and drawn ids of a row's own are no record it names, and an SKU is its
// goods' own, planted with the goods' twin.
const QSet<QString> kNotNamedByTwin = {QStringLiteral("moneyid"), QStringLiteral("billid"), QStringLiteral("credid"),
                                       QStringLiteral("fixedassetid"), QStringLiteral("billflowid"), QStringLiteral("id"),
                                       QStringLiteral("pid"), QStringLiteral("skuid")};

// Plants the neighbours of touched rows on one target.
class Planter {
public:
    using Rows = QList<QStringList>;

    // namedRecords: besides a row's own neighbours, twins of every record it names (the opening
    // kinds, which write every row anew); otherwise of its unit alone.
    Planter(data::Session& s, const TargetRows& rows, bool namedRecords) : s_(s), namedRecords_(namedRecords) {
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (it.value().keyColumns.size() == 1) lists_[it.value().keyColumns[0]] << it.key();
    }

    void Beside(const TouchedRow& r, const std::vector<TouchedRow>& all) {
        const QJsonObject row = Parse(r.row);
        const bool ownKey = r.keyColumns.size() == 1;
        // A stock-flow or batch row is no record of its own (a kind refuses a stock flow that holds
        // rows): its neighbours are its goods' other units.
        const bool rowNumber = ownKey && (r.keyColumns[0] == QStringLiteral("id") || r.keyColumns[0] == QStringLiteral("pid"));
        if (!rowNumber) {
            for (const QString& c : r.keyColumns) {
                std::vector<QJsonObject> changes(1);
                QJsonObject& change = changes.front();
                if (c == QStringLiteral("nyear")) continue;  // with the month
                if (c == QStringLiteral("nmonth")) {
                    if (!r.keyColumns.contains(QStringLiteral("nyear"))) continue;
                    // Other months no opening kind writes: December of the year before, the same
                    // month of the years before and after, a later month of the same year and
                    // the year's opening month 0 (a kind that finds its rows by the year alone,
                    // or by the month alone, or by one bound of its months, shows).
                    const int year = row.value(QStringLiteral("nyear")).toInt(), month = row.value(QStringLiteral("nmonth")).toInt();
                    changes.clear();
                    for (const auto& [y, m] : {std::pair{year - 1, 12}, std::pair{year - 1, month}, std::pair{year + 1, month},
                                               std::pair{year, month == 12 ? 11 : 12}, std::pair{year, 0}}) {
                        if (y == year && m == month) continue;
                        if (std::any_of(changes.begin(), changes.end(), [&](const QJsonObject& o) {
                                return o.value(QStringLiteral("nyear")).toInt() == y && o.value(QStringLiteral("nmonth")).toInt() == m;
                            }))
                            continue;
                        changes.push_back(QJsonObject{{QStringLiteral("nyear"), y}, {QStringLiteral("nmonth"), m}});
                    }
                } else if (c == QStringLiteral("moneyid") && !ownKey) {
                    change.insert(c, ForeignCurrency(row.value(c).toInt()));
                } else if (c == QStringLiteral("shopid") && !ownKey) {
                    const int other = OtherBranch(row.value(c).toInt());
                    if (other == row.value(c).toInt()) continue;
                    change.insert(c, other);
                } else if (c == QStringLiteral("credid") && row.value(c).toInt() < 0) {
                    // Another voucher number below the opening ones.
                    int lowest = 0;
                    for (const TouchedRow& t : all) lowest = std::min(lowest, Parse(t.row).value(c).toInt());
                    change.insert(c, Twin(c, Field(row, c), lowest - 1));
                } else if (lists_.contains(c) && !(ownKey && IsText(Columns(r.table).value(c).type))) {
                    // A trader, account, item, card or bill no source record maps to.
                    change.insert(c, Twin(c, Field(row, c)));
                } else if (ownKey && IsText(Columns(r.table).value(c).type)) {
                    // A setting or list entry of another name.
                    change.insert(c, Marked(Field(row, c), Columns(r.table).value(c).length));
                } else {
                    continue;
                }
                for (QJsonObject& one : changes) {
                    if (ownKey) Mark(r.table, one, row);
                    Figures(r.table, r.keyColumns, one, row);
                    Insert(r.table, r.row, one);
                }
            }
        }
        // Every other record the row names by a column that alone keys a list: the same goods
        // under another unit (a second base unit where it is the base one), another store of
        // its branch, other goods, another subject, account, trader, department, project, branch
        // or cash-flow item, each a twin no source record maps to. A stock flow row has no
        // neighbour of its own (the opening stock refuses a flow that holds rows): these are
        // its neighbours, and a kind that finds a store, goods or unit by anything but what
        // names it writes into the twin.
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            const QString c = it.key();
            if (r.keyColumns.contains(c) || !lists_.contains(c) || !it.value().isDouble() || kNotNamedByTwin.contains(c)) continue;
            if (!namedRecords_ && c != QStringLiteral("unitid")) continue;
            Twin(c, Field(row, c));
        }
    }

private:
    data::Session& s_;
    const bool namedRecords_;
    QMap<QString, QStringList> lists_;  // a key column -> the tables it alone keys
    std::map<std::pair<QString, QString>, int> twins_;  // (column, value) -> the twin's value
    QMap<QString, QMap<QString, ColumnInfo>> columns_;

    const QMap<QString, ColumnInfo>& Columns(const QString& table) {
        if (!columns_.contains(table)) columns_.insert(table, sweep::Columns(s_, table));
        return columns_[table];
    }

    void Insert(const QString& table, const QString& row, const QJsonObject& change) {
        try {
            s_.Execute(QStringLiteral("INSERT INTO public.%1 SELECT * FROM jsonb_populate_record(NULL::public.%1, %2::jsonb || %3::jsonb)"
                                      " ON CONFLICT DO NOTHING")
                           .arg(SqlName(table), SqlText(row), SqlText(Text(change))));
        } catch (const data::EDatabaseError& e) {
            throw std::runtime_error(QStringLiteral("planting a neighbour of %1 %2: %3").arg(table, row, e.Message()).toStdString());
        }
    }

    // Its codes and names marked, for a row that is a record of its own.
    void Mark(const QString& table, QJsonObject& change, const QJsonObject& row) {
        const QMap<QString, ColumnInfo>& cols = Columns(table);
        for (auto it = cols.cbegin(); it != cols.cend(); ++it)
            if (IsNamingText(it.key(), it.value()) && row.value(it.key()).isString() && !row.value(it.key()).toString().isEmpty() &&
                !change.contains(it.key()))
                change.insert(it.key(), Marked(row.value(it.key()).toString(), it.value().length));
    }

    // Figures of its own for a neighbour of a kind's row: a kind that writes its figures over
    // the neighbour shows, even where they would be the same.
    void Figures(const QString& table, const QStringList& keys, QJsonObject& change, const QJsonObject& row) {
        const QMap<QString, ColumnInfo>& cols = Columns(table);
        for (auto it = cols.cbegin(); it != cols.cend(); ++it)
            if ((it.value().type == QStringLiteral("numeric") || it.value().type == QStringLiteral("double precision")) &&
                !keys.contains(it.key()) && !it.key().endsWith(QStringLiteral("id")) && !it.key().endsWith(QStringLiteral("rate")) &&
                row.value(it.key()).isDouble() &&
                !change.contains(it.key()))
                change.insert(it.key(), row.value(it.key()).toDouble() + 7);
    }

    // The twin of every list row the column alone keys with the value: a new key (`wanted`
    // when given), its codes and names marked. The same value has the one twin in every table.
    int Twin(const QString& column, const QString& value, std::optional<int> wanted = std::nullopt) {
        const auto found = twins_.find({column, value});
        if (found != twins_.end()) return found->second;
        int key = 0;
        if (wanted) {
            key = *wanted;
        } else {
            for (const QString& t : lists_.value(column))
                key = std::max(key, SqlRows(s_, QStringLiteral("select coalesce(max(%1), 0)::text from public.%2").arg(SqlName(column), SqlName(t)))
                                       .value(0)
                                       .value(0)
                                       .toInt());
            key += 1000 + int(twins_.size());
        }
        twins_[{column, value}] = key;
        for (const QString& t : lists_.value(column)) {
            for (const QStringList& r : SqlRows(s_, QStringLiteral("select to_jsonb(r)::text from public.%1 r where r.%2::text = %3")
                                                        .arg(SqlName(t), SqlName(column), SqlText(value)))) {
                QJsonObject change{{column, key}};
                Mark(t, change, Parse(r[0]));
                Insert(t, r[0], change);
            }
        }
        // Goods come with their own default SKU (the goods' id as its id), which the master data
        // writes for every goods without one: the twin's is planted with it.
        if (column == QStringLiteral("goodsid"))
            for (const QStringList& r : SqlRows(s_, QStringLiteral("select to_jsonb(r)::text from public.l_goodssku r where r.goodsid::text = %1")
                                                        .arg(SqlText(value)))) {
                QJsonObject change{{QStringLiteral("goodsid"), key}, {QStringLiteral("skuid"), key}};
                Mark(QStringLiteral("l_goodssku"), change, Parse(r[0]));
                Insert(QStringLiteral("l_goodssku"), r[0], change);
            }
        return key;
    }

    // A currency of the target other than the row's and other than the local one (a rate
    // other than 1), planted when the target has none.
    int ForeignCurrency(int moneyId) {
        const Rows found = SqlRows(s_, QStringLiteral("select moneyid::text from al_money where moneyid <> %1"
                                                      " and coalesce(rate, 1) <> 1 order by moneyid limit 1")
                                           .arg(moneyId));
        if (!found.isEmpty()) return found[0][0].toInt();
        const int key = SqlRows(s_, QStringLiteral("select (coalesce(max(moneyid), 0) + 1)::text from al_money")).value(0).value(0).toInt();
        s_.Execute(QStringLiteral("INSERT INTO al_money SELECT * FROM jsonb_populate_record(NULL::al_money,"
                                  " jsonb_build_object('moneyid', %1, 'code', '%2币', 'name', '%2币', 'rate', 7.1))")
                       .arg(key)
                       .arg(kMark));
        return key;
    }

    int OtherBranch(int shopId) {
        const Rows found = SqlRows(s_, QStringLiteral("select shopid::text from d_shop where shopid <> %1 order by shopid limit 1").arg(shopId));
        return found.isEmpty() ? shopId : found[0][0].toInt();
    }
};

}  // namespace

std::vector<Case> NeighbourCases(Mode mode, const QString& pair) {
    std::vector<Case> out;
    const QString planted = QStringLiteral("planted");
    if (mode == Mode::Opening) {
        QStringList seen;
        for (const core::TKindRow& k : core::KindRows())
            if (k.mode == core::TImportMode::InitData && !seen.contains(QString::fromUtf8(k.name))) {
                seen << QString::fromUtf8(k.name);
                out.push_back({pair, kNeighbourTable, QString::fromUtf8(k.name), planted});
            }
    } else {
        out.push_back({pair, kNeighbourTable, kEveryKind, planted});
    }
    for (const PlantedState& s : kStates)
        if (pair == QLatin1String(s.pair)) out.push_back({pair, kNeighbourTable, QString::fromUtf8(s.label), planted});
    return out;
}

std::optional<NeighbourCase> NeighbourCaseOf(Mode mode, const Case& c) {
    for (const PlantedState& s : kStates)
        if (c.pair == QLatin1String(s.pair) && c.column == QString::fromUtf8(s.label))
            return NeighbourCase{QString(), false, QString::fromUtf8(s.target), QString::fromUtf8(s.source)};
    if (mode != Mode::Opening && c.column == kEveryKind) return NeighbourCase{QString(), true, QString(), QString()};
    if (mode == Mode::Opening)
        for (const core::TKindRow& k : core::KindRows())
            if (k.mode == core::TImportMode::InitData && c.column == QString::fromUtf8(k.name)) return NeighbourCase{c.column, true, QString(), QString()};
    return std::nullopt;
}

TargetRows ReadTargetRows(data::Session& target) {
    TargetRows out;
    const QList<QStringList> tables = SqlRows(target, QStringLiteral(
        "select c.relname::text, coalesce((select string_agg(a.attname::text, ',' order by array_position(i.indkey::int2[], a.attnum))"
        " from pg_index i join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)"
        " where i.indrelid = c.oid and i.indisprimary), '')"
        " from pg_class c join pg_namespace n on n.oid = c.relnamespace"
        " where n.nspname = 'public' and c.relkind = 'r' and c.relname <> 'as_tablekeys' order by 1"));
    for (const QStringList& t : tables) {
        TargetTableRows& rows = out[t[0]];
        rows.keyColumns = t[1].split(u',', Qt::SkipEmptyParts);
        QStringList keys;
        for (const QString& k : rows.keyColumns) keys << QStringLiteral("r.") + SqlName(k);
        const QString key = keys.isEmpty() ? QStringLiteral("to_jsonb(r)::text") : QStringLiteral("row(%1)::text").arg(keys.join(u','));
        for (const QStringList& r : SqlRows(target, QStringLiteral("select %1, to_jsonb(r)::text from public.%2 r").arg(key, SqlName(t[0])))) {
            QString k = r[0];
            // Rows of a table without a key that are alike are told apart by their order.
            for (int n = 2; rows.rows.contains(k); ++n) k = r[0] + QStringLiteral("#%1").arg(n);
            rows.rows.insert(k, r[1]);
        }
    }
    return out;
}

std::vector<TouchedRow> TouchedRows(const TargetRows& before, const TargetRows& after, bool written) {
    std::vector<TouchedRow> out;
    for (auto t = after.cbegin(); t != after.cend(); ++t) {
        const TargetTableRows was = before.value(t.key());
        for (auto r = t.value().rows.cbegin(); r != t.value().rows.cend(); ++r) {
            const auto old = was.rows.constFind(r.key());
            if (old == was.rows.cend() ? written : old.value() != r.value()) out.push_back({t.key(), t.value().keyColumns, r.value()});
        }
        for (auto r = was.rows.cbegin(); r != was.rows.cend(); ++r)
            if (!t.value().rows.contains(r.key())) out.push_back({t.key(), t.value().keyColumns, r.value()});
    }
    return out;
}

void Neighbours::Plant(data::Session& source, data::Session& target, const NeighbourCase& nc, const std::vector<TouchedRow>& touched) {
    const TargetRows before = ReadTargetRows(target);
    try {
        if (!nc.sourceSql.isEmpty() && source.Execute(nc.sourceSql) < 1)
            throw std::runtime_error("the source holds no row the state changes: " + nc.sourceSql.toStdString());
        if (!nc.targetSql.isEmpty()) target.Execute(nc.targetSql);
    } catch (const data::EDatabaseError& e) {
        throw std::runtime_error(QStringLiteral("planting the state: %1").arg(e.Message()).toStdString());
    }
    Planter planter(target, before, !nc.kind.isEmpty());
    for (const TouchedRow& r : touched) planter.Beside(r, touched);
    const TargetRows after = ReadTargetRows(target);
    for (auto t = after.cbegin(); t != after.cend(); ++t)
        for (auto r = t.value().rows.cbegin(); r != t.value().rows.cend(); ++r)
            if (before.value(t.key()).rows.value(r.key()) != r.value())
                planted_.push_back({t.key(), r.key(), r.value(), !before.value(t.key()).rows.contains(r.key())});
    if (!nc.targetSql.isEmpty() && planted_.empty()) throw std::runtime_error("the state reaches no row of the target: " + nc.targetSql.toStdString());
    spellingsBefore_ = BatchSpellings(target);
}

QStringList Neighbours::Judge(data::Session& target, int run, const QMap<QString, int>& baseCounts) {
    QStringList out;
    const auto tell = [&](const QString& what) {
        if (told_.contains(what)) return;
        told_.insert(what);
        out << QStringLiteral("%1 (after run %2)").arg(what).arg(run);
    };
    const TargetRows now = ReadTargetRows(target);
    QMap<QString, int> plantedIn;
    for (const Planted& p : planted_) {
        ++plantedIn[p.table];
        const QString row = now.value(p.table).rows.value(p.key);
        if (row.isNull()) tell(QStringLiteral("neighbour gone: %1%2 %3").arg(p.table, p.key, p.row.left(160)));
        else if (row != p.row) tell(QStringLiteral("neighbour changed: %1%2: %3").arg(p.table, p.key, Difference(p.row, row)));
    }
    for (auto t = now.cbegin(); t != now.cend(); ++t) {
        const int base = baseCounts.value(t.key(), -1);
        const int own = int(t.value().rows.size()) - plantedIn.value(t.key());
        if (base >= 0 && own > base)
            tell(QStringLiteral("written beside its neighbours: %1 holds %2 rows besides the %3 planted, the unchanged pair's run left %4")
                     .arg(t.key())
                     .arg(own)
                     .arg(plantedIn.value(t.key()))
                     .arg(base));
    }
    for (const QString& s : BatchSpellings(target))
        if (!spellingsBefore_.contains(s)) tell(QStringLiteral("one batch in two spellings: ") + s);
    return out;
}

void Neighbours::TakeAway(data::Session& target) {
    const TargetRows now = ReadTargetRows(target);
    for (const Planted& p : planted_) {
        const QStringList keys = now.value(p.table).keyColumns;
        if (keys.isEmpty() || !p.added) continue;
        QStringList cols;
        for (const QString& k : keys) cols << QStringLiteral("r.") + SqlName(k);
        target.Execute(QStringLiteral("DELETE FROM public.%1 r WHERE row(%2)::text = %3").arg(SqlName(p.table), cols.join(u','), SqlText(p.key)));
    }
}

QStringList Neighbours::Names() const {
    QStringList out;
    static const QRegularExpression naming(QStringLiteral("code|name"));
    for (const Planted& p : planted_) {
        const QJsonObject o = Parse(p.row);
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            if (naming.match(it.key()).hasMatch() && it.value().isString() && !it.value().toString().trimmed().isEmpty())
                out << it.value().toString().trimmed();
    }
    out.removeDuplicates();
    return out;
}

QString Neighbours::Describe() const {
    QStringList rows;
    for (const Planted& p : planted_) rows << p.table + p.key;
    return QStringLiteral("%1 planted: %2").arg(planted_.size()).arg(rows.join(QStringLiteral(", ")).left(400));
}

QStringList BatchSpellings(data::Session& target) {
    QStringList parts;
    for (const QStringList& t : SqlRows(target, QStringLiteral(
             "select table_name::text from information_schema.columns where table_schema = 'public'"
             " and column_name in ('goodsid', 'batchcode') group by table_name having count(*) = 2 order by 1")))
        parts << QStringLiteral("select goodsid, batchcode::text as batchcode from public.%1 where rtrim(coalesce(batchcode, '')) <> ''").arg(SqlName(t[0]));
    if (parts.isEmpty()) return {};
    QStringList out;
    for (const QStringList& r : SqlRows(target, QStringLiteral(
             "select coalesce(min(g.name), 'ID ' || u.goodsid::text), string_agg(distinct u.batchcode, ' / ')"
             " from (%1) u left join l_goods g on g.goodsid = u.goodsid"
             " group by u.goodsid, upper(normalize(rtrim(u.batchcode), NFKC)) having count(distinct u.batchcode) > 1 order by 1, 2")
             .arg(parts.join(QStringLiteral(" union all ")))))
        out << QStringLiteral("goods %1: %2").arg(r[0], r[1]);
    return out;
}

}  // namespace sweep
