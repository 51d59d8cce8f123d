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

void TADOStoredProc::ExecProc() {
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
    const std::vector<Variant> values = connection_->GetSession().CallProcedure(name_, inputs, outputNames);
    for (size_t i = 0; i < outputs.size() && i < values.size(); ++i)
        outputs[i]->SetValue(values[i]);
}

}  // namespace data
