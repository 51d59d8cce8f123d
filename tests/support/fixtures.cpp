/*
 * Gives tests databases of their own on the shared cluster, with helpers that run SQL, dump tables
 * and build connection strings. CreateDatabase builds a template for each kind when it is first
 * needed and then copies it, while ExecSql and QueryRows go through a small cache of open
 * sessions. They share one State: each entry point locks its mutex and then calls Current, which
 * forgets the sessions and templates of an earlier cluster. A listener drops a test's databases
 * when that test ends.
 */
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

#include "data/errors.h"
#include "support/qpsql_session.h"
#include "support/pg_cluster.h"

namespace testsupport {
namespace {

enum class Kind { Target, Source };

// Sessions kept open for ExecSql/QueryRows: the few databases a test works on at a time.
constexpr size_t kCachedSessions = 4;

// Used with the mutex held. counter is one sequence for both kinds and is not reset with the
// cluster, so two databases get different names even from the same prefix.
struct State {
    std::recursive_mutex mutex;
    int generation = -1;
    bool targetTemplate = false;
    bool sourceTemplate = false;
    int counter = 0;
    QStringList ofTheTest;  // made while the test at hand runs; dropped when it ends
    std::unique_ptr<data::Session> admin;
    std::list<std::pair<QString, std::unique_ptr<data::Session>>> sessions;  // most recent first
};

State& TheState() {
    static State* state = new State;  // outlives every static object that might still call in
    return *state;
}

// The empty password is enough because initdb sets the cluster up with trust authentication.
std::unique_ptr<data::Session> Connect(const QString& dbname) {
    PgCluster& c = PgCluster::Instance();
    return OpenQpsqlSession(c.Host(), c.Port(), dbname, c.User(), QString());
}

// Locked state for the cluster of this moment; a new cluster (a repeated gtest run after a
// tear-down) starts from nothing.
State& Current() {
    State& s = TheState();
    const int generation = PgCluster::Instance().Generation();
    // Instance starts a stopped cluster before the generation is read. Without this reset the
    // cached sessions would point at a server that is gone, and the template flags would claim
    // databases the new one lacks.
    if (s.generation != generation) {
        s.sessions.clear();
        s.admin.reset();
        s.targetTemplate = s.sourceTemplate = false;
        s.ofTheTest.clear();
        s.generation = generation;
    }
    return s;
}

// Opened on first need and kept. It sits on the postgres database because a session cannot drop
// the database it is connected to.
data::Session& Admin(State& s) {
    if (!s.admin)
        s.admin = Connect(QStringLiteral("postgres"));
    return *s.admin;
}

// The reference holds only until the session is pushed out of the cache or its database is
// dropped. With A, B, C, D open, a call for C reorders them to C, A, B, D without reconnecting,
// and a call for E then closes D.
data::Session& SessionFor(State& s, const QString& dbname) {
    for (auto it = s.sessions.begin(); it != s.sessions.end(); ++it) {
        if (it->first == dbname) {
            s.sessions.splice(s.sessions.begin(), s.sessions, it);
            return *s.sessions.front().second;
        }
    }
    // Connect runs before the list changes, so an exception from it leaves no empty entry behind.
    s.sessions.emplace_front(dbname, Connect(dbname));
    if (s.sessions.size() > kCachedSessions)
        s.sessions.pop_back();
    return *s.sessions.front().second;
}

QString TemplateName(Kind kind) {
    return kind == Kind::Target ? QStringLiteral("mig_template_target") : QStringLiteral("mig_template_source");
}

// A database setting reaches only sessions that start after it, so this has to run before anyone
// connects to work there.
void SetSourceSearchPath(State& s, const QString& dbname) {
    Admin(s).Execute(QStringLiteral("ALTER DATABASE %1 SET search_path = dbo, public").arg(dbname));
}

void LoadFixtureFiles(data::Session& session, Kind kind) {
    const QDir dir(QStringLiteral(MIG_FIXTURES_DIR) +
                   (kind == Kind::Target ? QStringLiteral("/target") : QStringLiteral("/source")));
    QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files);
    // The order is by character, not by number: 10_x.sql loads before 2_x.sql, so numbered files
    // need leading zeros.
    std::sort(files.begin(), files.end());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw data::EDatabaseError(QStringLiteral("cannot read fixture %1").arg(f.fileName()));
        const QString sql = QString::fromUtf8(f.readAll());
        try {
            session.Execute(sql);
        } catch (const data::EDatabaseError& e) {
            throw data::EDatabaseError(QStringLiteral("fixture %1: %2").arg(f.fileName(), e.Message()));
        }
    }
}

