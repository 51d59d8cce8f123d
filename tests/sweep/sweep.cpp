#include "sweep.h"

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

#include "data/errors.h"
#include "e2e/e2e_support.h"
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

Rows Query(data::Session& s, const QString& sql) {
    std::vector<data::FieldDef> defs;
    std::vector<data::Record> records;
    s.Query(sql, defs, records);
    Rows out;
    for (const data::Record& r : records) {
        QStringList line;
        for (const data::Variant& v : r.values) line << (v.IsNull() ? QString() : v.AsString());
        out << line;
    }
    return out;
}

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
};

// One table of the target as rows keyed by the table's primary key.
struct TargetTable {
    QMap<QString, QJsonObject> rows;
    QStringList plain;  // every row as text, sorted: equal lists mean nothing changed
    int count = 0;
};
using TargetDump = QMap<QString, TargetTable>;

bool Empty(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return true;
    if (v.isDouble()) return v.toDouble() == 0;
    if (v.isString()) return v.toString().trimmed().isEmpty();
    return false;
}

QString ShowValue(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return QStringLiteral("NULL");
    if (v.isString()) return Literal(v.toString());
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

}  // namespace

QString ModeName(Mode mode) { return Folder(mode); }

std::vector<Pair> Pairs() {
    const QString common = QStringLiteral("source_account_set.sql");
    const QString target = QStringLiteral("target_account_set.sql");
    return {
        {Mode::MasterData, QStringLiteral("masterdata"), {common, QStringLiteral("masterdata_source.sql")}, {target}, {}},
        {Mode::Opening, QStringLiteral("opening"), {common, QStringLiteral("opening_source.sql")},
         {target, QStringLiteral("opening_target.sql")}, {}},
        {Mode::Bills, QStringLiteral("bills"), {common, QStringLiteral("bill_source.sql")}, {target, QStringLiteral("bill_target.sql")}, {}},
        // The references-and-partners pair's bills add the kinds the first pair lacks; the kinds both hold
        // are swept on the first.
        {Mode::Bills, QStringLiteral("bills-references"), {common, QStringLiteral("bill_references_partners_source.sql")},
         {target, QStringLiteral("bill_references_partners_target.sql")},
         {QStringLiteral("crecieved"), QStringLiteral("crcvddetail"), QStringLiteral("preturn"), QStringLiteral("prdetail"),
          QStringLiteral("pay"), QStringLiteral("paydetail"), QStringLiteral("charge"), QStringLiteral("sreturn"),
          QStringLiteral("returndetail"), QStringLiteral("combin"), QStringLiteral("combin_o"), QStringLiteral("movemoney")}},
    };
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
    e2e::FormRun base1, base2;
    TargetDump baseDump1, baseDump2;
    QStringList rewritten;
    int counter = 0;
    shelltest::MemorySecretStore secrets;
    shelltest::BoxRecorder boxes;

    QString NewDatabase(const QString& templ, bool source) {
        const QString name = QStringLiteral("sw_%1_%2_%3").arg(source ? QStringLiteral("s") : QStringLiteral("t")).arg(::getpid()).arg(++counter);
        admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templ));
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
                // A column no statement of the mode names is not read by it.
                if (!Names(mine, c.name)) continue;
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
            tables.push_back(t);
        }
    }
    QSet<QString> readColumns;
    struct Lookup {
        QStringList keys;
        QStringList nameColumns;
    };
    std::map<QString, Lookup> lookups;  // every source table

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
        }
    }

    TargetDump Dump(const QString& db) {
        std::unique_ptr<data::Session> s = Connect(db);
        TargetDump dump;
        for (auto it = targetKeys.cbegin(); it != targetKeys.cend(); ++it) {
            TargetTable& t = dump[it.key()];
            const Rows rows = Query(*s, QStringLiteral("select to_jsonb(r)::text from public.%1 r").arg(Ident(it.key())));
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

    e2e::FormRun RunMode(const shelltest::AccountSets& sets, const QString& configPath) {
        return e2e::RunMainForm(sets, configPath, secrets, boxes, [this](shell::TfrmVelmTrnToOrsk& form) {
            switch (pair.mode) {
            case Mode::MasterData: form.rbBaseData->click(); form.ckbSelAll1->click(); break;
            case Mode::Opening: form.rbInitData->click(); form.ckbSelAll1->click(); form.ckbSelAll2->click(); break;
            case Mode::Bills: form.rbBusiness->click(); form.ckbSelAll1->click(); form.ckbSelAll2->click(); break;
            }
        });
    }

    struct TwoRuns {
        e2e::FormRun first, second;
        TargetDump dump1, dump2;
    };

    // Copies the pair, lets `change` alter the source copy, runs the mode twice.
    TwoRuns RunTwice(const std::function<void(const QString& sourceDb)>& change) {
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
        change(sets.source);
        const QString configPath = shelltest::TempFolder() + QStringLiteral("/config.ini");
        TwoRuns runs;
        runs.first = RunMode(sets, configPath);
        runs.dump1 = Dump(sets.target);
        runs.second = RunMode(sets, configPath);
        runs.dump2 = Dump(sets.target);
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
    d->ReadSourceTables();
    d->ReadTargetKeys(d->targetTemplate);
    Impl::TwoRuns base = d->RunTwice([](const QString&) {});
    if (!base.first.completed || !base.second.completed)
        throw std::runtime_error(("the unchanged pair " + pair.name + " does not run through: " +
                                  (base.first.log + base.second.log).join(u'\n'))
                                     .toStdString());
    d->base1 = base.first;
    d->base2 = base.second;
    d->baseDump1 = base.dump1;
    d->baseDump2 = base.dump2;
    for (auto it = base.dump1.cbegin(); it != base.dump1.cend(); ++it)
        if (it.value().plain != base.dump2.value(it.key()).plain) d->rewritten << it.key();
}

PairSweep::~PairSweep() = default;

const QStringList& PairSweep::BaselineLog() const { return d->base1.log; }
QStringList PairSweep::RewrittenBySecondRun() const { return d->rewritten; }

std::vector<Case> PairSweep::Cases() const {
    std::vector<Case> cases;
    for (const Table& t : d->tables) {
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const Column& c = t.columns[i];
            if (!d->readColumns.contains(t.name + u'.' + c.name)) continue;
            const QString now = t.record[qsizetype(i)];
            QStringList values{QStringLiteral("NULL")};
            if (IsNumberType(c.type)) {
                values << QStringLiteral("0") << QStringLiteral("-1");
                if (IsIntegerType(c.type) && IsIdColumn(c.name)) values << QStringLiteral("77");
            } else if (IsTextType(c.type)) {
                values << QStringLiteral("blanks") << QStringLiteral("300 chars");
                // char(n) pads every code with blanks anyway.
                if (c.name.contains(QStringLiteral("code")) && !now.isEmpty() && c.type != QStringLiteral("character")) values << QStringLiteral("trailing blank");
                if (now.size() == 1 && now[0].isUpper()) values << QStringLiteral("lower case");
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

bool NamesRecord(const QString& line, const QStringList& names) {
    for (const QString& n : names) {
        if (n.isEmpty()) continue;
        bool numeric = false;
        n.toLongLong(&numeric);
        if (numeric) {
            if (QRegularExpression(QStringLiteral("(?<![0-9.])") + QRegularExpression::escape(n) + QStringLiteral("(?![0-9.])"))
                    .match(line)
                    .hasMatch())
                return true;
        } else if (line.contains(n)) {
            return true;
        }
    }
    return false;
}

}  // namespace

Result PairSweep::Run(const Case& c) {
    Result r;
    r.c = c;
    r.mode = ModeName(d->pair.mode);
    const Table* t = d->FindTable(c.table);
    if (!t) {
        r.note = QStringLiteral("no such table in the pair");
        return r;
    }
    const auto col = std::find_if(t->columns.begin(), t->columns.end(), [&](const Column& x) { return x.name == c.column; });
    if (col == t->columns.end()) {
        r.note = QStringLiteral("no such column");
        return r;
    }
    const QString before = t->record[col - t->columns.begin()];

    // The names a line may use for the record: its own key and names, the value put in when
    // it is an id, and for a line of a bill or a list (a unit of a goods) its header's.
    QStringList names;
    QStringList recordText;
    for (size_t i = 0; i < t->columns.size(); ++i) {
        const QString& v = t->record[qsizetype(i)];
        if (t->columns[i].key || IsNameColumn(t->columns[i].name)) {
            if (!v.trimmed().isEmpty()) names << v.trimmed();
            recordText << t->columns[i].name + u'=' + (v.isNull() ? QStringLiteral("NULL") : v);
        }
    }
    // A table without a key shows the whole record (and is named by its ids, below).
    if (t->keyColumns.isEmpty()) {
        recordText.clear();
        for (size_t i = 0; i < t->columns.size(); ++i)
            recordText << t->columns[i].name + u'=' + (t->record[qsizetype(i)].isNull() ? QStringLiteral("NULL") : t->record[qsizetype(i)]);
    }
    if (c.value == QStringLiteral("77") || c.value == QStringLiteral("-1")) names << c.value;
    // A line may name a stock position or a cash-flow line by what it refers to: the names
    // of the rows its ids point at (a goods and a store, the subject of a balance row keyed
    // by month, subject and currency) count as naming it; a row without a key of its own (a
    // cash-flow line) is named by those ids themselves.
    for (size_t i = 0; i < t->columns.size(); ++i) {
        const QString& id = t->record[qsizetype(i)];
        if ((t->columns[i].key && t->keyColumns.size() == 1) || !IsIdColumn(t->columns[i].name) || id.isNull()) continue;
        if (t->keyColumns.isEmpty() && !id.trimmed().isEmpty()) names << id.trimmed();
        for (const auto& [hname, h] : d->lookups) {
            if (hname == t->name || h.keys != QStringList{t->columns[i].name} || h.nameColumns.isEmpty()) continue;
            std::unique_ptr<data::Session> s = Connect(d->sourceTemplate);
            for (const QStringList& row : Query(*s, QStringLiteral("select %1 from dbo.%2 where %3::text = %4")
                                                          .arg(h.nameColumns.join(u','), Ident(hname), Ident(h.keys[0]), Literal(id))))
                for (const QString& v : row)
                    if (!v.trimmed().isEmpty()) names << v.trimmed();
        }
    }
    if (c.value == QStringLiteral("300 chars")) names << kLongPrefix;
    for (const Table& h : d->tables) {
        if (&h == t || h.keyColumns.size() != 1) continue;
        const QString link = h.keyColumns[0];
        const bool header = (t->keyColumns.size() > 1 && t->keyColumns[0] == link) ||
                            (t->name.startsWith(h.name) && !t->keyColumns.contains(link));
        if (!header) continue;
        const auto lc = std::find_if(t->columns.begin(), t->columns.end(), [&](const Column& x) { return x.name == link; });
        if (lc == t->columns.end()) continue;
        const QString id = t->record[lc - t->columns.begin()];
        // The header's own names, read from the template (the changed copy is gone).
        std::unique_ptr<data::Session> s = Connect(d->sourceTemplate);
        QStringList select;
        for (const Column& hc : h.columns)
            if (IsNameColumn(hc.name)) select << QStringLiteral("%1::text").arg(Ident(hc.name));
        if (select.isEmpty()) continue;
        for (const QStringList& row : Query(*s, QStringLiteral("select %1 from dbo.%2 where %3::text = %4")
                                                      .arg(select.join(u','), Ident(h.name), Ident(link), Literal(id))))
            for (const QString& v : row)
                if (!v.trimmed().isEmpty()) names << v.trimmed();
    }
    // A contact belongs to its trader through the trader's own id, not the client key.
    struct Owner {
        const char* table;
        const char* column;
        const char* ownerTable;
        const char* ownerColumn;
    };
    static const Owner kOwners[] = {{"crm_linkman", "traderid", "client", "traderid"}};
    for (const Owner& o : kOwners) {
        if (t->name != QLatin1String(o.table)) continue;
        const auto lc = std::find_if(t->columns.begin(), t->columns.end(), [&](const Column& x) { return x.name == QLatin1String(o.column); });
        if (lc == t->columns.end()) continue;
        std::unique_ptr<data::Session> s = Connect(d->sourceTemplate);
        for (const QStringList& row : Query(*s, QStringLiteral("select code, shortname from dbo.%1 where %2::text = %3")
                                                      .arg(QLatin1String(o.ownerTable), QLatin1String(o.ownerColumn),
                                                           Literal(t->record[lc - t->columns.begin()]))))
            for (const QString& v : row)
                if (!v.trimmed().isEmpty()) names << v.trimmed();
    }
    r.record = recordText.join(QStringLiteral(", "));

    QString sqlValue;
    bool widen = false;
    int longLength = 300;
    if (c.value == QStringLiteral("NULL")) sqlValue = QStringLiteral("NULL");
    else if (c.value == QStringLiteral("blanks")) sqlValue = QStringLiteral("'   '");
    else if (c.value == QStringLiteral("300 chars")) {
        sqlValue = Literal(kLong);
        widen = col->length > 0 && col->length < 300;
    } else if (c.value == QStringLiteral("trailing blank")) {
        sqlValue = Literal(before.trimmed() + u' ');
    } else if (c.value == QStringLiteral("lower case")) sqlValue = Literal(before.toLower());
    else sqlValue = c.value;

    QString changeError;
    Impl::TwoRuns runs;
    try {
        runs = d->RunTwice([&](const QString& db) {
            std::unique_ptr<data::Session> s = Connect(db);
            try {
                if (widen) {
                    try {
                        s->Execute(QStringLiteral("ALTER TABLE dbo.%1 ALTER COLUMN %2 TYPE varchar(400)").arg(Ident(t->name), Ident(c.column)));
                    } catch (const data::EDatabaseError&) {
                        // A view of the stand-in reads the column: the longest text the
                        // source's own column holds is the case then.
                        longLength = col->length;
                        sqlValue = Literal(kLong.left(longLength));
                        r.note = QStringLiteral("%1 characters, what the source column holds").arg(longLength);
                    }
                }
                const int n = s->Execute(QStringLiteral("UPDATE dbo.%1 SET %2 = %3 WHERE %4").arg(Ident(t->name), Ident(c.column), sqlValue, t->where));
                if (n != 1) changeError = QStringLiteral("the change reached %1 rows").arg(n);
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

    // R1: both runs complete, and no line says the run was ended.
    for (const e2e::FormRun* run : {&runs.first, &runs.second}) {
        const bool endedLine = !e2e::Matching(run->log, QStringLiteral("导入中止")).isEmpty();
        if (!run->windowShown || !run->completed || endedLine) {
            r.rules << QStringLiteral("R1 run %1 ended: %2")
                           .arg(run == &runs.first ? 1 : 2)
                           .arg(run->log.isEmpty() ? QStringLiteral("(no log)") : run->log.last());
        }
    }

    const QStringList fresh = NewLines(runs.first.log, d->base1.log);
    QStringList naming;
    for (const QString& l : fresh)
        if (NamesRecord(l, names)) naming << l;
    r.lines = fresh.mid(0, 12);
    if (fresh.isEmpty() && !r.rules.isEmpty()) r.lines = runs.first.log.mid(std::max<qsizetype>(0, runs.first.log.size() - 3));

    // R2: fewer rows than the unchanged run wrote, and no line names the record.
    QStringList fewer;
    for (auto it = d->baseDump1.cbegin(); it != d->baseDump1.cend(); ++it) {
        // The target's list of distinct texts (duties, kinds) has an entry fewer when a
        // record's text is empty: no record is left out by that.
        if (it.key() == QStringLiteral("am_kind") && (c.value == QStringLiteral("NULL") || c.value == QStringLiteral("blanks")))
            continue;
        const int now = runs.dump1.value(it.key()).count;
        if (now < it.value().count) fewer << QStringLiteral("%1 %2<%3").arg(it.key()).arg(now).arg(it.value().count);
    }
    if (!fewer.isEmpty() && naming.isEmpty()) {
        r.rules << (fresh.isEmpty() ? QStringLiteral("R2 left out without a line (%1)").arg(fewer.join(u' '))
                                    : QStringLiteral("R2 left out, no line names it (%1)").arg(fewer.join(u' ')));
    }

    // R3: the second run changes a table the unchanged pair's second run leaves alone.
    QStringList again;
    for (auto it = runs.dump1.cbegin(); it != runs.dump1.cend(); ++it) {
        if (d->rewritten.contains(it.key())) continue;
        const TargetTable& second = runs.dump2.value(it.key());
        if (it.value().plain != second.plain)
            again << QStringLiteral("%1 %2->%3 rows").arg(it.key()).arg(it.value().count).arg(second.count);
    }
    if (!again.isEmpty()) r.rules << QStringLiteral("R3 the second run wrote: ") + again.join(QStringLiteral(", "));

    // R4: written without a line naming the record, and a value the source had is gone.
    if (naming.isEmpty() && fewer.isEmpty()) {
        // An id of 0 is how the source says "none" in many of its columns: carried as no
        // partner it loses nothing. 77 and -1 name no row.
        const bool idValue = IsIdColumn(c.column) && (c.value == QStringLiteral("77") || c.value == QStringLiteral("-1"));
        const bool nullAmount = c.value == QStringLiteral("NULL") && IsNumberType(col->type) && !IsIdColumn(c.column);
        QStringList lost;
        for (auto it = runs.dump1.cbegin(); it != runs.dump1.cend(); ++it) {
            const TargetTable& base = d->baseDump1.value(it.key());
            for (auto row = it.value().rows.cbegin(); row != it.value().rows.cend(); ++row) {
                const auto was = base.rows.constFind(row.key());
                for (auto f = row.value().constBegin(); f != row.value().constEnd(); ++f) {
                    const QJsonValue before1 = was == base.rows.cend() ? QJsonValue() : was.value().value(f.key());
                    if (was != base.rows.cend() && before1 == f.value()) continue;
                    const QString where = QStringLiteral("%1.%2 %3 -> %4").arg(it.key(), f.key(), ShowValue(before1), ShowValue(f.value()));
                    if ((idValue || nullAmount) && was != base.rows.cend() && !Empty(before1) && Empty(f.value()))
                        lost << where;
                    if (c.value == QStringLiteral("300 chars") && f.value().isString() &&
                        f.value().toString().startsWith(kLong.left(std::min(12, longLength))) &&
                        f.value().toString().size() < longLength)
                        lost << QStringLiteral("%1.%2 cut to %3 characters").arg(it.key(), f.key()).arg(f.value().toString().size());
                    if (c.value == QStringLiteral("blanks") && IsKeyColumn(c.column) && f.value().isString() &&
                        !f.value().toString().isEmpty() && f.value().toString().trimmed().isEmpty())
                        lost << QStringLiteral("%1.%2 written as blanks").arg(it.key(), f.key());
                }
            }
        }
        lost.removeDuplicates();
        if (!lost.isEmpty()) r.rules << QStringLiteral("R4 without a line: ") + lost.mid(0, 6).join(QStringLiteral("; "));
    }

    if (!r.rules.isEmpty()) r.outcome = Outcome::Breach;
    else if (!fewer.isEmpty()) r.outcome = Outcome::RefusedWithLine;
    else if (!naming.isEmpty()) r.outcome = Outcome::WrittenWithLine;
    else {
        r.outcome = Outcome::Unchanged;
        for (auto it = runs.dump1.cbegin(); it != runs.dump1.cend(); ++it)
            if (it.value().plain != d->baseDump1.value(it.key()).plain) r.outcome = Outcome::Written;
    }
    if (r.outcome != Outcome::Breach && fresh.size() > naming.size())
        r.note += (r.note.isEmpty() ? QString() : QStringLiteral("; ")) +
                  QStringLiteral("%1 new line(s) not naming the record").arg(fresh.size() - naming.size());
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
    for (const Result& r : results) {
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
    row(QStringLiteral("all %1 cases").arg(results.size()), total);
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
