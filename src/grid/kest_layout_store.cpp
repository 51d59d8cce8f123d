// The user's arrangement of a grid's columns (order, widths, sort markers, visibility, field
// names, captions, alignments, tags) and of its rows, kept as one comma-separated text per column
// and one for the grid in a settings store: an initialisation file named by the caller, or a
// settings object the caller opened (this system's stand-in for a per-user registry key).
#include <QIODevice>
#include <optional>
#include <QSettings>
#include <QWidget>

#include "data/dataset.h"
#include "grid/kest_db_grid.h"

namespace grid {

namespace {

const QString kGridIdent = QStringLiteral("(Default)");

QString ColumnIdent(const TKestCustomDBGrid& grid, const TKestColumn* column) {
    return QStringLiteral("%1.%2").arg(grid.objectName(), column->FieldName());
}

constexpr int kColumnWords = 10;
constexpr int kCaptionWord = 7;

// The words of a stored value, split at commas. A caption may itself hold commas and blanks:
// it takes every word between the field name and the three numbers that close a column's
// value, so that the alignments and the tag after it are read from their own places.
QStringList Words(const QString& value) {
    if (value.trimmed().isEmpty()) return {};
    QStringList words = value.split(QLatin1Char(','));
    if (words.size() > kColumnWords) {
        const int extra = int(words.size()) - kColumnWords;
        const QStringList caption = words.mid(kCaptionWord - 1, extra + 1);
        words.remove(kCaptionWord - 1, extra + 1);
        words.insert(kCaptionWord - 1, caption.join(QLatin1Char(',')));
    }
    for (int i = 0; i < words.size(); ++i)
        if (i != kCaptionWord - 1) words[i] = words[i].trimmed();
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

// Raises the store's failure out of a save: nothing may pass for saved that was not.
void Flush(QSettings& store) {
    store.sync();
    if (store.status() != QSettings::NoError)
        throw data::Exception(QStringLiteral("Cannot write the grid layout to %1").arg(store.fileName()));
}

// The settings library's own file form reads an unquoted comma value as a list.
QString TextOf(const QVariant& v) {
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}

QString StoredText(const QSettings& store, const QString& ident) { return TextOf(store.value(ident)); }

void SaveColumnsLayoutProducer(TKestCustomDBGrid& grid, QSettings& store, const QString& section, bool erase) {
    store.beginGroup(section);
    if (erase) store.remove(QString());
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
        store.setValue(ColumnIdent(grid, c), value);
    }
    store.endGroup();
}

void RestoreColumnsLayoutProducer(TKestCustomDBGrid& grid, QSettings& store, const QString& section,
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
        store.beginGroup(section);
        for (Wanted& w : table) {
            TKestColumn* c = w.column;
            const QString value = StoredText(store, ColumnIdent(grid, c));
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
        store.endGroup();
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

void SaveGridLayoutProducer(TKestCustomDBGrid& grid, QSettings& store, const QString& section, bool erase) {
    SaveColumnsLayoutProducer(grid, store, section, erase);
    store.beginGroup(section);
    store.setValue(kGridIdent, QStringLiteral("%1,%2").arg(grid.RowHeight()).arg(grid.RowLines()));
    store.endGroup();
}

void RestoreGridLayoutProducer(TKestCustomDBGrid& grid, QSettings& store, const QString& section,
                               TKestDBGridRestoreParams params) {
    using G = TKestDBGridRestoreParam;
    using P = TKestColumnRestoreParam;
    TKestColumnRestoreParams columnParams;
    if (params.Has(G::grpColIndex)) columnParams.Include(P::crpColIndex);
    if (params.Has(G::grpColWidths)) columnParams.Include(P::crpColWidths);
    if (params.Has(G::grpSortMarker)) columnParams.Include(P::crpSortMarker);
    if (params.Has(G::grpColVisible)) columnParams.Include(P::crpColVisible);
    RestoreColumnsLayoutProducer(grid, store, section, columnParams);
    store.beginGroup(section);
    const QStringList words = Words(StoredText(store, kGridIdent));
    store.endGroup();
    if (params.Has(G::grpRowHeight)) {
        grid.SetRowHeight(NumberWord(words, 1, 0));
        grid.SetRowLines(NumberWord(words, 2, 0));
    }
}

// Layout files are plain initialisation files, as other programs and people write them:
// "[section]", then "ident=value" with the value as it is, commas and all, and the grid's
// ident "(Default)" spelled out. The settings library's own file form would quote every value
// with a comma and escape the brackets of "(Default)", and it reads an unquoted comma value as
// a list; files written in that form before are still read.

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

// "%XX" and "%UXXXX", as that older form escapes idents and section names.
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
QString EncodeName(const QString& name, const QString& special) {
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool escape = c == QLatin1Char('%') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                            special.contains(c) ||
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
    if (v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))) {
        // A line break cannot stand in a line: the value goes quoted, escaped, quotes too.
        QString escaped;
        for (const QChar c : v) {
            if (c == QLatin1Char('\n')) escaped += QStringLiteral("\\n");
            else if (c == QLatin1Char('\r')) escaped += QStringLiteral("\\r");
            else if (c == QLatin1Char('\\') || IsQuote(c)) escaped += QLatin1Char('\\') + c;
            else escaped += c;
        }
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    if (!v.isEmpty() && IsQuote(v.front()) && v.back() == v.front()) return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

bool ReadPlainIni(QIODevice& device, QSettings::SettingsMap& map) {
    QString section;
    const QStringList lines = QString::fromUtf8(device.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF))) line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            section = DecodeName(line.mid(1, end < 0 ? -1 : end - 1).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString ident = DecodeName(line.left(eq).trimmed());
        map.insert(section.isEmpty() ? ident : section + QLatin1Char('/') + ident, ReadValue(line.mid(eq + 1)));
    }
    return true;
}

bool WritePlainIni(QIODevice& device, const QSettings::SettingsMap& map) {
    QMap<QString, QStringList> sections;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        const QString ident = slash < 0 ? it.key() : it.key().mid(slash + 1);
        sections[section] << EncodeName(ident, QStringLiteral("=")) + QLatin1Char('=') + WriteValue(TextOf(it.value()));
    }
    QString out;
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (!out.isEmpty()) out += QLatin1Char('\n');
        if (!it.key().isEmpty()) out += QLatin1Char('[') + EncodeName(it.key(), QStringLiteral("]")) + QStringLiteral("]\n");
        for (const QString& line : it.value()) out += line + QLatin1Char('\n');
    }
    return device.write(out.toUtf8()) >= 0;
}

