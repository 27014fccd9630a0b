#include "IdleThread.h"

#include <sched.h>
#include <semaphore.h>
#include <system_error>

namespace {
struct Task {
    std::function<void()> body;
    sem_t lowered; // posted once the thread's priority is idle
};
} // namespace

IdleThread::IdleThread(std::function<void()> body) { start(std::move(body)); }

IdleThread::~IdleThread() { join(); }

void* IdleThread::run(void* arg)
{
    auto* task = static_cast<Task*>(arg);
    // Should the new thread get the processor before its parent, it gives it back at once.
    while (sem_wait(&task->lowered) != 0) {
    }
    task->body();
    sem_destroy(&task->lowered);
    delete task;
    return nullptr;
}

void IdleThread::start(std::function<void()> body)
{
    join();
    auto* task = new Task{std::move(body), {}};
    sem_init(&task->lowered, 0, 0);
    const int rc = pthread_create(&m_thread, nullptr, &IdleThread::run, task);
    if (rc != 0) {
        sem_destroy(&task->lowered);
        delete task;
        throw std::system_error(rc, std::generic_category(), "pthread_create");
    }
    m_started = true;
    // Idle before its first step of work (a system that refuses the policy leaves it normal).
    sched_param idle{};
    pthread_setschedparam(m_thread, SCHED_IDLE, &idle);
    sem_post(&task->lowered);
}

void IdleThread::join()
{
    if (!m_started)
        return;
    pthread_join(m_thread, nullptr);
    m_started = false;
}
