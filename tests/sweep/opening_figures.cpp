#include "opening_figures.h"

namespace sweep {

// Compares nothing yet: every opening case passes this check until the figures are read.
std::vector<FigureMismatch> OpeningFigureMismatches(const QString&, const QString&) { return {}; }

}  // namespace sweep
