/*
 * Writes a number as text under a format string. The string is cut into sections, a section is
 * scanned once into literal text and digit limits, and FormatFloat picks the section by the
 * value's sign and by whether it rounds to zero. The digits come from the rounded magnitude, and
 * the sign and literals are joined around them at the end.
 */
#include "data/number_format.h"

#include <QStringList>
#include <cmath>

#include "data/variant.h"

namespace data {

namespace {

// One section of a format, read once.
struct Section {
    QString prefix;            // literal text before the first placeholder
    QString suffix;            // literal text after the last one (and any in between)
    int minWhole = 0;          // whole digits always written ("00" -> 2)
    int minFraction = 0;       // fraction digits always written
    int maxFraction = 0;       // fraction digits written at most
    bool thousands = false;
    bool hasPlaceholder = false;
};

bool IsPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

// The sections of a format split at ";" outside quotes.
QStringList SplitSections(const QString& format) {
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        // Quotes stay in the pieces, since ReadSection needs them to tell literal text from
        // placeholders.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            current += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// Literals go to the prefix until the first placeholder and to the suffix from then on, so text
// between placeholders lands after the number.
Section ReadSection(const QString& text) {
    Section s;
    bool point = false;
    bool zeroSeen = false;
    int wholeAfterZero = 0;
    int fractionPlaces = 0;
    QChar quote;
    QString* literal = &s.prefix;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else *literal += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (!IsPlaceholder(c)) {
            *literal += c;
            continue;
        }
        s.hasPlaceholder = true;
        literal = &s.suffix;
        if (c == u'.') {
            point = true;
        } else if (c == u',') {
            if (!point) s.thousands = true;
        } else if (point) {
            ++fractionPlaces;
            // The last 0 sets the minimum: "0.0#" gives one to two places, "0.#0" exactly two.
            if (c == u'0') s.minFraction = fractionPlaces;
        } else {
            if (c == u'0') zeroSeen = true;
            // Whole places count from the first 0 on, whether 0 or #: "#,##0" gives 1, "0##" gives
            // 3.
            if (zeroSeen) ++wholeAfterZero;
        }
    }
    s.minWhole = wholeAfterZero;
    s.maxFraction = fractionPlaces;
    return s;
}

// |value| (already rounded to the section's places) in the section's form.
QString WriteNumber(const Section& s, const Decimal& value) {
    const Decimal magnitude = value.Sign() < 0 ? -value : value;
    const QString digits = magnitude.Rounded(s.maxFraction).ToString();
    const qsizetype dot = digits.indexOf(u'.');
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    // A lone zero comes back only through the padding below: 0.5 is ".5" under "#.##" but "0.5"
    // under "0.##".
    if (whole == QLatin1String("0")) whole.clear();
    if (whole.size() < s.minWhole) whole = QString(s.minWhole - whole.size(), u'0') + whole;
    while (fraction.size() > s.minFraction && fraction.endsWith(u'0')) fraction.chop(1);
    // Padding comes first so that its zeros are grouped too: 5 under "0,000" becomes 0005, then
    // 0,005.
    if (s.thousands)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, u',');
    QString out = whole;
    if (!fraction.isEmpty()) out += u'.' + fraction;
    return out;
}

}  // namespace

QString FormatFloat(const QString& format, const Decimal& value) {
    if (format.isEmpty()) return value.ToNormalizedString();
    const QStringList texts = SplitSections(format);
    const auto sectionText = [&](int i) { return i < texts.size() ? texts[i] : QString(); };
    const Section first = ReadSection(texts[0]);
    bool negativeSection = value.Sign() < 0 && !sectionText(1).isEmpty();
    Section s = negativeSection ? ReadSection(sectionText(1)) : first;
    Decimal rounded = value.Rounded(s.maxFraction);
    // The first section's places decide even when the negative section was chosen: -0.004 under
    // "0.00;(0.00);nil" gives nil.
    if (value.Rounded(first.maxFraction).IsZero() && !sectionText(2).isEmpty()) {
        s = ReadSection(sectionText(2));
        negativeSection = false;
        rounded = Decimal();
    }
    if (!s.hasPlaceholder) return s.prefix;
    // The sign is read after rounding, so -0.004 under "0.00" gets no minus. The minus precedes
    // the prefix: -5 under "$0" is -$5.
    const bool minus = rounded.Sign() < 0 && !negativeSection;
    return (minus ? QStringLiteral("-") : QString()) + s.prefix + WriteNumber(s, rounded) + s.suffix;
}

QString FormatFloat(const QString& format, double value) {
    // These values bypass the format altogether, its literal text included.
    if (!std::isfinite(value) || std::fabs(value) >= 1e37 || format.isEmpty()) return Variant::FormatFloat(value);
    return FormatFloat(format, Decimal::FromDouble(value));
}

}  // namespace data
