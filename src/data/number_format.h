#pragma once
// Numbers as a display format writes them (a field's DisplayFormat, a footer's format), with
// the platform's format strings:
//  - up to three sections split by ";": positive (and the default), negative (written without
//    its minus sign), zero (used when the value, rounded to the first section's decimals, is
//    zero); an empty or missing section falls back to the first;
//  - "0" a digit always written, "#" a digit written only when significant; the first "."
//    the decimal point; a "," before the point groups the whole part by thousands;
//  - text in '…' or "…" and every other character is written as it stands, before or after
//    the number as it stands before or after its first and last placeholder;
//  - the value is rounded to the section's places, halves away from zero, on its exact digits
//    (a float on its 15 significant digits); "-" goes before a negative value's text.
// An empty format writes the value as the general number-to-text conversion does.
#include <QString>

#include "data/decimal.h"

namespace data {

QString FormatFloat(const QString& format, const Decimal& value);
QString FormatFloat(const QString& format, double value);

}  // namespace data
