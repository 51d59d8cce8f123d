#pragma once
// A database connection: a connection string, open/close, commands and transactions.
#include <QString>
#include <memory>

#include "data/provider.h"

namespace data {

class TADOConnection {
public:
    TADOConnection();
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    const QString& ConnectionString() const { return connectionString_; }
    void SetConnectionString(const QString& s);   // closes an open connection first
    int CommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(int seconds);        // also applies to an open session
    // How long opening waits for the server before it gives up; a "Connect Timeout" in the
    // connection string wins. Takes effect at the next Open.
    int ConnectionTimeout() const { return connectionTimeout_; }
    void SetConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }
    bool LoginPrompt() const { return false; }
    // Whether the session runs on a thread of its own (data::OpenOnOwnThread), so that it
    // can read ahead while the caller goes on; takes effect at the next Open.
    void SetOwnThread(bool own) { ownThread_ = own; }
    // Which side of the migration this connection serves; every failure its sessions raise
    // says so. Takes effect at once and at every later Open.
    void SetSide(TSide side);

    void Open();            // parses the string, finds the provider, opens the session
    void Close();
    bool Connected() const { return session_ != nullptr; }

    int Execute(const QString& sql);
    // With sendAhead the transaction's inserts may go to the server without waiting for
    // their answers (Session::SendRowChange): a failure surfaces at the next call that
    // waits, at the latest the commit, and the caller can only roll back.
    void BeginTrans(bool sendAhead = false);
    // Runs one statement (never several) whose answer nobody reads; inside a transaction
    // begun with sendAhead it goes without waiting, as the inserts do.
    void SendCommand(const QString& sql);
    // Waits for the answers to what was sent ahead; raises the first failure among them.
    void WaitForSent();
    void CommitTrans();
    void RollbackTrans();
    // Units (Session::BeginUnit): what one bill or record writes, whole or not at all, sent
    // without waiting for the server. Between BeginUnit and EndUnit the datasets' batches and
    // SendCommand go into the unit; SettleUnits waits for the units ended and tells, in
    // order, how each ended. Inside a unit the connection counts as in a transaction.
    void BeginUnit();
    void EndUnit();
    void CancelUnit();
    std::vector<UnitOutcome> SettleUnits();
    bool InTransaction() const { return inTransaction_ || inUnit_; }
    // Rolls back the open transaction (or drops the open unit), if any. A failure of the roll-back itself (a session
    // the server has closed) is dropped: the failure that led here is the one to report.
    void RollbackIfOpen();
    // Whether the server still answers a trivial statement: after a failed statement, tells
    // a refused record from a lost connection. Outside a transaction only.
    bool Responds();
    // The session is known gone (a failure on it lost it), asking the server nothing; a
    // closed connection is not gone.
    bool Gone() const { return session_ && session_->Gone(); }

    // The open session; raises EDatabaseError when closed.
    Session& GetSession() const;

private:
    QString connectionString_;
    int commandTimeout_ = 300;
    int connectionTimeout_ = 15;
    bool ownThread_ = false;
    TSide side_ = TSide::Unknown;
    std::unique_ptr<Session> session_;
    bool inTransaction_ = false;
    bool inUnit_ = false;
};

}  // namespace data
