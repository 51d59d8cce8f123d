/*
 * Parses text into a list of lines, each tagged with its section and, where it has one, its key,
 * and joins the list back into text. Load feeds a decoded file to Parse; Value and SetValue both
 * find their line through FindKey. SetValue changes the list in memory only, so a new value lasts
 * beyond the object only after Save has encoded and written Text.
 */
#include "shell/ini_file.h"

#include <QFile>
#include <QFileDevice>

#include "data/errors.h"
#include "shell/gb18030_text.h"

namespace shell {

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A value is one line: a line break pasted into a field would otherwise start keys and
// sections of its own in the file. Other control characters have no place in it either.
QString OneLine(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar ch : value) {
        const QChar::Category c = ch.category();
        if (c != QChar::Other_Control && c != QChar::Separator_Line && c != QChar::Separator_Paragraph) out += ch;
    }
    return out;
}

}  // namespace

// A file that exists but cannot be opened also gives an empty IniFile, with no error raised.
IniFile IniFile::Load(const QString& path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return IniFile{};
    return Parse(DecodeGb18030(f.readAll()));
}

IniFile IniFile::Parse(const QString& text) {
    IniFile ini;
    QString section;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ends every line with a break, so split leaves an empty last piece; kept, it would add a
    // blank line at each load and save.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString raw : lines) {
        if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
        Line line{raw, section, QString(), false};
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            section = t.mid(1, t.size() - 2).trimmed();
            line.section = section;
            line.header = true;
        } else if (!t.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = raw.indexOf(QLatin1Char('='));
            // A line that starts with "=" or has none gets no key: it is kept as text, but FindKey
            // passes over it.
            if (eq > 0) line.key = raw.left(eq).trimmed();
        }
        ini.lines_.push_back(line);
    }
    return ini;
}

// The first match wins, so of duplicate keys Value reads and SetValue replaces the same one.
int IniFile::FindKey(const QString& section, const QString& key) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (!l.header && !l.key.isEmpty() && SameName(l.section, section) && SameName(l.key, key)) return int(i);
    }
    return -1;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
    const int i = FindKey(section, key);
    if (i < 0) return std::nullopt;
    const QString& raw = lines_[size_t(i)].text;
    return raw.mid(raw.indexOf(QLatin1Char('=')) + 1);
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    const Line line{key + QLatin1Char('=') + OneLine(value), section, key, false};
    const int i = FindKey(section, key);
    if (i >= 0) {
        lines_[size_t(i)] = line;
        return;
    }
    // After the last key line of the section, so blank lines before the next section stay there.
    int insertAt = -1;
    // With the lines [A], x=1, a blank and [B], a new key of A goes in at index 2, before the
    // blank. Where a section occurs twice, its last part takes the key.
    for (size_t j = 0; j < lines_.size(); ++j) {
        const Line& l = lines_[j];
        if (SameName(l.section, section) && (l.header || !l.key.isEmpty())) insertAt = int(j) + 1;
    }
    if (insertAt < 0) {
        lines_.push_back(Line{QLatin1Char('[') + section + QLatin1Char(']'), section, QString(), true});
        lines_.push_back(line);
        return;
    }
    lines_.insert(lines_.begin() + insertAt, line);
}

QString IniFile::Text() const {
    QString out;
    for (const Line& l : lines_) out += l.text + QStringLiteral("\r\n");
    return out;
}

void IniFile::Save(const QString& path) const {
    QFile f(path);
    // A new file holds connection settings: readable by its owner only from the start.
    const bool opened = f.exists() ? f.open(QIODevice::WriteOnly | QIODevice::Truncate)
                                   : f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!opened)
        throw data::Exception(QStringLiteral("无法写入配置文件 ") + path + QStringLiteral(": ") + f.errorString());
    const QByteArray bytes = EncodeGb18030(Text());
    // flush brings out errors that buffering hides from write; the destructor would close the file
    // without reporting them.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw data::Exception(QStringLiteral("无法写入配置文件 ") + path + QStringLiteral(": ") + f.errorString());
}

}  // namespace shell
