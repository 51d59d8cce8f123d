#include "core/services/keys_ahead.h"

#include "data/errors.h"
#include "core/migration_base.h"

#include <system_error>

namespace core {

std::vector<int> KeysAhead(TMigrationBase& base, const QString& keyName, int count) {
    if (count <= 1) return base.GetNewKeys(keyName, count);
    try {
        return base.GetNewKeys(keyName, count);
    } catch (const data::Exception&) {
        return base.GetNewKeys(keyName, 1);
    }
}

KeyReserve::~KeyReserve() {
    if (!aside_.valid()) return;
    try {
        aside_.get();
    } catch (...) {
        // Nobody takes them: what went wrong is of no record's.
    }
}

void KeyReserve::Collect() {
    if (!aside_.valid()) return;
    try {
        for (int key : aside_.get()) keys_.push_back(key);
    } catch (const data::Exception&) {
        // The records draw their own; the target connection tells what is wrong, if anything.
    } catch (const std::system_error&) {
        // No thread to draw beside: likewise.
    }
}

std::optional<int> KeyReserve::Take() {
    if (keys_.empty()) Collect();
    if (keys_.empty()) return std::nullopt;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

std::vector<int> KeyReserve::Take(int count, int more) {
    std::vector<int> keys;
    while (int(keys.size()) < count) {
        if (const std::optional<int> key = Take()) {
            keys.push_back(*key);
            continue;
        }
        DrawNow(count - int(keys.size()) + more);
        more = 0;
    }
    return keys;
}

void KeyReserve::DrawNow(int count) {
    Collect();
    for (int key : KeysAhead(base_, keyName_, count)) keys_.push_back(key);
}

void KeyReserve::DrawAside(int count) {
    if (count <= 0) return;
    Collect();
    try {
        aside_ = base_.GetNewKeysAside(keyName_, count);
    } catch (const data::Exception&) {
        // The records draw now, and hear of it then.
    } catch (const std::system_error&) {
        // No thread to draw beside: likewise.
    }
}

}  // namespace core
