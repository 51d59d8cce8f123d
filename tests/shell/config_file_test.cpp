// config.ini: GB18030 text (or UTF-8 when another editor saved it so), the two sections and their keys, defaults, passwords in the
// secret store, and where the file lives.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <unistd.h>

#include "data/ini_file.h"
#include "core/connection_config.h"
#include "core/gb18030_text.h"
#include "shell_test_support.h"

using namespace shell;
using namespace core;
using data::IniFile;
using shelltest::MemorySecretStore;

namespace {

QString ConfigIn(const QString& folder) { return QDir(folder).filePath(QStringLiteral("config.ini")); }

void WriteGb18030(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeGb18030(text));
}


}  // namespace

TEST(ConfigFile, MissingFileGivesTheDefaultsOfBothSections) {
    MemorySecretStore secrets;
    const ConnectionSettings s = LoadConnectionSettings(ConfigIn(shelltest::TempFolder()), secrets);
    EXPECT_EQ(s.source.server, QStringLiteral("localhost"));
    EXPECT_EQ(s.source.instance, QStringLiteral("默认实例"));
    EXPECT_EQ(s.source.port, 1433);
    EXPECT_EQ(s.source.login, QStringLiteral("sa"));
    EXPECT_EQ(s.source.password, QString());
    EXPECT_EQ(s.source.database, QString());
    EXPECT_EQ(s.target.server, QStringLiteral("localhost"));
    EXPECT_EQ(s.target.port, 5432);
    EXPECT_EQ(s.target.login, QStringLiteral("postgres"));
    EXPECT_EQ(s.target.password, QString());
    EXPECT_EQ(s.target.database, QString());
}

TEST(ConfigFile, SaveWritesAllElevenKeysAsGb18030WithEmptyPasswordsAndLoadReadsThemBack) {
    const QString path = ConfigIn(shelltest::TempFolder());
    MemorySecretStore secrets;
    ConnectionSettings s;
    s.source = {QStringLiteral("srv"), QStringLiteral("SQL2008"), 1533, QStringLiteral("sa"),
                QStringLiteral("pw with blank "), QString()};
    s.target = {QStringLiteral("pg"), 5433, QStringLiteral(" 用户 "), QStringLiteral(" lead;and}brace "),
                QStringLiteral("账套𩸽")};
    EXPECT_EQ(SaveConnectionSettings(path, s, secrets), QString());

    const QString expected = QStringLiteral(
        "[源账套数据库]\r\n服务器=srv\r\n实例=SQL2008\r\n端口=1533\r\n登录名=sa\r\n密码=\r\n数据库=\r\n"
        "[目标账套数据库]\r\n服务器=pg\r\n端口=5433\r\n登录名= 用户 \r\n密码=\r\n数据库=账套𩸽\r\n");
    const QByteArray bytes = shelltest::ReadFileBytes(path);
    EXPECT_EQ(DecodeGb18030(bytes), expected);
    // The code page's own bytes: GBK's for [源账套数据库], four bytes for 𩸽, which GBK lacks.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("5b" "d4b4d5cbccd7cafdbeddbfe2" "5d0d0a"))) << bytes.toHex().constData();
    EXPECT_TRUE(bytes.endsWith("=" + QByteArray::fromHex("d5cbccd7" "98349535") + "\r\n")) << bytes.toHex().constData();
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    const ConnectionSettings back = LoadConnectionSettings(path, secrets);
    EXPECT_EQ(back.source.password, QStringLiteral("pw with blank "));
    EXPECT_EQ(back.target.password, QStringLiteral(" lead;and}brace "));
    EXPECT_EQ(back.target.login, QStringLiteral(" 用户 "));
    EXPECT_EQ(back.source.instance, QStringLiteral("SQL2008"));
    EXPECT_EQ(back.source.port, 1533);
    EXPECT_EQ(back.target.database, QStringLiteral("账套𩸽"));
}

