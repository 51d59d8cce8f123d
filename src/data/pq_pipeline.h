#pragma once
// The libpq session's pipeline: statements sent without waiting, each answer read in the
// order sent, and the texts run again prepared once on the server.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "data/errors.h"
#include "data/pq_link.h"
#include "data/pq_values.h"

namespace data::pq {

// What the units are told of their answers as the pipeline reads them (pq_units.h).
class UnitAnswers {
public:
    // Before each answer is read.
    virtual void AwaitAnswer() = 0;
    // A statement of the unit being read failed (answered: by the server itself).
    virtual void Failed(const TFailure& failure, bool answered) = 0;
    // The unit's sync has been read: its outcome is known.
    virtual void Synced() = 0;
    // A unit that sent nothing has its turn among those sent before it.
    virtual void EmptyReached() = 0;

protected:
    ~UnitAnswers() = default;
};

class PqPipeline {
public:
    // A statement sent in pipeline mode whose answer is still to be read.
    struct Pending {
        // EmptyUnit: a unit with nothing to send, sent nothing; its outcome takes its place
        // among those of the units sent before it.
        enum class Kind { Command, Prepare, Commit, Sync, EmptyUnit };
        Kind kind;
        QByteArray statementName;   // of a Prepare, or the prepared statement a Command runs
        bool keep;                  // the caller wants the result
        bool unit = false;          // part of a unit: a failure is the unit's, not the caller's
        QString sql;                // the statement, for the table a lock wait names
        bool discard = false;       // of a unit given up while sent: its answers mean nothing
    };
    using Fail = std::function<void(const TFailure&, bool)>;

    PqPipeline(PqLink& link, UnitAnswers& units) : link_(link), units_(units) {}

    void Enter();
    void EnqueueCommand(const QString& sql, Pending::Kind kind);
    void Enqueue(const QString& sql, const std::vector<Variant>& params, bool keep);
    QByteArray NameFor(const QString& sql, bool unit);
    void SendExecution(const QString& sql, const QByteArray& name, const Params& p, bool keep, bool unit);
    // A sync point of the caller's (unit: the end of a unit).
    void Sync(bool unit);
    // A unit with nothing to send, told in its turn.
    void EnqueueEmptyUnit();
    Result Drain();
    void DrainInto(std::vector<Result>& kept);
    void ReadFront(std::vector<Result>* kept, const Fail& fail);
    // Everything sent from position `from` on is given up: a unit that could not be sent whole.
    void GiveUpFrom(size_t from);

    bool Empty() const { return pending_.empty(); }
    size_t Size() const { return pending_.size(); }
    // Forgets the texts seen and prepared; true when the server holds statements prepared.
    bool Forget();

private:
    static constexpr qsizetype kMaxPrepared = 200;
    static constexpr qsizetype kMaxSeen = 5000;

    PqLink& link_;
    UnitAnswers& units_;
    std::deque<Pending> pending_;   // sent, answers not yet read, in the order sent
    QHash<QByteArray, TFailure> failedPrepares_;   // prepared name -> why making it failed
    QHash<QString, QByteArray> prepared_;   // statement text -> its prepared name
    QSet<QString> seen_;                    // texts run once, prepared when run again
    quint64 statementCounter_ = 0;
};

}  // namespace data::pq
