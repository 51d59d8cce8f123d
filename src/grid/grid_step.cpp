#include "grid/grid_step.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <vector>

namespace grid {

namespace {

struct Pending {
    const void* owner;
    std::function<void()> release;
    bool outsideStep;  // some of the owner's objects were dropped by the program's own code
};

int depth = 0;           // steps running
int eventDepth = 0;      // of them, steps the event loop started
bool turnQueued = false;

std::vector<Pending>& Queue() {
    static std::vector<Pending> queue;
    return queue;
}

void ReleaseDue(bool loopTurned);

// The loop's turn that releases what the program dropped outside any step. A step running
// then (the turn came from a loop opened inside it) leaves it to its own end, which asks for
// the next turn.
void QueueTurn() {
    if (turnQueued || !QCoreApplication::instance()) return;
    turnQueued = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            turnQueued = false;
            if (depth == 0) ReleaseDue(true);
        },
        Qt::QueuedConnection);
}

// Taken out of the queue before they run: freeing may reach a grid, whose own steps end here
// again.
void ReleaseDue(bool loopTurned) {
    std::vector<Pending>& queue = Queue();
    std::vector<Pending> due;
    bool waiting = false;
    for (auto it = queue.begin(); it != queue.end();) {
        if (loopTurned || !it->outsideStep) {
            due.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            waiting = true;
            ++it;
        }
    }
    if (waiting) QueueTurn();
    for (Pending& p : due) p.release();
}

}  // namespace

TGridStep::TGridStep(bool fromEventLoop) : fromEventLoop_(fromEventLoop) {
    ++depth;
    if (fromEventLoop_) ++eventDepth;
}

TGridStep::~TGridStep() {
    if (fromEventLoop_) --eventDepth;
    if (--depth == 0) ReleaseDue(false);
}

bool TGridStep::Running() { return depth > 0; }

void TGridStep::Release(const void* owner, std::function<void()> release) {
    std::vector<Pending>& queue = Queue();
    const bool outside = eventDepth == 0;
    const auto it = std::find_if(queue.begin(), queue.end(), [owner](const Pending& p) { return p.owner == owner; });
    if (it != queue.end()) it->outsideStep = it->outsideStep || outside;
    else queue.push_back({owner, std::move(release), outside});
    if (outside) QueueTurn();
}

void TGridStep::Forget(const void* owner) {
    std::vector<Pending>& queue = Queue();
    queue.erase(std::remove_if(queue.begin(), queue.end(), [owner](const Pending& p) { return p.owner == owner; }),
                queue.end());
}

}  // namespace grid
