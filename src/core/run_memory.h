#pragma once
// What one run remembers for its later steps: one slot per type, the type declared by the
// step that keeps it and beside that step, so that the context names none of them and a
// reader finds what a step keeps where the step is.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace core {

class RunMemory {
public:
    // The step's slot, empty (value-initialised) until the step first keeps something there.
    template <class T>
    T& Of() {
        std::shared_ptr<void>& slot = slots_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // A run starts, and the bill loop after the master-data pass, with nothing remembered.
    void Forget() { slots_.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace core