TEST(ConfigFile, WithoutSecretStoreThePasswordIsNotRememberedAndNothingFails) {
    const QString path = ConfigIn(shelltest::TempFolder());
    MemorySecretStore secrets;
    secrets.answers = false;
    ConnectionSettings s = DefaultConnectionSettings();
    s.source.password = QStringLiteral("secret");
    EXPECT_EQ(SaveConnectionSettings(path, s, secrets), QString());
    EXPECT_FALSE(shelltest::ReadFileBytes(path).contains("secret"));
    EXPECT_EQ(LoadConnectionSettings(path, secrets).source.password, QString());
}

TEST(ConfigFile, BadOrMissingPortsGiveTheirSectionsDefault) {
    const QString path = ConfigIn(shelltest::TempFolder());
    WriteGb18030(path, QStringLiteral("[源账套数据库]\r\n端口=abc\r\n[目标账套数据库]\r\n端口=\r\n登录名=\r\n"));
    MemorySecretStore secrets;
    const ConnectionSettings s = LoadConnectionSettings(path, secrets);
    EXPECT_EQ(s.source.port, 1433);
    EXPECT_EQ(s.target.port, 5432);
    EXPECT_EQ(s.target.login, QString());   // present but empty is not missing
    EXPECT_EQ(s.source.login, QStringLiteral("sa"));
}

TEST(ConfigFile, SavingKeepsOtherSectionsKeysAndCommentsAndTakesAnOldClearPasswordOnce) {
    const QString path = ConfigIn(shelltest::TempFolder());
    WriteGb18030(path, QStringLiteral("; 说明\r\n[其他]\r\nx=1\r\n\r\n[源账套数据库]\r\n密码=old\r\n额外=保留\r\n\r\n"
                                  "[目标账套数据库]\r\n服务器=pg\r\n"));
    MemorySecretStore secrets;
    ConnectionSettings s = LoadConnectionSettings(path, secrets);
    EXPECT_EQ(s.source.password, QStringLiteral("old"));
    EXPECT_EQ(SaveConnectionSettings(path, s, secrets), QString());

    const QString text = DecodeGb18030(shelltest::ReadFileBytes(path));
    EXPECT_TRUE(text.startsWith(QStringLiteral("; 说明\r\n[其他]\r\nx=1\r\n\r\n[源账套数据库]\r\n密码=\r\n额外=保留\r\n")))
        << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("[源账套数据库]")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("old")));
    EXPECT_EQ(LoadConnectionSettings(path, secrets).source.password, QStringLiteral("old"));
}

