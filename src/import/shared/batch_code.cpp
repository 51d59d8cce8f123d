#include "import/shared/batch_code.h"

namespace import::shared {

data::Variant BatchCode(const data::Variant& code) {
    if (code.IsNull()) return code;
    QString text = code.AsString();
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return data::Variant(text);
}

}  // namespace import::shared
