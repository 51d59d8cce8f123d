#include "sweep_fields.h"

#include <QHash>
#include <QRegularExpression>
#include <map>

#include "data/errors.h"
#include "sweep.h"

namespace sweep {
// Names of their own: the unity build puts this file beside sweep.cpp.
namespace {

using FieldRows = QList<QStringList>;

FieldRows FieldQuery(data::Session& s, const QString& sql) { return SqlRows(s, sql); }

// A partner as its kind finds it: %1 is the id column on the row. Branch names are the
// same on both sides (the branch kind matches by name), so a store is its name and its
// branch's name.
struct Partner {
    const char* target;
    const char* source;
};
const Partner kStore{
    "(select x.name || '@' || coalesce(b.name, '') from l_store x left join d_shop b on b.shopid = x.shopid where x.storeid = %1)",
    "(select x.name || '@' || coalesce(b.name, '') from dbo.store x left join dbo.shop b on b.shopid = x.shopid where x.storeid = %1)"};
const Partner kTrader{"(select x.code from l_trader x where x.traderid = %1)", "(select x.code from dbo.client x where x.clientid = %1)"};
const Partner kGoods{"(select x.code from l_goods x where x.goodsid = %1)", "(select x.code from dbo.goods x where x.goodsid = %1)"};
const Partner kBranch{"(select x.name from d_shop x where x.shopid = %1)", "(select x.name from dbo.shop x where x.shopid = %1)"};
const Partner kDepartment{"(select x.name from l_department x where x.departmentid = %1)",
                          "(select x.name from dbo.department x where x.id = %1)"};

struct Field {
    const char* target;
    const char* source;
    const Partner* partner = nullptr;
    // What a NULL source value is written as by the kind's rule (a trader's NULL credit is 0).
    const char* nullAs = nullptr;
};

// One kind's target table filled from one source table: the records are paired by their key
// (a code, or a header's code and an item number).
struct FieldMap {
    Mode mode;
    const char* targetTable;
    const char* sourceTable;
    const char* targetKey;  // over t
    const char* sourceKey;  // over s
    std::vector<Field> fields;
    // Target columns the kind writes otherwise (a constant, a computed figure, a key drawn):
    // no source column to compare with.
    const char* otherwise = "";
};

#define BILL_KEY(header, idColumn) "(select h.code from dbo." header " h where h." idColumn " = s." idColumn ") || '#' || s.itemno"
#define TARGET_LINE_KEY(header) "(select h.billcode from " header " h where h.billid = t.billid) || '#' || t.itemno"

const std::vector<FieldMap>& Maps() {
    static const std::vector<FieldMap> maps = {
        {Mode::MasterData, "l_trader", "client", "t.code", "s.code",
         {{"code", "code"}, {"name", "shortname"}, {"legalrep", "legalrep"}, {"contactor", "contator"},
          {"phone", "mobilephone"}, {"tel1", "phone"}, {"fax", "fax"}, {"zip", "zip"}, {"address", "address"},
          {"url", "url"}, {"bank", "bank"}, {"bankaccno", "bankid"}, {"taxno", "taxid"}, {"credit", "credit", nullptr, "0"},
          {"shiptype", "shiptype"}, {"shipto", "shipto"}, {"remark", "memo"}, {"speedsymbol", "pyassist"},
          {"lev", "lev"}, {"shopid", "shopid", &kBranch}, {"departmentid", "departmentid", &kDepartment}},
         "traderid fullname isclient isvendor"},
        {Mode::Bills, "p_order", "porder", "t.billcode", "s.code",
         {{"billcode", "code"}, {"billdate", "billdate"}, {"revdate", "revdate"}, {"billto", "billto"},
          {"amount", "amount"}, {"lcamount", "amount"}, {"contactphone", "phone"}, {"remark", "memo"},
          {"traderid", "clientid", &kTrader}, {"shopid", "shopid", &kBranch}},
         "billid billkind billstate moneyid exrate"},
        {Mode::Bills, "p_orderdetail", "orderdetail", TARGET_LINE_KEY("p_order"), BILL_KEY("porder", "orderid"),
         {{"quantity", "quantity"}, {"price", "price"}, {"amount", "amount"}, {"unitprice", "unitprice"},
          {"taxamt", "taxamt"}, {"goodsamt", "goodsamt"}, {"lcamount", "amount"}, {"goodsid", "goodsid", &kGoods}},
         "billid itemno"},
        {Mode::Bills, "s_saledetail", "saledetail", TARGET_LINE_KEY("s_sale"), BILL_KEY("invoice", "invoiceid"),
         {{"quantity", "quantity"}, {"price", "price"}, {"amount", "amount"}, {"unitprice", "unitprice"},
          {"goodsid", "goodsid", &kGoods}},
         "billid itemno"},
        {Mode::Bills, "i_allot", "allot", "t.billcode", "s.code",
         {{"billcode", "code"}, {"billdate", "billdate"}, {"amount", "totalamt"}, {"instoreid", "insid", &kStore},
          {"storeid", "outsid", &kStore}},
         "billid billstate"},
        {Mode::Bills, "i_allotdetail", "dallot", TARGET_LINE_KEY("i_allot"), BILL_KEY("allot", "allotid"),
         {{"quantity", "quantity"}, {"goodsid", "goodsid", &kGoods}},
         "billid itemno"},
    };
    return maps;
}

QString ArgOf(const char* templ, const QString& column) { return QString::fromUtf8(templ).arg(column); }

bool IsNumeric(const QString& type) {
    return type == QStringLiteral("integer") || type == QStringLiteral("smallint") || type == QStringLiteral("bigint") ||
           type == QStringLiteral("numeric") || type == QStringLiteral("real") || type == QStringLiteral("double precision");
}

QString TrimRight(QString t) {
    while (!t.isEmpty() && t.back() == u' ') t.chop(1);
    return t;
}

bool IsFlagValue(const QString& t) {
    const QString f = t.trimmed().toUpper();
    return f == QStringLiteral("T") || f == QStringLiteral("F");
}

// Whether `field` (the target's text, null for NULL) carries `source` by the column's class.
bool FieldCarries(const QString& field, const QString& source, const TargetColumnType& type, bool flag, bool partner) {
    if (partner) return TrimRight(field) == TrimRight(source) && field.isNull() == source.isNull();
    if (IsNumeric(type.type)) {
        // The flag rule: T is 1; F, NULL and blanks are 0 (any other text is 0 with a line).
        if (flag || IsFlagValue(source)) {
            const bool yes = source.trimmed().toUpper() == QStringLiteral("T");
            return !field.isNull() && RoundDecimal(field, 0) == (yes ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (source.isNull()) return field.isNull();
        if (field.isNull()) return false;
        const int places = type.type == QStringLiteral("numeric") ? type.scale : 0;
        if (type.type == QStringLiteral("real") || type.type == QStringLiteral("double precision"))
            return std::abs(field.toDouble() - source.toDouble()) <= 1e-9 * std::max(1.0, std::abs(source.toDouble()));
        const QString want = RoundDecimal(source, places);
        return !want.isEmpty() && want == RoundDecimal(field, places);
    }
    if (type.type.startsWith(QStringLiteral("timestamp")) || type.type == QStringLiteral("date")) {
        if (source.isNull() || field.isNull()) return source.isNull() == field.isNull();
        const int n = type.type == QStringLiteral("date") ? 10 : 19;
        auto norm = [n](QString t) {
            t = t.trimmed().replace(u'T', u' ');
            if (t.size() == 10) t += QStringLiteral(" 00:00:00");
            return t.left(n);
        };
        return norm(field) == norm(source);
    }
    // Texts equal; a NULL and an empty text are both no text; a char(n) pads.
    if (source.isNull() || source.isEmpty()) return field.isNull() || TrimRight(field).isEmpty();
    if (type.type == QStringLiteral("character")) return TrimRight(field) == TrimRight(source);
    return field == source;
}

QString ShowField(const QString& t) { return t.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + t.left(40) + QLatin1Char('\''); }

}  // namespace


QList<QStringList> SqlRows(data::Session& s, const QString& sql) {
    std::vector<data::FieldDef> defs;
    std::vector<data::Record> records;
    s.Query(sql, defs, records);
    QList<QStringList> out;
    for (const data::Record& r : records) {
        QStringList line;
        for (const data::Variant& v : r.values) line << (v.IsNull() ? QString() : v.AsString());
        out << line;
    }
    return out;
}

QString RoundDecimal(QString t, int scale) {
    t = t.trimmed();
    bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+')) t = t.mid(1);
    QString whole = t.section(u'.', 0, 0), fraction = t.section(u'.', 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (!digits.match(whole).hasMatch() || !digits.match(fraction).hasMatch()) return {};
    while (fraction.size() < scale + 1) fraction += u'0';
    const bool up = fraction[scale].unicode() >= u'5';
    QString kept = (whole.isEmpty() ? QStringLiteral("0") : whole) + fraction.left(scale);
    if (up) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept[i] == u'9') kept[i--] = u'0';
        if (i < 0) kept.prepend(u'1');
        else kept[i] = QChar(kept[i].unicode() + 1);
    }
    QString intPart = kept.left(kept.size() - scale), frac = kept.right(scale);
    while (intPart.size() > 1 && intPart[0] == u'0') intPart.remove(0, 1);
    static const QRegularExpression zeros(QStringLiteral("^0*$"));
    if (zeros.match(intPart + frac).hasMatch()) negative = false;
    return (negative ? QStringLiteral("-") : QString()) + intPart + (scale > 0 ? u'.' + frac : QString());
}

std::vector<FieldMismatch> FieldMismatches(Mode mode, data::Session& source, data::Session& target, const TargetTypes& types,
                                           const QSet<QString>& flagColumns) {
    std::vector<FieldMismatch> out;
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode) continue;
        const QString tt = QString::fromUtf8(m.targetTable), st = QString::fromUtf8(m.sourceTable);
        QStringList tcols, scols;
        for (const Field& f : m.fields) {
            const QString tc = QStringLiteral("t.") + QString::fromUtf8(f.target), sc = QStringLiteral("s.") + QString::fromUtf8(f.source);
            tcols << (f.partner ? ArgOf(f.partner->target, tc) : tc) + QStringLiteral("::text");
            scols << (f.partner ? ArgOf(f.partner->source, sc) : sc) + QStringLiteral("::text");
        }
        // A record is compared when one row of each side holds its key.
        auto keyed = [](const FieldRows& rows) {
            QHash<QString, QStringList> byKey;
            QSet<QString> twice;
            for (const QStringList& r : rows) {
                if (r[0].isNull()) continue;
                const QString k = TrimRight(r[0]);
                if (byKey.contains(k)) twice.insert(k);
                byKey.insert(k, r.mid(1));
            }
            for (const QString& k : twice) byKey.remove(k);
            return byKey;
        };
        const auto targetRows = keyed(FieldQuery(target, QStringLiteral("select (%1)::text, %2 from public.%3 t")
                                                        .arg(QString::fromUtf8(m.targetKey), tcols.join(u','), tt)));
        const auto sourceRows = keyed(FieldQuery(source, QStringLiteral("select (%1)::text, %2 from dbo.%3 s")
                                                        .arg(QString::fromUtf8(m.sourceKey), scols.join(u','), st)));
        for (auto it = sourceRows.cbegin(); it != sourceRows.cend(); ++it) {
            const auto t = targetRows.constFind(it.key());
            if (t == targetRows.cend()) continue;
            for (size_t i = 0; i < m.fields.size(); ++i) {
                const Field& f = m.fields[i];
                const TargetColumnType type = types.value(tt).value(QString::fromUtf8(f.target));
                const QString want = it.value()[qsizetype(i)].isNull() && f.nullAs ? QString::fromUtf8(f.nullAs)
                                                                                   : it.value()[qsizetype(i)];
                const QString& got = t.value()[qsizetype(i)];
                if (FieldCarries(got, want, type, flagColumns.contains(QString::fromUtf8(f.source)), f.partner != nullptr)) continue;
                out.push_back({it.key().section(u'#', 0, 0),
                               QStringLiteral("%1 %2.%3 %4 where the source %5.%6 holds %7")
                                   .arg(it.key(), tt, QString::fromUtf8(f.target), ShowField(got), st, QString::fromUtf8(f.source), ShowField(want))});
            }
        }
    }
    return out;
}