// A config.ini another editor saved: read in its encoding, saved back in it (the byte-order
// mark kept), each section once however often it is saved, the other lines byte for byte.
// The tool's section names in GBK are never valid UTF-8, so a GBK file whose values would
// pass for UTF-8 (摘要) is still GBK. A file with GB18030's own mark is GB18030, and UTF-16
// and UTF-32 files (with their marks) are read and written back in their encodings.
TEST(ConfigFile, EachEncodingIsReadAndSavedBackInItselfWithEachSectionOnce) {
    const struct {
        const char* title;
        const char* codec;
        QByteArray mark;   // the byte-order mark the file starts with
        const char* end;   // the file's line end
    } cases[] = {
        {"GBK", "GB18030", QByteArray(), "\r\n"},
        {"UTF-8", "UTF-8", QByteArray(), "\n"},
        {"UTF-8 with a byte-order mark", "UTF-8", QByteArray("\xEF\xBB\xBF"), "\r\n"},
        {"GB18030 with a byte-order mark", "GB18030", QByteArray("\x84\x31\x95\x33"), "\r\n"},
        {"UTF-16 LE", "UTF-16LE", QByteArray("\xFF\xFE", 2), "\r\n"},
        {"UTF-16 BE", "UTF-16BE", QByteArray("\xFE\xFF", 2), "\n"},
        {"UTF-32 LE", "UTF-32LE", QByteArray("\xFF\xFE\x00\x00", 4), "\r\n"},
        {"UTF-32 BE", "UTF-32BE", QByteArray("\x00\x00\xFE\xFF", 4), "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString end = QString::fromLatin1(c.end);
        const auto lines = [&](const QStringList& l) { return l.join(end) + end; };
        const auto encode = [&](const QString& text) {
            return c.mark + QByteArray(QStringEncoder(c.codec).encode(text));
        };
        // The tool's section first, right after the mark.
        const QString head = lines({QStringLiteral("[源账套数据库]"), QStringLiteral("服务器=源服务器"), QStringLiteral("登录名=用户甲")});
        const QString others = lines({QString(), QStringLiteral("; 说明"), QStringLiteral("[其他]"), QStringLiteral("x=摘要"),
                                      QString(), QStringLiteral("[目标账套数据库]")});
        // The last line without its end.
        const QString original = head + others + QStringLiteral("数据库=账套𩸽");
        const QString path = ConfigIn(shelltest::TempFolder());
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(encode(original));
        }
        MemorySecretStore secrets;
        ConnectionSettings s = LoadConnectionSettings(path, secrets);
        EXPECT_EQ(s.source.server, QStringLiteral("源服务器"));
        EXPECT_EQ(s.source.login, QStringLiteral("用户甲"));
        EXPECT_EQ(s.target.database, QStringLiteral("账套𩸽"));

        s.target.login = QStringLiteral("新用户");
        EXPECT_EQ(SaveConnectionSettings(path, s, secrets), QString());
        const QByteArray saved = shelltest::ReadFileBytes(path);
        const QString expected =
            head +
            lines({QStringLiteral("实例=默认实例"), QStringLiteral("端口=1433"), QStringLiteral("密码="), QStringLiteral("数据库=")}) +
            others +
            lines({QStringLiteral("数据库=账套𩸽"), QStringLiteral("服务器=localhost"), QStringLiteral("端口=5432"),
                   QStringLiteral("登录名=新用户"), QStringLiteral("密码=")});
        EXPECT_EQ(saved, encode(expected)) << saved.toHex().constData();

        // Read back as saved, and saved again to the same bytes.
        const ConnectionSettings back = LoadConnectionSettings(path, secrets);
        EXPECT_EQ(back.target.login, QStringLiteral("新用户"));
        EXPECT_EQ(back.target.database, QStringLiteral("账套𩸽"));
        EXPECT_EQ(back.source.server, QStringLiteral("源服务器"));
        EXPECT_EQ(SaveConnectionSettings(path, back, secrets), QString());
        EXPECT_EQ(shelltest::ReadFileBytes(path), saved);
    }
}

// A line break pasted into a field must not write keys or sections of its own: control
// characters are dropped from every value written.
TEST(ConfigFile, ControlCharactersInAFieldCannotAddKeysOrSections) {
    const QString path = ConfigIn(shelltest::TempFolder());
    MemorySecretStore secrets;
    ConnectionSettings s = DefaultConnectionSettings();
    s.target.database = QStringLiteral("db\n[目标账套数据库]\n数据库=evil");
    s.source.server = QStringLiteral("srv\r\n端口=1\t\x1b");
    s.source.database = QStringLiteral("账\u0085套\u2028");
    EXPECT_EQ(SaveConnectionSettings(path, s, secrets), QString());

    const QString text = DecodeGb18030(shelltest::ReadFileBytes(path));
    EXPECT_EQ(text.count(QStringLiteral("\r\n[目标账套数据库]\r\n")), 1) << qPrintable(text);
    EXPECT_EQ(text.count(QLatin1Char('\n')), 13) << qPrintable(text);
    const ConnectionSettings back = LoadConnectionSettings(path, secrets);
    EXPECT_EQ(back.target.database, QStringLiteral("db[目标账套数据库]数据库=evil"));
    EXPECT_EQ(back.source.server, QStringLiteral("srv端口=1"));
    EXPECT_EQ(back.source.port, 1433);
    EXPECT_EQ(back.source.database, QStringLiteral("账套"));
}

