#pragma once
// A step of the grid pack: the work of one event, notice or move, during which the grid calls
// the program's handlers and data links and goes on with the columns, lists and editors it
// holds. What the program retires from such a handler is freed only once no step is running,
// on any grid (one grid's handler may act on another): a message box or dialog the handler
// opens turns the event loop while every step below it still holds what it holds.
#include <functional>

namespace grid {

class TGridStep {
public:
    // A step the event loop started (an event's work) or one the program's own call started
    // (a move it asked for, a notice of its data set). What is retired while no step of the
    // event loop runs is the program's to go on with until its own code returns: it waits
    // for the loop to turn.
    explicit TGridStep(bool fromEventLoop = false);
    ~TGridStep();
    TGridStep(const TGridStep&) = delete;
    TGridStep& operator=(const TGridStep&) = delete;

    static bool Running();
    // Runs `release` for `owner` once no step is running. Asked for inside a step of the event
    // loop, it runs when the outermost step ends. Asked for otherwise, the program's own code
    // dropped the objects (or called what dropped them, a setter of that very column) and may
    // go on with them until it returns: they wait for the event loop to turn (and for no
    // step to be running then). One request per owner is kept.
    static void Release(const void* owner, std::function<void()> release);
    // The owner goes away with what it retired: nothing is released for it any more.
    static void Forget(const void* owner);

private:
    bool fromEventLoop_;
};

}  // namespace grid
