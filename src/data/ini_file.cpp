/*
 * Keeps an INI file as a list of lines with their raw bytes, so that editing one key leaves the
 * other lines of a GB18030 or UTF-8 file byte for byte as they were. FromBytes settles the
 * encoding, sets a leading mark aside and tags lines with section and key; lookups and edits work
 * on those tags. Bytes joins the lines again, and Save writes the result. UTF-16 and UTF-32 files
 * are held as UTF-8 in between and converted back by Bytes. Other content with a NUL byte is not
 * parsed, and Save refuses to write it.
 */
#include "data/ini_file.h"

#include <QFile>
#include <QFileDevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include "data/errors.h"
#include "data/file_write.h"

namespace data {

namespace {

// Section and key names ignore case, so [Main] and [MAIN] count as one section.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A value is one line: a line break pasted into a field would otherwise start keys and
// sections of its own in the file. Other control characters have no place in it either.
QString OneLine(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar ch : value) {
        const QChar::Category c = ch.category();
        // Dropped characters leave no space behind: "a", a line break and "[x]" become "a[x]",
        // still inside the value. A tab is a control character too and goes the same way.
        if (c != QChar::Other_Control && c != QChar::Separator_Line && c != QChar::Separator_Paragraph) out += ch;
    }
    return out;
}

// Gb18030OrUtf8 would come out as GB18030 here; FromBytes settles that choice through Resolved
// first.
const char* CodecName(IniFile::Encoding e) { return e == IniFile::Encoding::Utf8 ? "UTF-8" : "GB18030"; }

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
// U+FEFF in GB18030.
constexpr char kGb18030Mark[] = "\x84\x31\x95\x33";

// The mark of a UTF-16 or UTF-32 file and its encoding; UTF-32 LE's mark starts as UTF-16 LE's.
struct WideMark {
    QByteArrayView mark;
    QStringConverter::Encoding encoding;
};
// Searched from the top, so the four-byte marks must stay ahead of the two-byte ones. The lengths
// are spelled out because a zero byte would end a plain C string.
const WideMark kWideMarks[] = {
    {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
};

const WideMark* WideMarkOf(QByteArrayView bytes) {
    for (const WideMark& m : kWideMarks)
        if (bytes.startsWith(m.mark)) return &m;
    return nullptr;
}

bool IsAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsUtf8(QByteArrayView bytes) {
    // decode() only prepares the conversion; building the QString runs it, and only then does
    // hasError tell anything.
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder.decode(bytes));
    return !decoder.hasError();
}

// A mark in the file overrules the caller, and a definite request overrules guessing.
IniFile::Encoding Resolved(IniFile::Encoding asked, QByteArrayView bytes) {
    if (bytes.startsWith(kUtf8Mark)) return IniFile::Encoding::Utf8;
    if (bytes.startsWith(kGb18030Mark)) return IniFile::Encoding::Gb18030;
    if (asked != IniFile::Encoding::Gb18030OrUtf8) return asked;
    // The bytes C4 E3 are not valid UTF-8, so they select GB18030; E4 BD A0 are valid and select
    // UTF-8. Pure ASCII gives no hint and counts as GB18030, which then decides how text added
    // later is encoded.
    return !IsAscii(bytes) && IsUtf8(bytes) ? IniFile::Encoding::Utf8 : IniFile::Encoding::Gb18030;
}

QStringDecoder MakeDecoder(IniFile::Encoding e) {
    QStringDecoder decoder(CodecName(e));
    // Support for GB18030 depends on how Qt was built, so the codec may be absent at run time.
    if (!decoder.isValid()) throw Exception(QStringLiteral("系统不支持GB18030编码"));
    return decoder;
}

// One line's text; the decoder is the caller's, so that a file's lines share one.
QString DecodeLine(QStringDecoder& decoder, QByteArrayView raw) {
    if (IsAscii(raw)) return QString::fromLatin1(raw);
    // Without the reset, a character broken off at the end of one line would spill into the next.
    decoder.resetState();
    return decoder.decode(raw);
}

}  // namespace

QString IniFile::Decode(const QByteArray& bytes) const {
    QStringDecoder decoder = MakeDecoder(encoding_);
    return DecodeLine(decoder, bytes);
}

