#include "data/ini_file.h"

#include <QFile>
#include <QFileDevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include "data/errors.h"
#include "data/file_write.h"

namespace data {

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

const char* CodecName(IniFile::Encoding e) { return e == IniFile::Encoding::Utf8 ? "UTF-8" : "GB18030"; }

}  // namespace

QString IniFile::Decode(const QByteArray& bytes) const {
    QStringDecoder decoder(CodecName(encoding_));
    if (!decoder.isValid()) throw Exception(QStringLiteral("系统不支持GB18030编码"));
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QByteArray IniFile::Encode(const QString& text) const {
    QStringEncoder encoder(CodecName(encoding_));
    if (!encoder.isValid()) throw Exception(QStringLiteral("系统不支持GB18030编码"));
    return encoder.encode(text);
}

QByteArray IniFile::ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

IniFile IniFile::Load(const QString& path, Encoding encoding) { return FromBytes(ReadBytes(path), encoding); }

IniFile IniFile::Parse(const QString& text) { return FromBytes(text.toUtf8(), Encoding::Utf8); }

IniFile IniFile::FromBytes(const QByteArray& bytes, Encoding encoding) {
    IniFile ini;
    ini.encoding_ = encoding;
    QString section;
    qsizetype at = 0;
    // A line ends at LF: neither encoding has that byte inside a character.
    while (at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        Line line;
        line.raw = bytes.mid(at, (lf < 0 ? bytes.size() : lf) - at);
        if (lf >= 0) line.end = "\n";
        if (lf >= 0 && line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.end = "\r\n";
        }
        at = next;
        const QString raw = ini.Decode(line.raw);
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            section = t.mid(1, t.size() - 2).trimmed();
            line.header = true;
        } else if (!t.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = raw.indexOf(QLatin1Char('='));
            if (eq > 0) line.key = raw.left(eq).trimmed();
        }
        line.section = section;
        ini.lines_.push_back(line);
    }
    return ini;
}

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
    const QString raw = Decode(lines_[size_t(i)].raw);
    return raw.mid(raw.indexOf(QLatin1Char('=')) + 1);
}

QStringList IniFile::Keys(const QString& section) const {
    QStringList keys;
    for (const Line& l : lines_)
        if (!l.header && !l.key.isEmpty() && SameName(l.section, section)) keys << l.key;
    return keys;
}

// New lines end as the file's lines do; a new file's as the system's own initialisation files.
QByteArray IniFile::NewLineEnd() const {
    for (const Line& l : lines_)
        if (!l.end.isEmpty()) return l.end;
    return "\r\n";
}

IniFile::Line IniFile::MakeLine(const QString& text, const QString& section, const QString& key, bool header) const {
    return Line{Encode(text), NewLineEnd(), section, key, header};
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    const Line line = MakeLine(key + QLatin1Char('=') + OneLine(value), section, key, false);
    const int i = FindKey(section, key);
    if (i >= 0) {
        lines_[size_t(i)].raw = line.raw;
        lines_[size_t(i)].key = key;
        return;
    }
    // A last line without its end gets one before anything follows it.
    if (!lines_.empty() && lines_.back().end.isEmpty()) lines_.back().end = NewLineEnd();
    // After the last key line of the section, so blank lines before the next section stay there.
    int insertAt = -1;
    for (size_t j = 0; j < lines_.size(); ++j) {
        const Line& l = lines_[j];
        if (SameName(l.section, section) && (l.header || !l.key.isEmpty())) insertAt = int(j) + 1;
    }
    if (insertAt < 0) {
        lines_.push_back(MakeLine(QLatin1Char('[') + section + QLatin1Char(']'), section, QString(), true));
        lines_.push_back(line);
        return;
    }
    lines_.insert(lines_.begin() + insertAt, line);
}

void IniFile::EraseKeys(const QString& section) {
    std::erase_if(lines_, [&](const Line& l) { return !l.header && !l.key.isEmpty() && SameName(l.section, section); });
}

QByteArray IniFile::Bytes() const {
    QByteArray out;
    for (const Line& l : lines_) out += l.raw + l.end;
    return out;
}

QString IniFile::Text() const { return Decode(Bytes()); }

void IniFile::Save(const QString& path, const QString& failureText) const {
    // A new file may hold connection settings: readable by its owner only from the start.
    if (const auto reason = WriteFileWhole(path, Bytes(), true))
        throw Exception(failureText + path + QStringLiteral(": ") + *reason);
}

}  // namespace data
