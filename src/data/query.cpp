/*
 * Loads the whole result of a query into the dataset and turns edits made there into INSERT,
 * UPDATE and DELETE statements. A post or delete becomes a PendingPost, which WriteRow sends at
 * once or which, under the batch lock type, waits in pending_ until UpdateBatch sends it or
 * CancelBatch undoes it in the dataset. Both ways of writing rely on Shape, a cached map from
 * fields to the columns of one base table. Values travel apart from the text, so parameters must
 * follow the order of the ? marks.
 */
#include "data/query.h"

#include <stdexcept>

#include <QStringList>

#include "data/errors.h"

namespace data {
namespace {

// PostgreSQL takes at most 65535 bound values per statement; stay well below.
constexpr int kMaxParamsPerStatement = 30000;
// Insert texts a query keeps, one per shape of row and run length.
constexpr size_t kMaxInsertTexts = 64;

QString Placeholders(int n) {
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Whether a row assigns exactly `columns` of the write table (AssignedColumns(shape, p) ==
// columns) without building the list: asked for every row of a batch. A row that assigns a
// column of another table is handed to `refuse`, which raises as AssignedColumns does.
template <class Shape, class Post, class Refuse>
bool SameColumns(const Shape& shape, const Post& p, const std::vector<int>& columns, Refuse&& refuse) {
    const size_t n = std::min(shape.owners.size(), p.assigned.size());
    // Counts the matches so far, relying on the ascending order of columns. With columns {0, 2}, a
    // row assigning 0, 1 and 2 fails at i = 1, since columns[1] is 2; a row assigning 0 alone ends
    // with next = 1 against a size of 2 and fails at the return.
    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!p.assigned[i] || shape.owners[i] == Shape::Owner::None) continue;
        if (shape.owners[i] == Shape::Owner::OtherTable) refuse(p);
        if (next >= columns.size() || columns[next] != int(i)) return false;
        ++next;
    }
    return next == columns.size();
}

// Holds the flag true for a scope, so an exception thrown inside cannot leave writes switched off.
// It resets to false rather than to the earlier value, so guards on one flag must not nest.
struct SuppressGuard {
    bool& flag;
    explicit SuppressGuard(bool& f) : flag(f) { flag = true; }
    ~SuppressGuard() { flag = false; }
};

}  // namespace

TADOQuery::TADOQuery(TADOConnection* connection) : connection_(connection) {}

TADOQuery::~TADOQuery() = default;

void TADOQuery::SetConnection(TADOConnection* c) {
    Close();
    connection_ = c;
}

void TADOQuery::SetSQL(const QString& sql) {
    Close();
    sql_ = sql;
}

void TADOQuery::SetLockType(TADOLockType t) {
    // InternalPost and InternalDelete look at the lock type for each row. A switch on an open
    // query could leave earlier rows waiting in pending_ while later ones go straight to the
    // server.
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    lockType_ = t;
}

Session& TADOQuery::OpenSession() const {
    if (!connection_)
        throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
    if (!connection_->Connected())
        connection_->Open();
    return connection_->GetSession();
}

int TADOQuery::ExecSQL() { return OpenSession().Execute(sql_); }

void TADOQuery::OpenFetched(std::future<QueryResult> result) {
    Close();
    fetched_ = std::move(result);
    Open();
}

void TADOQuery::InternalOpen() {
    std::vector<FieldDef> defs;
    std::vector<Record> rows;
    if (fetched_.valid()) {
        // get() waits for the result and rethrows a failure of the read. It also leaves fetched_
        // invalid, so a later Open runs sql_ again.
        QueryResult result = fetched_.get();
        defs = std::move(result.defs);
        rows = std::move(result.rows);
    } else {
        OpenSession().Query(sql_, defs, rows);
    }
    // Reached only once the result is in hand: a failed read raises above and leaves the fields as
    // they were.
    ClearFields();
    for (const FieldDef& d : defs)
        AddField(d);
    for (Record& r : rows)
        LoadRow(std::move(r));
    pending_.clear();
}

void TADOQuery::InternalClose() { pending_.clear(); }

void TADOQuery::InternalPost(const Record& newValues, const Record* old, const std::vector<bool>& assigned,
                             bool inserting) {
    // Set while CancelBatch restores the dataset: those posts only put rows back, so they must
    // neither go to the server nor return to pending_.
    if (suppressWrites_)
        return;
    PendingPost p{inserting ? PostKind::Insert : PostKind::Update, newValues, assigned, old ? *old : Record{}};
    if (lockType_ == TADOLockType::ltBatchOptimistic)
        pending_.push_back(std::move(p));
    else
        WriteRow(p);
}

void TADOQuery::InternalDelete(const Record& record) {
    if (suppressWrites_)
        return;
    PendingPost p{PostKind::Delete, record, {}, {}};
    if (lockType_ == TADOLockType::ltBatchOptimistic)
        pending_.push_back(std::move(p));
    else
        WriteRow(p);
}

const TADOQuery::WriteShape& TADOQuery::Shape(Session& s) const {
    WriteShape& shape = shape_;
    // A hit needs the same field layout and the same session, since quoting is asked of the
    // session. A rebuild also discards the insert texts, which were made from the old names.
    if (shape.built && shape.layoutVersion == FieldLayoutVersion() && shape.session == &s) return shape;
    shape = WriteShape();
    shape.layoutVersion = FieldLayoutVersion();
    shape.session = &s;
    shape.built = true;
    // The table a posted row belongs to: that of the first column that has one.
    for (int i = 0; i < FieldCount() && !shape.hasTable; ++i) {
        if (Fields(i)->Computed()) continue;
        shape.hasTable = true;
        shape.table = Fields(i)->BaseTable();
        shape.quotedTable = s.QuoteIdentifier(shape.table);
    }
    // For fields a.id, b.name and a computed sum, the owners become Table, OtherTable and None.
    // Only Table fields get a quoted column name; the others keep an empty string in their slot.
    shape.owners.assign(size_t(FieldCount()), WriteShape::Owner::None);
    shape.quotedColumns.resize(size_t(FieldCount()));
    for (int i = 0; i < FieldCount() && shape.hasTable; ++i) {
        const TField* f = Fields(i);
        if (f->Computed()) continue;
        if (f->BaseTable().compare(shape.table, Qt::CaseInsensitive) != 0) {
            shape.owners[size_t(i)] = WriteShape::Owner::OtherTable;
            continue;
        }
        shape.owners[size_t(i)] = WriteShape::Owner::Table;
        shape.quotedColumns[size_t(i)] = s.QuoteIdentifier(f->BaseColumn());
    }
    return shape;
}

QString TADOQuery::WriteTable(Session& s) const {
    const WriteShape& shape = Shape(s);
    if (!shape.hasTable)
        throw EDatabaseError(QStringLiteral("Insufficient base table information for updating or refreshing."));
    return shape.table;
}

// Gives field indexes in ascending order, which SameColumns relies on. Assigned computed fields
// are passed over without an error, while one of another table raises.
std::vector<int> TADOQuery::AssignedColumns(const WriteShape& shape, const PendingPost& p) const {
    std::vector<int> columns;
    const size_t n = std::min(shape.owners.size(), p.assigned.size());
    for (size_t i = 0; i < n; ++i) {
        if (!p.assigned[i]) continue;
        // A value assigned to a column of a second table of a join would be dropped while
        // the rest of the row is written: refuse the row instead of half-writing it.
        if (shape.owners[i] == WriteShape::Owner::OtherTable) {
            const TField* f = Fields(int(i));
            throw EDatabaseError(QStringLiteral("Cannot write column '%1': it belongs to table '%2', not to '%3'")
                                     .arg(f->FieldName(), f->BaseTable(), shape.table));
        }
        if (shape.owners[i] == WriteShape::Owner::Table) columns.push_back(int(i));
    }
    return columns;
}

// Maps each primary key column to the first field showing it, in key order. The whole key has to
// be in the result: with a key of (a, b) and no field for b, the loop stops with one column
// against two and the call raises, since part of a key could match several rows.
std::vector<int> TADOQuery::KeyColumns(Session& s, const QString& table) const {
    const QStringList key = s.PrimaryKey(table);
    std::vector<int> columns;
    for (const QString& k : key) {
        int found = -1;
        for (int i = 0; i < FieldCount() && found < 0; ++i) {
            const TField* f = Fields(i);
            if (!f->Computed() && f->BaseTable().compare(table, Qt::CaseInsensitive) == 0 &&
                f->BaseColumn().compare(k, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0)
            break;
        columns.push_back(found);
    }
    if (key.isEmpty() || columns.size() != size_t(key.size()))
        throw EDatabaseError(QStringLiteral("Insufficient key column information for updating or refreshing."));
    return columns;
}

TADOQuery::Statement TADOQuery::InsertStatement(Session& s, const std::vector<int>& columns,
                                                const std::vector<const PendingPost*>& rows) const {
    // Called for its effect: it brings shape_ up to date before the insert texts are read and
    // extended through the non-const reference.
    Shape(s);
    WriteShape& shape = shape_;
    Statement st;
    // The text depends only on the columns and the number of rows: made once, then reused.
    const auto key = std::make_pair(columns, columns.empty() ? size_t(1) : rows.size());
    auto known = shape.inserts.find(key);
    if (known == shape.inserts.end()) {
        // Bounded: a program that writes rows of ever new shapes keeps only the latest texts.
        if (shape.inserts.size() >= kMaxInsertTexts)
            shape.inserts.clear();
        QString sql;
        if (columns.empty()) {
            // Every column takes its default; one statement per row.
            sql = QStringLiteral("insert into ") + shape.quotedTable + QStringLiteral(" default values");
        } else {
            sql = QStringLiteral("insert into ") + shape.quotedTable + QLatin1String(" (");
            for (size_t i = 0; i < columns.size(); ++i) {
                if (i > 0)
                    sql += QLatin1Char(',');
                sql += shape.quotedColumns[size_t(columns[i])];
            }
            sql += QLatin1String(") values ");
            const QString tuple = Placeholders(int(columns.size()));
            sql.reserve(sql.size() + qsizetype(rows.size()) * (tuple.size() + 1));
            for (size_t r = 0; r < rows.size(); ++r) {
                if (r > 0)
                    sql += QLatin1Char(',');
                sql += tuple;
            }
        }
        known = shape.inserts.emplace(key, std::move(sql)).first;
    }
    st.sql = known->second;
    // Row by row, and by column within each row, as the marks stand: two rows of columns {0, 2}
    // give r0[0], r0[2], r1[0], r1[2] for (?,?),(?,?).
    st.params.reserve(columns.size() * rows.size());
    for (const PendingPost* r : rows)
        for (int c : columns)
            st.params.push_back(r->values.values[size_t(c)]);
    return st;
}

void TADOQuery::WriteRow(const PendingPost& p) {
    Session& s = OpenSession();
    const QString table = WriteTable(s);
    if (p.kind == PostKind::Insert) {
        // Nothing reads an insert's count: inside a transaction it may go ahead unanswered.
        const Statement st = InsertStatement(s, AssignedColumns(Shape(s), p), {&p});
        s.SendRowChange(st.sql, st.params);
        return;
    }
    const std::vector<int> key = KeyColumns(s, table);
    Statement st;
    QString verb;
    if (p.kind == PostKind::Update) {
        const std::vector<int> columns = AssignedColumns(Shape(s), p);
        if (columns.empty())
            return;
        QStringList sets;
        for (int c : columns) {
            sets << s.QuoteIdentifier(Fields(c)->BaseColumn()) + QStringLiteral(" = ?");
            // Set values are pushed here and key values after them, matching update t set a = ?, b
            // = ? where id = ?.
            st.params.push_back(p.values.values[c]);
        }
        st.sql = QStringLiteral("update %1 set %2").arg(s.QuoteIdentifier(table), sets.join(QStringLiteral(", ")));
        verb = QStringLiteral("updating");
    } else {
        st.sql = QStringLiteral("delete from %1").arg(s.QuoteIdentifier(table));
        verb = QStringLiteral("deleting");
    }
    // The row is found by the key it had when it was read.
    const Record& keyed = p.kind == PostKind::Update ? p.old : p.values;
    QStringList where;
    for (int c : key) {
        where << s.QuoteIdentifier(Fields(c)->BaseColumn()) + QStringLiteral(" = ?");
        st.params.push_back(keyed.values[c]);
    }
    st.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // Zero rows means the key no longer matches, for instance because the row was deleted
    // elsewhere in the meantime.
    if (s.ExecuteParams(st.sql, st.params) == 0)
        throw EDatabaseError(
            QStringLiteral("Row cannot be located for %1. Some values may have been changed since it was last read.")
                .arg(verb));
}

// Runs of inserts with the same columns go out as one multi-row INSERT; everything else
// goes row by row, in the order it was posted.
void TADOQuery::WriteBatch(const std::vector<PendingPost>& posts) {
    if (posts.empty())
        return;
    Session& s = OpenSession();
    WriteTable(s);
    size_t i = 0;
    while (i < posts.size()) {
        if (posts[i].kind != PostKind::Insert) {
            WriteRow(posts[i++]);
            continue;
        }
        const std::vector<int> columns = AssignedColumns(Shape(s), posts[i]);
        // With 3 columns a run may grow to 10000 rows: (9999 + 1) * 3 is 30000, which still passes
        // the limit below.
        const size_t perRow = std::max<size_t>(columns.size(), 1);
        std::vector<const PendingPost*> run{&posts[i++]};
        while (!columns.empty() && i < posts.size() && posts[i].kind == PostKind::Insert &&
               SameColumns(Shape(s), posts[i], columns, [&](const PendingPost& p) { AssignedColumns(Shape(s), p); }) &&
               (run.size() + 1) * perRow <= kMaxParamsPerStatement)
            run.push_back(&posts[i++]);
        const Statement st = InsertStatement(s, columns, run);
        s.SendRowChange(st.sql, st.params);
    }
}

void TADOQuery::UpdateBatch() {
    CheckActive();
    CheckBrowseMode();
    // Taken out after CheckBrowseMode, so a post made by that check would still join the batch.
    // The local list outlives a failure and goes back into pending_ below.
    std::vector<PendingPost> posts = std::move(pending_);
    pending_.clear();
    // A batch sent outside a transaction gets one of its own: a failing row must not leave
    // the rows before it written.
    const bool ownTransaction = !posts.empty() && connection_ && !connection_->InTransaction();
    try {
        if (ownTransaction)
            connection_->BeginTrans();
        WriteBatch(posts);
        if (ownTransaction)
            connection_->CommitTrans();
    } catch (...) {
        // BeginTrans itself may have failed, so the connection is asked whether a transaction is
        // open before it is rolled back.
        if (ownTransaction && connection_->InTransaction()) {
            try {
                connection_->RollbackTrans();
            } catch (const Exception&) {
                // The write's own error is the one worth reporting.
            }
        }
        // Still pending: the caller rolls its transaction back and cancels the batch.
        pending_ = std::move(posts);
        throw;
    }
}

void TADOQuery::DropWrittenRows() {
    // CancelBatch looks up posted rows in the dataset to undo them, so rows may go only when
    // nothing is waiting.
    if (!pending_.empty()) throw std::logic_error("rows dropped while changes are pending");
    DropRows();
}

void TADOQuery::CancelBatch() {
    if (!Active()) {
        pending_.clear();
        return;
    }
    if (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert)
        Cancel();
    std::vector<PendingPost> posts = std::move(pending_);
    pending_.clear();
    SuppressGuard guard(suppressWrites_);
    DisableControls();
    try {
        // Newest first, because each step looks for the values its post left behind. After
        // inserting A and editing it to B, undoing the edit turns B back into A, and only then can
        // the insert's undo find A and delete it.
        for (auto it = posts.rbegin(); it != posts.rend(); ++it)
            UndoInDataSet(*it);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    First();
}

// Counts posts, not rows: a row appended and then edited while cached counts as two.
int TADOQuery::PendingUpdates() const { return int(pending_.size()); }

void TADOQuery::UndoInDataSet(const PendingPost& p) {
    switch (p.kind) {
    case PostKind::Insert:
        if (int recNo = FindRecord(p.values)) {
            SetRecNo(recNo);
            Delete();
        }
        break;
    case PostKind::Update:
        if (int recNo = FindRecord(p.values)) {
            SetRecNo(recNo);
            Edit();
            for (int i = 0; i < FieldCount(); ++i)
                SetFieldValue(i, p.old.values[i]);
            Post();
        }
        break;
    case PostKind::Delete:
        Append();
        for (int i = 0; i < FieldCount(); ++i)
            SetFieldValue(i, p.values.values[i]);
        Post();
        break;
    }
}

int TADOQuery::FindRecord(const Record& r) {
    // Searched from the end, so of several equal records the last one is taken. The search moves
    // the dataset's current record, even when nothing matches.
    for (int recNo = RecordCount(); recNo >= 1; --recNo) {
        SetRecNo(recNo);
        bool same = true;
        for (int i = 0; i < FieldCount() && same; ++i)
            same = Fields(i)->Value() == r.values[i];
        if (same)
            return recNo;
    }
    return 0;
}

}  // namespace data
