#pragma once
// A session that passes everything on to the real one and keeps the statements it was
// given, so a test can compare what a routine sends byte for byte.
#include <QStringList>
#include <memory>

#include "data/provider.h"

namespace testsupport {

struct RecordedStatements {
    QStringList queries;    // statements that return rows
    QStringList commands;   // statements run as commands
};

class RecordingSession : public data::Session {
public:
    RecordingSession(std::unique_ptr<data::Session> inner, RecordedStatements* record)
        : inner_(std::move(inner)), record_(record) {}
    void Query(const QString& sql, std::vector<data::FieldDef>& defs, std::vector<data::Record>& rows) override {
        record_->queries.append(sql);
        inner_->Query(sql, defs, rows);
    }
    int Execute(const QString& sql) override {
        record_->commands.append(sql);
        return inner_->Execute(sql);
    }
    int ExecuteParams(const QString& sql, const std::vector<data::Variant>& params) override {
        return inner_->ExecuteParams(sql, params);
    }
    std::vector<data::Variant> CallProcedure(const QString& name, const std::vector<data::Variant>& inputs,
                                             const QStringList& outputNames) override {
        return inner_->CallProcedure(name, inputs, outputNames);
    }
    void BeginTrans() override { inner_->BeginTrans(); }
    void CommitTrans() override { inner_->CommitTrans(); }
    void RollbackTrans() override { inner_->RollbackTrans(); }
    QStringList PrimaryKey(const QString& table) override { return inner_->PrimaryKey(table); }
    QString QuoteIdentifier(const QString& name) const override { return inner_->QuoteIdentifier(name); }
    void SetCommandTimeout(int seconds) override { inner_->SetCommandTimeout(seconds); }
    bool Gone() const override { return inner_->Gone(); }
    void SetSide(data::TSide side) override {
        data::Session::SetSide(side);
        inner_->SetSide(side);
    }

private:
    std::unique_ptr<data::Session> inner_;
    RecordedStatements* record_;
};

}  // namespace testsupport
