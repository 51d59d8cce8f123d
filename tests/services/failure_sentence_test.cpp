// The one sentence a failure of a whole side ends the run with: the side and the cause, the
// driver's own words after it; a failure of one record keeps the driver's words alone. Every
// cause the rule knows, on both sides.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/exception_text.h"

namespace {

struct SentenceCase {
    const char* sqlState;
    data::TSideCause cause;   // the rule's class, so that no cause goes without its sentence here
    const char* source;       // before ": " and the driver's text; nullptr: the driver's text alone
    const char* target;
};

const SentenceCase kSentences[] = {
    {"53100", data::TSideCause::DiskFull, "源账套所在服务器的磁盘已满,不能再写入", "目标账套所在服务器的磁盘已满,不能再写入"},
    {"53200", data::TSideCause::OutOfMemory, "源账套所在服务器的内存不足", "目标账套所在服务器的内存不足"},
    {"53300", data::TSideCause::TooManyConnections, "源账套所在服务器的连接数已满", "目标账套所在服务器的连接数已满"},
    {"53400", data::TSideCause::ConfigLimit, "源账套所在服务器达到了其配置规定的上限",
     "目标账套所在服务器达到了其配置规定的上限"},
    {"25006", data::TSideCause::ReadOnly, "源账套是只读的,不能写入", "目标账套是只读的,不能写入"},
    {"42501", data::TSideCause::NoPrivilege, "登录用户没有源账套所需的权限", "登录用户没有目标账套所需的权限"},
    {"08006", data::TSideCause::ConnectionLost, "与源账套的连接已断开", "与目标账套的连接已断开"},
    {"57P01", data::TSideCause::ConnectionLost, "与源账套的连接已断开", "与目标账套的连接已断开"},
    {"57014", data::TSideCause::TimedOut, "源账套的语句执行超时", "目标账套的语句执行超时"},
    {"HYT00", data::TSideCause::TimedOut, "源账套的语句执行超时", "目标账套的语句执行超时"},
    {"58030", data::TSideCause::ServerIo, "源账套所在服务器读写文件出错", "目标账套所在服务器读写文件出错"},
    {"23505", data::TSideCause::None, nullptr, nullptr},
    {"22003", data::TSideCause::None, nullptr, nullptr},
};

TEST(FailureSentenceTest, AWholeSidesFailureIsToldByItsSideAndCause) {
    for (const SentenceCase& c : kSentences) {
        for (const data::TSide side : {data::TSide::Source, data::TSide::Target}) {
            SCOPED_TRACE(std::string(c.sqlState) + (side == data::TSide::Source ? " source" : " target"));
            const data::EDatabaseError failure(QStringLiteral("the driver's text"), QString(),
                                               QString::fromLatin1(c.sqlState), side);
            ASSERT_EQ(data::SideCauseOf(failure), c.cause);
            const char* sentence = side == data::TSide::Source ? c.source : c.target;
            EXPECT_EQ(core::ExceptionText(failure), sentence ? QString::fromUtf8(sentence) + QStringLiteral(": the driver's text")
                                                             : QStringLiteral("the driver's text"));
        }
    }
    // Every cause the rule knows has its row (a lock wait's sentence is below).
    for (int cause = int(data::TSideCause::DiskFull); cause <= int(data::TSideCause::ServerIo); ++cause)
        EXPECT_TRUE(std::any_of(std::begin(kSentences), std::end(kSentences),
                                [&](const SentenceCase& c) { return int(c.cause) == cause; }))
            << "no sentence case for cause " << cause;
    // A connection lost is told by its side, whatever state it came with.
    EXPECT_EQ(core::ExceptionText(data::EConnectionLost(QStringLiteral("gone"), false, data::TSide::Source)),
              QStringLiteral("与源账套的连接已断开: gone"));
    EXPECT_EQ(core::ExceptionText(data::EConnectionLost(QStringLiteral("gone"), false, data::TSide::Target)),
              QStringLiteral("与目标账套的连接已断开: gone"));
    // A lock wait names the table and says another session holds it, on either side; without
    // a table it says one of the side's.
    EXPECT_EQ(core::ExceptionText(data::EDatabaseError(QStringLiteral("t"), QStringLiteral("l_trader"),
                                                       QStringLiteral("55P03"), data::TSide::Target)),
              QStringLiteral("目标账套的表l_trader被另一个会话锁定,等待超时!"));
    EXPECT_EQ(core::ExceptionText(data::EDatabaseError(QStringLiteral("t"), QStringLiteral("goods"), QString(),
                                                       data::TSide::Source)),
              QStringLiteral("源账套的表goods被另一个会话锁定,等待超时!"));
    // Several: the server named none, and the statement read them all.
    EXPECT_EQ(core::ExceptionText(data::EDatabaseError(QStringLiteral("t"), QStringLiteral("goods、goodsunit"), QString(),
                                                       data::TSide::Source)),
              QStringLiteral("源账套的表goods、goodsunit之一被另一个会话锁定,等待超时!"));
    EXPECT_EQ(core::ExceptionText(data::EDatabaseError(QStringLiteral("t"), QString(), QStringLiteral("55P03"),
                                                       data::TSide::Source)),
              QStringLiteral("源账套的一个表被另一个会话锁定,等待超时!"));
}

}  // namespace
