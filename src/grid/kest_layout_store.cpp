// The user's arrangement of a grid's columns (order, widths, sort markers, visibility, field
// names, captions, alignments, tags) and of its rows, kept as one comma-separated text per column
// and one for the grid in a settings store: an initialisation file named by the caller, or a
// settings object the caller opened (this system's stand-in for a per-user registry key).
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
            const QString value = store.value(ColumnIdent(grid, c)).toString();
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
    const QStringList words = Words(store.value(kGridIdent).toString());
    store.endGroup();
    if (params.Has(G::grpRowHeight)) {
        grid.SetRowHeight(NumberWord(words, 1, 0));
        grid.SetRowLines(NumberWord(words, 2, 0));
    }
}

template <typename Work>
void WithIniFile(const QString& fileName, Work work) {
    QSettings store(fileName, QSettings::IniFormat);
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
