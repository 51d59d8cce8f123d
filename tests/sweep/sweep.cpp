#include "sweep.h"

#include "opening_figures.h"
#include "sweep_fields.h"
#include "sweep_neighbours.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

#include "core/routine_table.h"
#include "data/errors.h"
#include "e2e/e2e_support.h"
#include "support/fixtures.h"
#include "support/pg_cluster.h"
#include "support/qpsql_session.h"

namespace sweep {
namespace {

const QString kLong = QString(300, QLatin1Char('L'));
const QString kLongPrefix = QString(12, QLatin1Char('L'));

using Rows = QList<QStringList>;

std::unique_ptr<data::Session> Connect(const QString& db) {
    const auto& c = testsupport::PgCluster::Instance();
    return testsupport::OpenQpsqlSession(c.Host(), c.Port(), db, c.User(), QString());
}

Rows Query(data::Session& s, const QString& sql) { return SqlRows(s, sql); }

QString Literal(const QString& text) { return QLatin1Char('\'') + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }
QString Ident(const QString& name) { return QLatin1Char('"') + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Every .cpp and .h below the folder, lower-cased: what the mode's statements can name.
QString SourceText(const QString& folder) {
    QString text;
    QDirIterator it(QStringLiteral(MIG_FIXTURES_DIR "/../../src/import/") + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + f.fileName().toStdString());
        text += QString::fromUtf8(f.readAll()).toLower();
        text += QLatin1Char('\n');
    }
    if (text.isEmpty()) throw std::runtime_error("no statements found below src/import/" + folder.toStdString());
    return text;
}

bool Names(const QString& text, const QString& word) {
    return QRegularExpression(QStringLiteral("(?<![a-z0-9_])") + QRegularExpression::escape(word.toLower()) +
                              QStringLiteral("(?![a-z0-9_])"))
        .match(text)
        .hasMatch();
}

QString Folder(Mode mode) {
    switch (mode) {
    case Mode::MasterData: return QStringLiteral("masterdata");
    case Mode::Opening: return QStringLiteral("opening");
    case Mode::Bills: return QStringLiteral("bills");
    }
    return {};
}

// The columns a line names a record by.
bool IsNameColumn(const QString& column) {
    static const QRegularExpression re(
        QStringLiteral("^(code|name|shortname|fullname|lcode|subcode|empcode|opcode|opname|unitname|billcode|assetcode)$"));
    return re.match(column).hasMatch();
}

// Keys a record is found again by: a blank one must count as empty.
bool IsKeyColumn(const QString& column) {
    static const QRegularExpression re(QStringLiteral("^(code|name|shortname|lcode|subcode|empcode|opcode|opname|unitname)$"));
    return re.match(column).hasMatch();
}

// Texts a record is matched by (its code, its name, its goods' specs and unit).
bool IsMatchColumn(const QString& column) {
    static const QRegularExpression re(QStringLiteral("code|name|spec|unit"));
    return re.match(column).hasMatch() && !column.endsWith(QStringLiteral("id"));
}

bool IsStoreColumn(const QString& column) {
    static const QRegularExpression re(QStringLiteral("^(storeid|insid|outsid|instoreid|outstoreid|balsid)$"));
    return re.match(column).hasMatch();
}

bool IsIdColumn(const QString& column) {
    return column.endsWith(QStringLiteral("id")) || column == QStringLiteral("department");
}

bool IsIntegerType(const QString& type) {
    return type == QStringLiteral("integer") || type == QStringLiteral("smallint") || type == QStringLiteral("bigint");
}
bool IsNumberType(const QString& type) {
    return IsIntegerType(type) || type == QStringLiteral("numeric") || type == QStringLiteral("real") ||
           type == QStringLiteral("double precision") || type == QStringLiteral("money");
}
bool IsTextType(const QString& type) {
    return type == QStringLiteral("character varying") || type == QStringLiteral("character") || type == QStringLiteral("text");
}

// What the rules make of two runs, before the value rule.
struct Judged {
    QStringList rules;   // R1, R2, R3 and the opening figures broken
    QStringList fresh;   // the new lines of the first run
    QStringList naming;  // those that name the record
    QStringList fewer;   // tables with fewer rows than the unchanged run wrote
    QStringList fewerFigures;  // of those, the opening figures' tables, which the figures judge
    QStringList lines;   // what the report shows
};

const QString kTargetState = QStringLiteral("@target");

// A state of the target copy made before the two runs: what a user's target may hold that
// the account sets do not. `sql` must reach at least one row; `names` are what a line may
// name the records it leaves out by.
struct TargetState {
    Mode mode;
    const char* label;
    const char* sql;
    const char* names;  // separated by '|'
    // The state comes about after a master-data run made through the main form on the
    // target copy (a partner renamed once the master data was in).
    bool afterMasterData = false;
};

const std::vector<TargetState>& TargetStates() {
    static const std::vector<TargetState> states = {
        {Mode::Opening, "local currency of another name", "UPDATE al_money SET name = '本位币', code = '本位币' WHERE name = '人民币'",
         "人民币|本位币"},
        {Mode::Opening, "a cash-flow item code that is no number",
         "INSERT INTO al_cashflow (flowid, code, name, isin, isdetail) VALUES (9901, 'A01', '非数字项目', 1, 1)", "A01|非数字项目"},
        {Mode::Opening, "a subject renamed", "UPDATE al_subject SET name = name || '改', allsubname = allsubname || '改' WHERE subcode = '1001'",
         "1001|库存现金|库存现金改"},
        {Mode::Opening, "a branch renamed", "UPDATE d_shop SET name = name || '改' WHERE shopid = 1", "总店|总店改"},
        {Mode::Opening, "a partner renamed after the master data", "UPDATE l_trader SET name = name || '改' WHERE name = '可乐厂'",
         "可乐厂|可乐厂改|C001", true},
        {Mode::Opening, "a user's own balances on an account and a trader no source record lands on",
         "INSERT INTO ac_account (accountid, name, shopid) VALUES (9901, '农行', 1);"
         "INSERT INTO aa_mscash (accountid, shopid, moneyid, nyear, nmonth, bmbala, standardbala, foreignbala) VALUES"
         " (9901, 1, 0, 2024, 2, 55, 55, 55);"
         "INSERT INTO l_trader (traderid, code, name, shopid) VALUES (9901, 'U01', '老客户', 1);"
         "INSERT INTO l_traderbalance (traderid, moneyid, bsuramt, bbalamt, blcsuramt, blcbalamt) VALUES"
         " (9901, 0, 0, 55, 0, 55)",
         "农行|老客户"},
        {Mode::Opening, "a subject kept as no detail subject", "UPDATE al_subject SET isdetail = 0 WHERE subcode = '1001'",
         "1001|库存现金"},
        {Mode::Opening, "a store of the name only in another branch",
         "INSERT INTO l_store (storeid, code, name, shopid) VALUES (9901, 'S99', '东区仓', 1)", "东区仓|总店|东区店"},
        {Mode::Bills, "a store renamed", "UPDATE l_store SET name = name || '改' WHERE storeid = (SELECT min(storeid) FROM l_store)",
         "东区仓|东区仓改"},
        {Mode::Bills, "a branch renamed", "UPDATE d_shop SET name = name || '改' WHERE shopid = 1", "总店|总店改"},
        {Mode::Bills, "local currency of another name", "UPDATE al_money SET name = '本位币', code = '本位币' WHERE name = '人民币'",
         "人民币|本位币"},
        {Mode::MasterData, "a subject renamed", "UPDATE al_subject SET name = name || '改', allsubname = allsubname || '改' WHERE subcode = '1001'",
         "1001|库存现金|库存现金改"},
        {Mode::MasterData, "local currency of another name", "UPDATE al_money SET name = '本位币', code = '本位币' WHERE name = '人民币'",
         "人民币|本位币"},
    };
    return states;
}

// The kinds of each mode, as the program's one list of them gives them: the routine's id and
// the source tables its records come from, the first holding the records themselves.
struct KindTables {
    Mode mode;
    QString routine;
    QString tables;  // separated by ' '
};

Mode ModeOf(core::TImportMode mode) {
    switch (mode) {
    case core::TImportMode::BaseData: return Mode::MasterData;
    case core::TImportMode::InitData: return Mode::Opening;
    case core::TImportMode::Business: break;
    }
    return Mode::Bills;
}

const std::vector<KindTables>& Kinds() {
    static const std::vector<KindTables> kinds = [] {
        std::vector<KindTables> out;
        for (const core::TKindRow& row : core::KindRows())
            out.push_back({ModeOf(row.mode), QString::fromUtf8(row.id), QString::fromUtf8(row.sourceTables)});
        return out;
    }();
    return kinds;
}

// Tables the unchanged pair's second run rewrites, by design; each is checked: a listed
// table the second run leaves alone is stale, an unlisted one it rewrites is a breach.
struct Rewrite {
    const char* pair;
    const char* table;
    const char* reason;
};
const std::vector<Rewrite>& RewrittenByDesign() {
    static const std::vector<Rewrite> list = {
    };
    return list;
}

// Records a kind writes under another name, or leaves out, by design: the unchanged pair's
// check takes the written name for the source's, and does not ask for the left-out ones.
struct ByDesign {
    const char* table;
    const char* name;     // the source record's name
    const char* written;  // the name the target holds it by; empty when it is not written
    const char* reason;
};
const ByDesign kByDesign[] = {
    {"shop", "总部", "", "the head office (shopid 0) is the target's own head branch: the branches read shopid <> 0"},
    {"gcm", "折扣核算", "折扣", "the discount class is the target's 折扣"},
    {"gcm", "其他收费项目核算", "其他收入", "the class of other charges is the target's 其他收入"},
    {"depreciate", "平均年限法（一）", "平均年限法", "the first straight-line method is the target's 平均年限法"},
    {"depreciate", "平均年限法（二）", "", "the second straight-line method is not read: the target has one"},
};

// Records of the unchanged pairs that a run refuses by design, each with the words of the line
// that refuses it. Every other record a kind reads is written by the unchanged run: a line,
// whatever it says, does not stand for a record the pair is made to write.
struct RefusedByDesign {
    const char* pair;
    const char* table;
    const char* name;  // one of the record's names (its code)
    const char* line;  // what the refusing line holds
    const char* reason;
};
const RefusedByDesign kRefusedByDesign[] = {
    {"bills", "porder", "PO-NOPRICE", "字段nprice为空", "a line without its price before tax"},
    {"bills", "porder", "PO-NOGOODS", "商品ID 99 在源账套中不存在", "a line naming goods the source lacks"},
    {"bills", "recieved", "R-3", "仓库东区仓在目标账套中只属于分支机构总店", "its store's name the target holds only in another branch"},
    {"bills", "invoice", "SI-3", "仓库东区仓在目标账套中只属于分支机构总店", "its store's name the target holds only in another branch"},
    {"bills", "allot", "DB-1", "仓库东区仓在目标账套中只属于分支机构总店", "its incoming store's name the target holds only in another branch"},
    {"bills", "expense", "FY-NOTYPE", "收支类别ID 99 在源账套中不存在", "a line naming a type the source lacks"},
    {"bills-references", "preturn", "PR-CASH", "引用的现款采购单R-32本次未导入", "it returns a cash purchase refused in the same run"},
    {"bills-references", "preturn", "PR-NOTOTAL", "字段totalamt为空", "a return without its total"},
    {"bills-references", "sreturn", "SR-NOPRICE", "字段unitprice为空", "a line without its unit price"},
    {"bills-references", "pay", "FK-NOISPP", "字段ispp为空", "a payment of no kind"},
    {"bills-references", "pay", "FK-2NDNULL", "字段amount为空", "a second line without its amount"},
    {"bills-references", "pay", "FK-NOFACT", "字段factamount为空", "a payment without what was paid in fact"},
    {"bills-references", "charge", "SK-NOISPC", "字段ispc为空", "a receipt of no kind"},
    {"bills-references", "combin", "ZZ-GHOST", "仓库ID 77 在源账套中不存在", "a line's store the source lacks"},
    {"bills-references", "movemoney", "YH-GHOST", "分支机构ID 77 在源账套中不存在", "a branch the source lacks"},
    {"bills-references", "movemoney", "YH-NOIN", "字段inbankid为空", "a transfer into no account"},
    {"bills-more-kinds", "charge", "SK-61", "引用的销售开单在目标账套中找不到", "the sale it settles is of another pair"},
    // Written by the second run (told in the known breaches of the unchanged pairs).
    {"bills-more-kinds", "pay", "YC-63", "引用的采购费用分摊单FT-61在目标账套中找不到", "it settles a bill of a kind run after it"},
};

// Records of the unchanged pairs written without a partner by design, with the words of the
// line that says so: any other line that leaves out a part of a record is no reason for it.
struct PartLeftOut {
    const char* pair;
    const char* record;  // the record's key, as the field maps give it
    const char* line;
    const char* reason;
};
const PartLeftOut kPartLeftOutByDesign[] = {
    {"bills-references", "YH-HQ", "分支机构(总部)在目标账套中不存在,不带此项导入", "the head office is no branch of the target"},
};

// Ids that are a list's code in the source, which a line gives after the list's word with no
// break ("现金流量项目101"): a row referring to them is named that way too.
struct LabelledId {
    const char* column;
    const char* label;
};
const LabelledId kLabelledIds[] = {
    {"cashid", "现金流量项目"},
};

// Target tables of opening figures: a row fewer there is judged by the figures themselves (a
// zero balance has no row, a voucher dated outside the year gives no cash flow), not by the
// count of rows.
const char* const kFigureTables[] = {"aa_mscash", "l_traderbalance", "aa_creditem", "ac_cfallotinit"};

// The opening account set's start: a bill dated at or after it is no opening bill.
const QString kOpeningStart = QStringLiteral("2024-03-01");

// The account sets' current period: a bill dated in it is read.
const QString kPeriodFirst = QStringLiteral("2024-06-01");
const QString kPeriodEnd = QStringLiteral("2024-07-01");


struct RecordNames {
    QStringList names;  // what a line's record part may name the record by
    QStringList text;   // the record as the report shows it
};

struct Column {
    QString name;
    QString type;
    int length = 0;
    bool key = false;
};

struct Table {
    QString name;
    QStringList keyColumns;       // primary key, in key order
    std::vector<Column> columns;  // every column, in table order
    QStringList record;           // the changed record's values, one per column (null for NULL)
    QString where;                // picks that record
    // For a column the record leaves NULL, another record that holds a value in it (its values
    // and where): a case changes a value that is there.
    std::map<QString, std::pair<QStringList, QString>> holding;
    QStringList emptyColumns;     // read columns no record holds a value in
};

// One table of the target as rows keyed by the table's primary key.
struct TargetTable {
    QMap<QString, QJsonObject> rows;
    QStringList plain;  // every row as text, sorted: equal lists mean nothing changed
    int count = 0;
};
using TargetDump = QMap<QString, TargetTable>;

// Numbers of the target come as their exact decimal text (see Dump): "0.00" is empty too.
bool Empty(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return true;
    if (v.isDouble()) return v.toDouble() == 0;
    if (v.isString()) {
        const QString t = v.toString().trimmed();
        static const QRegularExpression zero(QStringLiteral("^[-+]?0*\\.?0*$"));
        return t.isEmpty() || zero.match(t).hasMatch();
    }
    return false;
}

QString ShowValue(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return QStringLiteral("NULL");
    if (v.isString()) return Literal(v.toString());
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}


// The source value a case puts in, as SQL and as the text the source then holds (null for
// NULL); empty sql when the value does not apply to what the record holds.
struct NewValue {
    QString sql;
    QString text;
    bool widen = false;
};

QString WidthTwin(const QString& text) {
    QString out;
    for (QChar ch : text)
        out += (ch.unicode() > 0x20 && ch.unicode() < 0x7f) ? QChar(char16_t(ch.unicode() - 0x20 + 0xff00)) : ch;
    return out;
}

QString CaseTwin(const QString& text) {
    QString out;
    for (QChar ch : text) out += ch.isUpper() ? ch.toLower() : ch.isLower() ? ch.toUpper() : ch;
    return out;
}

NewValue ValueOf(const QString& value, const QString& before, const QString& namesake) {
    const QString base = before.trimmed();
    auto text = [](const QString& t) { return NewValue{Literal(t), t}; };
    if (value == QStringLiteral("NULL")) return {QStringLiteral("NULL"), QString()};
    if (value == QStringLiteral("blanks")) return text(QStringLiteral("   "));
    if (value == QStringLiteral("300 chars")) return {Literal(kLong), kLong, true};
    if (value == QStringLiteral("trailing blank")) return text(base + u' ');
    if (value == QStringLiteral("leading blank")) return text(u' ' + base);
    if (value == QStringLiteral("lower case")) return text(before.toLower());
    if (value == QStringLiteral("case twin")) return text(CaseTwin(before));
    if (value == QStringLiteral("width twin")) return text(WidthTwin(before));
    if (value == QStringLiteral("four-byte")) return text(base + QString::fromUtf8("\xf0\xa0\x80\x80"));
    if (value == QStringLiteral("quotes")) return text(base + QStringLiteral("'\"\\%_;"));
    if (value == QStringLiteral("namesake")) return text(namesake);
    if (value == QStringLiteral("1900-01-01") || value == QStringLiteral("9999-12-31")) return text(value + QStringLiteral(" 00:00:00"));
    if (value == QStringLiteral("period first second")) return text(QStringLiteral("2024-06-01 00:00:00"));
    if (value == QStringLiteral("period last second")) return text(QStringLiteral("2024-06-30 23:59:59"));
    if (value == QStringLiteral("day after period")) return text(QStringLiteral("2024-07-01 00:00:00"));
    return {value, value};  // a number
}

QString Timestamp(QString t) {
    t = t.trimmed().replace(u'T', u' ');
    if (t.size() == 10) t += QStringLiteral(" 00:00:00");
    return t.left(19);
}

bool IsFlag(const QString& t) {
    const QString f = t.trimmed().toUpper();
    return f == QStringLiteral("T") || f == QStringLiteral("F");
}

// Whether a target field carries the source text by the rule of its column: texts and dates
// equal, flags 'T'/'F' (any case) as 1/0, numbers equal at the column's scale.
bool Carries(const QJsonValue& field, const QString& type, int scale, QString source, bool sourcePadded = false) {
    // A char(n) source pads with blanks that carry nothing: '   ' is ''.
    if (sourcePadded && !source.isNull())
        while (!source.isEmpty() && source.back() == u' ') source.chop(1);
    if (sourcePadded && field.isString()) {
        QString v = field.toString();
        while (!v.isEmpty() && v.back() == u' ') v.chop(1);
        return Carries(QJsonValue(v), type, scale, source);
    }
    if (source.isNull()) return field.isNull() || (field.isString() && field.toString().isEmpty());
    if (field.isNull() || field.isUndefined()) return false;
    const QString value = field.isString() ? field.toString() : field.isBool() ? (field.toBool() ? QStringLiteral("1") : QStringLiteral("0"))
                                                                               : ShowValue(field);
    if (IsNumberType(type) || type == QStringLiteral("boolean")) {
        if (IsFlag(source)) return value == (source.trimmed().toUpper() == QStringLiteral("T") ? QStringLiteral("1") : QStringLiteral("0"));
        if (type == QStringLiteral("double precision") || type == QStringLiteral("real")) {
            bool a = false, b = false;
            const double x = source.trimmed().toDouble(&a), y = value.toDouble(&b);
            return a && b && std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x));
        }
        const int places = IsIntegerType(type) ? 0 : scale;
        const QString want = RoundDecimal(source, places);
        return !want.isEmpty() && want == RoundDecimal(value, places);
    }
    if (type.startsWith(QStringLiteral("timestamp")) || type == QStringLiteral("date"))
        return type == QStringLiteral("date") ? Timestamp(value).left(10) == Timestamp(source).left(10) : Timestamp(value) == Timestamp(source);
    if (type == QStringLiteral("character")) {
        auto rtrim = [](QString x) {
            while (!x.isEmpty() && x.back() == u' ') x.chop(1);
            return x;
        };
        return rtrim(value) == rtrim(source);
    }
    return value == source;
}

