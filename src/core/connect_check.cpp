#include "core/connect_check.h"

#include <netdb.h>
#include <sys/socket.h>

namespace core {

namespace {

// A server and its port, as the sentences name it.
QString ServerText(const ConnectPlace& place) {
    return place.port.isEmpty() ? place.host : place.host + QStringLiteral("(端口") + place.port + QLatin1Char(')');
}

// SQL Server's number for a database the login names that it cannot open.
constexpr int kCannotOpenDatabase = 4060;

QString KnownFailureSentence(const data::EDatabaseError& failure, const ConnectPlace& place) {
    const QString& state = failure.SqlState();
    // SQL Server refuses the login for a database it cannot open (its 4060, beside the 28000
    // of the refused login): told as the database, as PostgreSQL's 3D000 is.
    if (state == QLatin1String("3D000") || failure.ServerError() == kCannotOpenDatabase)
        return QStringLiteral("数据库%1不存在").arg(place.database);
    if (state == QLatin1String("28P01")) return QStringLiteral("登录名%1的密码不正确").arg(place.login);
    // PostgreSQL: no such role, or the server's rules do not let it in from here; SQL Server
    // says so for a wrong password as well.
    if (state == QLatin1String("28000"))
        return QStringLiteral("服务器不接受登录名%1(登录名不存在、密码不正确或不允许从本机登录)").arg(place.login);
    // The ODBC state of a login the server did not answer in time; the target's session gives
    // the same.
    if (state == QLatin1String("HYT00") || state == QLatin1String("HYT01"))
        return QStringLiteral("服务器%1在连接时限内没有应答").arg(ServerText(place));
    // No server answered: the name may not resolve, or nothing listens where it points.
    if (state.startsWith(QLatin1String("08"))) {
        if (!HostResolves(place.host)) return QStringLiteral("找不到服务器%1(无法解析这个名称)").arg(place.host);
        return QStringLiteral("不能连接到服务器%1:服务器没有运行、端口不对或被防火墙阻挡").arg(ServerText(place));
    }
    return QString();
}

}  // namespace

bool HostResolves(const QString& host) {
    if (host.trimmed().isEmpty()) return true;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.trimmed().toUtf8().constData(), nullptr, &hints, &found);
    if (found) freeaddrinfo(found);
    return rc == 0;
}

QString ConnectFailureText(const data::EDatabaseError& failure, const ConnectPlace& place) {
    const QString sentence = KnownFailureSentence(failure, place);
    return sentence.isEmpty() ? QString() : sentence + QStringLiteral(": ") + failure.Message();
}

bool IsPermissionDenied(const data::EDatabaseError& failure) {
    return data::SideCauseOf(failure) == data::TSideCause::NoPrivilege;
}

namespace {

// At most five names, then how many in all.
QString NamesText(const QStringList& names) {
    QString listed = names.mid(0, 5).join(QStringLiteral("、"));
    if (names.size() > 5) listed += QStringLiteral("等%1个表").arg(names.size());
    return listed;
}

// Runs the statement in a transaction rolled back at once; whether the server refused it for
// the login's rights. Any other failure is raised: it says something "连接" cannot put better.
bool RefusedForRights(data::TADOConnection& connection, const QString& sql) {
    connection.BeginTrans();
    try {
        connection.Execute(sql);
    } catch (const data::EConnectionLost&) {
        connection.RollbackIfOpen();
        throw;
    } catch (const data::EDatabaseError& e) {
        connection.RollbackIfOpen();
        if (IsPermissionDenied(e)) return true;
        throw;
    }
    connection.RollbackTrans();
    return false;
}

}  // namespace

QStringList MissingSourceNeeds(data::TADOConnection& connection, const QString& login, const QStringList& tables) {
    // A table another session holds locked is told at once, by its name: the user waits a
    // moment, not the run's whole lock wait, and the run would only meet it again.
    struct ShortLockWait {
        data::TADOConnection& connection;
        const int timeout;
        explicit ShortLockWait(data::TADOConnection& c) : connection(c), timeout(c.CommandTimeout()) {
            connection.SetCommandTimeout(kConnectLockWaitSeconds * 2);
        }
        ~ShortLockWait() {
            try {
                connection.SetCommandTimeout(timeout);
            } catch (const data::Exception&) {
                // A session that went meanwhile has told so already.
            }
        }
    } shortWait(connection);
    QStringList missing;
    QStringList unreadable;
    for (const QString& table : tables) {
        try {
            // No row is wanted, only the server's leave to read.
            connection.Execute(QStringLiteral("select * from ") + table + QStringLiteral(" where 1 = 0"));
        } catch (const data::EConnectionLost&) {
            throw;
        } catch (const data::EDatabaseError& e) {
            if (data::SideCauseOf(e) == data::TSideCause::LockHeld)
                throw data::EDatabaseError(e.Message(), table, e.SqlState(), data::TSide::Source, e.ServerError(), e);
            // A table this version of the account set lacks is no right missing.
            if (IsPermissionDenied(e)) unreadable << table;
        }
    }
    if (!unreadable.isEmpty())
        missing << QStringLiteral("登录名%1没有读取源账套表%2的权限(SELECT)。").arg(login, NamesText(unreadable));
    // What the run creates: its full-name functions in dbo (dropped and created again by each
    // run) and its temporary tables.
    if (RefusedForRights(connection, QStringLiteral("create function dbo.migration_connect_check(@n int) returns int "
                                                    "as begin return @n end")))
        missing << QStringLiteral("登录名%1没有在源账套中创建函数的权限(CREATE FUNCTION)。").arg(login);
    if (RefusedForRights(connection, QStringLiteral("create table #migration_connect_check (n int)")))
        missing << QStringLiteral("登录名%1没有在源账套中创建临时表的权限。").arg(login);
    return missing;
}