TEST(ConfigFile, IniNamesCompareWithoutCaseAndValuesStayAsWritten) {
    IniFile ini = IniFile::Parse(QStringLiteral("[Sec]\nKey = a=b \n"));
    EXPECT_EQ(ini.Value(QStringLiteral("sec"), QStringLiteral("KEY")), QStringLiteral(" a=b "));
    ini.SetValue(QStringLiteral("SEC"), QStringLiteral("key"), QStringLiteral("v"));
    ini.SetValue(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("w"));
    // New lines end as the file's own do.
    EXPECT_EQ(ini.Text(), QStringLiteral("[Sec]\nkey=v\n[new]\nk=w\n"));
}

TEST(ConfigFile, ReadOnlyProgramFolderPutsTheFileInTheUserFolder) {
    const QString user = shelltest::TempFolder() + QStringLiteral("/cfg");
    const QString writable = shelltest::TempFolder();
    EXPECT_EQ(ChooseConfigPath(writable, user), ConfigIn(writable));

    // A folder nobody may create files in; the superuser may write everywhere but /proc.
    QString readOnly = shelltest::TempFolder();
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (geteuid() == 0) readOnly = QStringLiteral("/proc");
    const QString chosen = ChooseConfigPath(readOnly, user);
    EXPECT_EQ(chosen, ConfigIn(user));
    MemorySecretStore secrets;
    EXPECT_EQ(SaveConnectionSettings(chosen, DefaultConnectionSettings(), secrets), QString());
    EXPECT_TRUE(QFileInfo::exists(ConfigIn(user)));
}

// A file of no encoding the tool reads (NUL bytes without a mark: UTF-16 written without one),
// or one whose text holds neither of the tool's sections (another 8-bit encoding: Big5), gives
// the defaults and is never written to: the save returns the line that says so.
TEST(ConfigFile, AFileReadAsTheDefaultsIsNeverWrittenTo) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"NUL bytes", QByteArray(QStringEncoder(QStringEncoder::Utf16LE)
                                     .encode(QStringLiteral("[源账套数据库]\r\n服务器=源服务器\r\n"))),
         QStringLiteral("它不是GB18030、UTF-8、UTF-16或UTF-32编码的文本(含有NUL字节),没有改动它")},
        {"Big5", QByteArray("[\xb7\xbd\xb1\x62\xae\x4d]\r\n\xa6\xf8\xaa\x41\xbe\xb9=\xb7\xbd\r\n"),
         QStringLiteral("其中没有[源账套数据库]或[目标账套数据库]的设置(它可能是另一种编码的文本),没有改动它")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ConfigIn(shelltest::TempFolder());
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        MemorySecretStore secrets;
        EXPECT_EQ(LoadConnectionSettings(path, secrets).source.server, DefaultConnectionSettings().source.server);
        EXPECT_EQ(SaveConnectionSettings(path, DefaultConnectionSettings(), secrets),
                  QStringLiteral("没有保存连接设置: 无法写入配置文件 ") + path + QStringLiteral(": ") + c.reason +
                      QStringLiteral("。导入照常进行;删除或改名这个文件(或让它可以写入)后,下次开始导入时会重新保存。"));
        EXPECT_EQ(shelltest::ReadFileBytes(path), c.bytes);
    }
}

TEST(ConfigFile, UnwritableFileIsNamedInTheLineThatSaysItWasNotSaved) {
    MemorySecretStore secrets;
    const QString path = QStringLiteral("/proc/config.ini");
    const QString line = SaveConnectionSettings(path, DefaultConnectionSettings(), secrets);
    EXPECT_TRUE(line.startsWith(QStringLiteral("没有保存连接设置: 无法写入配置文件 ") + path + QStringLiteral(": ")))
        << qPrintable(line);
}