bool IsDateType(const QString& type) { return type.startsWith(QStringLiteral("timestamp")) || type == QStringLiteral("date"); }

// Whether the target holds one of a record's names (its code, its name, its header's code) as
// a text: the record, or the bill it belongs to, was written. Bare numbers name nothing there
// (every figure is text in a dump).
bool HoldsAName(const TargetDump& dump, const QStringList& names) {
    QSet<QString> wanted;
    for (const QString& n : names) {
        bool digits = true;
        for (QChar ch : n) digits = digits && ch.isDigit();
        if (!digits && !n.contains(kAllOf) && !n.contains(kAlternative)) wanted.insert(n);
    }
    for (const TargetTable& t : dump)
        for (const QJsonObject& row : t.rows)
            for (auto f = row.constBegin(); f != row.constEnd(); ++f)
                if (f.value().isString() && wanted.contains(f.value().toString().trimmed())) return true;
    return false;
}

}  // namespace

QString ModeName(Mode mode) { return Folder(mode); }

std::vector<Pair> Pairs() {
    const QString common = QStringLiteral("source_account_set.sql");
    const QString target = QStringLiteral("target_account_set.sql");
    return {
        {Mode::MasterData, QStringLiteral("masterdata"),
         {common, QStringLiteral("masterdata_source.sql"), QStringLiteral("masterdata_more_source.sql")}, {target}, {}},
        {Mode::Opening, QStringLiteral("opening"),
         {common, QStringLiteral("opening_source.sql"), QStringLiteral("opening_more_source.sql")},
         {target, QStringLiteral("opening_target.sql")}, {}},
        {Mode::Bills, QStringLiteral("bills"), {common, QStringLiteral("bill_source.sql")}, {target, QStringLiteral("bill_target.sql")}, {}},
        // The references-and-partners pair's bills add the kinds the first pair lacks; the kinds both hold
        // are swept on the first.
        {Mode::Bills, QStringLiteral("bills-references"), {common, QStringLiteral("bill_references_partners_source.sql")},
         {target, QStringLiteral("bill_references_partners_target.sql")},
         {QStringLiteral("crecieved"), QStringLiteral("crcvddetail"), QStringLiteral("preturn"), QStringLiteral("prdetail"),
          QStringLiteral("pay"), QStringLiteral("paydetail"), QStringLiteral("charge"), QStringLiteral("sreturn"),
          QStringLiteral("returndetail"), QStringLiteral("combin"), QStringLiteral("combin_o"), QStringLiteral("movemoney")}},
        // One bill of every kind the pairs above hold none of.
        {Mode::Bills, QStringLiteral("bills-more-kinds"), {common, QStringLiteral("bill_more_kinds_source.sql")}, {target},
         {QStringLiteral("sorder"), QStringLiteral("sorderdetail"), QStringLiteral("csale"), QStringLiteral("csaledetail"),
          QStringLiteral("deputesale"), QStringLiteral("deputesaledetail"), QStringLiteral("deputesettlement"),
          QStringLiteral("deputesettlementdetail"), QStringLiteral("valuedrcvd"), QStringLiteral("valuedrcvddetail"),
          QStringLiteral("drawitem"), QStringLiteral("drawdetail"), QStringLiteral("backdraw"), QStringLiteral("backdetail"),
          QStringLiteral("inproduct"), QStringLiteral("indetail"), QStringLiteral("balitem"), QStringLiteral("baldetail"),
          QStringLiteral("askdeliver"), QStringLiteral("askdeliverdetail"), QStringLiteral("deliver"), QStringLiteral("deliverdetail"),
          QStringLiteral("income"), QStringLiteral("incomed"), QStringLiteral("purchaseapp"), QStringLiteral("purchaseappdetail"),
          QStringLiteral("chargedetail"), QStringLiteral("combin_i"), QStringLiteral("pay"), QStringLiteral("paydetail"),
          QStringLiteral("charge")}},
    };
}

