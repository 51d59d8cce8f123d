#include "data/pq_failures.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cstring>

#include "data/pq_values.h"
#include "data/statement_table.h"

namespace data::pq {
namespace {

// The table named in a statement: at the server's position in it (1-based, in characters)
// when it gave one, else every table the statement writes or reads (the one rule both sides
// use), since any of them may be the one.
QString TableIn(const QString& statement, const char* position) {
    if (!position) return LockWaitTablesOf(statement);
    static const QRegularExpression atPosition(
        QStringLiteral("\\s*((?:\"[^\"]+\"|[\\w$]+)(?:\\.(?:\"[^\"]+\"|[\\w$]+))?)"));
    const QRegularExpressionMatch m = atPosition.match(statement, qMax(0, QByteArray(position).toInt() - 1),
                                                       QRegularExpression::NormalMatch,
                                                       QRegularExpression::AnchorAtOffsetMatchOption);
    return m.hasMatch() ? m.captured(1).remove(QLatin1Char('"')) : QString();
}

// A statement given up waiting for another session's lock (lock_timeout, 55P03), by the
// server's own account of it: the table in its context when the wait was for a row; when it
// was for the whole table, the statement the wait was in. That is the one sent, or one a
// function ran for it (the key procedure's write of as_tablekeys): the server gives that one
// as its internal query when it points into it, else in its context ("SQL statement \"...\"",
// the innermost first). The table is the one at the position it points to, or else every one
// the statement writes or reads (a prepared statement's wait points nowhere). Empty when
// none is found.
QString LockWaitRelation(const PGresult* r, const QString& sent) {
    static const QRegularExpression inContext(QStringLiteral("relation \"([^\"]+)\""));
    const QString context = Utf8(PQresultErrorField(r, PG_DIAG_CONTEXT));
    const QRegularExpressionMatch named = inContext.match(context);
    if (named.hasMatch()) return named.captured(1);
    if (const QString internal = Utf8(PQresultErrorField(r, PG_DIAG_INTERNAL_QUERY)); !internal.isEmpty())
        if (QString table = TableIn(internal, PQresultErrorField(r, PG_DIAG_INTERNAL_POSITION)); !table.isEmpty())
            return table;
    static const QRegularExpression ranInside(QStringLiteral("SQL statement \"(.*?)\"(?:\\n|$)"),
                                              QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch inner = ranInside.match(context); inner.hasMatch())
        if (QString table = TableIn(inner.captured(1), nullptr); !table.isEmpty()) return table;
    return TableIn(sent, PQresultErrorField(r, PG_DIAG_STATEMENT_POSITION));
}

// The table a statement gave up waiting for another session's lock on (lock_timeout, 55P03);
// empty for any other failure, or when no table is found.
QString LockWaitTable(const PGresult* r, const QString& sent) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state && std::strcmp(state, "55P03") == 0 ? LockWaitRelation(r, sent) : QString();
}

// The server's message and its SQLSTATE, as the Qt driver words a failed statement. A lock
// wait given up is worded `relation "name": ` + the server's own sentence + "(55P03)".
QString ResultMessage(const PGresult* r, PGconn* conn, const QString& sent) {
    QString message = Utf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    if (message.isEmpty()) message = Utf8(PQerrorMessage(conn));
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (const QString table = LockWaitTable(r, sent); !table.isEmpty())
        message = QStringLiteral("relation \"") + table + QStringLiteral("\": ") +
                  Utf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    if (state) message += QLatin1Char('(') + QString::fromLatin1(state) + QLatin1Char(')');
    return message;
}

}  // namespace

QString SqlState(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
}

TFailure FailureOf(const PGresult* r, PGconn* conn, const QString& sent) {
    return {ResultMessage(r, conn, sent), SqlState(r), LockWaitTable(r, sent)};
}

bool AnsweredByServer(const PGresult* r) { return r && PQresultErrorField(r, PG_DIAG_SQLSTATE) != nullptr; }

bool Succeeded(const PGresult* r) {
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

}  // namespace data::pq
