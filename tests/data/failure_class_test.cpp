// The one rule that sorts a failure: of one record's data, or of a whole side.
#include <gtest/gtest.h>

#include "data/errors.h"

using namespace data;

namespace {

struct StateCase {
    const char* sqlState;
    TSideCause cause;   // TSideCause::None: the record's own
};

const StateCase kStates[] = {
    {"22003", TSideCause::None},   {"22001", TSideCause::None},     {"22021", TSideCause::None},
    {"23505", TSideCause::None},   {"23502", TSideCause::None},     {"42703", TSideCause::None},
    {"40P01", TSideCause::None},   {"", TSideCause::None},          {"55P03", TSideCause::LockHeld},
    {"53100", TSideCause::DiskFull}, {"53200", TSideCause::OutOfMemory}, {"53300", TSideCause::TooManyConnections},
    {"53400", TSideCause::ConfigLimit},
    {"25006", TSideCause::ReadOnly}, {"42501", TSideCause::NoPrivilege}, {"57014", TSideCause::TimedOut},
    {"HYT00", TSideCause::TimedOut}, {"08006", TSideCause::ConnectionLost}, {"08S01", TSideCause::ConnectionLost},
    {"57P01", TSideCause::ConnectionLost}, {"58030", TSideCause::ServerIo},
};

TEST(FailureClassTest, TheStateDecidesWhetherARecordOrTheWholeSideFailed) {
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.sqlState);
        const EDatabaseError failure(QStringLiteral("text"), QString(), QString::fromLatin1(c.sqlState), TSide::Target);
        EXPECT_EQ(SideCauseOf(failure), c.cause);
        EXPECT_EQ(ClassOf(failure), c.cause == TSideCause::None ? TFailureClass::Record : TFailureClass::WholeSide);
    }
}

TEST(FailureClassTest, WhatIsNoStatementsStateIsClassedByItsKind) {
    // A lock wait the session named a table for, whatever its state.
    EXPECT_EQ(SideCauseOf(EDatabaseError(QStringLiteral("t"), QStringLiteral("l_trader"))), TSideCause::LockHeld);
    EXPECT_EQ(ClassOf(EConnectionLost(QStringLiteral("gone"))), TFailureClass::WholeSide);
    EXPECT_EQ(ClassOf(EConvertError(QStringLiteral("'x' is not a valid integer value"))), TFailureClass::Record);
    EXPECT_EQ(ClassOf(EVariantError(QStringLiteral("Invalid variant operation"))), TFailureClass::Record);
}

}  // namespace
