// Procedure calls on this session, sent together; those aside go to PqAsides (pq_asides.cpp).
#include <QStringList>

#include "data/errors.h"
#include "data/pq_session_impl.h"
#include "data/pq_values.h"

namespace data::pq {

std::vector<Variant> PqSession::CallProcedure(const QString& name, const std::vector<Variant>& inputs,
                                              const QStringList& outputNames) {
    return CallProcedureTimes(name, inputs, outputNames, 1).at(0);
}

std::vector<std::vector<Variant>> PqSession::CallProcedureTimes(const QString& name,
                                                                const std::vector<Variant>& inputs,
                                                                const QStringList& outputNames, int times) {
    return CallTimes(name, inputs, outputNames, times, false);
}

// The calls sent together; with eachAlone each is followed by a sync, so that outside a
// transaction each commits by itself (and a failing one leaves the others to run) where
// otherwise they would form one implicit transaction holding whatever the first locked.
std::vector<std::vector<Variant>> PqSession::CallTimes(const QString& name, const std::vector<Variant>& inputs,
                                                       const QStringList& outputNames, int times, bool eachAlone) {
    QStringList marks;
    for (size_t i = 0; i < inputs.size(); ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("select * from %1(%2)").arg(QuoteIdentifier(name), marks.join(QLatin1Char(',')));
    for (int i = 0; i < times; ++i) {
        pipeline_.Enqueue(sql, inputs, true);
        if (eachAlone) pipeline_.Sync(false);
    }
    std::vector<Result> results;
    pipeline_.DrainInto(results);
    std::vector<std::vector<Variant>> out;
    for (const Result& r : results) {
        std::vector<Variant> values;
        for (const QString& outName : outputNames) {
            int column = -1;
            for (int c = 0; c < PQnfields(r.get()) && column < 0; ++c)
                if (Utf8(PQfname(r.get(), c)).compare(outName, Qt::CaseInsensitive) == 0) column = c;
            if (column < 0)
                throw EDatabaseError(QStringLiteral("Procedure %1 returns no parameter %2").arg(name, outName));
            values.push_back(PQntuples(r.get()) > 0 && !PQgetisnull(r.get(), 0, column)
                                 ? ValueOf(PQgetvalue(r.get(), 0, column), PQgetlength(r.get(), 0, column),
                                           PQftype(r.get(), column))
                                 : Variant());
        }
        out.push_back(std::move(values));
    }
    return out;
}

std::future<Session::ProcedureOutputs> PqSession::CallProcedureTimesAside(const QString& name,
                                                                         const std::vector<Variant>& inputs,
                                                                         const QStringList& outputNames,
                                                                         int times, int sessions) {
    return asides_.Call(name, inputs, outputNames, times, sessions, side_);
}

}  // namespace data::pq
