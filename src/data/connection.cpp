/*
 * Holds at most one session and forwards commands to it, keeping beside it what has to outlive a
 * session: the connection string, the time-outs and the side, which Open uses for the next one.
 * Open must come before Execute, SendCommand and the transaction calls, since these go through
 * GetSession, which raises on a closed connection. Two flags follow the transaction and the unit
 * in progress, so that RollbackIfOpen knows what to undo after a failure.
 */
#include "data/connection.h"
#include "data/session_thread.h"

#include "data/connection_string.h"
#include "data/errors.h"

namespace data {

TADOConnection::TADOConnection() = default;

TADOConnection::~TADOConnection() = default;

void TADOConnection::SetConnectionString(const QString& s) {
    // The old session was opened with the old string, so it goes first; the new string counts from
    // the next Open.
    Close();
    connectionString_ = s;
}

void TADOConnection::SetCommandTimeout(int seconds) {
    // Kept as well as passed on, because Open gives the stored value to the next session.
    commandTimeout_ = seconds;
    if (session_)
        session_->SetCommandTimeout(seconds);
}

void TADOConnection::SetSide(TSide side) {
    side_ = side;
    if (session_) session_->SetSide(side);
}

void TADOConnection::Open() {
    if (session_)
        return;
    QMap<QString, QString> params = ParseConnectionString(connectionString_);
    // A driver that takes its statement time-out only when it connects finds it here.
    params.insert(QStringLiteral("command timeout"), QString::number(commandTimeout_));
    // An unreachable host must not hold the caller until the system gives up on it.
    if (!params.contains(QStringLiteral("connect timeout")))
        params.insert(QStringLiteral("connect timeout"), QString::number(connectionTimeout_));
    ProviderFactory factory = FindProvider(params.value(QStringLiteral("provider")));
    std::unique_ptr<Session> session;
    try {
        session = ownThread_ ? OpenOnOwnThread([&factory, &params] { return factory(params); }) : factory(params);
    } catch (const EConnectionLost& e) {
        // No session was there yet to say which side it serves: the connection says it.
        if (e.Side() != TSide::Unknown) throw;
        throw EConnectionLost(e.Message(), e.Answered(), side_, e.SqlState());
    } catch (const EDatabaseError& e) {
        if (e.Side() != TSide::Unknown) throw;
        throw EDatabaseError(e.Message(), e.LockWaitTable(), e.SqlState(), side_, e.ServerError());
    }
    session->SetCommandTimeout(commandTimeout_);
    session->SetSide(side_);
    // Stored only once the session is fully set up: if anything above throws, the connection still
    // counts as closed and the new session is destroyed.
    session_ = std::move(session);
    inTransaction_ = false;
    inUnit_ = false;
}

void TADOConnection::Close() {
    // The server rolls back a transaction left open when its session ends.
    session_.reset();
    inTransaction_ = false;
    inUnit_ = false;
}

int TADOConnection::Execute(const QString& sql) { return GetSession().Execute(sql); }

void TADOConnection::BeginTrans(bool sendAhead) {
    if (sendAhead)
        GetSession().BeginTransSendingAhead();
    else
        GetSession().BeginTrans();
    // Set only after the session has begun the transaction, so a failed begin leaves nothing for
    // RollbackIfOpen to undo.
    inTransaction_ = true;
}

void TADOConnection::SendCommand(const QString& sql) { GetSession().SendCommand(sql); }

void TADOConnection::WaitForSent() {
    if (session_) session_->WaitForSent();
}

void TADOConnection::CommitTrans() {
    Session& s = GetSession();
    // A failed commit ends the transaction as well (the server rolls it back).
    inTransaction_ = false;
    s.CommitTrans();
}

void TADOConnection::RollbackTrans() {
    // Fetched before the flag is cleared, so a closed connection raises with the flag untouched;
    // after that the flag goes down even if the roll-back fails.
    Session& s = GetSession();
    inTransaction_ = false;
    s.RollbackTrans();
}

void TADOConnection::BeginUnit() {
    GetSession().BeginUnit();
    inUnit_ = true;
}

void TADOConnection::EndUnit() {
    Session& s = GetSession();
    inUnit_ = false;
    s.EndUnit();
}

void TADOConnection::CancelUnit() {
    Session& s = GetSession();
    inUnit_ = false;
    s.CancelUnit();
}

std::vector<UnitOutcome> TADOConnection::SettleUnits() {
    // A closed connection has no units to report and gives an empty list.
    return session_ ? session_->SettleUnits() : std::vector<UnitOutcome>();
}

void TADOConnection::RollbackIfOpen() {
    if (inUnit_) {
        try {
            CancelUnit();
        } catch (const Exception&) {
        }
        return;
    }
    if (!inTransaction_) return;
    try {
        RollbackTrans();
    } catch (const Exception&) {
    }
}

bool TADOConnection::Responds() {
    if (!session_) return false;
    try {
        session_->Execute(QStringLiteral("select 1"));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

Session& TADOConnection::GetSession() const {
    if (!session_)
        throw EDatabaseError(QStringLiteral("Operation is not allowed when the object is closed."));
    return *session_;
}

}  // namespace data
