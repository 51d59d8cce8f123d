#pragma once
// An initialisation file kept line by line, as its bytes stand, so that writing one key leaves
// every other section, key, comment and blank line byte for byte as it was: its quoting, its
// line ends and its encoding too. Other programs keep their settings in the same files.
// Section and key names compare case-insensitively, blanks around them aside.
#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <optional>
#include <vector>

namespace data {

class IniFile {
public:
    // The tool's own files are 8-bit text in the Chinese code page (GB18030, which is GBK for
    // every character GBK has); files that other programs wrote may be UTF-8.
    //
    // Whatever is asked, a file that starts with UTF-8's byte-order mark is UTF-8: no file in
    // the code page starts with those bytes (a rare character, then a broken one), and an
    // editor that saves "as UTF-8" writes them. The mark is written back on save.
    //
    // Gb18030OrUtf8 reads a file without the mark as UTF-8 when its bytes are valid UTF-8 and
    // hold some non-ASCII text, as GB18030 otherwise (ASCII alone reads the same either way and
    // is written as GB18030). Chinese text in the code page is seldom valid UTF-8, but a short
    // one can be (摘要 is), so this suits only files that always hold longer Chinese text, such
    // as config.ini: its section names in the code page are never valid UTF-8.
    //
    // A file that starts with GB18030's own mark (84 31 95 33, the code page's spelling of the
    // byte-order mark) is GB18030 whatever is asked; the mark is written back on save. One that
    // starts with the mark of UTF-16 or UTF-32 (either byte order) is read in that encoding
    // and written back in it, mark and all. A file with NUL bytes and none of these marks is
    // no text this class can read: it reads as empty, and Save refuses to write over it.
    //
    // A file is written back in the encoding it was read in.
    enum class Encoding { Gb18030, Utf8, Gb18030OrUtf8 };

    // A missing or unreadable file reads as an empty one in the given encoding.
    static IniFile Load(const QString& path, Encoding encoding);
    static IniFile FromBytes(const QByteArray& bytes, Encoding encoding);
    static IniFile Parse(const QString& text);   // UTF-8 underneath
    // The bytes of the file at path as they stand (empty when there is none).
    static QByteArray ReadBytes(const QString& path);

    // The encoding the file was read in (never Gb18030OrUtf8); a UTF-16 or UTF-32 file's
    // lines are kept as UTF-8 and turned back into its encoding when written.
    Encoding FileEncoding() const { return encoding_; }
    // NUL bytes without a mark: no text this class reads; Save refuses to write over it.
    bool Unreadable() const { return unreadable_; }

    // The text after the first "=" of the key's line, as it stands.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The key names of a section, as the file spells them.
    QStringList Keys(const QString& section) const;
    // Replaces the key's line, or adds the key after the last key of its section, or the
    // section at the end of the file. Control characters (line breaks included) are dropped
    // from the value: it stays one line.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Takes the section's keys out; its heading, comments and blank lines stay where they are.
    void EraseKeys(const QString& section);

    QByteArray Bytes() const;
    QString Text() const;
    // Writes the file whole or not at all (a failed write leaves the old file as it was); a new
    // file is readable by its owner only. Raises data::Exception with
    // failureText, the path and the system's reason when the file cannot be written.
    void Save(const QString& path, const QString& failureText) const;

private:
    // Loading and saving stay linear in the file's size: a run of lines that are neither
    // headings nor keys (comments, blank lines) is kept as one entry, since nothing is ever
    // inserted inside it, and each line is decoded once.
    struct Line {
        QByteArray raw;   // the line's bytes without its end; a run's lines with their ends but the last
        QByteArray end;   // "\r\n", "\n" or nothing (the last line of a file without a final end)
        QString section;  // the section the line belongs to (or heads)
        QString key;      // empty unless a key line
        bool header = false;
    };
    QString Decode(const QByteArray& bytes) const;
    QByteArray LineBytes() const;   // the mark and the lines, in encoding_
    QByteArray Encode(const QString& text) const;
    Line MakeLine(const QString& text, const QString& section, const QString& key, bool header) const;
    int FindKey(const QString& section, const QString& key) const;

    Encoding encoding_ = Encoding::Gb18030;
    QByteArray bom_;               // UTF-8's or GB18030's byte-order mark when the file starts with it
    // A UTF-16 or UTF-32 file: its mark and its encoding (lines_ hold UTF-8 meanwhile).
    QByteArray wideMark_;
    std::optional<QStringConverter::Encoding> wide_;
    bool unreadable_ = false;      // NUL bytes without a mark: not written over
    QByteArray newLineEnd_ = "\r\n";  // the file's first line end; a new file's as the system's own files
    std::vector<Line> lines_;
};

}  // namespace data
