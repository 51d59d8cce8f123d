// The source's session: its login, its types, its failures and the driver's own complaints.
#include "data/odbc_session.h"

#include <sql.h>
#include <sqlext.h>

#include <QHash>
#include <QRegularExpression>
#include <QtGlobal>
#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlResult>
#include <QSqlRecord>
#include <algorithm>
#include <mutex>
#include <string>

#include "data/errors.h"

namespace data {
namespace {

// ODBC SQL type codes (sql.h / sqlext.h).
enum OdbcType : int {
    kChar = 1,
    kNumeric = 2,
    kDecimal = 3,
    kInteger = 4,
    kSmallint = 5,
    kFloat = 6,
    kReal = 7,
    kDouble = 8,
    kDateTime = 9,
    kVarchar = 12,
    kTypeDate = 91,
    kTypeTimestamp = 93,
    kLongVarchar = -1,
    kBigint = -5,
    kTinyint = -6,
    kBit = -7,
    kWChar = -8,
    kWVarchar = -9,
    kWLongVarchar = -10,
};

TFieldType TypeOf(int sqlType) {
    static const QHash<int, TFieldType> types = {
        {kChar, TFieldType::ftString},        {kVarchar, TFieldType::ftString},   {kLongVarchar, TFieldType::ftString},
        {kWChar, TFieldType::ftString},       {kWVarchar, TFieldType::ftString},  {kWLongVarchar, TFieldType::ftString},
        {kTinyint, TFieldType::ftSmallint},   {kSmallint, TFieldType::ftSmallint}, {kInteger, TFieldType::ftInteger},
        {kBigint, TFieldType::ftLargeint},    {kNumeric, TFieldType::ftBCD},     {kDecimal, TFieldType::ftBCD},
        {kFloat, TFieldType::ftFloat},        {kReal, TFieldType::ftFloat},      {kDouble, TFieldType::ftFloat},
        {kBit, TFieldType::ftBoolean},        {kDateTime, TFieldType::ftDateTime}, {kTypeDate, TFieldType::ftDateTime},
        {kTypeTimestamp, TFieldType::ftDateTime},
    };
    return types.value(sqlType, TFieldType::ftOther);
}

// The login time-out of the driver's connect options (OdbcConnectOptions); 0: none.
SQLULEN LoginTimeout(const QString& connectOptions) {
    static const QString key = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=");
    for (const QString& option : connectOptions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (option.trimmed().startsWith(key)) return option.trimmed().mid(key.size()).toULong();
    return 0;
}

QString FromWide(const SQLWCHAR* text, int length) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// SQL Server's "Cannot open database requested by the login".
constexpr SQLINTEGER kCannotOpenDatabase = 4060;

// Logs in once through the ODBC API itself and out again. The Qt driver frees the connection's
// handle when its login fails, and with it the ODBC state of each of the driver's records
// (08001/08S01 no server reached, HYT00 no answer in time, 28000 login refused); it keeps only
// their texts. A refused login raises here with the texts, as the Qt driver joins them, and
// the state of the first record that is not a warning.
void LogInOnce(const QString& connectionText, const QString& connectOptions, TSide side) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    struct Handles {
        SQLHENV& env;
        SQLHDBC& dbc;
        ~Handles() {
            if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
        }
    } handles{env, dbc};
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) ||
        !SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        throw EDatabaseError(QStringLiteral("The ODBC driver manager cannot be used"), QString(), QString(), side);
    if (const SQLULEN timeout = LoginTimeout(connectOptions))
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
    std::u16string text = connectionText.toStdU16String();
    const SQLRETURN r = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                          nullptr, SQL_DRIVER_NOPROMPT);
    if (SQL_SUCCEEDED(r)) {
        SQLDisconnect(dbc);
        return;
    }
    QStringList texts;
    QString state;
    int number = 0;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR recordState[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_DBC, dbc, i, recordState, &native, message,
                                          SQL_MAX_MESSAGE_LENGTH + 1, &length)))
            break;
        const QString code = FromWide(recordState, SQL_SQLSTATE_SIZE);
        if (state.isEmpty() && !code.startsWith(QLatin1String("01"))) state = code;
        // SQL Server refuses the login (18456, 28000) before it says why: a database it cannot
        // open (4060) is the reason the user can act on, wherever its record comes.
        if (native == kCannotOpenDatabase || (number == 0 && !code.startsWith(QLatin1String("01")))) number = int(native);
        texts << FromWide(message, std::min<int>(length, SQL_MAX_MESSAGE_LENGTH));
    }
    if (texts.isEmpty()) texts << QStringLiteral("Unable to connect");
    throw EDatabaseError(texts.join(QLatin1Char(' ')), QString(), state, side, number);
}

