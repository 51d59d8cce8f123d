/*
 * Runs a stored procedure through the connection's session and carries values between its
 * parameters and the call. Prepare comes first in both run methods: it opens the connection if
 * needed and splits the parameters into input values and output names. The session's answers are
 * matched to the outputs by position, so the order in which parameters were added decides which
 * value goes where.
 */
#include "data/stored_proc.h"

#include <QStringList>

#include "data/errors.h"

namespace data {

TParameter* TADOStoredProc::AddParameter(const QString& name, TFieldType type, TParameterDirection dir) {
    // Each parameter is its own heap object, so the returned pointer stays good while params_
    // grows; this object keeps ownership.
    params_.push_back(std::make_unique<TParameter>(name, type, dir));
    return params_.back().get();
}

TParameter* TADOStoredProc::ParamByName(const QString& name) const {
    for (const auto& p : params_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void TADOStoredProc::ExecProc() { ExecProcTimes(1, QString()); }

TADOStoredProc::Call TADOStoredProc::Prepare(const QString& outputName) {
    if (!connection_)
        throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
    if (!connection_->Connected())
        connection_->Open();
    Call call;
    for (const auto& p : params_) {
        if (p->Direction() == TParameterDirection::pdInput) {
            call.inputs.push_back(p->Value());
        } else {
            call.outputNames << p->Name();
            call.outputs.push_back(p.get());
        }
    }
    // indexOf heeds case, so ParamByName first turns the caller's spelling into the stored one; it
    // raises for an unknown name, and an input's name gives -1.
    call.wanted = outputName.isEmpty() ? -1 : int(call.outputNames.indexOf(ParamByName(outputName)->Name()));
    return call;
}

namespace {

std::vector<Variant> Picked(const std::vector<std::vector<Variant>>& calls, int wanted) {
    std::vector<Variant> picked;
    // A call that returned too few values is skipped, so the result can be shorter than the number
    // of calls.
    for (const std::vector<Variant>& values : calls)
        if (wanted >= 0 && size_t(wanted) < values.size()) picked.push_back(values[size_t(wanted)]);
    return picked;
}

}  // namespace

std::vector<Variant> TADOStoredProc::ExecProcTimes(int times, const QString& outputName) {
    const Call call = Prepare(outputName);
    Session& session = connection_->GetSession();
    const std::vector<std::vector<Variant>> calls =
        times == 1 ? std::vector<std::vector<Variant>>{session.CallProcedure(name_, call.inputs, call.outputNames)}
                   : session.CallProcedureTimes(name_, call.inputs, call.outputNames, times);
    // Later calls overwrite earlier ones; outputs beyond a short row keep their value.
    for (const std::vector<Variant>& values : calls)
        for (size_t i = 0; i < call.outputs.size() && i < values.size(); ++i) call.outputs[i]->SetValue(values[i]);
    return Picked(calls, call.wanted);
}

std::future<std::vector<Variant>> TADOStoredProc::ExecProcTimesAside(int times, const QString& outputName,
                                                                     int sessions) {
    const Call call = Prepare(outputName);
    std::future<Session::ProcedureOutputs> calls =
        connection_->GetSession().CallProcedureTimesAside(name_, call.inputs, call.outputNames, times, sessions);
    // Picked by whoever waits, on its own thread.
    return std::async(std::launch::deferred, [calls = std::move(calls), wanted = call.wanted]() mutable {
        return Picked(calls.get(), wanted);
    });
}

}  // namespace data
