#pragma once
// A session whose every call runs on a thread of its own, the session itself made there.
// Drivers whose connections belong to the thread that made them (the Qt SQL drivers) can
// then read ahead: QueryAhead runs a statement on that thread while the caller goes on with
// other work, and whatever the session is asked after it waits its turn.
#include <functional>
#include <memory>

#include "data/provider.h"

namespace data {

// Opens the session (open) on a new thread; raises what open raises.
std::unique_ptr<Session> OpenOnOwnThread(std::function<std::unique_ptr<Session>()> open);

}  // namespace data
