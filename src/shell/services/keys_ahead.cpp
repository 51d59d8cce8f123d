#include "shell/services/keys_ahead.h"

#include "data/errors.h"
#include "shell/migration_base.h"

#include <stdexcept>
#include <system_error>

namespace shell {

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

void KeyReserve::DrawNow(int count) {
    Collect();
    for (int key : KeysAhead(base_, keyName_, count)) keys_.push_back(key);
}

void KeyReserve::DrawAside(int count) {
    if (aside_.valid()) throw std::logic_error("a chunk of keys is already on its way");
    if (count <= 0) return;
    try {
        aside_ = base_.GetNewKeysAside(keyName_, count);
    } catch (const data::Exception&) {
        // The records draw now, and hear of it then.
    } catch (const std::system_error&) {
        // No thread to draw beside: likewise.
    }
}

}  // namespace shell
