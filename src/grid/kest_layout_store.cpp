// The user's arrangement of a grid's columns (order, widths, sort markers, visibility, field
// names, captions, alignments, tags) and of its rows, kept as one comma-separated text per column
// and one for the grid in a settings store: an initialisation file named by the caller, or a
// settings object the caller opened (this system's stand-in for a per-user registry key).
#include <QSettings>
#include <QWidget>
#include <optional>

#include "data/dataset.h"
#include "data/ini_file.h"
#include "grid/kest_db_grid.h"

namespace grid {

namespace {

const QString kGridIdent = QStringLiteral("(Default)");

QString ColumnIdent(const TKestCustomDBGrid& grid, const TKestColumn* column) {
    return QStringLiteral("%1.%2").arg(grid.objectName(), column->FieldName());
}

constexpr int kColumnWords = 10;
constexpr int kCaptionWord = 7;

// The words of a stored value, split at commas, each without the blanks around it. A caption
// may itself hold commas and blanks: it takes every word between the field name and the three
// numbers that close a column's value, so that the alignments and the tag after it are read
// from their own places.
QStringList Words(const QString& value) {
    if (value.trimmed().isEmpty()) return {};
    QStringList words = value.split(QLatin1Char(','));
    if (words.size() > kColumnWords) {
        const int extra = int(words.size()) - kColumnWords;
        const QStringList caption = words.mid(kCaptionWord - 1, extra + 1);
        words.remove(kCaptionWord - 1, extra + 1);
        words.insert(kCaptionWord - 1, caption.join(QLatin1Char(',')));
    }
    for (QString& w : words) w = w.trimmed();
    return words;
}

int NumberWord(const QStringList& words, int k, int fallback) {
    if (k > words.size()) return fallback;
    bool ok = false;
    const int n = words[k - 1].toInt(&ok, 10);
    return ok ? n : fallback;
}

QString TextWord(const QStringList& words, int k) { return k <= words.size() ? words[k - 1] : QString(); }

template <typename E>
E OrdinalWord(const QStringList& words, int k, E fallback, int count) {
    const int n = NumberWord(words, k, int(fallback));
    return (n >= 0 && n < count) ? E(n) : fallback;
}

// One section of a store, as the producers read and write it: a settings object the caller
// opened, or an initialisation file.
class LayoutSection {
public:
    virtual ~LayoutSection() = default;
    virtual QString Read(const QString& ident) const = 0;
    virtual void Write(const QString& ident, const QString& value) = 0;
    virtual void Erase() = 0;
};

class SettingsSection final : public LayoutSection {
public:
    SettingsSection(QSettings& store, const QString& section)
        : store_(store), section_(section), prefix_(section.isEmpty() ? section : section + QLatin1Char('/')) {}
    QString Read(const QString& ident) const override {
        const QVariant v = store_.value(prefix_ + ident);
        // The settings library reads an unquoted comma value of its own file form as a list.
        return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
    }
    void Write(const QString& ident, const QString& value) override { store_.setValue(prefix_ + ident, value); }
    void Erase() override { store_.remove(section_); }

private:
    QSettings& store_;
    const QString section_;
    const QString prefix_;
};

// Raises the store's failure out of a save: nothing may pass for saved that was not.
void Flush(QSettings& store) {
    store.sync();
    if (store.status() != QSettings::NoError)
        throw data::Exception(QStringLiteral("Cannot write the grid layout to %1").arg(store.fileName()));
}

void SaveColumnsLayoutProducer(TKestCustomDBGrid& grid, LayoutSection& store, bool erase) {
    if (erase) store.Erase();
    TKestDBGridColumns* columns = grid.Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const TKestColumn* c = columns->Items(i);
        // Joined, not formatted: a caption may hold any character, a per cent sign too.
        const QString value = QStringList{QString::number(c->Index()),
                                          QString::number(c->Width()),
                                          QString::number(int(c->Title()->SortMarker())),
                                          QString::number(c->Visible() ? 1 : 0),
                                          QString::number(c->Title()->SortIndex()),
                                          c->FieldName(),
                                          c->Title()->Caption(),
                                          QString::number(int(c->Alignment())),
                                          QString::number(int(c->Title()->Alignment())),
                                          QString::number(c->Tag())}
                                  .join(QLatin1Char(','));
        store.Write(ColumnIdent(grid, c), value);
    }
}

void RestoreColumnsLayoutProducer(TKestCustomDBGrid& grid, const LayoutSection& store,
                                  TKestColumnRestoreParams params) {
    using P = TKestColumnRestoreParam;
    const bool fitting = grid.AutoFitColWidths();
    if (fitting) grid.SetAutoFitColWidths(false);
    grid.BeginUpdate();
    struct Wanted {
        TKestColumn* column;
        int index;
        int sortIndex;
    };
    std::vector<Wanted> table;
    try {
        TKestDBGridColumns* columns = grid.Columns();
        for (int i = 0; i < columns->Count(); ++i) table.push_back({columns->Items(i), i, 0});
        for (Wanted& w : table) {
            TKestColumn* c = w.column;
            const QString value = store.Read(ColumnIdent(grid, c));
            if (value.isEmpty()) continue;
            const QStringList words = Words(value);
            w.index = NumberWord(words, 1, c->Index());
            if (params.Has(P::crpColWidths)) c->SetWidth(NumberWord(words, 2, c->Width()));
            if (params.Has(P::crpSortMarker)) {
                c->Title()->SetSortMarker(OrdinalWord(words, 3, c->Title()->SortMarker(), 3));
                w.sortIndex = NumberWord(words, 5, 0);
            }
            if (params.Has(P::crpColVisible)) c->SetVisible(NumberWord(words, 4, c->Visible() ? 1 : 0) != 0);
            if (params.Has(P::crpFieldName)) c->SetFieldName(TextWord(words, 6));
            if (params.Has(P::crpTitleCaption)) c->Title()->SetCaption(TextWord(words, 7));
            if (params.Has(P::crpAlignment)) c->SetAlignment(OrdinalWord(words, 8, c->Alignment(), 3));
            if (params.Has(P::crpTitleAlignment))
                c->Title()->SetAlignment(OrdinalWord(words, 9, c->Title()->Alignment(), 3));
            if (params.Has(P::crpTag)) c->SetTag(NumberWord(words, 10, c->Tag()));
        }
        if (params.Has(P::crpSortMarker))
            for (const Wanted& w : table) w.column->Title()->SetSortIndex(w.sortIndex);
        if (params.Has(P::crpColIndex)) {
            for (int p = 0; p < int(table.size()); ++p) {
                for (const Wanted& w : table) {
                    if (w.index != p) continue;
                    w.column->SetIndex(p);
                    break;
                }
            }
        }
    } catch (...) {
        grid.EndUpdate();
        if (fitting) grid.SetAutoFitColWidths(true);
        throw;
    }
    grid.EndUpdate();
    if (fitting) grid.SetAutoFitColWidths(true);
    else grid.LayoutChanged();
}

void SaveGridLayoutProducer(TKestCustomDBGrid& grid, LayoutSection& store, bool erase) {
    SaveColumnsLayoutProducer(grid, store, erase);
    store.Write(kGridIdent, QStringLiteral("%1,%2").arg(grid.RowHeight()).arg(grid.RowLines()));
}

void RestoreGridLayoutProducer(TKestCustomDBGrid& grid, const LayoutSection& store, TKestDBGridRestoreParams params) {
    using G = TKestDBGridRestoreParam;
    using P = TKestColumnRestoreParam;
    TKestColumnRestoreParams columnParams;
    if (params.Has(G::grpColIndex)) columnParams.Include(P::crpColIndex);
    if (params.Has(G::grpColWidths)) columnParams.Include(P::crpColWidths);
    if (params.Has(G::grpSortMarker)) columnParams.Include(P::crpSortMarker);
    if (params.Has(G::grpColVisible)) columnParams.Include(P::crpColVisible);
    RestoreColumnsLayoutProducer(grid, store, columnParams);
    const QStringList words = Words(store.Read(kGridIdent));
    if (params.Has(G::grpRowHeight)) {
        grid.SetRowHeight(NumberWord(words, 1, 0));
        grid.SetRowLines(NumberWord(words, 2, 0));
    }
}

// Layout files are plain initialisation files, as other programs and people write them:
// "[section]", then "ident=value" with the value as it is, commas and all, and the grid's
// ident "(Default)" spelled out. Saving changes the lines of the grid's own idents and nothing
// else of the file. Files that the settings library wrote in its own form before (values
// quoted and escaped, "%XX" in idents) are still read.

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The character of n hex digits at text[at], or none.
std::optional<QChar> HexChar(const QString& text, qsizetype at, int n) {
    if (at + n > text.size()) return std::nullopt;
    uint code = 0;
    for (int k = 0; k < n; ++k) {
        const int digit = HexDigit(text[at + k]);
        if (digit < 0) return std::nullopt;
        code = code * 16 + uint(digit);
    }
    return QChar(char16_t(code));
}

// "%XX" and "%UXXXX", as that older form escapes idents.
QString DecodeName(const QString& name) {
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == QLatin1Char('%')) {
            if (name.mid(i + 1, 1) == QLatin1String("U"))
                if (const auto c = HexChar(name, i + 2, 4)) {
                    out += *c;
                    i += 5;
                    continue;
                }
            if (const auto c = HexChar(name, i + 1, 2)) {
                out += *c;
                i += 2;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// Only what would end or mislead the line: everything else, "(Default)" too, stays as it is.
QString EncodeName(const QString& name) {
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool escape = c == QLatin1Char('%') || c == QLatin1Char('=') || c.category() == QChar::Other_Control ||
                            (i == 0 && (c == QLatin1Char(';') || c == QLatin1Char('#') || c == QLatin1Char('[')));
        out += escape ? QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper() : QString(c);
    }
    return out;
}

bool IsQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// Backslash escapes inside a double-quoted value: the older form's, and this writer's for a
// value that holds a line break.
QString Unescape(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar e = text[++i];
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'x': {
            uint code = 0;
            while (i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) code = code * 16 + uint(HexDigit(text[++i]));
            out += QChar(char16_t(code));
            break;
        }
        default: out += e;  // \", \\, \'
        }
    }
    return out;
}