// Connects directly instead of through SessionFor, whose cache would keep the session open:
// PostgreSQL refuses to copy a database that others are connected to.
void BuildTemplate(State& s, Kind kind) {
    const QString name = TemplateName(kind);
    Admin(s).Execute(CreateDatabaseStatement(name));
    if (kind == Kind::Source)
        SetSourceSearchPath(s, name);
    // The session must be gone before the template is copied.
    std::unique_ptr<data::Session> session = Connect(name);
    // The fixtures' IF NOT EXISTS notices are expected; keep the test output readable.
    session->Execute(QStringLiteral("SET client_min_messages = warning"));
    if (kind == Kind::Source) {
        // The schema must exist before the fixtures load, since PostgreSQL skips missing schemas
        // on the search path and would put unqualified tables in public.
        session->Execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS dbo"));
        session->Execute(QStringLiteral("SET search_path = dbo, public"));
    }
    LoadFixtureFiles(*session, kind);
}

// The result goes into SQL unquoted, so it is kept to a form that needs no quotes. Trader-Types
// with counter 7 gives tradertypes_7, 2024 with counter 8 gives db2024_8, and a prefix with
// nothing usable gives db_ and the number.
QString DatabaseName(const QString& prefix, int counter) {
    QString name;
    for (QChar ch : prefix.toLower())
        if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || ch.isDigit() || ch == QLatin1Char('_'))
            name += ch;
    // Leaves room for the counter within PostgreSQL's limit of 63 bytes, past which the server
    // would cut the name and lose what makes it unique.
    name = name.left(40);
    if (name.isEmpty() || !name[0].isLetter())
        name.prepend(QStringLiteral("db"));
    return name + QStringLiteral("_") + QString::number(counter);
}

QString CreateDatabase(const QString& prefix, Kind kind) {
    State& raw = TheState();
    std::lock_guard lock(raw.mutex);
    State& s = Current();
    // A reference into the State, set only once BuildTemplate has returned, so a failed build is
    // tried again by the next call.
    bool& built = kind == Kind::Target ? s.targetTemplate : s.sourceTemplate;
    if (!built) {
        try {
            BuildTemplate(s, kind);
        } catch (...) {
            // Half a template must not stand in the way of the next attempt.
            try {
                Admin(s).Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(TemplateName(kind)));
            } catch (const data::EDatabaseError&) {
            }
            // Passes on the error of the build itself; one from the clean-up above is swallowed so
            // that it cannot hide the cause.
            throw;
        }
        built = true;
    }
    const QString name = DatabaseName(prefix, ++s.counter);
    Admin(s).Execute(CreateDatabaseStatement(name, TemplateName(kind)));
    // Per-database settings do not travel with a template.
    if (kind == Kind::Source)
        SetSourceSearchPath(s, name);
    // GoogleTest has no current test while a suite sets up, which is how shared databases stay off
    // the list.
    if (::testing::UnitTest::GetInstance()->current_test_info())
        s.ofTheTest << name;
    return name;
}

// A database is about 11 MB: a program that kept all of its tests' databases filled gigabytes
// of disk. Those a test made are dropped when
// it ends, whatever still holds a connection to them; those made outside a test (a suite's
// shared ones) stay until the cluster goes.
void DropTheTestsDatabases() {
    State& raw = TheState();
    std::lock_guard lock(raw.mutex);
    State& s = Current();
    // The list is emptied before the drops, so a name that fails is reported once and not tried
    // again after the next test.
    const QStringList names = std::exchange(s.ofTheTest, {});
    for (const QString& name : names) {
        // The cached session goes first, or FORCE would cut it at the server and leave a dead one
        // in the cache.
        s.sessions.remove_if([&](const auto& entry) { return entry.first == name; });
        try {
            Admin(s).Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const data::EDatabaseError& e) {
            // Only disk is lost; the next test does not depend on it.
            std::fprintf(stderr, "test cluster: could not drop database %s: %s\n", qPrintable(name),
                         qPrintable(e.Message()));
        }
    }
}

// OnTestEnd comes after the fixture's TearDown and destructor, so both can still use the
// databases.
class DropDatabasesAtTestEnd : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { DropTheTestsDatabases(); }
};

// The initializer runs before main, so the listener is in place for the first test without any
// call from the test programs. The listener list owns the object.
const bool kDropsDatabasesAtTestEnd = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropDatabasesAtTestEnd);
    return true;
}();

}  // namespace

QString CreateDatabaseStatement(const QString& name, const QString& templ) {
    return QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
        .arg(name, templ.isEmpty() ? QStringLiteral("template1") : templ);
}

QString CreateTargetDatabase(const QString& namePrefix) { return CreateDatabase(namePrefix, Kind::Target); }

QString CreateSourceDatabase(const QString& namePrefix) { return CreateDatabase(namePrefix, Kind::Source); }

