#pragma once
// The message of the exception of type E that f raises, or "<no exception>".
#include <QString>
#include <functional>

namespace datatest {

template <class E>
QString MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

}  // namespace datatest
