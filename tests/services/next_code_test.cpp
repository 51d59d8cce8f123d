// The code generator hands out 01 .. 09, 0A .. 0Z, 0a .. 0z, 10 .. zz under a prefix.
#include <QSet>

#include "data/errors.h"
#include "services_fixture.h"

namespace servicestest {
namespace {

struct NextCodeCase {
    const char* existing;  // lcode values of al_fatype, blank-separated
    const char* prefix;
    const char* expected;
};

class NextCodeTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // A linguistic collation on the code column, as an account set created under a
        // Chinese or English locale has: it sorts "0a" below "0Z".
        const auto icu = testsupport::QueryRows(
            targetDb, QStringLiteral("select collname from pg_collation where collname = 'und-x-icu'"));
        if (!icu.isEmpty())
            Target(QStringLiteral("alter table al_fatype alter column lcode type varchar(64) collate \"und-x-icu\""));
    }

    void SeedCodes(const char* codes) {
        int id = 1;
        for (const QString& code : QString::fromUtf8(codes).split(u' ', Qt::SkipEmptyParts))
            Target(QStringLiteral("insert into al_fatype (fatypeid, lcode, name) values (%1, %2, 'n')")
                       .arg(id++)
                       .arg(data::Variant::QuotedStr(code)));
    }
};

TEST_F(NextCodeTest, GivesTheCodeAfterTheLargestUnderThePrefix) {
    const NextCodeCase cases[] = {
        {"", "", "01"},
        {"", "05", "0501"},
        {"01 02", "", "03"},
        {"01 09", "", "0A"},
        {"0A 0Y 0Z", "", "0a"},
        {"0Z 0a", "", "0b"},  // byte order: small letters above capitals
        {"0Z 0y 0z", "", "10"},
        {"1z", "", "20"},
        {"9z", "", "A0"},
        {"zy", "", "zz"},
        // Only the codes of exactly two more characters count, and the result is built on
        // the given prefix.
        {"01 0101 0102 010101 02", "01", "0103"},
        {"0101 0102", "02", "0201"},
        // The prefix is literal text: "_" is not a wildcard, a quote does not end the string.
        {"0A01 0A02", "0_", "0_01"},
        {"0_01 0A07", "0_", "0_02"},
        {"", "0'", "0'01"},
    };
    for (const NextCodeCase& c : cases) {
        SCOPED_TRACE(std::string(c.existing) + " / " + c.prefix);
        Target(QStringLiteral("delete from al_fatype"));
        SeedCodes(c.existing);
        EXPECT_EQ(base.NextCode(QStringLiteral("al_fatype"), QStringLiteral("lcode"), QString::fromUtf8(c.prefix)),
                  QString::fromUtf8(c.expected));
    }
}

// A char(n) column pads its codes, and a parent code read from it comes padded: the codes
// compare without the padding, as they do in a varchar column.
TEST_F(NextCodeTest, PaddedCodesOfACharColumnCountAsTheirCodes) {
    for (const char* type : {"varchar(64)", "char(10)"}) {
        SCOPED_TRACE(type);
        Target(QStringLiteral("delete from al_fatype; alter table al_fatype alter column lcode type %1")
                   .arg(QLatin1String(type)));
        SeedCodes("01 0101");
        for (const auto& [prefix, expected] : {std::pair{"", "02"}, std::pair{"01", "0102"}, std::pair{"01        ", "0102"}})
            EXPECT_EQ(base.NextCode(QStringLiteral("al_fatype"), QStringLiteral("lcode"), QString::fromUtf8(prefix)),
                      QString::fromUtf8(expected))
                << "prefix '" << prefix << "'";
    }
}

TEST_F(NextCodeTest, RefusesAFullLevelInsteadOfRepeatingACode) {
    SeedCodes("01 0z zz");
    EXPECT_THROW(base.NextCode(QStringLiteral("al_fatype"), QStringLiteral("lcode"), QString()), data::Exception);
    // Another prefix still has room.
    EXPECT_EQ(base.NextCode(QStringLiteral("al_fatype"), QStringLiteral("lcode"), QStringLiteral("01")),
              QStringLiteral("0101"));
}

TEST_F(NextCodeTest, WalksAWholeLevelWithoutRepeats) {
    // Every code handed out is written back, as the imports do; all 3843 must differ.
    QSet<QString> seen;
    QString first, last;
    for (int i = 1; i <= 3843; ++i) {
        const QString code = base.NextCode(QStringLiteral("al_fatype"), QStringLiteral("lcode"), QStringLiteral("01"));
        ASSERT_FALSE(seen.contains(code)) << code.toStdString();
        seen.insert(code);
        if (first.isEmpty()) first = code;
        last = code;
        Target(QStringLiteral("insert into al_fatype (fatypeid, lcode, name) values (%1, '%2', 'n')").arg(i).arg(code));
    }
    EXPECT_EQ(first, QStringLiteral("0101"));
    EXPECT_EQ(last, QStringLiteral("01zz"));
    EXPECT_THROW(base.NextCode(QStringLiteral("al_fatype"), QStringLiteral("lcode"), QStringLiteral("01")),
                 data::Exception);
}

TEST_F(NextCodeTest, RaisesTheDatabaseErrorForAMissingTable) {
    EXPECT_THROW(base.NextCode(QStringLiteral("no_such_table"), QStringLiteral("lcode"), QString()),
                 data::EDatabaseError);
}

}  // namespace
}  // namespace servicestest
