#pragma once
// The message of an exception as the user reads it.
#include <QString>
#include <exception>

#include "data/errors.h"

namespace shell {

inline QString ExceptionText(const std::exception& e) {
    if (auto* ours = dynamic_cast<const data::Exception*>(&e)) return ours->Message();
    return QString::fromUtf8(e.what());
}

}  // namespace shell
