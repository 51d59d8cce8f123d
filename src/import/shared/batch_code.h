#pragma once
// The one spelling of a batch code that the opening stock and the bills both write.
#include "data/variant.h"

namespace import::shared {

// A batch code as the target keeps it: the source's trailing blanks dropped (the source's
// comparisons never count them, so "P5 " and "P5" are one batch there), NULL staying NULL.
// The opening stock and every bill line carry a batch in this spelling, so an issue finds the
// batch the opening stock wrote.
data::Variant BatchCode(const data::Variant& code);

}  // namespace import::shared
