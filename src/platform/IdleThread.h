#pragma once

#include <functional>
#include <pthread.h>

// A worker thread of idle scheduling priority from its first step of work on: it takes a
// processor only when no other thread wants one. A thread lowered after it started would
// first run at normal priority and could take the processor of the thread that started it
// (on a small machine, for a whole time slice of milliseconds).
class IdleThread {
public:
    IdleThread() = default;
    explicit IdleThread(std::function<void()> body);
    ~IdleThread(); // joins
    IdleThread(const IdleThread&) = delete;
    IdleThread& operator=(const IdleThread&) = delete;

    // Starts `body`; a thread that is still running is joined first.
    void start(std::function<void()> body);
    bool joinable() const { return m_started; }
    void join();

private:
    static void* run(void* body);
    pthread_t m_thread{};
    bool m_started = false;
};