QString TargetSchemaUnusable(const std::function<std::unique_ptr<data::TADOQuery>(const QString&)>& query) {
    const auto usage = query(QStringLiteral(R"(
        select session_user as login,
               coalesce((select not has_schema_privilege(n.oid, 'usage') from pg_namespace n
                         where n.nspname = 'public'), false) as unusable)"));
    if (!usage->FieldByName(QStringLiteral("unusable"))->AsBoolean()) return QString();
    return QStringLiteral("登录名%1没有使用模式public的权限(USAGE),看不到账套的表。")
        .arg(usage->FieldByName(QStringLiteral("login"))->AsString());
}

QStringList MissingTargetNeeds(const std::function<std::unique_ptr<data::TADOQuery>(const QString&)>& query) {
    // The login as the server knows it. The functions the run creates are handed to postgres,
    // which only its members may do; without that role nobody may. A second run replaces them,
    // which only postgres's owner rights allow: a member that does not inherit them (NOINHERIT)
    // may hand them over but not replace them.
    const auto needs = query(QStringLiteral(R"(
        select session_user as login,
               to_regclass('as_tablekeys') is not null as keys_held,
               coalesce(has_table_privilege(to_regclass('as_tablekeys'), 'insert'), false) as keys_insert,
               coalesce(has_table_privilege(to_regclass('as_tablekeys'), 'update'), false) as keys_update,
               coalesce(has_table_privilege(to_regclass('as_tablekeys'), 'delete'), false) as keys_delete,
               has_schema_privilege('public', 'create') as create_public,
               case when exists (select 1 from pg_roles where rolname = 'postgres')
                    then pg_has_role('postgres', 'member') else false end as postgres_member,
               case when exists (select 1 from pg_roles where rolname = 'postgres')
                    then pg_has_role('postgres', 'usage') else false end as postgres_usage,
               exists (select 1 from pg_proc p where p.proname = 'ag_getnewkey' and pg_function_is_visible(p.oid))
                   as key_procedure,
               coalesce((select bool_and(has_function_privilege(p.oid, 'execute')) from pg_proc p
                         where p.proname = 'ag_getnewkey' and pg_function_is_visible(p.oid)), false)
                   as key_execute,
               pg_is_in_recovery() as in_recovery,
               current_setting('default_transaction_read_only') = 'on' as default_read_only,
               current_setting('transaction_read_only') = 'on' as read_only)"));
    const auto flag = [&](const char* name) { return needs->FieldByName(QLatin1String(name))->AsBoolean(); };
    const QString login = needs->FieldByName(QStringLiteral("login"))->AsString();
    QStringList missing;
    if (!flag("key_procedure"))
        missing << QStringLiteral("该数据库不是账套数据库(没有存储过程ag_getnewkey)。");
    else if (!flag("key_execute"))
        missing << QStringLiteral("登录名%1没有执行存储过程ag_getnewkey的权限(EXECUTE)。").arg(login);
    if (!flag("keys_held")) {
        missing << QStringLiteral("该数据库不是账套数据库(没有as_tablekeys表)。");
    } else {
        QStringList rights;
        if (!flag("keys_insert")) rights << QStringLiteral("INSERT");
        if (!flag("keys_update")) rights << QStringLiteral("UPDATE");
        if (!flag("keys_delete")) rights << QStringLiteral("DELETE");
        if (!rights.isEmpty())
            missing << QStringLiteral("登录名%1没有写入as_tablekeys表的权限(%2)。").arg(login, rights.join(QStringLiteral("、")));
        // The account set's tables are those of the key table's owner: the run writes among
        // them, and tables others put beside them are none of its business.
        const auto tables = query(QStringLiteral(R"(
            select c.relname as name
            from pg_class c
            where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')
              and c.relowner = (select k.relowner from pg_class k where k.oid = to_regclass('as_tablekeys'))
              and c.oid <> to_regclass('as_tablekeys')
              and not (has_table_privilege(c.oid, 'insert') and has_table_privilege(c.oid, 'update')
                       and has_table_privilege(c.oid, 'delete'))
            order by c.relname)"));
        QStringList names;
        for (; !tables->Eof(); tables->Next()) names << tables->FieldByName(QStringLiteral("name"))->AsString();
        if (!names.isEmpty())
            missing << QStringLiteral("登录名%1没有写入账套表%2的权限(INSERT、UPDATE、DELETE)。").arg(login, NamesText(names));
    }
    if (!flag("create_public"))
        missing << QStringLiteral("登录名%1没有在模式public中创建对象的权限(CREATE)。").arg(login);
    if (!flag("postgres_member"))
        missing << QStringLiteral("登录名%1不是角色postgres的成员,不能把导入创建的函数交给postgres。").arg(login);
    else if (!flag("postgres_usage"))
        missing << QStringLiteral("登录名%1是角色postgres的成员但不继承它的权限(NOINHERIT),不能替换导入创建的函数。")
                       .arg(login);
    if (flag("in_recovery"))
        missing << QStringLiteral("目标数据库是只读的(服务器处于恢复状态),不能写入。");
    else if (flag("default_read_only"))
        missing << QStringLiteral("目标数据库是只读的(default_transaction_read_only),不能写入。");
    else if (flag("read_only"))
        missing << QStringLiteral("目标数据库是只读的(transaction_read_only),不能写入。");
    return missing;
}

}  // namespace core