QString UnknownSweepNames(const QString& names) {
    QStringList modes{QStringLiteral("all")}, pairs, unknown;
    for (Mode m : {Mode::MasterData, Mode::Opening, Mode::Bills}) modes << ModeName(m);
    for (const Pair& p : Pairs()) pairs << p.name;
    for (const QString& n : names.split(u',')) {
        const QString name = n.trimmed();
        if (!modes.contains(name) && !pairs.contains(name)) unknown << QLatin1Char('\'') + name + QLatin1Char('\'');
    }
    if (unknown.isEmpty()) return {};
    return QStringLiteral("the sweep knows no mode or pair %1; modes: %2; pairs: %3")
        .arg(unknown.join(QStringLiteral(", ")), modes.join(QStringLiteral(", ")), pairs.join(QStringLiteral(", ")));
}

QString OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Written: return QStringLiteral("written");
    case Outcome::WrittenWithLine: return QStringLiteral("written+line");
    case Outcome::RefusedWithLine: return QStringLiteral("refused+line");
    case Outcome::Breach: return QStringLiteral("BREACH");
    case Outcome::NotApplicable: return QStringLiteral("n/a");
    case Outcome::Unchanged: return QStringLiteral("unchanged");
    }
    return {};
}

struct PairSweep::Impl {
    Pair pair;
    std::unique_ptr<data::Session> admin;
    QString sourceTemplate, targetTemplate;
    std::vector<Table> tables;
    QMap<QString, QStringList> targetKeys;  // target table -> its primary key columns
    struct TargetColumn {
        QString type;
        int scale = 0;
    };
    QMap<QString, QMap<QString, TargetColumn>> targetTypes;  // target table -> column -> type
    TargetTypes fieldTypes;                                  // the same with precision, for the field maps
    QSet<QString> baseMismatches;                            // fields the unchanged pair leaves unequal (judged there)
    e2e::FormRun base1, base2;
    TargetDump baseDump1, baseDump2;
    TargetDump targetBefore;  // the target as the pair holds it before any run
    QStringList rewritten;
    bool baselineDone = false;
    QStringList baselineBreaches;
    QSet<QString> baseFigures;  // the opening figures the unchanged pair leaves unequal (judged there)
    void EnsureBaseline();
    int counter = 0;
    shelltest::MemorySecretStore secrets;
    shelltest::BoxRecorder boxes;

