#pragma once
// An initialisation file kept line by line, so that writing one key leaves every other
// section, key and comment as it was. Section and key names compare case-insensitively.
#include <QString>
#include <optional>
#include <vector>

namespace shell {

class IniFile {
public:
    // A missing file reads as an empty one. The file is GB18030 text.
    static IniFile Load(const QString& path);
    static IniFile Parse(const QString& text);

    // The text after the first "=" of the key's line, as it stands.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Replaces the key's value, or adds the key at the end of its section, or the section
    // at the end of the file. Control characters (line breaks included) are dropped from
    // the value: it stays one line.
    void SetValue(const QString& section, const QString& key, const QString& value);

    QString Text() const;   // lines ended by CR LF
    // Writes the file; a new file is readable by its owner only. Raises data::Exception
    // when the file cannot be written.
    void Save(const QString& path) const;

private:
    struct Line {
        QString text;
        QString section;   // the section the line belongs to (or heads)
        QString key;       // empty unless a key line
        bool header = false;
    };
    int FindKey(const QString& section, const QString& key) const;
    std::vector<Line> lines_;
};

}  // namespace shell
