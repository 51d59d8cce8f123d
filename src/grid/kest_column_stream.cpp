// A grid's column set written to and read from a stream or a file: a text whose root object is
// a TColumnsWrapper with its one property Columns, an item per column holding the column's
// stored properties by name, for example
//
//   object TColumnsWrapper
//     Columns = <
//       item
//         FieldName = 'code'
//         Title.Caption = 'Code'
//         Width = 60
//       end>
//   end
//
// Texts are quoted with apostrophes (an apostrophe inside is doubled); the file is UTF-8.
// Reading fills a separate set of columns first, so a broken stream leaves the grid's columns
// as they were.
#include <QFile>
#include <QBuffer>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>

#include "data/file_write.h"
#include "grid/kest_columns.h"
#include "grid/kest_db_grid.h"

namespace grid {

namespace {

using CV = TKestColumnValue;

// Being noreturn, it may end functions such as EnumNames::Parse and Value::Boolean without a
// return after it. The exception leaves the whole read, so LoadFromStream does not get as far as
// its Assign.
[[noreturn]] void ReadError(const QString& message) { throw data::Exception(message); }

// Works on a copy, because replace changes the string in place. The text it's becomes 'it''s',
// which ReadQuoted turns back into it's.
QString Quote(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// These are the exact words Value::Boolean accepts, compared with case, so the two have to change
// together.
QString Bool(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// The space between items carries meaning: without it 'a''b' would read back as the single text
// a'b, since two apostrophes in a row stand for one. An empty list gives ().
QString QuoteList(const QStringList& lines) {
    QStringList q;
    for (const QString& l : lines) q << Quote(l);
    return QLatin1Char('(') + q.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Converts between an enumerator and its name by position: the name at index i stands for the
// enumerator of value i, so each table below must follow its enum's order without gaps. In
// kAlignment, taCenter is at index 2 and so stands for value 2.
template <typename E>
struct EnumNames {
    std::vector<const char*> names;
    // at() throws std::out_of_range for a value past the table, so an enumerator added without a
    // name stops the save.
    QString Name(E v) const { return QString::fromLatin1(names.at(size_t(v))); }
    // The match is exact, case included. A quoted text or a list arrives here with an empty
    // `text`, matches no name and is refused as well.
    E Parse(const QString& s) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (s == QLatin1String(names[i])) return E(i);
        ReadError(QStringLiteral("Invalid property value"));
    }
};

const EnumNames<TAlignment> kAlignment{{"taLeftJustify", "taRightJustify", "taCenter"}};
const EnumNames<TKestColumnButtonStyle> kButtonStyle{
    {"cbsAuto", "cbsEllipsis", "cbsNone", "cbsUpDown", "cbsDropDown", "cbsCalendar", "cbsCalculator", "cbsCheckListBox"}};
const EnumNames<TKestSortMarker> kSortMarker{{"smNone", "smDown", "smUp"}};
const EnumNames<TKestInputStyle> kInputStyle{{"isDefault", "isString", "isInteger", "isFloat"}};
// The spellings in these tables are part of the stored format. Changing one, ctAveg for instance,
// makes texts already saved with it unreadable.
const EnumNames<TKestCalcType> kCalcType{{"ctNone", "ctSum", "ctCount", "ctAveg", "ctMax", "ctMin"}};
const EnumNames<TKestDisplayStyle> kDisplayStyle{{"dsNormal", "dsMoney", "dsProgressBar", "dsCheckBoxes"}};
const EnumNames<TImeMode> kImeMode{{"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
                                    "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"}};

// ---- values as read -----------------------------------------------------------------------------

struct Value {
    // ParseValue sets one of these three members, chosen by the value's first character. The
    // accessors below throw when the property wants another kind than the one that was read.
    QString text;  // an unquoted word: number or identifier
    std::optional<QString> string;
    std::optional<QStringList> list;

    QString String() const {
        // Tests for presence and not for length, because '' is a valid empty text.
        if (!string) ReadError(QStringLiteral("Invalid property value"));
        return *string;
    }
    int Int() const {
        bool ok = false;
        // A quoted number fails here, since its `text` is empty: 60 is read, '60' is refused. A
        // number outside the range of int fails too.
        const int n = text.toInt(&ok);
        if (!ok) ReadError(QStringLiteral("Invalid property value"));
        return n;
    }
    double Float() const {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok) ReadError(QStringLiteral("Invalid property value"));
        return d;
    }
    bool Boolean() const {
        if (text == QLatin1String("True")) return true;
        if (text == QLatin1String("False")) return false;
        ReadError(QStringLiteral("Invalid property value"));
    }
    QStringList List() const {
        if (!list) ReadError(QStringLiteral("Invalid property value"));
        return *list;
    }
};

// Reads one quoted text at s[i]; i ends after its closing apostrophe.
QString ReadQuoted(const QString& s, qsizetype& i) {
    QString out;
    // Steps over the opening apostrophe without looking at it; the callers have checked that s[i]
    // is one.
    ++i;
    for (;;) {
        // Comes before each s[i], so a text whose closing apostrophe is missing ends in an error
        // and not in a read past the end.
        if (i >= s.size()) ReadError(QStringLiteral("Unterminated string"));
        if (s[i] == QLatin1Char('\'')) {
            // A doubled apostrophe is one character of the text, a single one closes it. In
            // 'it''s' the pair at positions 3 and 4 adds one apostrophe and i moves to 5; the one
            // at 6 has no partner, so the text ends with i at 7.
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                i += 2;
                continue;
            }
            // Leaves i behind the closing apostrophe, where ParseValue goes on with the next list
            // item or checks the rest of the line.
            ++i;
            return out;
        }
        out += s[i++];
    }
}

Value ParseValue(const QString& s) {
    Value v;
    qsizetype i = 0;
    if (s.startsWith(QLatin1Char('\''))) {
        v.string = ReadQuoted(s, i);
    } else if (s.startsWith(QLatin1Char('('))) {
        // For ('a' 'b') i starts at 1, stands at 4 after the first text, skips the space, stands
        // at 8 after the second, and ends at 9 behind the bracket. () gives a list that is present
        // but empty.
        QStringList lines;
        i = 1;
        for (;;) {
            while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
            // Skipping spaces may have reached the end of the line, which means that the closing
            // bracket is missing.
            if (i >= s.size()) ReadError(QStringLiteral("Invalid property value"));
            if (s[i] == QLatin1Char(')')) {
                ++i;
                break;
            }
            if (s[i] != QLatin1Char('\'')) ReadError(QStringLiteral("Invalid property value"));
            lines << ReadQuoted(s, i);
        }
        v.list = lines;
    } else {
        // Takes the whole rest of the line, spaces included, and checks nothing; whether it is a
        // number, a Boolean or an enum name is decided by the accessor the property calls.
        v.text = s;
        i = s.size();
    }
    // Only blanks may follow a closed text or list, so a value such as 'a' b is refused and not
    // cut short.
    if (s.mid(i).trimmed().size() != 0) ReadError(QStringLiteral("Invalid property value"));
    return v;
}

// ---- the properties of a column, in the order they are written ----------------------------------

struct Property {
    // The name exactly as it stands in the text, with a dot for nested properties, as in
    // Title.Font.Name. ReadColumns looks properties up by it, so it must be unique in the table.
    std::string name;
    std::function<std::optional<QString>(const TKestColumn&)> write;  // nothing: not stored
    // Applies a parsed value through the column's own setter. It throws when the value is of the
    // wrong kind or cannot be converted.
    std::function<void(TKestColumn&, const Value&)> read;
};

// The caller builds `value` before the call, even when `stored` is false, so that expression must
// work for a column whose property will not be written.
std::optional<QString> When(bool stored, const QString& value) { return stored ? std::optional<QString>(value) : std::nullopt; }

// Changes one part and leaves the rest of f alone. A height may carry either sign, since only its
// size counts: -12 and 12 both give 12 pixels. It is raised to at least 1 because Qt refuses a
// pixel size of 0 or less.
void ReadFontPart(QFont& f, const char* part, const Value& v) {
    const QString p = QString::fromLatin1(part);
    if (p == QLatin1String("Name")) f.setFamily(v.String());
    else if (p == QLatin1String("Height")) f.setPixelSize(std::max(1, std::abs(v.Int())));
    else if (p == QLatin1String("Bold")) f.setBold(v.Boolean());
    else if (p == QLatin1String("Italic")) f.setItalic(v.Boolean());
}

// Gives the height as a negative number of pixels. A font sized in points has no pixel size, so
// its points are converted at 96 dots per inch: 9 points give 9 * 96 / 72 = 12, written as -12. It
// comes back as a font sized in pixels.
int FontHeight(const QFont& f) { return f.pixelSize() > 0 ? -f.pixelSize() : -qRound(f.pointSizeF() * 96 / 72); }

// The one table behind both directions, so a property added here is written and read alike. Its
// order fixes the order of the written lines only; reading finds an entry by name.
const std::vector<Property>& Properties() {
    // Built on the first call and kept for the rest of the program. The reference returned stays
    // valid, and the closures stored inside must not refer to locals of this builder.
    static const std::vector<Property> props = [] {
        std::vector<Property> p;
        // Adds four entries for the column's font or, with a prefix, for its title's: "" gives
        // Font.Name, "Title" gives Title.Font.Name.
        const auto fontProps = [&](const char* prefix, bool title) {
            const auto font = [title](const TKestColumn& c) { return title ? c.Title()->Font() : c.Font(); };
            // A font is stored as soon as it was set, without comparing it to the default, and
            // then with all four parts.
            const auto own = [title](const TKestColumn& c) {
                return c.AssignedValues().Has(title ? CV::cvTitleFont : CV::cvFont);
            };
            const auto set = [title](TKestColumn& c, const char* part, const Value& v) {
                // Each part arrives on a line of its own, so it is laid over the font the column
                // has by now. Starting from a new QFont would lose the parts read before it.
                QFont f = title ? c.Title()->Font() : c.Font();
                ReadFontPart(f, part, v);
                title ? c.Title()->SetFont(f) : c.SetFont(f);
            };
            for (const char* part : {"Name", "Height", "Bold", "Italic"}) {
                const std::string partName = part;
                const std::string name = (*prefix ? std::string(prefix) + "." : std::string()) + "Font." + part;
                // The closures take name part, accessors and `title` by value, because they are
                // called long after this loop and lambda have ended.
                p.push_back({name,
                             [=](const TKestColumn& c) -> std::optional<QString> {
                                 if (!own(c)) return std::nullopt;
                                 const QFont f = font(c);
                                 if (partName == "Name") return Quote(f.family());
                                 if (partName == "Height") return QString::number(FontHeight(f));
                                 if (partName == "Bold") return Bool(f.bold());
                                 return Bool(f.italic());
                             },
                             [=](TKestColumn& c, const Value& v) { set(c, partName.c_str(), v); }});
            }
        };
        // Stored only when it was set and also differs from the default at the time of saving.
        // Otherwise the line is left out, and the column read back goes on following its default.
        // The other properties tested through AssignedValues() work the same way, fonts excepted.
        p.push_back({"Alignment",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvAlignment) && c.Alignment() != c.DefaultAlignment(),
                                     kAlignment.Name(c.Alignment()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetAlignment(kAlignment.Parse(v.text)); }});
        // This property has no test in AssignedValues(), so it is compared with the value a new
        // column starts with; a property left out keeps that value on reading.
        p.push_back({"ButtonStyle",
                     [](const TKestColumn& c) {
                         return When(c.ButtonStyle() != TKestColumnButtonStyle::cbsAuto, kButtonStyle.Name(c.ButtonStyle()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetButtonStyle(kButtonStyle.Parse(v.text)); }});
        p.push_back({"Color",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvColor) && c.Color() != c.DefaultColor(),
                                     QString::number(qint64(c.Color())));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetColor(TColor(v.Int())); }});
        // The 7 repeats the initial value of dropDownRows_ in kest_column.h. If only one of them
        // changes, a count equal to the 7 here is left out and comes back as the other number.
        p.push_back({"DropDownRows",
                     [](const TKestColumn& c) { return When(c.DropDownRows() != 7, QString::number(c.DropDownRows())); },
                     [](TKestColumn& c, const Value& v) { c.SetDropDownRows(v.Int()); }});
        p.push_back({"FieldName", [](const TKestColumn& c) { return When(!c.FieldName().isEmpty(), Quote(c.FieldName())); },
                     [](TKestColumn& c, const Value& v) { c.SetFieldName(v.String()); }});
        fontProps("", false);
        p.push_back({"ImeMode",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvImeMode) && c.ImeMode() != c.DefaultImeMode(),
                                     kImeMode.Name(c.ImeMode()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetImeMode(kImeMode.Parse(v.text)); }});
        p.push_back({"ImeName",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvImeName) && c.ImeName() != c.DefaultImeName(),
                                     Quote(c.ImeName()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetImeName(v.String()); }});
        p.push_back({"PickList.Strings",
                     [](const TKestColumn& c) {
                         // An empty list is not written, so on reading it becomes a column without
                         // a pick list.
                         return When(c.HasPickList() && !const_cast<TKestColumn&>(c).PickList().isEmpty(),
                                     QuoteList(const_cast<TKestColumn&>(c).PickList()));
                     },
                     [](TKestColumn& c, const Value& v) {
                         // SetPickList takes a pointer, so the list needs a named variable to
                         // point to.
                         const QStringList l = v.List();
                         c.SetPickList(&l);
                     }});
        p.push_back({"ReadOnly",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvReadOnly) && c.ReadOnly() != c.DefaultReadOnly(),
                                     Bool(c.ReadOnly()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetReadOnly(v.Boolean()); }});
        p.push_back({"Title.Alignment",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvTitleAlignment) &&
                                         c.Title()->Alignment() != c.Title()->DefaultAlignment(),
                                     kAlignment.Name(c.Title()->Alignment()));
                     },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetAlignment(kAlignment.Parse(v.text)); }});
        p.push_back({"Title.Caption",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvTitleCaption) &&
                                         c.Title()->Caption() != c.Title()->DefaultCaption(),
                                     Quote(c.Title()->Caption()));
                     },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetCaption(v.String()); }});
        p.push_back({"Title.Color",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvTitleColor) &&
                                         c.Title()->Color() != c.Title()->DefaultColor(),
                                     QString::number(qint64(c.Title()->Color())));
                     },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetColor(TColor(v.Int())); }});
        fontProps("Title", true);
        // The title's flags start as false, so True is the only value that has to be written.
        p.push_back({"Title.TitleButton",
                     [](const TKestColumn& c) { return When(c.Title()->TitleButton(), Bool(true)); },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetTitleButton(v.Boolean()); }});
        p.push_back({"Title.SortMarker",
                     [](const TKestColumn& c) {
                         return When(c.Title()->SortMarker() != TKestSortMarker::smNone,
                                     kSortMarker.Name(c.Title()->SortMarker()));
                     },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetSortMarker(kSortMarker.Parse(v.text)); }});
        p.push_back({"Title.EndEllipsis", [](const TKestColumn& c) { return When(c.Title()->EndEllipsis(), Bool(true)); },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetEndEllipsis(v.Boolean()); }});
        p.push_back({"Title.SortIndex",
                     [](const TKestColumn& c) {
                         return When(c.Title()->SortIndex() != 0, QString::number(c.Title()->SortIndex()));
                     },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetSortIndex(v.Int()); }});
        p.push_back({"Title.Hint", [](const TKestColumn& c) { return When(!c.Title()->Hint().isEmpty(), Quote(c.Title()->Hint())); },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetHint(v.String()); }});
        p.push_back({"Title.ImageIndex",
                     [](const TKestColumn& c) {
                         return When(c.Title()->ImageIndex() != -1, QString::number(c.Title()->ImageIndex()));
                     },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetImageIndex(v.Int()); }});
        p.push_back({"Title.ToolTips", [](const TKestColumn& c) { return When(c.Title()->ToolTips(), Bool(true)); },
                     [](TKestColumn& c, const Value& v) { c.Title()->SetToolTips(v.Boolean()); }});
        // Compared with DefaultWidth() and not with the 64 that width_ starts with, because a
        // column whose width was not set reports the default.
        p.push_back({"Width",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvWidth) && c.Width() != c.DefaultWidth(),
                                     QString::number(c.Width()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetWidth(v.Int()); }});
        // Adds a Boolean property that has no entry in AssignedValues. `declared` must equal the
        // member's initial value in the header, since a missing line leaves that value in place.
        // The getter and setter are member pointers; a virtual setter still reaches the derived
        // class.
        const auto flag = [&](const char* name, auto get, auto set, bool declared) {
            p.push_back({name, [=](const TKestColumn& c) { return When((c.*get)() != declared, Bool((c.*get)())); },
                         [=](TKestColumn& c, const Value& v) { (c.*set)(v.Boolean()); }});
        };
        flag("AlwaysShowEditor", &TKestColumn::AlwaysShowEditor, &TKestColumn::SetAlwaysShowEditor, false);
        // Starts as true, so the only line ever written for it is AutoFitColWidth = False. Visible
        // below behaves likewise.
        flag("AutoFitColWidth", &TKestColumn::AutoFitColWidth, &TKestColumn::SetAutoFitColWidth, true);
        p.push_back({"WordWrap",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvWordWrap) && c.WordWrap() != c.DefaultWordWrap(),
                                     Bool(c.WordWrap()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetWordWrap(v.Boolean()); }});
        flag("EndEllipsis", &TKestColumn::EndEllipsis, &TKestColumn::SetEndEllipsis, false);
        p.push_back({"DropDownWidth",
                     [](const TKestColumn& c) { return When(c.DropDownWidth() != 0, QString::number(c.DropDownWidth())); },
                     [](TKestColumn& c, const Value& v) { c.SetDropDownWidth(v.Int()); }});
        p.push_back({"LookupDisplayFields",
                     [](const TKestColumn& c) {
                         return When(c.AssignedValues().Has(CV::cvLookupDisplayFields) &&
                                         c.LookupDisplayFields() != c.DefaultLookupDisplayFields(),
                                     Quote(c.LookupDisplayFields()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetLookupDisplayFields(v.String()); }});
        flag("AutoDropDown", &TKestColumn::AutoDropDown, &TKestColumn::SetAutoDropDown, false);
        flag("Visible", &TKestColumn::Visible, &TKestColumn::SetVisible, true);
        p.push_back({"KeyList.Strings",
                     [](const TKestColumn& c) {
                         return When(c.HasKeyList() && !const_cast<TKestColumn&>(c).KeyList().isEmpty(),
                                     QuoteList(const_cast<TKestColumn&>(c).KeyList()));
                     },
                     [](TKestColumn& c, const Value& v) {
                         const QStringList l = v.List();
                         c.SetKeyList(&l);
                     }});
        // The counterpart of `flag` for whole numbers, with the same rule: `declared` repeats the
        // initial value in the header, as -1 does for notInKeyListIndex_ and 14 for
        // moneyColCount_.
        const auto number = [&](const char* name, auto get, auto set, int declared) {
            p.push_back({name,
                         [=](const TKestColumn& c) { return When((c.*get)() != declared, QString::number((c.*get)())); },
                         [=](TKestColumn& c, const Value& v) { (c.*set)(v.Int()); }});
        };
        number("NotInKeyListIndex", &TKestColumn::NotInKeyListIndex, &TKestColumn::SetNotInKeyListIndex, -1);
        number("MinWidth", &TKestColumn::MinWidth, &TKestColumn::SetMinWidth, 0);
        number("MaxWidth", &TKestColumn::MaxWidth, &TKestColumn::SetMaxWidth, 0);
        p.push_back({"Increment",
                     [](const TKestColumn& c) {
                         // The value passes through double both ways. Eighteen significant digits
                         // are more than the 17 that identify a double, so that double comes back
                         // exactly.
                         return When(c.Increment() != 1.0L, QString::number(double(c.Increment()), 'g', 18));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetIncrement(v.Float()); }});
        flag("ToolTips", &TKestColumn::ToolTips, &TKestColumn::SetToolTips, false);
        p.push_back({"InputStyle",
                     [](const TKestColumn& c) {
                         return When(c.InputStyle() != TKestInputStyle::isDefault, kInputStyle.Name(c.InputStyle()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetInputStyle(kInputStyle.Parse(v.text)); }});
        p.push_back({"CalcType",
                     [](const TKestColumn& c) {
                         return When(c.CalcType() != TKestCalcType::ctNone, kCalcType.Name(c.CalcType()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetCalcType(kCalcType.Parse(v.text)); }});
        flag("ShowCalcValue", &TKestColumn::ShowCalcValue, &TKestColumn::SetShowCalcValue, false);
        flag("PromptOnEmpty", &TKestColumn::PromptOnEmpty, &TKestColumn::SetPromptOnEmpty, false);
        p.push_back({"PromptText",
                     [](const TKestColumn& c) {
                         // The literal repeats the initial value of promptText_ and must stay
                         // identical to it, or a column with an untouched prompt would start to
                         // store one.
                         return When(c.PromptText() != QStringLiteral("<提示信息>"), Quote(c.PromptText()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetPromptText(v.String()); }});
        p.push_back({"DisplayStyle",
                     [](const TKestColumn& c) {
                         return When(c.DisplayStyle() != TKestDisplayStyle::dsNormal, kDisplayStyle.Name(c.DisplayStyle()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetDisplayStyle(kDisplayStyle.Parse(v.text)); }});
        number("MoneyColCount", &TKestColumn::MoneyColCount, &TKestColumn::SetMoneyColCount, 14);
        flag("DblClickNextValue", &TKestColumn::DblClickNextValue, &TKestColumn::SetDblClickNextValue, false);
        flag("FixedWidth", &TKestColumn::FixedWidth, &TKestColumn::SetFixedWidth, false);
        number("MaxValue", &TKestColumn::MaxValue, &TKestColumn::SetMaxValue, 100);
        p.push_back({"ValueChecked",
                     [](const TKestColumn& c) {
                         // Compared without regard to case: true and TRUE count as the initial
                         // True and are not written. ValueUnchecked treats False the same way.
                         return When(c.ValueChecked().toUpper() != QLatin1String("TRUE"), Quote(c.ValueChecked()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetValueChecked(v.String()); }});
        p.push_back({"ValueUnchecked",
                     [](const TKestColumn& c) {
                         return When(c.ValueUnchecked().toUpper() != QLatin1String("FALSE"), Quote(c.ValueUnchecked()));
                     },
                     [](TKestColumn& c, const Value& v) { c.SetValueUnchecked(v.String()); }});
        number("Tag", &TKestColumn::Tag, &TKestColumn::SetTag, 0);
        return p;
    }();
    return props;
}

// Writes the layout ReadColumns expects. Indentation is for the human reader only, but the words,
// the " = " and the place of the angle brackets must match its comparisons.
void WriteColumns(const TKestDBGridColumns& columns, QTextStream& out) {
    out << "object TColumnsWrapper\n";
    out << "  Columns = <";
    for (int i = 0; i < columns.Count(); ++i) {
        const TKestColumn& c = *columns.Items(i);
        out << "\n    item";
        for (const Property& prop : Properties()) {
            const std::optional<QString> v = prop.write(c);
            if (v) out << "\n      " << QString::fromStdString(prop.name) << " = " << *v;
        }
        // No line break follows, so that the closing bracket joins the last item as end> while
        // earlier items stay at end. With no columns at all the result is Columns = <>, which
        // ReadColumns handles as a case of its own.
        out << "\n    end";
    }
    out << ">\nend\n";
}

// Reads the stream's columns into `into`, which holds no columns yet.
void ReadColumns(const QString& text, TKestDBGridColumns& into) {
    // Trimming removes the indentation and also the carriage return of files with Windows line
    // ends. Blank lines are dropped afterwards, so the parser below sees only lines with content.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines) l = l.trimmed();
    lines.removeAll(QString());
    qsizetype i = 0;
    const auto next = [&]() -> QString {
        // Running out of lines is an error wherever it happens, so a truncated text is refused and
        // the code below need not test for the end.
        if (i >= lines.size()) ReadError(QStringLiteral("Invalid stream format"));
        return lines[i++];
    };
    if (next() != QLatin1String("object TColumnsWrapper")) ReadError(QStringLiteral("Invalid stream format"));
    QString line = next();
    if (line == QLatin1String("Columns = <>")) {
        if (next() != QLatin1String("end")) ReadError(QStringLiteral("Invalid stream format"));
        return;
    }
    if (line != QLatin1String("Columns = <")) ReadError(QStringLiteral("Invalid stream format"));
    for (;;) {
        if (next() != QLatin1String("item")) ReadError(QStringLiteral("Invalid stream format"));
        // The column is added before its properties are known, since they are set directly on it.
        // An item without any lines is valid and leaves a column with its initial values.
        TKestColumn* c = into.Add();
        bool last = false;
        for (;;) {
            line = next();
            if (line == QLatin1String("end")) break;
            // The bracket closes the list of columns along with the item, so the outer loop stops
            // after this one. After a plain end it demands another item.
            if (line == QLatin1String("end>")) {
                last = true;
                break;
            }
            // Splits at the first separator, so a value may contain one itself: Title.Caption = 'a
            // = b' gives the caption a = b. Zero or less means that no name stands before a
            // separator.
            const qsizetype eq = line.indexOf(QLatin1String(" = "));
            if (eq <= 0) ReadError(QStringLiteral("Invalid stream format"));
            const std::string name = line.left(eq).toStdString();
            const auto& props = Properties();
            // An unknown or differently spelled name refuses the whole text; it is not skipped.
            // The lines of an item may come in any order, and a name given twice is applied twice.
            const auto it = std::find_if(props.begin(), props.end(), [&](const Property& p) { return p.name == name; });
            if (it == props.end()) ReadError(QStringLiteral("Property %1 does not exist").arg(line.left(eq)));
            // The 3 is the length of " = ". For Width = 60, eq is 5 and the value starts at 8.
            // Values take effect at once, in the order of the text.
            it->read(*c, ParseValue(line.mid(eq + 3)));
        }
        if (last) break;
    }
    // The left side runs first and moves i past the closing end, so the right side then tells
    // whether anything follows it. Trailing content is an error.
    if (next() != QLatin1String("end") || i != lines.size()) ReadError(QStringLiteral("Invalid stream format"));
}

}  // namespace

void TKestDBGridColumns::SaveToStream(QIODevice& stream) const {
    QTextStream out(&stream);
    out.setEncoding(QStringConverter::Utf8);
    WriteColumns(*this, out);
    // QTextStream buffers its output, so a failed write may show in status() only after the flush.
    // By then part of the text may already be in the stream; SaveToFile avoids that for files by
    // going through memory.
    out.flush();
    if (out.status() != QTextStream::Ok) throw data::Exception(QStringLiteral("Stream write error"));
}

void TKestDBGridColumns::SaveToFile(const QString& fileName) const {
    // Written whole or not at all: a failed save leaves an older file as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    // A value here is the reason for a failure; an empty result means that the file was written.
    if (const auto reason = data::WriteFileWhole(fileName, bytes))
        throw data::Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, *reason));
}

void TKestDBGridColumns::LoadFromStream(QIODevice& stream) {
    QTextStream in(&stream);
    in.setEncoding(QStringConverter::Utf8);
    // A set of its own, on no grid, so that reading touches neither this grid nor its columns.
    TKestDBGridColumns read(nullptr);
    // Throws on the first error, before Assign has touched the grid's columns; `read` and whatever
    // it holds so far are then destroyed.
    ReadColumns(in.readAll(), read);
    Assign(read);
}

void TKestDBGridColumns::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw data::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // The file was opened without text mode, which does no harm because ReadColumns trims the line
    // ends. It closes when `file` goes out of scope, also after an exception.
    LoadFromStream(file);
}

void TKestDBGridColumns::Assign(const TKestDBGridColumns& source) {
    // A set without a grid, like the one in LoadFromStream, has no layout to hold. The layout is
    // opened before the update and closed after it, so the update ends while the layout is still
    // held.
    if (grid_) grid_->BeginLayout();
    try {
        BeginUpdate();
        try {
            // Empties this set before the source is read, so `source` must be a different set. If
            // copying throws later, the columns copied up to then remain.
            Clear();
            for (int i = 0; i < source.Count(); ++i) Add()->Assign(*source.Items(i));
        } catch (...) {
            // Each handler undoes just the step opened before its own try and passes the exception
            // on, so BeginUpdate and BeginLayout are balanced on every way out.
            EndUpdate();
            throw;
        }
        EndUpdate();
    } catch (...) {
        if (grid_) grid_->EndLayout();
        throw;
    }
    if (grid_) grid_->EndLayout();
}

}  // namespace grid