    QString NewDatabase(const QString& templ, bool source) {
        const QString name = QStringLiteral("sw_%1_%2_%3").arg(source ? QStringLiteral("s") : QStringLiteral("t")).arg(::getpid()).arg(++counter);
        admin->Execute(testsupport::CreateDatabaseStatement(name, templ));
        // Per-database settings do not travel with a template.
        if (source) admin->Execute(QStringLiteral("ALTER DATABASE %1 SET search_path = dbo, public").arg(name));
        return name;
    }
    void Drop(const QString& db) { admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db)); }

    void Load(const QString& db, const QStringList& files, bool source) {
        std::unique_ptr<data::Session> s = Connect(db);
        s->Execute(QStringLiteral("SET client_min_messages = warning"));
        if (source) s->Execute(QStringLiteral("SET search_path = dbo, public"));
        for (const QString& file : files) {
            const QString sql = e2e::ReadSql(file.toUtf8().constData());
            if (sql.isEmpty()) throw std::runtime_error("cannot read tests/e2e/" + file.toStdString());
            try {
                s->Execute(sql);
            } catch (const data::EDatabaseError& e) {
                throw std::runtime_error(QStringLiteral("fixture %1: %2").arg(file, e.Message()).toStdString());
            }
        }
    }

    // The columns the mode's statements read through a flag rule ("...Flag...(...,
    // "column")"): the source's text columns all look alike here, whatever they held.
    void ReadFlagColumns() {
        const QString mine = SourceText(Folder(pair.mode));
        static const QRegularExpression flagCall(QStringLiteral("flag\\w*\\(([^;{]*)"));
        static const QRegularExpression literal(QStringLiteral("qstringliteral\\(\"(\\w+)\"\\)"));
        for (auto call = flagCall.globalMatch(mine); call.hasNext();) {
            QString last;
            for (auto l = literal.globalMatch(call.next().captured(1)); l.hasNext();) last = l.next().captured(1);
            if (!last.isEmpty()) flagColumns.insert(last);
        }
    }

    void ReadSourceTables() {
        const QString mine = SourceText(Folder(pair.mode));
        const QString master = pair.mode == Mode::MasterData ? QString() : SourceText(Folder(Mode::MasterData));
        std::unique_ptr<data::Session> s = Connect(sourceTemplate);
        const Rows cols = Query(*s, QStringLiteral(
            "select c.table_name, c.column_name, c.data_type, coalesce(c.character_maximum_length, 0)::text"
            " from information_schema.columns c join information_schema.tables t"
            "  on t.table_schema = c.table_schema and t.table_name = c.table_name and t.table_type = 'BASE TABLE'"
            " where c.table_schema = 'dbo' order by c.table_name, c.ordinal_position"));
        std::map<QString, Table> byName;
        for (const QStringList& c : cols) {
            Table& t = byName[c[0]];
            t.name = c[0];
            t.columns.push_back({c[1], c[2], c[3].toInt(), false});
        }
        for (auto& [name, t] : byName) {
            // Every table's key and name columns: what a line may name a referred row by.
            {
                Lookup& l = lookups[name];
                for (const QStringList& k : Query(*s, QStringLiteral(
                         "select a.attname from pg_index i join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)"
                         " where i.indisprimary and i.indrelid = %1::regclass").arg(Literal(QStringLiteral("dbo.") + Ident(name)))))
                    l.keys << k[0];
                for (const Column& c : t.columns)
                    if (IsNameColumn(c.name)) l.nameColumns << QStringLiteral("%1::text").arg(Ident(c.name));
            }
            {
                Table all = t;
                all.keyColumns = lookups[name].keys;
                for (Column& c : all.columns) c.key = all.keyColumns.contains(c.name);
                allTables[name] = all;
            }
            // A table the mode's statements never name is not read by it.
            if (!Names(mine, name)) continue;
            if (!pair.onlyTables.isEmpty() && !pair.onlyTables.contains(name)) continue;
            // In the opening and bill modes the master-data lists are swept through the
            // columns only those modes read (a trader's balance, a goods' costing type).
            const bool masterTable = !master.isEmpty() && Names(master, name);
            const Rows keys = Query(*s, QStringLiteral(
                "select a.attname from pg_index i join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)"
                " where i.indisprimary and i.indrelid = %1::regclass order by array_position(i.indkey::int2[], a.attnum)")
                .arg(Literal(QStringLiteral("dbo.") + Ident(name))));
            for (const QStringList& k : keys) t.keyColumns << k[0];
            QStringList read;
            for (Column& c : t.columns) {
                c.key = t.keyColumns.contains(c.name);
                // Key columns are left alone: changing one makes another record of it and
                // cuts its lines off; an id the source lacks is swept through the columns
                // that refer to the key instead.
                if (c.key) continue;
                // A column no statement of the mode names is not read by it; the user
                // fields are named by the code as "userdef" and their number.
                static const QRegularExpression built(QStringLiteral("^userdef[0-9]+$"));
                const bool builtName = built.match(c.name).hasMatch() && mine.contains(QStringLiteral("userdef"));
                if (!Names(mine, c.name) && !builtName) continue;
                if (masterTable && Names(master, c.name)) continue;
                readColumns.insert(t.name + u'.' + c.name);
                read << QStringLiteral("r.%1").arg(Ident(c.name));
            }
            if (read.isEmpty()) continue;
            // The record changed is the one with the most values among the columns read (the
            // bank account rather than the cash box), the first by key among those.
            const QString order = QStringLiteral("num_nonnulls(%1) desc, ").arg(read.join(u',')) + (t.keyColumns.isEmpty()
                ? QStringLiteral("r::text")
                : QStringList(t.keyColumns).replaceInStrings(QRegularExpression(QStringLiteral("^(.*)$")), QStringLiteral("r.\"\\1\"")).join(u','));
            QStringList select;
            for (const Column& c : t.columns) select << QStringLiteral("r.%1::text").arg(Ident(c.name));
            const Rows first = Query(*s, QStringLiteral("select %1, r.ctid::text from dbo.%2 r order by %3 limit 1")
                                              .arg(select.join(u','), Ident(name), order));
            if (first.isEmpty()) continue;  // nothing to change
            t.record = first[0].mid(0, qsizetype(t.columns.size()));
            if (t.keyColumns.isEmpty()) {
                QStringList parts;
                for (size_t i = 0; i < t.columns.size(); ++i)
                    parts << (t.record[i].isNull() ? QStringLiteral("%1 is null").arg(Ident(t.columns[i].name))
                                                   : QStringLiteral("%1::text = %2").arg(Ident(t.columns[i].name), Literal(t.record[i])));
                t.where = parts.join(QStringLiteral(" and "));
            } else {
                QStringList parts;
                for (const QString& k : t.keyColumns) {
                    const auto at = std::find_if(t.columns.begin(), t.columns.end(), [&](const Column& c) { return c.name == k; });
                    parts << QStringLiteral("%1::text = %2").arg(Ident(k), Literal(t.record[at - t.columns.begin()]));
                }
                t.where = parts.join(QStringLiteral(" and "));
            }
            for (size_t i = 0; i < t.columns.size(); ++i) {
                const Column& c = t.columns[i];
                if (!t.record[qsizetype(i)].isNull() || !readColumns.contains(t.name + u'.' + c.name)) continue;
                const Rows other = Query(*s, QStringLiteral("select %1, r.ctid::text from dbo.%2 r where r.%3 is not null order by %4 limit 1")
                                                  .arg(select.join(u','), Ident(name), Ident(c.name), order));
                if (other.isEmpty()) {
                    t.emptyColumns << c.name;
                    continue;
                }
                const QStringList rec = other[0].mid(0, qsizetype(t.columns.size()));
                QStringList parts;
                if (t.keyColumns.isEmpty()) {
                    parts << QStringLiteral("ctid = %1::tid").arg(Literal(other[0].last()));
                } else {
                    for (const QString& k : t.keyColumns) {
                        const auto at = std::find_if(t.columns.begin(), t.columns.end(), [&](const Column& x) { return x.name == k; });
                        parts << QStringLiteral("%1::text = %2").arg(Ident(k), Literal(rec[at - t.columns.begin()]));
                    }
                }
                t.holding[c.name] = {rec, parts.join(QStringLiteral(" and "))};
            }
            tables.push_back(t);
        }
    }
    QSet<QString> readColumns;
    QSet<QString> flagColumns;   // read through a flag rule by the mode
    QStringList given;           // mapped columns no record held a value in, given one in every record
    struct Lookup {
        QStringList keys;
        QStringList nameColumns;
    };
    std::map<QString, Lookup> lookups;  // every source table

    // The names a line's record part may use for a record: its own code and names (its id
    // when it has none), and for a line of a bill (a unit of a goods) its header's. A row
    // without a key of its own (a stock position, a cash-flow line) is what it refers to: the
    // names of the rows its ids point at, and those ids.
    RecordNames NamesOf(const Table& t, const QStringList& record) {
        RecordNames out;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const QString& v = record[qsizetype(i)];
            if (IsNameColumn(t.columns[i].name) && !v.trimmed().isEmpty()) out.names << v.trimmed();
            if (t.columns[i].key || IsNameColumn(t.columns[i].name))
                out.text << t.columns[i].name + u'=' + (v.isNull() ? QStringLiteral("NULL") : v);
        }
        // A record without a code of its own (NULL or blanks) is named by its id, whatever
        // names it has besides.
        bool codeColumn = false, code = false;
        for (size_t i = 0; i < t.columns.size(); ++i)
            if (IsNameColumn(t.columns[i].name) && t.columns[i].name.endsWith(QStringLiteral("code"))) {
                codeColumn = true;
                code = code || !record[qsizetype(i)].trimmed().isEmpty();
            }
        if (t.keyColumns.size() == 1 && (out.names.isEmpty() || (codeColumn && !code))) {
            const auto at = std::find_if(t.columns.begin(), t.columns.end(), [&](const Column& c) { return c.name == t.keyColumns[0]; });
            out.names << record[at - t.columns.begin()].trimmed();
        }
        bool header = false;
        std::unique_ptr<data::Session> s = Connect(sourceTemplate);
        for (const auto& [hname, h] : lookups) {
            if (hname == t.name || h.keys.size() != 1) continue;
            const QString link = h.keys[0];
            const bool isHeader = (t.keyColumns.size() > 1 && t.keyColumns[0] == link) ||
                                  (t.name.startsWith(hname) && !t.keyColumns.contains(link));
            if (!isHeader) continue;
            const auto lc = std::find_if(t.columns.begin(), t.columns.end(), [&](const Column& x) { return x.name == link; });
            if (lc == t.columns.end()) continue;
            header = true;
            const QString id = record[lc - t.columns.begin()];
            bool named = false;
            if (!h.nameColumns.isEmpty())
                for (const QStringList& row : Query(*s, QStringLiteral("select %1 from dbo.%2 where %3::text = %4")
                                                              .arg(h.nameColumns.join(u','), Ident(hname), Ident(link), Literal(id))))
                    for (const QString& v : row)
                        if (!v.trimmed().isEmpty()) {
                            out.names << v.trimmed();
                            named = true;
                        }
            if (!named && !id.isNull()) out.names << id.trimmed();
        }
        // A row with no code or name of its own (a stock flow row) is told of by what it
        // refers to: every referred row (its store and its goods) must be named in the
        // record part, by any of that row's names.
        if (t.keyColumns.size() == 1 && !header && out.names.size() == 1) {
            QStringList groups;
            for (size_t i = 0; i < t.columns.size(); ++i) {
                const QString& id = record[qsizetype(i)];
                // A reference the template's record leaves NULL says nothing of the record (nor
                // does a NULL one of a table swept without a changed record).
                const bool templateNull = qsizetype(i) >= t.record.size() || t.record[qsizetype(i)].isNull();
                if (t.columns[i].key || !IsIdColumn(t.columns[i].name) || (id.isNull() && templateNull)) continue;
                QStringList alternatives;
                bool list = false;
                for (const auto& [hname, h] : lookups) {
                    if (hname == t.name || h.keys != QStringList{t.columns[i].name} || h.nameColumns.isEmpty()) continue;
                    list = true;
                    for (const QStringList& row : Query(*s, QStringLiteral("select %1 from dbo.%2 where %3::text = %4")
                                                                  .arg(h.nameColumns.join(u','), Ident(hname), Ident(h.keys[0]), Literal(id))))
                        for (const QString& v : row)
                            if (!v.trimmed().isEmpty()) alternatives << v.trimmed();
                }
                // A referred row the source lacks is told of by its id ("商品ID 77", "仓库ID为空").
                if (list && alternatives.isEmpty()) alternatives << (id.isNull() ? QStringLiteral("ID为空") : QStringLiteral("ID ") + id.trimmed());
                if (!alternatives.isEmpty()) groups << alternatives.join(kAlternative);
            }
            if (!groups.isEmpty()) out.names << groups.join(kAllOf);
        }
        if (t.keyColumns.size() != 1 && !header) {
            out.text.clear();
            for (size_t i = 0; i < t.columns.size(); ++i)
                out.text << t.columns[i].name + u'=' + (record[qsizetype(i)].isNull() ? QStringLiteral("NULL") : record[qsizetype(i)]);
            for (size_t i = 0; i < t.columns.size(); ++i) {
                const QString& id = record[qsizetype(i)];
                if (!IsIdColumn(t.columns[i].name) || id.isNull()) continue;
                if (!id.trimmed().isEmpty()) out.names << id.trimmed();
                for (const LabelledId& l : kLabelledIds)
                    if (t.columns[i].name == QLatin1String(l.column) && !id.trimmed().isEmpty())
                        out.names << QString::fromUtf8(l.label) + id.trimmed();
                for (const auto& [hname, h] : lookups) {
                    if (hname == t.name || h.keys != QStringList{t.columns[i].name} || h.nameColumns.isEmpty()) continue;
                    for (const QStringList& row : Query(*s, QStringLiteral("select %1 from dbo.%2 where %3::text = %4")
                                                                  .arg(h.nameColumns.join(u','), Ident(hname), Ident(h.keys[0]), Literal(id))))
                        for (const QString& v : row)
                            if (!v.trimmed().isEmpty()) out.names << v.trimmed();
                }
            }
        }
        out.names.removeDuplicates();
        return out;
    }

    // The name of another row of the table that belongs to another branch (a store of
    // another branch holding a name), empty when there is none.
    QString Namesake(const Table& t, const QString& column) {
        if (column != QStringLiteral("name")) return {};
        const auto shop = std::find_if(t.columns.begin(), t.columns.end(), [](const Column& c) { return c.name == QStringLiteral("shopid"); });
        if (shop == t.columns.end()) return {};
        std::unique_ptr<data::Session> s = Connect(sourceTemplate);
        const Rows rows = Query(*s, QStringLiteral("select name::text from dbo.%1 where shopid is distinct from %2 and name is not null"
                                                   " and not (%3) order by 1 limit 1")
                                        .arg(Ident(t.name), t.record[shop - t.columns.begin()].isNull() ? QStringLiteral("NULL")
                                                                                                       : Literal(t.record[shop - t.columns.begin()]),
                                             t.where));
        return rows.isEmpty() ? QString() : rows[0][0];
    }

    std::map<QString, Table> allTables;  // every source table, with its key

    const Table* FindTable(const QString& name) const {
        for (const Table& t : tables)
            if (t.name == name) return &t;
        return nullptr;
    }

    void ReadTargetKeys(const QString& db) {
        std::unique_ptr<data::Session> s = Connect(db);
        const Rows tabs = Query(*s, QStringLiteral(
            "select t.table_name from information_schema.tables t where t.table_schema = 'public' and t.table_type = 'BASE TABLE'"
            " order by 1"));
        for (const QStringList& t : tabs) {
            // The target's key counters are no data: a record refused on both runs draws
            // its key again on the second, and a refusal earlier in a run leaves the later
            // records' keys where they are.
            if (t[0] == QStringLiteral("as_tablekeys")) continue;
            QStringList keys;
            for (const QStringList& k : Query(*s, QStringLiteral(
                     "select a.attname from pg_index i join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)"
                     " where i.indisprimary and i.indrelid = %1::regclass order by array_position(i.indkey::int2[], a.attnum)")
                     .arg(Literal(QStringLiteral("public.") + Ident(t[0])))))
                keys << k[0];
            targetKeys[t[0]] = keys;
            for (const QStringList& c : Query(*s, QStringLiteral(
                     "select column_name, data_type, coalesce(numeric_scale, 0)::text, coalesce(numeric_precision, 0)::text"
                     " from information_schema.columns where table_schema = 'public' and table_name = %1").arg(Literal(t[0])))) {
                targetTypes[t[0]][c[0]] = {c[1], c[2].toInt()};
                fieldTypes[t[0]][c[0]] = {c[1], c[2].toInt(), c[3].toInt()};
            }
        }
    }

    TargetDump Dump(const QString& db) {
        std::unique_ptr<data::Session> s = Connect(db);
        TargetDump dump;
        for (auto it = targetKeys.cbegin(); it != targetKeys.cend(); ++it) {
            TargetTable& t = dump[it.key()];
            // Numbers as their decimal text: a double would round what a numeric column holds.
            const Rows rows = Query(*s, QStringLiteral(
                "select coalesce((select jsonb_object_agg(e.key, case when jsonb_typeof(e.value) = 'number'"
                " then to_jsonb(e.value #>> '{}') else e.value end) from jsonb_each(to_jsonb(r)) e), '{}'::jsonb)::text"
                " from public.%1 r").arg(Ident(it.key())));
            for (const QStringList& r : rows) {
                const QJsonObject o = QJsonDocument::fromJson(r[0].toUtf8()).object();
                QString key;
                if (it.value().isEmpty()) key = r[0];
                else
                    for (const QString& k : it.value()) key += ShowValue(o.value(k)) + u'|';
                t.rows.insert(key, o);
                t.plain << r[0];
            }
            t.plain.sort();
            t.count = int(rows.size());
        }
        return dump;
    }

    e2e::FormRun RunMode(const shelltest::AccountSets& sets, const QString& configPath) { return RunMode(sets, configPath, pair.mode); }
    // `onlyKind`, when given, is the one opening kind ticked (by its row name).
    e2e::FormRun RunMode(const shelltest::AccountSets& sets, const QString& configPath, Mode mode, const QString& onlyKind = {}) {
        return e2e::RunMainForm(sets, configPath, secrets, boxes, [mode, onlyKind](shell::TfrmVelmTrnToOrsk& form) {
            switch (mode) {
            case Mode::MasterData: form.rbBaseData->click(); form.ckbSelAll1->click(); break;
            case Mode::Opening: form.rbInitData->click(); form.ckbSelAll1->click(); form.ckbSelAll2->click(); break;
            case Mode::Bills: form.rbBusiness->click(); form.ckbSelAll1->click(); form.ckbSelAll2->click(); break;
            }
            if (!onlyKind.isEmpty()) shelltest::Tick(form.Migration().cdsInit, QStringLiteral("dataname"), {onlyKind});
        });
    }

    struct TwoRuns {
        e2e::FormRun first, second;
        TargetDump dump1, dump2;
        std::vector<FigureMismatch> figures;  // opening figures unequal to the source's, after both runs
        std::vector<FieldMismatch> fields;    // mapped fields unequal to the source's, after the first run
    };
    Judged Judge(const TwoRuns& runs, const QStringList& names, bool emptyValue) const;
    bool ListedRewrite(const QString& table) const;
    void Classify(Result& r, const TwoRuns& runs, const Judged& j) const;
    Result RunTargetState(const Case& c);
    Result RunNeighbours(const Case& c);
    QStringList JudgeBaseline(const TwoRuns& base);


    // Copies the pair, lets `change` alter the source copy, runs the mode twice; `afterRun`, when
    // given, sees the target after each run (before the opening figures are read).
    TwoRuns RunTwice(const std::function<void(const QString& sourceDb, const QString& targetDb)>& change,
                     const std::function<void(const QString& targetDb, int run)>& afterRun = {}) {
        shelltest::AccountSets sets{NewDatabase(sourceTemplate, true), NewDatabase(targetTemplate, false)};
        struct Cleanup {
            Impl* self;
            shelltest::AccountSets sets;
            ~Cleanup() {
                try {
                    self->Drop(sets.source);
                    self->Drop(sets.target);
                } catch (const data::EDatabaseError&) {
                }
            }
        } cleanup{this, sets};
        change(sets.source, sets.target);
        const QString configPath = shelltest::TempFolder() + QStringLiteral("/config.ini");
        TwoRuns runs;
        runs.first = RunMode(sets, configPath);
        runs.dump1 = Dump(sets.target);
        if (afterRun) afterRun(sets.target, 1);
        {
            std::unique_ptr<data::Session> src = Connect(sets.source), tgt = Connect(sets.target);
            runs.fields = FieldMismatches(pair.mode, *src, *tgt, fieldTypes, flagColumns);
        }
        runs.second = RunMode(sets, configPath);
        runs.dump2 = Dump(sets.target);
        if (afterRun) afterRun(sets.target, 2);
        if (pair.mode == Mode::Opening) runs.figures = OpeningFigureMismatches(sets.source, sets.target);
        return runs;
    }
};

