// The two connection strings built from the page's fields.
#include <gtest/gtest.h>

#include "data/connection_string.h"
#include "core/connection_strings.h"

using namespace core;

// Pins the two connection strings both as exact text and by reading them back through
// data::ParseConnectionString. Source cases come from a table whose rows hold a label for the
// failure message, the page fields and the expected text as UTF-8. Exact comparison fixes key
// order and spacing, while the parsed checks leave the quoting style open. The last test covers
// the trimming rule on its own.
struct SourceCase {
    const char* label;
    SourceConnectionFields fields;
    const char* expected;
};

TEST(ConnectionStrings, SourceStringFollowsTheFieldsExactly) {
    // The default instance name, an empty name and a blank one all give "srv,1433" style data
    // sources; another name goes between server and port, as in "srv\SQL2008,1433". The doubled
    // blanks in the expected texts are part of the comparison.
    const SourceCase cases[] = {
        {"default instance", {"srv", "默认实例", 1433, "sa", "pw", "db"},
         "Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;  Password=pw; Initial Catalog=db;  "
         "Data Source=srv,1433"},
        {"named instance", {"srv", "SQL2008", 1433, "sa", "pw", "db"},
         "Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;  Password=pw; Initial Catalog=db;  "
         "Data Source=srv\\SQL2008,1433"},
        {"empty instance", {"srv", "", 1500, "sa", "", "db"},
         "Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;  Password=; Initial Catalog=db;  "
         "Data Source=srv,1500"},
        {"blank instance, fields trimmed", {" srv\t", "   ", 1433, " sa ", " pw ", " db "},
         "Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;  Password=pw; Initial Catalog=db;  "
         "Data Source=srv,1433"},
        {"default instance with blanks around", {"srv", " 默认实例 ", 1433, "sa", "pw", "db"},
         "Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;  Password=pw; Initial Catalog=db;  "
         "Data Source=srv,1433"},
    };
    for (const auto& c : cases) {
        SourceConnectionFields f = c.fields;
        EXPECT_EQ(BuildSourceConnectionString(f), QString::fromUtf8(c.expected)) << c.label;
    }
}

TEST(ConnectionStrings, TargetStringEndsAfterTheLoginWithoutPasswordAndKeepsPasswordBlanks) {
    // With an empty password the string stops after Uid, with no empty Pwd key, and the blanks
    // around the other fields are gone.
    EXPECT_EQ(BuildTargetConnectionString({" pg ", 5432, " postgres ", "", " acct "}),
              QStringLiteral("Provider=MSDASQL.1;Driver={PostgreSQL ANSI};Server=pg;Port=5432;Database=acct;Uid=postgres"));
    EXPECT_EQ(BuildTargetConnectionString({"pg", 5433, "u", "pw", "acct"}),
              QStringLiteral("Provider=MSDASQL.1;Driver={PostgreSQL ANSI};Server=pg;Port=5433;Database=acct;Uid=u;Pwd=pw"));
    const QString s = BuildTargetConnectionString({"pg", 5432, "u", "  lead", "acct"});
    EXPECT_EQ(data::ParseConnectionString(s).value(QStringLiteral("pwd")), QStringLiteral("  lead"));
}

// A password (or any value) holding the string's own separators must come back whole and
// must not add or replace a key.
TEST(ConnectionStrings, SeparatorsInValuesNeitherBreakNorExtendTheString) {
    const QString nasty[] = {QStringLiteral("a;Database=other"), QStringLiteral("x}y"), QStringLiteral("{z}"),
                             QStringLiteral("q\"u'o"), QStringLiteral("tail ")};
    for (const QString& pw : nasty) {
        // If the first value went in unquoted, "a;Database=other" would end the password at "a"
        // and turn the database from acct into other.
        const auto target = data::ParseConnectionString(BuildTargetConnectionString({"pg", 5432, "u", pw, "acct"}));
        EXPECT_EQ(target.value(QStringLiteral("pwd")), pw) << qPrintable(pw);
        EXPECT_EQ(target.value(QStringLiteral("database")), QStringLiteral("acct")) << qPrintable(pw);
        const auto source =
            data::ParseConnectionString(BuildSourceConnectionString({"srv", "", 1433, "sa", pw, "db"}));
        // The source side trims the password and the target side does not: "tail " comes back as
        // "tail" here but whole above.
        EXPECT_EQ(source.value(QStringLiteral("password")), pw.trimmed()) << qPrintable(pw);
        EXPECT_EQ(source.value(QStringLiteral("initial catalog")), QStringLiteral("db")) << qPrintable(pw);
        EXPECT_EQ(source.value(QStringLiteral("data source")), QStringLiteral("srv,1433")) << qPrintable(pw);
    }
}

TEST(ConnectionStrings, TrimRemovesControlCharactersButNotIdeographicBlanks) {
    // QString::trimmed() could not stand in for TrimBlanks: it leaves U+0001 in place and strips
    // the U+3000 of the next check.
    EXPECT_EQ(TrimBlanks(QStringLiteral("\x01 a b\r\n")), QStringLiteral("a b"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("\u3000a\u3000")), QStringLiteral("\u3000a\u3000"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
}
