// The code alphabet, the last separator of a full name and the subject level of a code.
#include <gtest/gtest.h>

#include "core/migration_base.h"
#include "core/services/temp_table_sql.h"

namespace {

using core::TMigrationBase;

TEST(NextCodeChar, FollowsDigitsCapitalsSmallLettersAndWraps) {
    const struct {
        char in, out;
    } cases[] = {{'0', '1'}, {'5', '6'}, {'9', 'A'}, {'A', 'B'}, {'Z', 'a'}, {'a', 'b'}, {'y', 'z'}, {'z', '0'}};
    for (const auto& c : cases) EXPECT_EQ(TMigrationBase::NextCodeChar(c.in), c.out) << c.in;
}

TEST(LastPos, GivesPositionOfLastOccurrencePlusOne) {
    const struct {
        const char* text;
        const char* pattern;
        int expected;
    } cases[] = {
        {"a->b->c", "->", 6},  // parent part: first 4 characters, a->b
        {"a->b", "->", 3},
        {"abc", "->", 0},
        {"->", "->", 1},       // the whole text
        {"a", "->", 0},        // pattern longer than the text
        {"ab->", "->", 0},     // an occurrence ending at the end is not looked at
        {"->ab", "->", 2},
        {"采购->原料->钢材", "->", 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMigrationBase::LastPos(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.expected)
            << c.text;
}

TEST(SubjectLevelOfLength, FindsTheLevelWhoseRunningSumMatches) {
    TMigrationBase base;
    const int lengths[10] = {4, 2, 2, 2, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(lengths), std::end(lengths), base.SCLength);
    const struct {
        int length, level;
    } cases[] = {{4, 1}, {6, 2}, {8, 3}, {10, 4}, {5, 0}, {12, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(base.SubjectLevelOfLength(c.length), c.level) << c.length;
}

TEST(SubjectLevelOfLength, LowestLevelWinsWhenEmptyLevelsRepeatTheSum) {
    TMigrationBase base;
    const int lengths[10] = {4, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(lengths), std::end(lengths), base.SCLength);
    EXPECT_EQ(base.SubjectLevelOfLength(4), 1);
    EXPECT_EQ(base.SubjectLevelOfLength(6), 3);
}

TEST(TSqlLiteral, WritesValuesSoTheSourceServerReadsThemBack) {
    EXPECT_EQ(core::TSqlLiteral(data::Variant()), "NULL");
    EXPECT_EQ(core::TSqlLiteral(data::Variant(42)), "42");
    EXPECT_EQ(core::TSqlLiteral(data::Variant(int64_t(9000000000))), "9000000000");
    EXPECT_EQ(core::TSqlLiteral(data::Variant(true)), "1");
    EXPECT_EQ(core::TSqlLiteral(data::Variant(0.125)), "0.125");
    EXPECT_EQ(core::TSqlLiteral(data::Variant(-2.5)), "-2.5");
    EXPECT_EQ(core::TSqlLiteral(data::Variant(QStringLiteral("O'Brien"))), "N'O''Brien'");
    EXPECT_EQ(core::TSqlLiteral(data::Variant(QStringLiteral("总部"))), QStringLiteral("N'总部'"));
    // A backslash right before a line break would be read as a line continuation, both
    // dropped: the literal ends after it and goes on in the next one.
    EXPECT_EQ(core::TSqlLiteral(data::Variant(QStringLiteral("a\\\nb\\\r\nc\\d\n"))),
              QStringLiteral("(N'a\\' + N'\nb\\' + N'\r\nc\\d\n')"));
    EXPECT_EQ(core::TSqlText(QStringLiteral("O'Brien\\")), QStringLiteral("N'O''Brien\\'"));
    EXPECT_EQ(core::TSqlLiteral(data::Variant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250)))),
              "'2024-02-29T13:05:07.250'");
}

}  // namespace
