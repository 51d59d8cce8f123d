#pragma once
// A stored procedure with named input and output parameters (the target's key procedure
// ag_getnewkey: _tablename in, _newkey out).
#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <vector>

#include "data/connection.h"
#include "data/variant.h"

namespace data {

enum class TParameterDirection { pdInput, pdOutput };

class TParameter {
public:
    TParameter(const QString& name, TFieldType type, TParameterDirection dir)
        : name_(name), type_(type), direction_(dir) {}
    const QString& Name() const { return name_; }
    TFieldType DataType() const { return type_; }
    TParameterDirection Direction() const { return direction_; }
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& v) { value_ = v; }

private:
    QString name_;
    TFieldType type_;
    TParameterDirection direction_;
    Variant value_;
};

class TADOStoredProc {
public:
    explicit TADOStoredProc(TADOConnection* connection = nullptr) : connection_(connection) {}
    void SetConnection(TADOConnection* c) { connection_ = c; }
    TADOConnection* Connection() const { return connection_; }
    const QString& ProcedureName() const { return name_; }
    void SetProcedureName(const QString& n) { name_ = n; }

    TParameter* AddParameter(const QString& name, TFieldType type, TParameterDirection dir);
    TParameter* ParamByName(const QString& name) const;  // case-insensitive; unknown raises
    // Sends the input values, stores the output values into their parameters.
    void ExecProc();
    // Runs the procedure `times` times with the same inputs, the calls sent together where
    // the session can; returns each call's value of the output parameter `outputName`, in
    // call order, and leaves the last call's outputs in the parameters.
    std::vector<Variant> ExecProcTimes(int times, const QString& outputName);
    // The same calls made beside the connection's session while it goes on with other work
    // (data::Session::CallProcedureTimesAside, on up to `sessions` sessions: the values then
    // come in no particular order); the handle gives the values, and leaves the parameters as
    // they are.
    std::future<std::vector<Variant>> ExecProcTimesAside(int times, const QString& outputName, int sessions = 1);

private:
    // The input values, the output names and the place of outputName among them (-1: none).
    struct Call {
        std::vector<Variant> inputs;
        QStringList outputNames;
        std::vector<TParameter*> outputs;
        int wanted = -1;
    };
    Call Prepare(const QString& outputName);

    TADOConnection* connection_ = nullptr;
    QString name_;
    std::vector<std::unique_ptr<TParameter>> params_;
};

}  // namespace data
