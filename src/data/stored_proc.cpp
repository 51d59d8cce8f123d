#include "data/stored_proc.h"

#include <QStringList>

#include "data/errors.h"

namespace data {

TParameter* TADOStoredProc::AddParameter(const QString& name, TFieldType type, TParameterDirection dir) {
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

std::vector<Variant> TADOStoredProc::ExecProcTimes(int times, const QString& outputName) {
    if (!connection_)
        throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
    if (!connection_->Connected())
        connection_->Open();
    std::vector<Variant> inputs;
    QStringList outputNames;
    std::vector<TParameter*> outputs;
    for (const auto& p : params_) {
        if (p->Direction() == TParameterDirection::pdInput) {
            inputs.push_back(p->Value());
        } else {
            outputNames << p->Name();
            outputs.push_back(p.get());
        }
    }
    const int wanted = outputName.isEmpty() ? -1 : int(outputNames.indexOf(ParamByName(outputName)->Name()));
    Session& session = connection_->GetSession();
    const std::vector<std::vector<Variant>> calls =
        times == 1 ? std::vector<std::vector<Variant>>{session.CallProcedure(name_, inputs, outputNames)}
                   : session.CallProcedureTimes(name_, inputs, outputNames, times);
    std::vector<Variant> picked;
    for (const std::vector<Variant>& values : calls) {
        if (wanted >= 0 && size_t(wanted) < values.size()) picked.push_back(values[size_t(wanted)]);
        for (size_t i = 0; i < outputs.size() && i < values.size(); ++i) outputs[i]->SetValue(values[i]);
    }
    return picked;
}

}  // namespace data