// One pair of quotes around a value is taken off. A value that was itself quoted went out
// in one more pair of double quotes and so comes back whole.
QString ReadValue(const QString& raw) {
    const QString v = raw.trimmed();
    if (v.size() < 2 || !IsQuote(v.front()) || v.back() != v.front()) return v;
    const QString inner = v.mid(1, v.size() - 2);
    const bool wrapped = !inner.isEmpty() && IsQuote(inner.front()) && inner.back() == inner.front();
    return v.front() == QLatin1Char('"') && !wrapped ? Unescape(inner) : inner;
}

QString WriteValue(const QString& v) {
    if (v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\t'))) {
        // A line break cannot stand in a line: the value goes quoted, escaped, quotes too.
        QString escaped;
        for (const QChar c : v) {
            if (c == QLatin1Char('\n')) escaped += QStringLiteral("\\n");
            else if (c == QLatin1Char('\r')) escaped += QStringLiteral("\\r");
            else if (c == QLatin1Char('\t')) escaped += QStringLiteral("\\t");
            else if (c == QLatin1Char('\\') || IsQuote(c)) escaped += QLatin1Char('\\') + c;
            else escaped += c;
        }
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    if (!v.isEmpty() && IsQuote(v.front()) && v.back() == v.front()) return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

class IniSection final : public LayoutSection {
public:
    IniSection(data::IniFile& ini, const QString& section) : ini_(ini), section_(section) {}
    QString Read(const QString& ident) const override {
        const std::optional<QString> key = KeyOf(ident);
        return key ? ReadValue(ini_.Value(section_, *key).value_or(QString())) : QString();
    }
    // An ident the file already has is written on its own line: the escaped "%28Default%29" of
    // an older file and the plain "(Default)" are one name. A plain one takes this writer's
    // spelling; an escaped one keeps its own, so that the line is found as the same key.
    void Write(const QString& ident, const QString& value) override {
        const QString plain = EncodeName(ident);
        const std::optional<QString> found = KeyOf(ident);
        const bool escaped = found && found->trimmed().compare(plain, Qt::CaseInsensitive) != 0;
        ini_.SetValue(section_, escaped ? *found : plain, WriteValue(value));
    }
    void Erase() override { ini_.EraseKeys(section_); }

private:
    // The file's own spelling of an ident: the first key that means it.
    std::optional<QString> KeyOf(const QString& ident) const {
        for (const QString& key : ini_.Keys(section_))
            if (DecodeName(key).compare(ident, Qt::CaseInsensitive) == 0) return key;
        return std::nullopt;
    }

    data::IniFile& ini_;
    const QString section_;
};

template <typename Work>
void WithIniFile(const QString& fileName, const QString& section, bool save, Work work) {
    const QByteArray bytes = data::IniFile::ReadBytes(fileName);
    // One code page both ways, never guessed from the bytes: GB18030, which is the Chinese
    // code page other programs write for every character it has, and holds every other.
    data::IniFile ini = data::IniFile::FromBytes(bytes, data::IniFile::Encoding::Gb18030);
    IniSection store(ini, section);
    work(store);
    if (save) ini.Save(fileName, QStringLiteral("Cannot write the grid layout to "));
}

}  // namespace

QString GetDefaultSection(const QWidget* component) {
    if (!component) return QString();
    const auto className = [](const QWidget* w) {
        const QString name = QString::fromLatin1(w->metaObject()->className());
        return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    };
    if (component->isWindow()) return className(component);
    const QWidget* form = component->window();
    if (form && form != component) return className(form) + component->objectName();
    const QWidget* parent = component->parentWidget();
    return (parent ? parent->objectName() : QString()) + component->objectName();
}

void TKestCustomDBGrid::SaveColumnsLayout(QSettings& store) {
    SettingsSection section(store, GetDefaultSection(this));
    SaveColumnsLayoutProducer(*this, section, true);
    Flush(store);
}

void TKestCustomDBGrid::RestoreColumnsLayout(QSettings& store, TKestColumnRestoreParams params) {
    RestoreColumnsLayoutProducer(*this, SettingsSection(store, GetDefaultSection(this)), params);
}

void TKestCustomDBGrid::SaveColumnsLayoutIni(const QString& fileName, const QString& section, bool erase) {
    WithIniFile(fileName, section, true, [&](LayoutSection& store) { SaveColumnsLayoutProducer(*this, store, erase); });
}

void TKestCustomDBGrid::RestoreColumnsLayoutIni(const QString& fileName, const QString& section,
                                                TKestColumnRestoreParams params) {
    WithIniFile(fileName, section, false,
                [&](LayoutSection& store) { RestoreColumnsLayoutProducer(*this, store, params); });
}

void TKestCustomDBGrid::SaveGridLayout(QSettings& store) {
    SettingsSection section(store, GetDefaultSection(this));
    SaveGridLayoutProducer(*this, section, true);
    Flush(store);
}

void TKestCustomDBGrid::RestoreGridLayout(QSettings& store, TKestDBGridRestoreParams params) {
    RestoreGridLayoutProducer(*this, SettingsSection(store, GetDefaultSection(this)), params);
}

void TKestCustomDBGrid::SaveGridLayoutIni(const QString& fileName, const QString& section, bool erase) {
    WithIniFile(fileName, section, true, [&](LayoutSection& store) { SaveGridLayoutProducer(*this, store, erase); });
}

void TKestCustomDBGrid::RestoreGridLayoutIni(const QString& fileName, const QString& section,
                                             TKestDBGridRestoreParams params) {
    WithIniFile(fileName, section, false,
                [&](LayoutSection& store) { RestoreGridLayoutProducer(*this, store, params); });
}

}  // namespace grid
