/*
 * One mutex guards the queue, the count of unfinished jobs and the failure flag; Post adds a job
 * and counts it, the thread's Run loop removes jobs and counts them down, and waiters sleep on one
 * condition variable.
 */
#include "OrderedWorker.h"

namespace platform::mediawriter {

OrderedWorker::OrderedWorker(bool threaded)
{
    if (threaded)
        thread = std::thread([this] { Run(); });
}

OrderedWorker::~OrderedWorker()
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
}

bool OrderedWorker::Post(std::function<bool()> job)
{
    std::unique_lock<std::mutex> guard(lock);
    if (failed)
        return false;
    if (!thread.joinable()) {
        // Runs unlocked, as a threaded job does.
        guard.unlock();
        const bool done = job();
        guard.lock();
        failed = !done;
        return done;
    }
    queue.push_back(std::move(job));
    ++unfinished;
    guard.unlock();
    changed.notify_all();
    return true;
}

bool OrderedWorker::WaitUntilAtMost(size_t jobs)
{
    std::unique_lock<std::mutex> guard(lock);
    // Without a thread, unfinished stays 0, so this returns at once.
    changed.wait(guard, [&] { return unfinished <= jobs; });
    return !failed;
}

bool OrderedWorker::Failed()
{
    std::lock_guard<std::mutex> guard(lock);
    return failed;
}

void OrderedWorker::Run()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [&] { return stopping || !queue.empty(); });
        // The queue is empty here only when stopping, so the thread ends only after the queue has
        // drained.
        if (queue.empty())
            return;
        std::function<bool()> job = std::move(queue.front());
        queue.pop_front();
        if (!failed) {
            guard.unlock();
            const bool done = job();
            guard.lock();
            failed = failed || !done;
        }
        // A job dropped after a failure still counts down, so waiters wake.
        --unfinished;
        changed.notify_all();
    }
}

}  // namespace platform::mediawriter
