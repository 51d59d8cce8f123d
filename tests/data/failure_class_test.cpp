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

// SQL Server's error numbers, as its ODBC driver gives them beside a state too coarse to
// decide by: each documented number is classed by its cause, whatever the state says.
struct ServerErrorCase {
    const char* title;
    int number;
    const char* sqlState;   // a state the driver may send beside it
    TSideCause cause;
};

void PrintTo(const ServerErrorCase& c, std::ostream* os) { *os << c.title; }

class SqlServerErrorTest : public ::testing::TestWithParam<ServerErrorCase> {};

TEST_P(SqlServerErrorTest, TheServersNumberDecidesTheCause) {
    const ServerErrorCase& c = GetParam();
    const EDatabaseError failure(QStringLiteral("[FreeTDS][SQL Server]text"), QString(), QString::fromLatin1(c.sqlState),
                                 TSide::Source, c.number);
    EXPECT_EQ(SideCauseOf(failure), c.cause);
    EXPECT_EQ(ClassOf(failure), c.cause == TSideCause::None ? TFailureClass::Record : TFailureClass::WholeSide);
    // The class outlives a run's ending raised again.
    if (c.cause != TSideCause::None) {
        EXPECT_EQ(SideCauseOf(ERunEnding(failure)), c.cause);
    }
}

const ServerErrorCase kServerErrors[] = {
    {"LockTimeOut1222", 1222, "HY000", TSideCause::LockHeld},
    {"DeadlockVictim1205", 1205, "40001", TSideCause::None},
    {"ObjectPermission229", 229, "42000", TSideCause::NoPrivilege},
    {"ColumnPermission230", 230, "42000", TSideCause::NoPrivilege},
    {"DatabasePermission262", 262, "42000", TSideCause::NoPrivilege},
    {"NoPermissionForAction297", 297, "42000", TSideCause::NoPrivilege},
    {"DatabaseNotAccessible916", 916, "08004", TSideCause::NoPrivilege},
    {"LogFull9002", 9002, "42000", TSideCause::DiskFull},
    {"FileGroupFull1105", 1105, "42000", TSideCause::DiskFull},
    {"NoNewPage1101", 1101, "42000", TSideCause::DiskFull},
    {"NoMemory701", 701, "42000", TSideCause::OutOfMemory},
    {"ReadOnlyDatabase3906", 3906, "42000", TSideCause::ReadOnly},
    {"NoLockResources1204", 1204, "HY000", TSideCause::OutOfMemory},
    {"BufferPoolMemory802", 802, "HY000", TSideCause::OutOfMemory},
    {"MemoryGrantWait8645", 8645, "HY000", TSideCause::OutOfMemory},
    {"MemoryGrantRefused8651", 8651, "HY000", TSideCause::OutOfMemory},
    {"ObjectPermissionInDatabase300", 300, "42000", TSideCause::NoPrivilege},
    {"SchemaPermission2760", 2760, "42000", TSideCause::NoPrivilege},
    {"ShutdownInProgress6005", 6005, "HY000", TSideCause::ConnectionLost},
    // The driver's own numbers for a link it lost, whatever state it gave them.
    {"ReadFromServerFailed20004", 20004, "HY000", TSideCause::ConnectionLost},
    {"WriteToServerFailed20006", 20006, "HY000", TSideCause::ConnectionLost},
    {"UnexpectedEof20017", 20017, "HY000", TSideCause::ConnectionLost},
    // The server's numbers that speak of one record's data, not of a link: a column that
    // cannot be null, and two numbers of conversion messages a socket error code once took.
    {"ColumnCannotBeNull233", 233, "23000", TSideCause::None},
    {"Conversion10053", 10053, "22018", TSideCause::None},
    {"Conversion10054", 10054, "22018", TSideCause::None},
    {"Truncation8152", 8152, "22001", TSideCause::None},
    {"TruncationNamed2628", 2628, "22001", TSideCause::None},
    {"ArithmeticOverflow8115", 8115, "22003", TSideCause::None},
    {"DuplicateKey2627", 2627, "23000", TSideCause::None},
    {"DuplicateIndexRow2601", 2601, "23000", TSideCause::None},
    // No number the table holds: the state decides, the driver's own time-out and lost link too.
    {"QueryTimeOutOfTheDriver", 0, "HYT00", TSideCause::TimedOut},
    {"LinkLostOfTheDriver", 20004, "08S01", TSideCause::ConnectionLost},
    {"SyntaxError102", 102, "42000", TSideCause::None},
};

INSTANTIATE_TEST_SUITE_P(Numbers, SqlServerErrorTest, ::testing::ValuesIn(kServerErrors),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
