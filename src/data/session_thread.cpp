/*
 * Wraps a Session so that its work runs on one dedicated thread, from opening to closing. Each
 * call is packed into a task by Post and taken in order by Work; Run also waits for the result, so
 * callers see an ordinary blocking call, exceptions included. QueryAhead instead returns at once
 * with a future for the rows. The destructor queues the closing of the inner session behind all
 * earlier work and then joins the thread.
 */
#include "data/session_thread.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace data {
namespace {

class ThreadedSession : public Session {
public:
    explicit ThreadedSession(std::function<std::unique_ptr<Session>()> open) : thread_([this] { Work(); }) {
        try {
            Run([&] { inner_ = open(); });
        } catch (...) {
            // The destructor does not run when a constructor throws, and destroying a std::thread
            // that is still joinable ends the program, so the thread is joined here.
            Stop();
            throw;
        }
    }

    ~ThreadedSession() override {
        try {
            // Closed where it was made.
            Run([&] { inner_.reset(); });
        } catch (...) {
        }
        Stop();
    }

    void Query(const QString& sql, std::vector<FieldDef>& defs, std::vector<Record>& rows) override {
        Run([&] { inner_->Query(sql, defs, rows); });
    }
    std::future<QueryResult> QueryAhead(const QString& sql) override {
        // sql is copied because the task may run after this call has returned; the Run calls can
        // capture by reference, as their callers are held until the work is done.
        return Post([this, sql] {
            QueryResult result;
            inner_->Query(sql, result.defs, result.rows);
            return result;
        });
    }
    int Execute(const QString& sql) override {
        return Run([&] { return inner_->Execute(sql); });
    }
    int ExecuteParams(const QString& sql, const std::vector<Variant>& params) override {
        return Run([&] { return inner_->ExecuteParams(sql, params); });
    }
    void SendRowChange(const QString& sql, const std::vector<Variant>& params) override {
        Run([&] { inner_->SendRowChange(sql, params); });
    }
    void SendCommand(const QString& sql) override {
        Run([&] { inner_->SendCommand(sql); });
    }
    void BeginTransSendingAhead() override {
        Run([&] { inner_->BeginTransSendingAhead(); });
    }
    void WaitForSent() override {
        Run([&] { inner_->WaitForSent(); });
    }
    std::vector<Variant> CallProcedure(const QString& name, const std::vector<Variant>& inputs,
                                       const QStringList& outputNames) override {
        return Run([&] { return inner_->CallProcedure(name, inputs, outputNames); });
    }
    std::vector<std::vector<Variant>> CallProcedureTimes(const QString& name, const std::vector<Variant>& inputs,
                                                         const QStringList& outputNames, int times) override {
        return Run([&] { return inner_->CallProcedureTimes(name, inputs, outputNames, times); });
    }
    std::future<ProcedureOutputs> CallProcedureTimesAside(const QString& name, const std::vector<Variant>& inputs,
                                                          const QStringList& outputNames, int times,
                                                          int sessions) override {
        // What Run waits for is the inner call handing over its own future; the caller waits for
        // the outputs later, without holding up this queue.
        return Run([&] { return inner_->CallProcedureTimesAside(name, inputs, outputNames, times, sessions); });
    }
    void BeginTrans() override {
        Run([&] { inner_->BeginTrans(); });
    }
    void CommitTrans() override {
        Run([&] { inner_->CommitTrans(); });
    }
    void RollbackTrans() override {
        Run([&] { inner_->RollbackTrans(); });
    }
    void BeginUnit() override {
        Run([&] { inner_->BeginUnit(); });
    }
    void EndUnit() override {
        Run([&] { inner_->EndUnit(); });
    }
    void CancelUnit() override {
        Run([&] { inner_->CancelUnit(); });
    }
    std::vector<UnitOutcome> SettleUnits() override {
        return Run([&] { return inner_->SettleUnits(); });
    }
    QStringList PrimaryKey(const QString& table) override {
        return Run([&] { return inner_->PrimaryKey(table); });
    }
    QString QuoteIdentifier(const QString& name) const override {
        return const_cast<ThreadedSession*>(this)->Run([&] { return inner_->QuoteIdentifier(name); });
    }
    void SetCommandTimeout(int seconds) override {
        Run([&] { inner_->SetCommandTimeout(seconds); });
    }
    void SetSide(TSide side) override {
        side_ = side;
        Run([&] { inner_->SetSide(side); });
    }
    bool Gone() const override {
        // Queued like other work, so the answer waits behind a running QueryAhead. The cast is
        // needed because Post locks and changes members.
        return const_cast<ThreadedSession*>(this)->Run([&] { return inner_->Gone(); });
    }

private:
    // Queues the work after everything asked before; the handle gives its result.
    template <class F>
    auto Post(F work) -> std::future<decltype(work())> {
        // std::function needs a copyable callable and std::packaged_task can only be moved, so the
        // task is held through a shared_ptr.
        auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
        auto done = task->get_future();
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back([task] { (*task)(); });
        }
        wake_.notify_one();
        return done;
    }
    template <class F>
    auto Run(F work) -> decltype(work()) {
        // get() rethrows what the work threw. Called from the worker thread itself this would wait
        // forever, as the new task sits behind the one still running.
        return Post(std::move(work)).get();
    }

    void Work() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
                // Whatever was asked is done before the thread ends.
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Run without the lock, so others can queue work meanwhile. Exceptions of the work end
            // up in its future and do not escape into this loop.
            task();
        }
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    // Made, used and reset inside queued tasks, so it needs no lock of its own.
    std::unique_ptr<Session> inner_;
    std::thread thread_;   // last: it starts once the members it reads are made
};

}  // namespace

std::unique_ptr<Session> OpenOnOwnThread(std::function<std::unique_ptr<Session>()> open) {
    return std::make_unique<ThreadedSession>(std::move(open));
}

}  // namespace data
