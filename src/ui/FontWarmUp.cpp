#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef VENDRIX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <pthread.h>
#include <sched.h>

namespace {

// Plain data with constant initialisers only: valid before any start-up code has run.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_go = PTHREAD_COND_INITIALIZER;
pthread_t g_thread;
bool g_started = false; // the thread was made and is not joined yet
bool g_released = false;
bool g_useQt = false;
bool g_fontsDone = false; // the fonts are loaded; the thread may still have a job to do
bool g_closed = false;    // no job will come any more
std::function<void()>* g_job = nullptr;
pthread_cond_t g_done = PTHREAD_COND_INITIALIZER;
cpu_set_t g_allowed;
bool g_allowedKnown = false;

#ifdef VENDRIX_HAVE_FONTCONFIG
void* warmUp(void*)
{
    if (g_allowedKnown)
        pthread_setaffinity_np(pthread_self(), sizeof g_allowed, &g_allowed); // free to move again
    FcInit(); // safe from any thread; a second caller finds the configuration made
    pthread_mutex_lock(&g_lock);
    while (!g_released)
        pthread_cond_wait(&g_go, &g_lock);
    const bool useQt = g_useQt;
    pthread_mutex_unlock(&g_lock);
    if (useQt)
        QFontDatabase::families(); // Qt's font list is shared by all threads, behind its own lock
    pthread_mutex_lock(&g_lock);
    g_fontsDone = true;
    pthread_cond_broadcast(&g_done);
    while (!g_job && !g_closed)
        pthread_cond_wait(&g_go, &g_lock);
    std::function<void()>* job = g_job;
    g_closed = true; // one job at the most
    pthread_mutex_unlock(&g_lock);
    if (job) {
        (*job)();
        delete job;
    }
    return nullptr;
}
#endif

void start()
{
#ifdef VENDRIX_HAVE_FONTCONFIG
    if (g_started)
        return;
    CPU_ZERO(&g_allowed);
    g_allowedKnown = sched_getaffinity(0, sizeof g_allowed, &g_allowed) == 0;
    if (pthread_create(&g_thread, nullptr, &warmUp, nullptr) != 0)
        return; // no thread: the first font loads everything itself
    g_started = true;
    // A new thread is queued beside its parent, where it can wait milliseconds for the busy
    // main thread's time slice: it starts on another processor instead.
    const int here = sched_getcpu();
    if (g_allowedKnown && here >= 0 && CPU_COUNT(&g_allowed) > 1 && CPU_ISSET(here, &g_allowed)) {
        cpu_set_t elsewhere = g_allowed;
        CPU_CLR(here, &elsewhere);
        pthread_setaffinity_np(g_thread, sizeof elsewhere, &elsewhere);
    }
#endif
}

} // namespace

void FontWarmUp::startEarly() { start(); }

FontWarmUp::FontWarmUp() { start(); }

FontWarmUp::~FontWarmUp() { close(); }

void FontWarmUp::release(bool useQt)
{
    pthread_mutex_lock(&g_lock);
    if (!g_released) {
        g_released = true;
        g_useQt = useQt;
        pthread_cond_broadcast(&g_go);
    }
    pthread_mutex_unlock(&g_lock);
}

bool FontWarmUp::handOver(std::function<void()> job)
{
    pthread_mutex_lock(&g_lock);
    const bool taken = g_started && !g_closed && !g_job;
    if (taken) {
        g_job = new std::function<void()>(std::move(job));
        pthread_cond_broadcast(&g_go);
    }
    pthread_mutex_unlock(&g_lock);
    return taken;
}

void FontWarmUp::close()
{
    if (!g_started)
        return;
    release(false);
    pthread_mutex_lock(&g_lock);
    g_closed = true;
    pthread_cond_broadcast(&g_go);
    pthread_mutex_unlock(&g_lock);
    pthread_join(g_thread, nullptr); // a job already taken is done first
    g_started = false;
}

void FontWarmUp::applicationReady() { release(true); }

void FontWarmUp::finish()
{
    if (!g_started)
        return;
    release(false); // not released yet: the main thread fills the list itself
    pthread_mutex_lock(&g_lock);
    while (!g_fontsDone)
        pthread_cond_wait(&g_done, &g_lock);
    pthread_mutex_unlock(&g_lock);
}
