// The one sentence a failure of a whole side ends the run with: the side and the cause, the
// driver's own words after it; a failure of one record keeps the driver's words alone.
#include <gtest/gtest.h>

#include "core/exception_text.h"

namespace {

struct SentenceCase {
    const char* sqlState;
    data::TSide side;
    const char* sentence;   // before ": " and the driver's text; nullptr: the driver's text alone
};

const SentenceCase kSentences[] = {
    {"53100", data::TSide::Target, "目标账套所在服务器的磁盘已满,不能再写入"},
    {"53200", data::TSide::Source, "源账套所在服务器的内存不足"},
    {"53300", data::TSide::Target, "目标账套所在服务器的连接数已满"},
    {"25006", data::TSide::Target, "目标账套是只读的,不能写入"},
    {"42501", data::TSide::Target, "登录用户没有目标账套所需的权限"},
    {"08006", data::TSide::Source, "与源账套的连接已断开"},
    {"57014", data::TSide::Source, "源账套的语句执行超时"},
    {"57P01", data::TSide::Target, "与目标账套的连接已断开"},
    {"58030", data::TSide::Target, "目标账套所在服务器读写文件出错"},
    {"23505", data::TSide::Target, nullptr},
    {"22003", data::TSide::Source, nullptr},
};

TEST(FailureSentenceTest, AWholeSidesFailureIsToldByItsSideAndCause) {
    for (const SentenceCase& c : kSentences) {
        SCOPED_TRACE(c.sqlState);
        const data::EDatabaseError failure(QStringLiteral("the driver's text"), QString(),
                                           QString::fromLatin1(c.sqlState), c.side);
        EXPECT_EQ(core::ExceptionText(failure), c.sentence ? QString::fromUtf8(c.sentence) + QStringLiteral(": the driver's text")
                                                           : QStringLiteral("the driver's text"));
    }
    // A connection lost is told by its side, whatever state it came with.
    EXPECT_EQ(core::ExceptionText(data::EConnectionLost(QStringLiteral("gone"), false, data::TSide::Source)),
              QStringLiteral("与源账套的连接已断开: gone"));
    // A lock wait names the table and says another session holds it.
    EXPECT_EQ(core::ExceptionText(data::EDatabaseError(QStringLiteral("t"), QStringLiteral("l_trader"),
                                                       QStringLiteral("55P03"), data::TSide::Target)),
              QStringLiteral("目标账套的表l_trader被另一个会话锁定,等待超时!"));
}

}  // namespace