// Qt's ODBC driver writes its own complaints as warnings, dozens of lines on standard error
// when the link to the server has gone ("qMakeField: Unable to describe column" for every
// column of a result it can no longer describe). What a user must know of a statement or a
// connection reaches the run as a failed statement or a lost connection and is told in the
// log, as with the target's libpq notices: the driver's lines go nowhere. Every other message
// goes on to the handler that was there before.
QtMessageHandler gPreviousHandler = nullptr;
std::mutex gHandlerMutex;

bool IsDriverWarning(const QString& text) {
    // Its texts as written, or quoted where the driver streams them as a string.
    static const QRegularExpression driver(QStringLiteral("^\"?(?:QODBC|q(?:MakeField|Get\\w*Data)\\b)"));
    return driver.match(text).hasMatch();
}

void DropDriverWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if ((type == QtWarningMsg || type == QtDebugMsg) && IsDriverWarning(text)) return;
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(gHandlerMutex);
        previous = gPreviousHandler;
    }
    if (previous) previous(type, context, text);
}

// Put in front of whatever handler is there now (a program or test may install its own later).
void KeepDriverWarningsOff() {
    std::lock_guard lock(gHandlerMutex);
    const QtMessageHandler current = qInstallMessageHandler(DropDriverWarnings);
    if (current != DropDriverWarnings) gPreviousHandler = current;
}

}  // namespace

OdbcSession::OdbcSession(const QString& connectionText, const QString& connectOptions)
    : QtSqlSession(QStringLiteral("QODBC")) {
    KeepDriverWarningsOff();
    LogInOnce(connectionText, connectOptions, side_);
    QSqlDatabase db = Database();
    db.setDatabaseName(connectionText);
    db.setConnectOptions(connectOptions);
    OpenDatabase();
    const QVariant handle = db.driver()->handle();
    if (const SQLHANDLE dbc = handle.isValid() ? *static_cast<const SQLHANDLE*>(handle.constData()) : nullptr) {
        SQLWCHAR name[64] = {};
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
            serverNumbers_ = FromWide(name, std::min<int>(length / int(sizeof(SQLWCHAR)), 63))
                                 .contains(QLatin1String("SQL Server"), Qt::CaseInsensitive);
    }
}

std::vector<Variant> OdbcSession::CallProcedure(const QString& name, const std::vector<Variant>&, const QStringList&) {
    throw EDatabaseError(QStringLiteral("Stored procedure %1 cannot be called on this connection").arg(name));
}

QStringList OdbcSession::PrimaryKey(const QString& table) {
    QStringList columns;
    const QSqlIndex index = Database().primaryIndex(table);
    for (int i = 0; i < index.count(); ++i)
        columns << index.fieldName(i).toLower();
    return columns;
}

void OdbcSession::SetCommandTimeout(int seconds) {
    // SQL Server's -1 waits without end, its 0 not at all.
    const qint64 wait = LockWaitMs(seconds);
    Execute(QStringLiteral("SET LOCK_TIMEOUT %1").arg(wait > 0 ? wait : -1));
}

TFieldType OdbcSession::TypeOfColumn(int typeId) const { return TypeOf(typeId); }

bool OdbcSession::ConnectionGone() const {
    if (QtSqlSession::ConnectionGone()) return true;
    QSqlQuery probe(Database());
    return !probe.exec(QStringLiteral("select 1"));
}

void OdbcSession::ResolveBaseColumns(std::vector<FieldDef>& defs) {
    // The Qt driver reads a base table's name as many characters as the driver gave bytes
    // (the PostgreSQL driver, for one): the name ends at its first NUL.
    for (FieldDef& d : defs)
        if (const qsizetype end = d.baseTable.indexOf(QChar(u'\0')); end >= 0) d.baseTable.truncate(end);
    QtSqlSession::ResolveBaseColumns(defs);
}

TFailure OdbcSession::StatementFailure(QSqlQuery& q) const {
    // The Qt driver words the records' texts into its error but keeps no state, and of the
    // numbers only as text: they are read from the statement's handle, which keeps its
    // records until the statement is next used.
    TFailure failure = QtSqlSession::StatementFailure(q);
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    const SQLHANDLE stmt = handle.isValid() ? *static_cast<const SQLHANDLE*>(handle.constData()) : nullptr;
    if (!stmt) return failure;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, i, state, &native, nullptr, 0, &length))) break;
        const QString code = FromWide(state, SQL_SQLSTATE_SIZE);
        // A warning or an informational message of the server is no cause.
        if (code.startsWith(QLatin1String("01"))) continue;
        failure.sqlState = code;
        failure.serverError = serverNumbers_ ? int(native) : 0;
        break;
    }
    return failure;
}

}  // namespace data