PairSweep::PairSweep(const Pair& pair) : d(std::make_unique<Impl>()) {
    d->pair = pair;
    d->admin = Connect(QStringLiteral("postgres"));
    d->sourceTemplate = testsupport::CreateSourceDatabase(QStringLiteral("swt_") + QString(pair.name).replace(u'-', u'_') + QStringLiteral("_src"));
    d->targetTemplate = testsupport::CreateTargetDatabase(QStringLiteral("swt_") + QString(pair.name).replace(u'-', u'_') + QStringLiteral("_tgt"));
    d->Load(d->sourceTemplate, pair.sourceFiles, true);
    d->Load(d->targetTemplate, pair.targetFiles, false);
    d->ReadFlagColumns();
    {
        std::unique_ptr<data::Session> s = Connect(d->sourceTemplate);
        d->given = GiveEmptyColumns(pair.mode, *s, d->flagColumns);
    }
    d->ReadSourceTables();
    d->ReadTargetKeys(d->targetTemplate);
}

void PairSweep::Impl::EnsureBaseline() {
    if (baselineDone) return;
    TwoRuns base = RunTwice([](const QString&, const QString&) {});
    if (!base.first.completed || !base.second.completed)
        throw std::runtime_error(("the unchanged pair " + pair.name + " does not run through: " +
                                  (base.first.log + base.second.log).join(u'\n'))
                                     .toStdString());
    base1 = base.first;
    base2 = base.second;
    targetBefore = Dump(targetTemplate);
    baseDump1 = base.dump1;
    baseDump2 = base.dump2;
    for (const FigureMismatch& m : base.figures) baseFigures.insert(m.what);
    for (const FieldMismatch& m : base.fields) baseMismatches.insert(m.what);
    for (auto it = base.dump1.cbegin(); it != base.dump1.cend(); ++it)
        if (it.value().plain != base.dump2.value(it.key()).plain) rewritten << it.key();
    baselineDone = true;
    baselineBreaches = JudgeBaseline(base);
}

PairSweep::~PairSweep() = default;

const QStringList& PairSweep::BaselineLog() const {
    d->EnsureBaseline();
    return d->base1.log;
}
QStringList PairSweep::RewrittenBySecondRun() const {
    d->EnsureBaseline();
    return d->rewritten;
}
QStringList PairSweep::BaselineBreaches() const {
    d->EnsureBaseline();
    return d->baselineBreaches;
}

QStringList PairSweep::Unswept() const {
    QStringList out;
    for (const Table& t : d->tables)
        for (const QString& c : t.emptyColumns) out << QStringLiteral("%1.%2 holds a value in no record").arg(t.name, c);
    for (const QString& c : d->given) out << QStringLiteral("%1 held a value in no record: given one in every record the kind reads").arg(c);
    // The unchanged run's target is gone with its databases: a new pair of copies is run once.
    shelltest::AccountSets sets{d->NewDatabase(d->sourceTemplate, true), d->NewDatabase(d->targetTemplate, false)};
    d->RunMode(sets, shelltest::TempFolder() + QStringLiteral("/config.ini"));
    {
        std::unique_ptr<data::Session> src = Connect(sets.source), tgt = Connect(sets.target);
        out << UnmappedWrittenColumns(d->pair.mode, *src, *tgt);
    }
    d->Drop(sets.source);
    d->Drop(sets.target);
    return out;
}

std::vector<Case> PairSweep::Cases() const {
    std::vector<Case> cases;
    const QMap<QString, TargetColumnType> mapped = MappedSourceColumns(d->pair.mode, d->fieldTypes);
    for (const Table& t : d->tables) {
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const Column& c = t.columns[i];
            if (!d->readColumns.contains(t.name + u'.' + c.name)) continue;
            const auto held = t.holding.find(c.name);
            const QString now = held != t.holding.end() ? held->second.first[qsizetype(i)] : t.record[qsizetype(i)];
            QStringList values{QStringLiteral("NULL")};
            if (IsNumberType(c.type)) {
                values << QStringLiteral("0") << QStringLiteral("-1");
                if (IsIntegerType(c.type) && IsIdColumn(c.name)) values << QStringLiteral("77");
                // A store of another branch of the same name: the bill's store is the one of
                // its source store's branch.
                if (IsIntegerType(c.type) && d->pair.mode == Mode::Bills && IsStoreColumn(c.name) && !now.isNull())
                    values << QStringLiteral("namesake store");
                if (!IsIntegerType(c.type) && !IsIdColumn(c.name)) {
                    // 16 and 18 significant digits, a half cent, a negative half cent.
                    values << QStringLiteral("12345678901234.56") << QStringLiteral("1234567890123456.78") << QStringLiteral("0.005")
                           << QStringLiteral("-12345.675");
                    // One digit wider than the target column it is written to (18 digits
                    // with two places when no map names it).
                    const auto m = mapped.constFind(t.name + u'.' + c.name);
                    values << (m != mapped.cend() && m->type == QStringLiteral("numeric") && m->precision > m->scale
                                   ? QStringLiteral("1") + QString(m->precision - m->scale, u'0') + QStringLiteral(".25")
                                   : QStringLiteral("12345678901234567.25"));
                }
            } else if (IsTextType(c.type)) {
                values << QStringLiteral("blanks") << QStringLiteral("300 chars");
                // Trailing blanks for every text a record is matched by: codes, names, specs, units.
                if (IsMatchColumn(c.name) && !now.trimmed().isEmpty()) values << QStringLiteral("trailing blank");
                if (now.size() == 1 && now[0].isUpper()) values << QStringLiteral("lower case");
                // Twins and awkward characters for the texts a record is named or keyed by
                // and the free texts; a one-letter flag has its own case.
                // Every text column once with a value of quotes and wildcards, NULL ones too: a
                // field taken from a neighbour shows whatever the account sets hold.
                values << QStringLiteral("quotes");
                if (now.trimmed().size() > 1 || (now.trimmed().size() == 1 && !IsFlag(now))) {
                    values << QStringLiteral("leading blank") << QStringLiteral("four-byte");
                    if (CaseTwin(now) != now) values << QStringLiteral("case twin");
                    if (WidthTwin(now) != now) values << QStringLiteral("width twin");
                }
                if (!d->Namesake(t, c.name).isEmpty()) values << QStringLiteral("namesake");
            } else if (IsDateType(c.type)) {
                values << QStringLiteral("1900-01-01") << QStringLiteral("9999-12-31");
                if (d->pair.mode == Mode::Bills)
                    values << QStringLiteral("period first second") << QStringLiteral("period last second") << QStringLiteral("day after period");
            }
            for (const QString& v : values) {
                // A value the record already holds changes nothing.
                if (v == QStringLiteral("NULL") && now.isNull()) continue;
                if ((v == QStringLiteral("0") || v == QStringLiteral("-1") || v == QStringLiteral("77")) && !now.isNull() &&
                    now.toDouble() == v.toDouble())
                    continue;
                if (v == QStringLiteral("blanks") && !now.isNull() && now.trimmed().isEmpty()) continue;
                cases.push_back({d->pair.name, t.name, c.name, v});
            }
        }
    }
    for (const TargetState& ts : TargetStates())
        if (ts.mode == d->pair.mode) cases.push_back({d->pair.name, kTargetState, QString::fromUtf8(ts.label), QStringLiteral("state")});
    for (const Case& n : NeighbourCases(d->pair.mode, d->pair.name)) cases.push_back(n);
    return cases;
}

