#pragma once
// A query on a connection. Open reads the whole result, so several queries stay open on
// one session at once. Numeric columns arrive as floats (EnableBCD off is the only mode).
//
// Writing: Append/Edit + Post writes one row to the base table of the query's columns;
// computed columns (no base table) are never written; only the columns assigned since
// Append go into an INSERT, so the table's defaults apply, and an assigned NULL is sent as
// NULL; an UPDATE finds its row by the table's primary key. A posted row stays in the
// dataset, so Locate finds it.
// Batch-optimistic lock type: posts are cached; UpdateBatch sends them (in the caller's
// transaction), CancelBatch drops them.
#include <QString>
#include <future>
#include <map>
#include <utility>
#include <vector>

#include "data/connection.h"
#include "data/dataset.h"

namespace data {

enum class TADOLockType { ltOptimistic, ltBatchOptimistic };

class TADOQuery : public TDataSet {
public:
    explicit TADOQuery(TADOConnection* connection = nullptr);
    ~TADOQuery() override;

    TADOConnection* Connection() const { return connection_; }
    void SetConnection(TADOConnection* c);
    const QString& SQL() const { return sql_; }
    void SetSQL(const QString& sql);           // closes the query first
    bool EnableBCD() const { return false; }
    void SetEnableBCD(bool) {}
    TADOLockType LockType() const { return lockType_; }
    void SetLockType(TADOLockType t);          // only on a closed query, else raises

    int ExecSQL();                             // runs SQL() as a command
    // Opens on the result of SQL() read ahead (Session::QueryAhead): waits for it, and
    // raises its failure as Open would.
    void OpenFetched(std::future<QueryResult> result);
    void UpdateBatch();
    void CancelBatch();
    int PendingUpdates() const;
    // Forgets the rows a query that caches rows for writing holds, once they are written
    // (raises while any is pending): memory stays flat, and no statement is read again.
    void DropWrittenRows();

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost(const Record& newValues, const Record* old, const std::vector<bool>& assigned,
                      bool inserting) override;
    void InternalDelete(const Record& record) override;

private:
    std::future<QueryResult> fetched_;   // read ahead, for the Open under way
    enum class PostKind { Insert, Update, Delete };
    struct PendingPost {
        PostKind kind;
        Record values;               // the new values; the removed record for a delete
        std::vector<bool> assigned;  // columns set since Append/Insert/Edit
        Record old;                  // the record before an edit
    };
    struct Statement {
        QString sql;
        std::vector<Variant> params;
    };
    // What writing a row needs to know of the fields: the table rows go to, which fields are
    // its columns, their quoted names, and the insert texts made so far. Built once per
    // layout of the fields and session, not per row.
    struct WriteShape {
        quint64 layoutVersion = 0;
        const Session* session = nullptr;
        bool built = false;
        bool hasTable = false;
        QString table;
        QString quotedTable;
        enum class Owner : char { None, Table, OtherTable };
        std::vector<Owner> owners;            // per field
        std::vector<QString> quotedColumns;   // per field of the table
        std::map<std::pair<std::vector<int>, size_t>, QString> inserts;   // (columns, rows) -> text
    };
    Session& OpenSession() const;    // the connection's session, connecting on demand
    const WriteShape& Shape(Session& s) const;
    QString WriteTable(Session& s) const;
    std::vector<int> AssignedColumns(const WriteShape& shape, const PendingPost& p) const;
    std::vector<int> KeyColumns(Session& s, const QString& table) const;
    Statement InsertStatement(Session& s, const std::vector<int>& columns,
                              const std::vector<const PendingPost*>& rows) const;
    void WriteRow(const PendingPost& p);
    void WriteBatch(const std::vector<PendingPost>& posts);
    void UndoInDataSet(const PendingPost& p);
    int FindRecord(const Record& r);  // RecNo of the last record holding these values, 0 when none

    TADOConnection* connection_ = nullptr;
    QString sql_;
    TADOLockType lockType_ = TADOLockType::ltOptimistic;
    std::vector<PendingPost> pending_;
    bool suppressWrites_ = false;    // while CancelBatch puts the dataset back
    mutable WriteShape shape_;
};

}  // namespace data