QMap<QString, TargetColumnType> MappedSourceColumns(Mode mode, const TargetTypes& types) {
    QMap<QString, TargetColumnType> out;
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode) continue;
        for (const Field& f : m.fields)
            if (!f.partner)
                out.insert(QString::fromUtf8(m.sourceTable) + u'.' + QString::fromUtf8(f.source),
                           types.value(QString::fromUtf8(m.targetTable)).value(QString::fromUtf8(f.target)));
    }
    return out;
}

QStringList UnmappedWrittenColumns(Mode mode, data::Session& source, data::Session& target) {
    QStringList out;
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode) continue;
        const QString tt = QString::fromUtf8(m.targetTable), st = QString::fromUtf8(m.sourceTable);
        QSet<QString> named;
        for (const Field& f : m.fields) named.insert(QString::fromUtf8(f.target));
        for (const QString& o : QString::fromUtf8(m.otherwise).split(u' ', Qt::SkipEmptyParts)) named.insert(o);
        for (const QStringList& c : FieldQuery(target, QStringLiteral("select column_name from information_schema.columns where table_schema = 'public'"
                                                                 " and table_name = '%1' order by ordinal_position").arg(tt))) {
            if (named.contains(c[0])) continue;
            const FieldRows n = FieldQuery(target, QStringLiteral("select count(*) from public.%1 where %2 is not null").arg(tt, c[0]));
            if (!n.isEmpty() && n[0][0] != QStringLiteral("0")) out << QStringLiteral("%1.%2 written, in no map").arg(tt, c[0]);
        }
        for (const Field& f : m.fields) {
            const FieldRows n = FieldQuery(source, QStringLiteral("select count(*) from dbo.%1 where %2 is not null").arg(st, QString::fromUtf8(f.source)));
            if (!n.isEmpty() && n[0][0] == QStringLiteral("0"))
                out << QStringLiteral("%1.%2 holds a value in no record (mapped to %3.%4)").arg(st, QString::fromUtf8(f.source), tt, QString::fromUtf8(f.target));
        }
    }
    return out;
}

}  // namespace sweep