QByteArray IniFile::Encode(const QString& text) const {
    QStringEncoder encoder(CodecName(encoding_));
    if (!encoder.isValid()) throw Exception(QStringLiteral("系统不支持GB18030编码"));
    // No mark is written here; bom_ holds it for the whole file.
    return encoder.encode(text);
}

QByteArray IniFile::ReadBytes(const QString& path) {
    QFile f(path);
    // A file that is absent or cannot be opened gives empty bytes, from which Load makes an
    // IniFile without lines.
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

IniFile IniFile::Load(const QString& path, Encoding encoding) { return FromBytes(ReadBytes(path), encoding); }

IniFile IniFile::Parse(const QString& text) { return FromBytes(text.toUtf8(), Encoding::Utf8); }

IniFile IniFile::FromBytes(const QByteArray& fileBytes, Encoding encoding) {
    // Must come before the NUL test below, because plain Latin text in UTF-16 is full of zero
    // bytes.
    if (const WideMark* wide = WideMarkOf(fileBytes)) {
        // Read as the UTF-8 it holds; the mark is not part of the text.
        QStringDecoder decoder(wide->encoding, QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder.decode(QByteArrayView(fileBytes).sliced(wide->mark.size()));
        // Recurses once at most: UTF-8 never contains the bytes FE or FF, so no wide mark can
        // match again.
        IniFile ini = FromBytes(text.toUtf8(), Encoding::Utf8);
        ini.wideMark_ = wide->mark.toByteArray();
        ini.wide_ = wide->encoding;
        return ini;
    }
    IniFile ini;
    // An unreadable file yields no lines, and the flag stays set through later edits, so Save
    // still refuses.
    if (fileBytes.contains('\0')) {
        ini.unreadable_ = true;
        return ini;
    }
    // Done before the mark is cut off, since Resolved looks for it.
    ini.encoding_ = Resolved(encoding, fileBytes);
    QByteArrayView bytes(fileBytes);
    for (const char* mark : {kUtf8Mark, kGb18030Mark}) {
        if (bytes.startsWith(mark)) {
            // Left in the first line, the mark would hide a "[" there and the header would be
            // missed.
            ini.bom_ = QByteArray(mark);
            bytes = bytes.sliced(ini.bom_.size());
            break;
        }
    }
    QStringDecoder decoder = MakeDecoder(ini.encoding_);
    static const QByteArray kLf("\n"), kCrLf("\r\n");
    bool endSeen = false;
    QString section;
    qsizetype at = 0;
    // A line ends at LF: neither encoding has that byte inside a character.
    while (at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        QByteArrayView raw = bytes.sliced(at, (lf < 0 ? bytes.size() : lf) - at);
        const QByteArray* end = nullptr;
        if (lf >= 0) end = &kLf;
        // A CR counts as part of the line end only right before LF; elsewhere it stays in the raw
        // bytes.
        if (lf >= 0 && raw.endsWith('\r')) {
            raw.chop(1);
            end = &kCrLf;
        }
        at = lf < 0 ? bytes.size() : lf + 1;
        // The first line end found becomes the one for added lines; existing lines keep their own,
        // even in a mixed file.
        if (end && !endSeen) {
            ini.newLineEnd_ = *end;
            endSeen = true;
        }
        Line line;
        const QString text = raw.isEmpty() ? QString() : DecodeLine(decoder, raw);
        const QString t = text.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            // "[ Main ]" gives "Main". Keys ahead of the first header belong to the section with
            // the empty name.
            section = t.mid(1, t.size() - 2).trimmed();
            line.header = true;
        } else if (!t.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            // The first "=" divides the line, so "a=b=c" has the key "a". A line starting with "="
            // has no key and is kept as plain text.
            if (eq > 0) line.key = text.left(eq).trimmed();
        }
        // A line that is neither joins the run of such lines before it.
        if (!line.header && line.key.isEmpty() && !ini.lines_.empty()) {
            Line& last = ini.lines_.back();
            if (!last.header && last.key.isEmpty()) {
                // The earlier line end moves into the raw bytes before the new text, so the joined
                // run is written back unchanged. One such entry can therefore span several lines
                // of the file.
                last.raw += last.end;
                last.raw += raw;
                last.end = end ? *end : QByteArray();
                continue;
            }
        }
        line.raw = raw.toByteArray();
        if (end) line.end = *end;
        line.section = section;
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

// The first match wins when a key is repeated, for reading and for writing alike.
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
    // Everything after the first "=" is returned untrimmed: "a= b" gives " b". "a=" gives an empty
    // text, whereas a missing key gives nullopt.
    return raw.mid(raw.indexOf(QLatin1Char('=')) + 1);
}

// Names come in file order and as spelled there; a repeated key is listed each time.
QStringList IniFile::Keys(const QString& section) const {
    QStringList keys;
    for (const Line& l : lines_)
        if (!l.header && !l.key.isEmpty() && SameName(l.section, section)) keys << l.key;
    return keys;
}

IniFile::Line IniFile::MakeLine(const QString& text, const QString& section, const QString& key, bool header) const {
    return Line{Encode(text), newLineEnd_, section, key, header};
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    const Line line = MakeLine(key + QLatin1Char('=') + OneLine(value), section, key, false);
    const int i = FindKey(section, key);
    if (i >= 0) {
        // The line's own end and place are kept, but spaces around the old key and "=" are not.
        lines_[size_t(i)].raw = line.raw;
        lines_[size_t(i)].key = key;
        return;
    }
    // A last line without its end gets one before anything follows it.
    if (!lines_.empty() && lines_.back().end.isEmpty()) lines_.back().end = newLineEnd_;
    // After the last key line of the section, so blank lines before the next section stay there.
    int insertAt = -1;
    for (size_t j = 0; j < lines_.size(); ++j) {
        const Line& l = lines_[j];
        // Headers count as well, so a section without keys gets its first one right below its
        // header. With [A], x=1, a blank line and [B], the last match is x=1 at index 1, and the
        // new key goes in at 2, before the blank line.
        if (SameName(l.section, section) && (l.header || !l.key.isEmpty())) insertAt = int(j) + 1;
    }
    if (insertAt < 0) {
        // An unknown section goes to the end of the file, header first.
        lines_.push_back(MakeLine(QLatin1Char('[') + section + QLatin1Char(']'), section, QString(), true));
        lines_.push_back(line);
        return;
    }
    lines_.insert(lines_.begin() + insertAt, line);
}

void IniFile::EraseKeys(const QString& section) {
    // The header, comments and blank lines stay, so keys set afterwards go back under the same
    // header.
    std::erase_if(lines_, [&](const Line& l) { return !l.header && !l.key.isEmpty() && SameName(l.section, section); });
}

QByteArray IniFile::Bytes() const {
    if (!wide_) return LineBytes();
    // The encoder is not asked for a mark, so the one kept from loading is put in front by hand.
    QStringEncoder encoder(*wide_, QStringConverter::Flag::Stateless);
    return wideMark_ + QByteArray(encoder.encode(QString::fromUtf8(LineBytes())));
}

QByteArray IniFile::LineBytes() const {
    qsizetype size = bom_.size();
    for (const Line& l : lines_) size += l.raw.size() + l.end.size();
    QByteArray out;
    out.reserve(size);
    out += bom_;
    for (const Line& l : lines_) {
        out += l.raw;
        out += l.end;
    }
    return out;
}

// Works on the joined lines, not on Bytes, so a wide file is decoded from its UTF-8 form; the mark
// is skipped.
QString IniFile::Text() const { return Decode(LineBytes().sliced(bom_.size())); }

void IniFile::Save(const QString& path, const QString& failureText) const {
    // Thrown before anything is written, so the file on disk stays as it is.
    if (unreadable_)
        throw Exception(failureText + path +
                        QStringLiteral(": 它不是GB18030、UTF-8、UTF-16或UTF-32编码的文本(含有NUL字节),没有改动它"));
    // A new file may hold connection settings: readable by its owner only from the start.
    if (const auto reason = WriteFileWhole(path, Bytes(), true))
        throw Exception(failureText + path + QStringLiteral(": ") + *reason);
}

}  // namespace data