namespace {

// The lines of `log` that `base` does not hold (as many times as they come more often),
// without the count lines, which differ whenever a record is left out.
QStringList NewLines(const QStringList& log, const QStringList& base) {
    QMap<QString, int> seen;
    for (const QString& l : base) ++seen[l];
    QStringList out;
    static const QRegularExpression count(QStringLiteral("^成功导入"));
    for (const QString& l : log) {
        if (seen.value(l) > 0) {
            --seen[l];
            continue;
        }
        if (count.match(l).hasMatch()) continue;
        out << l;
    }
    return out;
}

// The part of a log line that says which record it is about: what comes before the
// reason. "导入货品(G001 可乐 500ml)发生错误:…", "导入采购收货单R-1时出错: 引用的采购订单PO-1本次未导入",
// "初始化库存(仓库主仓, 商品垫片 A, 数量5)未导入: …": the reason may name other records (an
// order a receipt refers to, a partner a check misses); only the record part names the one
// the line is about.
QString RecordPart(const QString& line) {
    static const QStringList markers{QStringLiteral("发生错误"), QStringLiteral("时出错"), QStringLiteral("未导入"),
                                     QStringLiteral("在源账套"), QStringLiteral("在目标账套"), QStringLiteral(":"),
                                     QStringLiteral("："), QStringLiteral("为空"), QStringLiteral("不能导入")};
    const auto firstMarker = [&](qsizetype from) {
        qsizetype end = line.size();
        for (const QString& m : markers) {
            const qsizetype at = line.indexOf(m, from);
            if (at >= 0 && at < end) end = at;
        }
        return end;
    };
    qsizetype end = firstMarker(0);
    // The record in brackets right after the kind's words is the record part whole, whatever
    // it holds ("导入现金流量初始化(凭证ID为空, 现金流量项目ID 101)发生错误:…").
    const qsizetype open = line.indexOf(u'(');
    if (open >= 0 && open < end) {
        int depth = 0;
        for (qsizetype i = open; i < line.size(); ++i) {
            if (line[i] == u'(') ++depth;
            if (line[i] == u')' && --depth == 0) return line.left(firstMarker(i));
        }
    }
    // A header check's line: "导入采购订单 PO-1" and the partner's label right after the
    // code; the label and the partner's name that follow are no part of the record.
    QString part = line.left(end);
    static const QRegularExpression check(QStringLiteral("^(导入\\S+ \\S+?)(供应商|客户|职员|仓库|分支机构|操作员|部门|项目|账户|付款方式|往来单位)"));
    const QRegularExpressionMatch m = check.match(part);
    if (m.hasMatch()) part = m.captured(1);
    return part;
}

// A child row refused alone names itself right after the reason's start, by its label and
// its source key: "导入客户(C002 好客超市)发生错误:联系人(linkmanid 1 L1 钱经理)字段…",
// "…发生错误:基本单位(unitid 5 大包)字段…". Its brackets are that row's record part; empty
// when the line holds none.
QString ChildPart(const QString& line) {
    static const QRegularExpression child(
        QStringLiteral("(?:发生错误|时出错)[:：]\\s*[^\\x{0}-\\x{7f}(（:：]{1,8}(\\([a-z_]+id [^)]*\\))"));
    const QRegularExpressionMatch m = child.match(line);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The opening kinds' part of an opening run's log: from the first opening kind's banner on
// (the master data come before it); the whole log when it has none.
QStringList OpeningPart(const QStringList& log) {
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log[i].startsWith(QStringLiteral("导入初始化库存-"))) return log.mid(i);
    return log;
}

bool Ascii(QChar c) { return c.unicode() < 128; }
// "->" joins the levels of a path ("费用->办公费"): a level's name stands after it.
bool Separator(QChar c) {
    return c.isSpace() || c == u'(' || c == u')' || c == u',' || c == u'=' || c == u'~' || c == u'，' || c == u'（' ||
           c == u'）' || c == u'、' || c == u'>';
}

// `name` stands in the record part as a whole: between separators, or a code right after
// the kind's words ("采购订单PO-1") or right before a label.
bool StandsIn(const QString& part, const QString& n, bool afterLabel = false);
bool NamesRecordIn(const QString& part, const QStringList& names);

bool NamesRecord(const QString& line, const QStringList& names) {
    const QString child = ChildPart(line);
    if (!child.isEmpty() && NamesRecordIn(child, names)) return true;
    return NamesRecordIn(RecordPart(line), names);
}

bool NamesRecordIn(const QString& part, const QStringList& names) {
    for (const QString& n : names) {
        if (n.isEmpty()) continue;
        if (n.contains(kAllOf) || n.contains(kAlternative)) {
            bool all = true;
            for (const QString& group : n.split(kAllOf)) {
                bool any = false;
                // "仓库东区仓": a referred row's name follows its label without a break.
                for (const QString& alt : group.split(kAlternative)) any = any || StandsIn(part, alt, true);
                all = all && any;
            }
            if (all) return true;
            continue;
        }
        if (StandsIn(part, n)) return true;
    }
    return false;
}

bool StandsIn(const QString& part, const QString& n, bool afterLabel) {
    if (n.isEmpty()) return false;
    // An id is a number of its own ("ID 3", "billid=3"), never the end of "数量3".
    bool digits = true;
    for (QChar ch : n) digits = digits && ch.isDigit();
    for (qsizetype at = part.indexOf(n); at >= 0; at = part.indexOf(n, at + 1)) {
        const qsizetype after = at + n.size();
        const bool startOk = at == 0 || Separator(part[at - 1]) || (!digits && (afterLabel || Ascii(n[0])) && !Ascii(part[at - 1]));
        const bool endOk = after == part.size() || Separator(part[after]) || (Ascii(n.back()) && !Ascii(part[after]) && !part[after].isDigit());
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

Judged PairSweep::Impl::Judge(const TwoRuns& runs, const QStringList& names, bool emptyValue) const {
    Judged j;
    // R1: both runs complete, and no line says the run was ended.
    for (const e2e::FormRun* run : {&runs.first, &runs.second}) {
        const bool endedLine = !e2e::Matching(run->log, QStringLiteral("导入中止")).isEmpty();
        if (!run->windowShown || !run->completed || endedLine) {
            j.rules << QStringLiteral("R1 run %1 ended: %2")
                           .arg(run == &runs.first ? 1 : 2)
                           .arg(run->log.isEmpty() ? QStringLiteral("(no log)") : run->log.last());
        }
    }
    j.fresh = NewLines(runs.first.log, base1.log);
    for (const QString& l : j.fresh)
        if (NamesRecord(l, names)) j.naming << l;
    j.lines = j.fresh.mid(0, 12);
    if (j.fresh.isEmpty() && !j.rules.isEmpty()) j.lines = runs.first.log.mid(std::max<qsizetype>(0, runs.first.log.size() - 3));

    // R2: fewer rows than the unchanged run wrote, and no line's record part names the record.
    for (auto it = baseDump1.cbegin(); it != baseDump1.cend(); ++it) {
        // The target's list of distinct texts (duties, kinds) has an entry fewer when a
        // record's text is empty: no record is left out by that.
        if (it.key() == QStringLiteral("am_kind") && emptyValue) continue;
        const int now = runs.dump1.value(it.key()).count;
        if (now >= it.value().count) continue;
        const QString fewer = QStringLiteral("%1 %2<%3").arg(it.key()).arg(now).arg(it.value().count);
        const bool figureTable = pair.mode == Mode::Opening &&
            std::any_of(std::begin(kFigureTables), std::end(kFigureTables), [&](const char* f) { return it.key() == QLatin1String(f); });
        (figureTable ? j.fewerFigures : j.fewer) << fewer;
    }
    if (!j.fewer.isEmpty() && j.naming.isEmpty()) {
        j.rules << (j.fresh.isEmpty() ? QStringLiteral("R2 left out without a line (%1)").arg(j.fewer.join(u' '))
                                      : QStringLiteral("R2 left out, no line names it (%1)").arg(j.fewer.join(u' ')));
    }

    // R3: the second run changes a table it is not listed to rewrite. One the unchanged pair's
    // second run rewrites too is that pair's breach, told once there, not every case's.
    QStringList again;
    for (auto it = runs.dump1.cbegin(); it != runs.dump1.cend(); ++it) {
        if (ListedRewrite(it.key()) || rewritten.contains(it.key())) continue;
        const TargetTable& second = runs.dump2.value(it.key());
        if (it.value().plain != second.plain)
            again << QStringLiteral("%1 %2->%3 rows").arg(it.key()).arg(it.value().count).arg(second.count);
    }
    if (!again.isEmpty()) j.rules << QStringLiteral("R3 the second run wrote: ") + again.join(QStringLiteral(", "));

    // The opening figures: each one unequal to the source's, and not so in the unchanged
    // pair, is named by a new line of the opening kinds (a master-data line that a partner
    // exists says nothing of its figure).
    const QStringList about = NewLines(OpeningPart(runs.first.log), OpeningPart(base1.log)) +
                              NewLines(OpeningPart(runs.second.log), OpeningPart(base2.log));
    QStringList unnamed;
    for (const FigureMismatch& m : runs.figures) {
        if (baseFigures.contains(m.what)) continue;
        bool named = false;
        for (const QString& l : about)
            named = named || NamesRecord(l, m.names) || (!m.wholeKind.isEmpty() && l.startsWith(m.wholeKind));
        if (!named) unnamed << m.what;
    }
    if (!unnamed.isEmpty()) j.rules << QStringLiteral("figure unequal to the source, no line names it: ") + unnamed.mid(0, 6).join(QStringLiteral("; "));

    // R4 by the kinds' field maps: every mapped field of every record carries its source
    // value, or a line of the run names the record (the fields the unchanged pair leaves
    // unequal are judged there). A line the unchanged run says too counts, as it does there: a
    // record the target already holds is named "已存在" on every run and keeps the target's
    // own fields, whatever the source's now are.
    // The changed record may be named by any of its names (a subject by its name, not its code).
    QStringList fields;
    for (const FieldMismatch& m : runs.fields) {
        if (baseMismatches.contains(m.what)) continue;
        const QStringList recordNames = names.contains(m.record) ? names : QStringList{m.record};
        bool named = false;
        for (const QString& l : runs.first.log) named = named || NamesRecord(l, recordNames);
        if (!named) fields << m.what;
    }
    if (!fields.isEmpty()) j.rules << QStringLiteral("R4 field unequal to the source, no line names it: ") + fields.mid(0, 6).join(QStringLiteral("; "));
    return j;
}

bool PairSweep::Impl::ListedRewrite(const QString& table) const {
    for (const Rewrite& w : RewrittenByDesign())
        if (pair.name == QLatin1String(w.pair) && table == QLatin1String(w.table)) return true;
    return false;
}

void PairSweep::Impl::Classify(Result& r, const TwoRuns& runs, const Judged& j) const {
    if (!r.rules.isEmpty()) r.outcome = Outcome::Breach;
    else if (!j.fewer.isEmpty() || (!j.fewerFigures.isEmpty() && !j.naming.isEmpty())) r.outcome = Outcome::RefusedWithLine;
    else if (!j.naming.isEmpty()) r.outcome = Outcome::WrittenWithLine;
    else {
        r.outcome = Outcome::Unchanged;
        for (auto it = runs.dump1.cbegin(); it != runs.dump1.cend(); ++it)
            if (it.value().plain != baseDump1.value(it.key()).plain) r.outcome = Outcome::Written;
    }
    if (r.outcome != Outcome::Breach && j.fresh.size() > j.naming.size())
        r.note += (r.note.isEmpty() ? QString() : QStringLiteral("; ")) +
                  QStringLiteral("%1 new line(s) not naming the record").arg(j.fresh.size() - j.naming.size());
}

Result PairSweep::Impl::RunTargetState(const Case& c) {
    Result r;
    r.c = c;
    r.mode = ModeName(pair.mode);
    const TargetState* ts = nullptr;
    for (const TargetState& x : TargetStates())
        if (x.mode == pair.mode && c.column == QString::fromUtf8(x.label)) ts = &x;
    if (!ts) {
        r.note = QStringLiteral("no such target state");
        return r;
    }
    r.record = QStringLiteral("target: ") + QString::fromUtf8(ts->sql);
    QString changeError;
    TwoRuns runs;
    try {
        runs = RunTwice([&](const QString& source, const QString& target) {
            if (ts->afterMasterData) {
                const e2e::FormRun master =
                    RunMode({source, target}, shelltest::TempFolder() + QStringLiteral("/config.ini"), Mode::MasterData);
                if (!master.completed) {
                    changeError = QStringLiteral("the master-data run before the state did not complete: ") +
                                  (master.log.isEmpty() ? QString() : master.log.last());
                    throw std::runtime_error("skip");
                }
            }
            std::unique_ptr<data::Session> s = Connect(target);
            try {
                if (s->Execute(QString::fromUtf8(ts->sql)) < 1) changeError = QStringLiteral("the target holds no such row");
            } catch (const data::EDatabaseError& e) {
                changeError = e.Message();
            }
            if (!changeError.isEmpty()) throw std::runtime_error("skip");
        });
    } catch (const std::runtime_error&) {
        if (changeError.isEmpty()) throw;
        r.note = QStringLiteral("the target cannot take the state: ") + changeError;
        return r;
    }
    Judged j = Judge(runs, QString::fromUtf8(ts->names).split(u'|'), false);
    // A state of the target may leave out many records of many kinds: each is told of by its
    // own line, which names the record, not the state; what is left out without any new
    // line is the breach.
    if (!j.fresh.isEmpty()) {
        j.rules.removeIf([](const QString& rule) { return rule.startsWith(QStringLiteral("R2")); });
        if (j.naming.isEmpty()) j.naming = j.fresh;
    }
    r.rules = j.rules;
    r.lines = j.lines;
    Classify(r, runs, j);
    return r;
}

// A neighbour case: the rows the kind touches, found on copies of the pair (the master data run
// first in the other modes), then the pair's two runs with the neighbours planted beside those
// rows, judged by the rules and by the neighbours' own.
Result PairSweep::Impl::RunNeighbours(const Case& c) {
    Result r;
    r.c = c;
    r.mode = ModeName(pair.mode);
    const std::optional<NeighbourCase> nc = NeighbourCaseOf(pair.mode, c);
    if (!nc) {
        r.note = QStringLiteral("no such neighbour case");
        return r;
    }
    const QString config = shelltest::TempFolder() + QStringLiteral("/config.ini");
    const auto masterDataFirst = [&](const shelltest::AccountSets& sets) {
        if (pair.mode != Mode::MasterData && !RunMode(sets, config, Mode::MasterData).completed)
            throw std::runtime_error("the master-data run before the neighbours did not complete");
    };
    std::vector<TouchedRow> touched;
    if (nc->probe) {
        const shelltest::AccountSets sets{NewDatabase(sourceTemplate, true), NewDatabase(targetTemplate, false)};
        try {
            masterDataFirst(sets);
            const TargetRows before = ReadTargetRows(*Connect(sets.target));
            RunMode(sets, config, pair.mode, nc->kind);
            touched = TouchedRows(before, ReadTargetRows(*Connect(sets.target)), pair.mode == Mode::Opening);
        } catch (...) {
            Drop(sets.source);
            Drop(sets.target);
            throw;
        }
        Drop(sets.source);
        Drop(sets.target);
    }
    QMap<QString, int> baseCounts;
    for (auto it = baseDump1.cbegin(); it != baseDump1.cend(); ++it) baseCounts.insert(it.key(), it.value().count);
    Neighbours planted;
    QStringList broken;
    const TwoRuns runs = RunTwice(
        [&](const QString& source, const QString& target) {
            masterDataFirst({source, target});
            planted.Plant(*Connect(source), *Connect(target), *nc, touched);
        },
        [&](const QString& target, int run) {
            std::unique_ptr<data::Session> s = Connect(target);
            broken << planted.Judge(*s, run, baseCounts);
            if (run == 2) planted.TakeAway(*s);
        });
    if (planted.Empty()) {
        r.note = QStringLiteral("the kind touches no row: nothing planted");
        return r;
    }
    const Judged j = Judge(runs, planted.Names() << c.column, false);
    r.rules = j.rules;
    for (const QString& b : broken) r.rules << QStringLiteral("neighbours: ") + b;
    r.lines = j.lines;
    r.record = planted.Describe();
    Classify(r, runs, j);
    return r;
}

// The unchanged pair by the same rules: both runs complete, the second writes nothing but
// the tables listed with their reason (and each listed one it does rewrite), and every
// record of a kind's own table is written (one of its codes or names stands in the target)
// or named by a line; a bill only when dated in the period.
QStringList PairSweep::Impl::JudgeBaseline(const TwoRuns& base) {
    QStringList out;
    for (const e2e::FormRun* run : {&base.first, &base.second})
        if (!run->completed || !e2e::Matching(run->log, QStringLiteral("导入中止")).isEmpty())
            out << QStringLiteral("run %1 ended: %2").arg(run == &base.first ? 1 : 2).arg(run->log.isEmpty() ? QString() : run->log.last());
    for (const QString& table : rewritten)
        if (!ListedRewrite(table)) out << QStringLiteral("R3 the unchanged pair's second run rewrites %1, which is not listed as rewritten by design").arg(table);
    for (const Rewrite& w : RewrittenByDesign())
        if (pair.name == QLatin1String(w.pair) && !rewritten.contains(QLatin1String(w.table)))
            out << QStringLiteral("%1 is listed as rewritten by design (%2) but the second run leaves it alone").arg(QLatin1String(w.table), QString::fromUtf8(w.reason));
    // The unchanged pair's records carry their source values: a line about a record the run
    // wrote (a flag it could not read, a partner it left out) does not stand for a field it left
    // unequal. A record the target held before keeps the target's own fields, and says so.
    for (const FieldMismatch& m : base.fields) {
        QString naming;
        for (const QString& l : base.first.log)
            if (naming.isEmpty() && NamesRecord(l, {m.record})) naming = l;
        if (naming.isEmpty()) {
            out << QStringLiteral("R4 field unequal to the source, no line names it: ") + m.what;
            continue;
        }
        bool heldBefore = false;
        for (const TargetTable& t : targetBefore)
            for (const QJsonObject& row : t.rows)
                for (auto f = row.constBegin(); f != row.constEnd() && !heldBefore; ++f)
                    heldBefore = f.value().isString() && f.value().toString().trimmed() == m.record;
        bool byDesign = false;
        for (const PartLeftOut& b : kPartLeftOutByDesign)
            byDesign = byDesign || (pair.name == QLatin1String(b.pair) && m.record == QString::fromUtf8(b.record) &&
                                    naming.contains(QString::fromUtf8(b.line)));
        if (!heldBefore && !byDesign)
            out << QStringLiteral("R4 field unequal to the source in the unchanged pair: %1 (its line: %2)").arg(m.what, naming);
    }
    if (pair.mode == Mode::Opening) {
        for (const FigureMismatch& m : base.figures) {
            bool named = false;
            for (const QString& l : OpeningPart(base.first.log) + OpeningPart(base.second.log))
                named = named || NamesRecord(l, m.names) || (!m.wholeKind.isEmpty() && l.startsWith(m.wholeKind));
            if (!named) out << QStringLiteral("figure unequal to the source, no line names it: ") + m.what;
        }
        return out;
    }
    QSet<QString> written;
    for (const TargetTable& t : base.dump1)
        for (const QJsonObject& row : t.rows)
            for (auto f = row.constBegin(); f != row.constEnd(); ++f)
                if (f.value().isString()) written.insert(f.value().toString().trimmed());
    std::unique_ptr<data::Session> s = Connect(sourceTemplate);
    QSet<QString> seen;
    for (const KindTables& k : Kinds()) {
        if (k.mode != pair.mode) continue;
        const QString tableName = k.tables.section(u' ', 0, 0);
        if (seen.contains(tableName)) continue;
        seen.insert(tableName);
        const auto at = allTables.find(tableName);
        if (at == allTables.end()) continue;
        if (!pair.onlyTables.isEmpty() && !pair.onlyTables.contains(tableName)) continue;
        const Table& t = at->second;
        QStringList select;
        bool dated = false;
        for (const Column& c : t.columns) {
            select << QStringLiteral("r.%1::text").arg(Ident(c.name));
            dated = dated || c.name == QStringLiteral("billdate");
        }
        const QString where = pair.mode == Mode::Bills && dated
            ? QStringLiteral(" where r.billdate >= %1 and r.billdate < %2").arg(Literal(kPeriodFirst), Literal(kPeriodEnd))
            : QString();
        for (const QStringList& row : Query(*s, QStringLiteral("select %1 from dbo.%2 r%3").arg(select.join(u','), Ident(t.name), where))) {
            const RecordNames rn = NamesOf(t, row);
            bool ok = false;
            for (const ByDesign& b : kByDesign)
                if (t.name == QLatin1String(b.table) && rn.names.contains(QString::fromUtf8(b.name)))
                    ok = ok || QByteArray(b.written).isEmpty() || written.contains(QString::fromUtf8(b.written));
            for (const QString& n : rn.names) ok = ok || written.contains(n);
            QString refusing;
            for (const QString& l : base.first.log)
                if (refusing.isEmpty() && NamesRecord(l, rn.names)) refusing = l;
            const RefusedByDesign* refused = nullptr;
            for (const RefusedByDesign& b : kRefusedByDesign)
                if (pair.name == QLatin1String(b.pair) && t.name == QLatin1String(b.table) && rn.names.contains(QString::fromUtf8(b.name)))
                    refused = &b;
            const QString record = QStringLiteral("%1 (%2)").arg(t.name, rn.text.join(QStringLiteral(", ")));
            if (refused && (ok || !refusing.contains(QString::fromUtf8(refused->line))))
                out << QStringLiteral("R2 %1 is listed as refused by design (%2) but the unchanged run %3")
                           .arg(record, QString::fromUtf8(refused->reason),
                                ok ? QStringLiteral("writes it") : QStringLiteral("says: ") + (refusing.isEmpty() ? QStringLiteral("nothing of it") : refusing));
            else if (!ok && !refused)
                out << (refusing.isEmpty() ? QStringLiteral("R2 %1 neither written nor named").arg(record)
                                           : QStringLiteral("R2 %1 refused by the unchanged run, which is to write it: %2").arg(record, refusing));
        }
    }
    return out;
}

QStringList KindsWithoutCases(Mode mode, const std::vector<Case>& cases) {
    QSet<QString> tables;
    for (const Case& c : cases) tables.insert(c.table);
    QStringList out;
    // A kind lists every table it reads. A view holds no rows of its own (its tables' cases
    // are its cases), and a table read only for the keys it leaves out (cleared assets: a key
    // and a date) has nothing to vary.
    // A master-data table an opening or bill kind joins has its cases where its own kind reads
    // it, and so have the consignment bills the opening consignments read (those before the
    // opening day still open) in the bill mode.
    static const QStringList nothingToVary{QStringLiteral("astclear")};
    QSet<QString> elsewhere;
    if (mode != Mode::MasterData)
        for (const KindTables& k : Kinds())
            if (k.mode == Mode::MasterData)
                for (const QString& t : k.tables.split(u' ')) elsewhere.insert(t);
    if (mode == Mode::Opening) elsewhere.unite({QStringLiteral("deputesale"), QStringLiteral("deputesaledetail")});
    for (const KindTables& k : Kinds()) {
        if (k.mode != mode) continue;
        for (const QString& t : k.tables.split(u' '))
            if (!tables.contains(t) && !t.startsWith(QLatin1String("v_")) && !nothingToVary.contains(t) &&
                !elsewhere.contains(t))
                out << QStringLiteral("%1 (%2) has no case").arg(k.routine, t);
    }
    return out;
}

QStringList KindsWithoutBills(const std::vector<QStringList>& logs) {
    // A bill kind's part of a log: from its start banner to its end banner, counting its bills
    // ("成功导入N张…"); it has a bill when it counts one written or says a line of its own.
    static const QRegularExpression start(QStringLiteral("^导入(\\S+?)(开始)?-{53}$"));
    static const QRegularExpression end(QStringLiteral("^导入\\S+结束-{53}$"));
    static const QRegularExpression count(QStringLiteral("^成功导入(\\d+)张"));
    QStringList order;
    QSet<QString> seen;
    for (const QStringList& log : logs) {
        QString kind;
        bool said = false, bills = false;
        int written = 0;
        for (const QString& text : log) {
            if (end.match(text).hasMatch()) {
                if (!kind.isEmpty() && bills) {
                    if (!order.contains(kind)) order << kind;
                    if (said || written > 0) seen.insert(kind);
                }
                kind.clear();
                continue;
            }
            if (const QRegularExpressionMatch m = start.match(text); m.hasMatch()) {
                kind = m.captured(1);
                said = bills = false;
                written = 0;
                continue;
            }
            if (kind.isEmpty() || text.trimmed().isEmpty()) continue;
            if (const QRegularExpressionMatch c = count.match(text); c.hasMatch()) {
                bills = true;
                written = c.captured(1).toInt();
            } else {
                said = true;
            }
        }
    }
    QStringList out;
    for (const QString& k : order)
        if (!seen.contains(k)) out << k;
    return out;
}

Result PairSweep::Run(const Case& c) {
    Result r;
    r.c = c;
    r.mode = ModeName(d->pair.mode);
    d->EnsureBaseline();
    if (c.table == kTargetState) return d->RunTargetState(c);
    if (c.table == kNeighbourTable) return d->RunNeighbours(c);
    const Table* found = d->FindTable(c.table);
    if (!found) {
        r.note = QStringLiteral("no such table in the pair");
        return r;
    }
    // The record that holds a value in the column is the one changed.
    Table chosen = *found;
    if (const auto held = found->holding.find(c.column); held != found->holding.end()) {
        chosen.record = held->second.first;
        chosen.where = held->second.second;
    }
    const Table* t = &chosen;
    const auto col = std::find_if(t->columns.begin(), t->columns.end(), [&](const Column& x) { return x.name == c.column; });
    if (col == t->columns.end()) {
        r.note = QStringLiteral("no such column");
        return r;
    }
    const qsizetype colAt = col - t->columns.begin();
    const QString before = t->record[colAt];
    NewValue nv = ValueOf(c.value, before, d->Namesake(*t, c.column));
    const bool widen = nv.widen && col->length > 0 && col->length < 300;
    int longLength = 300;

    // The names a line's record part may use: those of the record as the template holds it
    // and as the case leaves it.
    QStringList changed = t->record;
    changed[colAt] = nv.text;
    RecordNames rn = d->NamesOf(*t, t->record);
    QStringList names = rn.names + d->NamesOf(*t, changed).names;
    names.removeDuplicates();
    r.record = rn.text.join(QStringLiteral(", "));

    QString changeError;
    Impl::TwoRuns runs;
    try {
        runs = d->RunTwice([&](const QString& db, const QString&) {
            std::unique_ptr<data::Session> s = Connect(db);
            try {
                if (widen) {
                    try {
                        s->Execute(QStringLiteral("ALTER TABLE dbo.%1 ALTER COLUMN %2 TYPE varchar(400)").arg(Ident(t->name), Ident(c.column)));
                    } catch (const data::EDatabaseError&) {
                        // A view of the stand-in reads the column: the longest text the
                        // source's own column holds is the case then.
                        longLength = col->length;
                        nv.text = kLong.left(longLength);
                        nv.sql = Literal(nv.text);
                        r.note = QStringLiteral("%1 characters, what the source column holds").arg(longLength);
                    }
                }
                if (c.value == QStringLiteral("namesake store")) {
                    // A new source store of the record's store's name, in another branch.
                    s->Execute(QStringLiteral(
                        "INSERT INTO dbo.store (storeid, name, shopid) SELECT (SELECT max(storeid) + 1 FROM dbo.store), w.name,"
                        " (SELECT min(b.shopid) FROM dbo.shop b WHERE b.shopid <> 0 AND b.shopid IS DISTINCT FROM w.shopid)"
                        " FROM dbo.store w WHERE w.storeid = %1").arg(Literal(before)));
                    nv.sql = QStringLiteral("(SELECT max(storeid) FROM dbo.store)");
                }
                const int n = s->Execute(QStringLiteral("UPDATE dbo.%1 SET %2 = %3 WHERE %4").arg(Ident(t->name), Ident(c.column), nv.sql, t->where));
                if (n != 1) changeError = QStringLiteral("the change reached %1 rows").arg(n);
                // What the source column then holds (a char(n) pads, a numeric rounds).
                const Rows now = Query(*s, QStringLiteral("select %1::text from dbo.%2 where %3").arg(Ident(c.column), Ident(t->name), t->where));
                if (now.size() == 1) nv.text = now[0][0];
            } catch (const data::EDatabaseError& e) {
                changeError = e.Message();
            }
            if (!changeError.isEmpty()) throw std::runtime_error("skip");
        });
    } catch (const std::runtime_error&) {
        if (changeError.isEmpty()) throw;
        r.note = QStringLiteral("the source cannot hold the value: ") + changeError;
        return r;
    }

    const Judged j = d->Judge(runs, names, c.value == QStringLiteral("NULL") || c.value == QStringLiteral("blanks"));
    // A bill dated outside the period is not read, as no bill of another period is: it
    // leaves the target without a line. So is an opening bill dated at or after the start:
    // it is a bill of the new books, not one outstanding at their start.
    const bool notInPeriod = d->pair.mode == Mode::Bills && (Timestamp(nv.text) < kPeriodFirst || Timestamp(nv.text) >= kPeriodEnd);
    const bool afterStart = d->pair.mode == Mode::Opening && Timestamp(nv.text) >= kOpeningStart;
    if (c.column == QStringLiteral("billdate") && !nv.text.isNull() && (notInPeriod || afterStart)) {
        QStringList rules = j.rules;
        rules.removeIf([](const QString& rule) { return rule.startsWith(QStringLiteral("R2")); });
        if (rules.isEmpty()) {
            r.outcome = Outcome::NotApplicable;
            r.note = notInPeriod ? QStringLiteral("dated outside the period: not read") : QStringLiteral("dated at or after the start: no opening bill");
            return r;
        }
    }
    r.rules = j.rules;
    r.lines = j.lines;
    const QStringList& naming = j.naming;
    const QStringList& fewer = j.fewer;

    // R4: written without a line naming the record, and a field does not carry what the
    // source now holds.
    if (naming.isEmpty() && fewer.isEmpty()) {
        const bool idColumn = IsIdColumn(c.column);
        // An id of 0 is how the source says "none" in many of its columns: carried as no
        // partner it loses nothing. 77 and -1 name no row.
        const bool idValue = idColumn && (c.value == QStringLiteral("77") || c.value == QStringLiteral("-1"));
        const bool nullAmount = c.value == QStringLiteral("NULL") && IsNumberType(col->type) && !idColumn;
        const bool flagColumn = IsTextType(col->type) && (IsFlag(before) || d->flagColumns.contains(c.column));
        // The flag rule: a flag of NULL or blanks is F.
        const QString sourceNow = flagColumn && nv.text.trimmed().isEmpty() ? QStringLiteral("F") : nv.text;
        const QSet<QString> derived = DerivedByRule(d->pair.mode, c.table, c.column);
        const QMap<QString, QString> nullAs = NullWrittenAs(d->pair.mode, c.table, c.column);
        QStringList lost;
        for (auto it = runs.dump1.cbegin(); it != runs.dump1.cend(); ++it) {
            // The target's list of distinct texts (duties, kinds) is numbered anew when a
            // record's text is empty: its rows change keys, not values (the record's own field
            // is judged in its table).
            if (it.key() == QStringLiteral("am_kind") && (c.value == QStringLiteral("NULL") || c.value == QStringLiteral("blanks")))
                continue;
            const TargetTable& base = d->baseDump1.value(it.key());
            const auto& types = d->targetTypes.value(it.key());
            for (auto row = it.value().rows.cbegin(); row != it.value().rows.cend(); ++row) {
                const auto was = base.rows.constFind(row.key());
                for (auto f = row.value().constBegin(); f != row.value().constEnd(); ++f) {
                    const QJsonValue before1 = was == base.rows.cend() ? QJsonValue() : was.value().value(f.key());
                    if (was != base.rows.cend() && before1 == f.value()) continue;
                    // One batch, one spelling: the first the target holds. A record whose change
                    // leaves another's spelling first respells the batch, which stays one batch.
                    if (was != base.rows.cend() && f.key() == QStringLiteral("batchcode") && before1.isString() &&
                        f.value().isString() && SameSpelling(before1.toString(), f.value().toString()))
                        continue;
                    const QString where = QStringLiteral("%1.%2 %3 -> %4").arg(it.key(), f.key(), ShowValue(before1), ShowValue(f.value()));
                    // A field the kind writes with a value of its own for NULL (a credit limit
                    // of 0) is judged against that value below, as any field is.
                    const auto writtenAs = nullAs.constFind(it.key() + u'.' + f.key());
                    const bool asRuled = nullAmount && writtenAs != nullAs.cend();
                    if ((idValue || nullAmount) && !asRuled && was != base.rows.cend() && !Empty(before1) && Empty(f.value()))
                        lost << where;
                    if (c.value == QStringLiteral("300 chars") && f.value().isString() &&
                        f.value().toString().startsWith(kLong.left(std::min(12, longLength))) &&
                        f.value().toString().size() < longLength)
                        lost << QStringLiteral("%1.%2 cut to %3 characters").arg(it.key(), f.key()).arg(f.value().toString().size());
                    if (c.value == QStringLiteral("blanks") && IsKeyColumn(c.column) && f.value().isString() &&
                        !f.value().toString().isEmpty() && f.value().toString().trimmed().isEmpty())
                        lost << QStringLiteral("%1.%2 written as blanks").arg(it.key(), f.key());
                    // The source value A became B: a field of the record's rows that carried A
                    // in the unchanged run and changed must carry B now. Ids are mapped to the
                    // target's own keys and are left to the rule above.
                    if (was == base.rows.cend() || before.isNull() || idColumn) continue;
                    // A field its map derives from the column by a rule is compared with that rule
                    // (the case's field comparison), not with the value as it stands.
                    if (derived.contains(it.key() + u'.' + f.key())) continue;
                    const Impl::TargetColumn tc = types.value(f.key());
                    if (f.key().endsWith(QStringLiteral("id")) && !IsDateType(tc.type) && IsIntegerType(tc.type)) continue;
                    const bool padded = col->type == QStringLiteral("character");
                    if (!Carries(before1, tc.type, tc.scale, before, padded)) continue;
                    const QString want = nv.text.isNull() && writtenAs != nullAs.cend() ? *writtenAs : sourceNow;
                    if (Carries(f.value(), tc.type, tc.scale, want, padded)) continue;
                    // A name or code of blanks is no name: written empty (NULL or ''), it is carried.
                    const bool noName = IsKeyColumn(c.column) && !nv.text.isNull() && nv.text.trimmed().isEmpty();
                    if (noName && (f.value().isNull() || (f.value().isString() && f.value().toString().trimmed().isEmpty()))) continue;
                    lost << QStringLiteral("%1 where the source now holds %2").arg(where, nv.text.isNull() ? QStringLiteral("NULL") : Literal(nv.text.left(40)));
                }
            }
        }
        // A flag (the record held T or F, or the mode reads the column as one) set to a value
        // neither T nor F (nor NULL, nor blanks) is read as F:
        // where the record held F, every field stays as it was, and only a line tells the
        // target's F from what the source now holds. A record this run wrote must be named (one
        // the target held before is matched, and its flag never read).
        // A record the unchanged run already refused by name, refused here by the same line, was
        // not written either.
        bool refusedBoth = false;
        for (const QString& l : d->base1.log)
            refusedBoth = refusedBoth || (NamesRecord(l, names) && runs.first.log.contains(l));
        if (flagColumn && !nv.text.isNull() && !nv.text.trimmed().isEmpty() && !IsFlag(nv.text) && !refusedBoth &&
            HoldsAName(runs.dump1, names) && !HoldsAName(d->targetBefore, names))
            lost << QStringLiteral("%1.%2 %3 read as F").arg(c.table, c.column, Literal(nv.text.left(40)));
        lost.removeDuplicates();
        if (!lost.isEmpty()) r.rules << QStringLiteral("R4 without a line: ") + lost.mid(0, 6).join(QStringLiteral("; "));
    }

    d->Classify(r, runs, j);
    return r;
}

namespace {
QString Escape(QString s) {
    return s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
}
QString Unescape(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += n == u't' ? QChar(u'\t') : n == u'n' ? QChar(u'\n') : n;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

QString ToLine(const Result& r) {
    return QStringList{r.mode, r.c.pair, r.c.table, r.c.column, r.c.value, OutcomeName(r.outcome), Escape(r.rules.join(u'\n')),
                       Escape(r.record), Escape(r.lines.join(u'\n')), Escape(r.note), Escape(r.known)}
        .join(u'\t');
}

Result FromLine(const QString& line) {
    const QStringList f = line.split(u'\t');
    Result r;
    if (f.size() < 11) return r;
    r.mode = f[0];
    r.c = {f[1], f[2], f[3], f[4]};
    for (Outcome o : {Outcome::Written, Outcome::WrittenWithLine, Outcome::RefusedWithLine, Outcome::Breach, Outcome::NotApplicable,
                      Outcome::Unchanged})
        if (OutcomeName(o) == f[5]) r.outcome = o;
    r.rules = Unescape(f[6]).split(u'\n', Qt::SkipEmptyParts);
    r.record = Unescape(f[7]);
    r.lines = Unescape(f[8]).split(u'\n', Qt::SkipEmptyParts);
    r.note = Unescape(f[9]);
    r.known = Unescape(f[10]);
    return r;
}

QString Report(const std::vector<Result>& results) {
    std::map<QString, std::map<Outcome, int>> table;
    std::map<Outcome, int> total;
    QStringList unswept;
    for (const Result& r : results) {
        if (r.c.table == QStringLiteral("@unswept")) {
            unswept << QStringLiteral("- %1: %2").arg(r.c.pair, r.note);
            continue;
        }
        ++table[r.mode + u' ' + r.c.pair + u' ' + r.c.table][r.outcome];
        ++total[r.outcome];
    }
    QString out;
    out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(QStringLiteral("mode pair source-table"), -48)
               .arg(QStringLiteral("unchanged"), 10)
               .arg(QStringLiteral("written"), 8)
               .arg(QStringLiteral("written+line"), 13)
               .arg(QStringLiteral("refused+line"), 13)
               .arg(QStringLiteral("BREACH"), 7)
               .arg(QStringLiteral("n/a"), 5);
    auto row = [&](const QString& name, std::map<Outcome, int>& counts) {
        out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(name, -48)
                   .arg(counts[Outcome::Unchanged], 10)
                   .arg(counts[Outcome::Written], 8)
                   .arg(counts[Outcome::WrittenWithLine], 13)
                   .arg(counts[Outcome::RefusedWithLine], 13)
                   .arg(counts[Outcome::Breach], 7)
                   .arg(counts[Outcome::NotApplicable], 5);
    };
    for (auto& [name, counts] : table) row(name, counts);
    row(QStringLiteral("all %1 cases").arg(results.size() - unswept.size()), total);
    // A read column no record holds a value in is changed by no case, and a mapped one is
    // compared with nothing: listed, so that an empty check is seen.
    // The fifteen user fields of a table go as one.
    static const QRegularExpression userField(QStringLiteral("userdef[0-9]+"));
    unswept.replaceInStrings(userField, QStringLiteral("userdef*"));
    unswept.removeDuplicates();
    if (!unswept.isEmpty()) out += QStringLiteral("\nUnswept (no case changes them, or no map names them):\n") + unswept.join(u'\n') + u'\n';
    out += QStringLiteral("\nBreaches:\n");
    for (const Result& r : results) {
        if (r.outcome != Outcome::Breach) continue;
        out += QStringLiteral("- [%1] mode %2, pair %3, %4.%5 = %6; record %7\n")
                   .arg(r.known.isEmpty() ? QStringLiteral("new") : QStringLiteral("known: ") + r.known, r.mode, r.c.pair,
                        r.c.table, r.c.column, r.c.value, r.record);
        for (const QString& rule : r.rules) out += QStringLiteral("    broken: ") + rule + u'\n';
        for (const QString& l : r.lines) out += QStringLiteral("    log: ") + l + u'\n';
    }
    return out;
}

}  // namespace sweep
