/*
 * Checks that a connection string is split into pairs of key and value, and that quoting a value
 * is the reverse of that split. ParseConnectionString is tried on plain, quoted, braced and broken
 * texts. The output of QuoteConnectionValue is then set in the middle of a whole string and parsed
 * back.
 */
#include "data/connection_string.h"

#include <gtest/gtest.h>

#include "data/errors.h"

namespace {

using Pairs = QMap<QString, QString>;

TEST(ConnectionString, KeysFoldedValuesTrimmed) {
    const Pairs p = data::ParseConnectionString(
        "Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;  Password=x;"
        "Initial Catalog=db;  Data Source=srv\\inst,1433");
    const Pairs expected{{"provider", "SQLOLEDB.1"},    {"persist security info", "True"},
                         {"user id", "sa"},             {"password", "x"},
                         {"initial catalog", "db"},     {"data source", "srv\\inst,1433"}};
    EXPECT_EQ(p, expected);
}

TEST(ConnectionString, QuotedAndBracedValues) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    // Inside quotes or braces a doubled closing mark stands for one, so {a}}b;c} gives a}b;c. Only
    // the first equals sign splits a pair, and the last of two equal keys wins.
    const Case cases[] = {
        {"Driver={PostgreSQL ANSI};Server=h", "driver", "PostgreSQL ANSI"},
        {"Pwd={a}}b;c}", "pwd", "a}b;c"},
        {"Pwd=\"say \"\"hi\"\"\"", "pwd", "say \"hi\""},
        {"Pwd='it''s; ok' ; Uid=u", "pwd", "it's; ok"},
        {"Pwd=\" padded \"", "pwd", " padded "},
        {"Pwd=a=b", "pwd", "a=b"},
        {"Pwd=;Uid=u", "pwd", ""},
        {";;Uid = u ;", "uid", "u"},
        {"uid=first;UID=second", "uid", "second"},
        {"Database=会计;", "database", "会计"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Pairs p = data::ParseConnectionString(QString::fromUtf8(c.text));
        // The fallback text tells a missing key from one with an empty value, as in Pwd=;Uid=u.
        EXPECT_EQ(p.value(c.key, "<missing>"), QString::fromUtf8(c.value));
    }
}

// The last text does close its quote, but more text follows before the semicolon, which is refused
// as well.
TEST(ConnectionString, UnterminatedQuoteRaisesWithoutShowingTheText) {
    for (const char* text : {"Pwd=\"secret", "Pwd={secret", "Pwd='secret", "Pwd=\"x\"y;"}) {
        try {
            data::ParseConnectionString(text);
            ADD_FAILURE() << text;
        } catch (const data::EDatabaseError& e) {
            EXPECT_FALSE(e.Message().contains("secret")) << text;
        }
    }
}

TEST(ConnectionString, QuotedValueReadsBackUnchanged) {
    const char* values[] = {"plain", "a;b", "x}y", "{braced}", "\"q", "'q", " lead", "trail ", "in\"side",
                            "", "p@ss=w0rd", ";", "\"", "密码; 1"};
    for (const char* raw : values) {
        const QString v = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        const QString text = "Provider=MSDASQL.1;Uid=u;Pwd=" + data::QuoteConnectionValue(v) + ";Database=d";
        const Pairs p = data::ParseConnectionString(text);
        EXPECT_EQ(p.value("pwd"), v);
        EXPECT_EQ(p.value("database"), "d");
        // Provider, Uid, Pwd and Database make four; a semicolon that escaped from the value would
        // break this.
        EXPECT_EQ(p.size(), 4);
    }
    EXPECT_EQ(data::QuoteConnectionValue("plain"), "plain");
    EXPECT_EQ(data::QuoteConnectionValue("x}y"), "x}y");
}

}  // namespace
