#pragma once
// Runs jobs one at a time, in the order they are posted, on a thread of its
// own, so that the caller prepares the next job while one runs. Once a job
// fails, the jobs after it are dropped and every later call reports the
// failure. Without a thread, Post runs each job at once.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::mediawriter {

class OrderedWorker {
public:
    explicit OrderedWorker(bool threaded);
    // Runs the jobs still posted, then ends the thread.
    ~OrderedWorker();
    OrderedWorker(const OrderedWorker&) = delete;
    OrderedWorker& operator=(const OrderedWorker&) = delete;

    // Queues job (or runs it, without a thread); false once a job has
    // failed, this one included when it ran at once.
    bool Post(std::function<bool()> job);
    // Waits until at most jobs posted jobs are still queued or running;
    // false once a job has failed.
    bool WaitUntilAtMost(size_t jobs);
    // Whether a job has failed.
    bool Failed();

private:
    void Run();

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<bool()>> queue;
    size_t unfinished = 0;
    bool failed = false;
    bool stopping = false;
    // Started last, once the state it works on exists.
    std::thread thread;
};

}  // namespace platform::mediawriter