QSettings::Format PlainIniFormat() {
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), ReadPlainIni, WritePlainIni);
    return format;
}

template <typename Work>
void WithIniFile(const QString& fileName, Work work) {
    QSettings store(fileName, PlainIniFormat());
    work(store);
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
    SaveColumnsLayoutProducer(*this, store, GetDefaultSection(this), true);
    Flush(store);
}

void TKestCustomDBGrid::RestoreColumnsLayout(QSettings& store, TKestColumnRestoreParams params) {
    RestoreColumnsLayoutProducer(*this, store, GetDefaultSection(this), params);
}

void TKestCustomDBGrid::SaveColumnsLayoutIni(const QString& fileName, const QString& section, bool erase) {
    WithIniFile(fileName, [&](QSettings& store) {
        SaveColumnsLayoutProducer(*this, store, section, erase);
        Flush(store);
    });
}

void TKestCustomDBGrid::RestoreColumnsLayoutIni(const QString& fileName, const QString& section,
                                                TKestColumnRestoreParams params) {
    WithIniFile(fileName, [&](QSettings& store) { RestoreColumnsLayoutProducer(*this, store, section, params); });
}

void TKestCustomDBGrid::SaveGridLayout(QSettings& store) {
    SaveGridLayoutProducer(*this, store, GetDefaultSection(this), true);
    Flush(store);
}

void TKestCustomDBGrid::RestoreGridLayout(QSettings& store, TKestDBGridRestoreParams params) {
    RestoreGridLayoutProducer(*this, store, GetDefaultSection(this), params);
}

void TKestCustomDBGrid::SaveGridLayoutIni(const QString& fileName, const QString& section, bool erase) {
    WithIniFile(fileName, [&](QSettings& store) {
        SaveGridLayoutProducer(*this, store, section, erase);
        Flush(store);
    });
}

void TKestCustomDBGrid::RestoreGridLayoutIni(const QString& fileName, const QString& section,
                                             TKestDBGridRestoreParams params) {
    WithIniFile(fileName, [&](QSettings& store) { RestoreGridLayoutProducer(*this, store, section, params); });
}

}  // namespace grid