// The lock is held until the statement ends, so one that waits keeps other threads out of these
// helpers. A SET made here stays with the cached session and affects later calls on the same
// database.
void ExecSql(const QString& dbname, const QString& sql) {
    State& raw = TheState();
    std::lock_guard lock(raw.mutex);
    SessionFor(Current(), dbname).Execute(sql);
}

QList<QStringList> QueryRows(const QString& dbname, const QString& sql) {
    State& raw = TheState();
    std::lock_guard lock(raw.mutex);
    std::vector<data::FieldDef> defs;
    std::vector<data::Record> rows;
    SessionFor(Current(), dbname).Query(sql, defs, rows);
    QList<QStringList> out;
    for (const data::Record& r : rows) {
        QStringList line;
        for (const data::Variant& v : r.values)
            line << (v.IsNull() ? QString() : v.AsString());
        out << line;
    }
    return out;
}

// Each table is read by a query of its own, not in one snapshot, so the dump is consistent only
// while nobody writes. The C collation keeps the order the same under any locale.
QList<QStringList> DumpTables(const QString& dbname, const QString& schema) {
    QList<QStringList> dump;
    const QList<QStringList> tables = QueryRows(
        dbname, QStringLiteral("select quote_ident(table_name) from information_schema.tables where table_schema = %1"
                               " and table_type = 'BASE TABLE' order by table_name collate \"C\"")
                    .arg(QStringLiteral("'") + QString(schema).replace(u'\'', QStringLiteral("''")) + u'\''));
    for (const QStringList& table : tables) {
        // quote_ident has already quoted the name where needed, so it goes into the query below as
        // it is, and the dump shows those quotes too.
        QStringList entry{table.value(0)};
        const QString name = QStringLiteral("\"") + QString(schema).replace(u'"', QStringLiteral("\"\"")) +
                             QStringLiteral("\".") + table.value(0);
        for (const QStringList& row :
             QueryRows(dbname, QStringLiteral("select r::text from %1 r order by r::text collate \"C\"").arg(name)))
            entry << row.value(0);
        dump << entry;
    }
    return dump;
}

QString TargetConnectionString(const QString& dbname) {
    const PgCluster& c = PgCluster::Instance();
    return QStringLiteral("Provider=MSDASQL.1;Driver={PostgreSQL ANSI}") + QStringLiteral(";Server=") + c.Host() +
           QStringLiteral(";Port=") + QString::number(c.Port()) + QStringLiteral(";Database=") + dbname +
           QStringLiteral(";Uid=") + c.User();
}

// Data Source joins host and port with a comma, the SQL Server form, where the target string has
// separate Server and Port fields.
QString SourceConnectionString(const QString& dbname) {
    const PgCluster& c = PgCluster::Instance();
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;") + QStringLiteral(" User ID=") +
           c.User() + QStringLiteral("; ") + QStringLiteral(" Password=") + QStringLiteral(";") +
           QStringLiteral(" Initial Catalog=") + dbname + QStringLiteral("; ") + QStringLiteral(" Data Source=") +
           c.Host() + QStringLiteral(",") + QString::number(c.Port());
}

QString DatabaseErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const data::EDatabaseError& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

::testing::AssertionResult RaisesDatabaseError(const std::function<void()>& action, const QString& part) {
    const QString message = DatabaseErrorOf(action);
    if (message.contains(part))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected an error holding \"" << part.toStdString() << "\", got \""
                                         << message.toStdString() << "\"";
}

// The original function is renamed and a wrapper takes its name. If backend 101 calls first, its
// pid is stored and its calls pass through; a call from 202 finds 101 there and raises. Run it
// once per database, as a second create table would fail.
QString KeysForTheFirstSessionOnly() {
    return QStringLiteral(
        "create table key_caller (pid integer);"
        "alter function ag_getnewkey(varchar) rename to ag_getnewkey_first;"
        "create function ag_getnewkey(_tablename varchar, out _newkey integer) language plpgsql as $$ begin "
        "  insert into key_caller select pg_backend_pid() where not exists (select 1 from key_caller);"
        "  if pg_backend_pid() <> (select pid from key_caller) then raise exception 'not this session'; end if;"
        "  _newkey := ag_getnewkey_first(_tablename); end $$");
}

QString GrabPath(const QString& fileName) {
    const QString named = qEnvironmentVariable("MIG_GRAB_DIR");
    if (!named.isEmpty()) {
        QDir().mkpath(named);
        return QDir(named).filePath(fileName);
    }
    // Made on the first call that needs it and removed when the program exits normally. Later
    // calls share the folder, so equal file names overwrite each other.
    static QTemporaryDir own;
    return QDir(own.path()).filePath(fileName);
}

}  // namespace testsupport
