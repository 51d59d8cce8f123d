#pragma once
// The statement tests' fixture: a test environment (Env, one with a migration base named
// base) whose connections go through recording sessions from the end of its set-up, so a
// test compares what a routine sends. What the fixture does before the test (Prepare) runs
// through the recording sessions too, and is taken off the records.
#include <QStringList>
#include <optional>

#include "support/recording_providers.h"

namespace testsupport {

template <class Env>
class RecordingTest : public Env {
protected:
    void SetUp() override {
        Env::SetUp();
        recording_.emplace(this->base, &source_, &target_);
        Prepare();
        source_ = {};
        target_ = {};
    }
    void TearDown() override {
        recording_.reset();
        Env::TearDown();
    }
    // The set-up that must run on the recording sessions (the mapping tables live on the source
    // session), before the records are cleared for the test.
    virtual void Prepare() {}
    // The target's empty selects that open a table for writing, as sent.
    QStringList TargetSelects() const { return target_.queries.filter(QStringLiteral("select * from")); }

    RecordedStatements source_;
    RecordedStatements target_;

private:
    std::optional<RecordingProviders> recording_;
};

}  // namespace testsupport
