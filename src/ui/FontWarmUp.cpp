#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef VENDRIX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <pthread.h>
#include <sched.h>

FontWarmUp* FontWarmUp::s_running = nullptr;

FontWarmUp::FontWarmUp()
{
#ifdef VENDRIX_HAVE_FONTCONFIG
    if (s_running)
        return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const bool known = sched_getaffinity(0, sizeof allowed, &allowed) == 0;
    m_thread = std::thread([this, allowed, known] {
        if (known)
            pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed); // free to move again
        FcInit(); // safe from any thread; a second caller finds the configuration made
        std::unique_lock lock(m_mutex);
        m_go.wait(lock, [this] { return m_released; });
        if (m_useQt)
            QFontDatabase::families(); // Qt's font list is shared by all threads, behind its own lock
    });
    // A new thread is queued beside its parent, where it can wait milliseconds for the busy
    // main thread's time slice: it starts on another processor instead.
    const int here = sched_getcpu();
    if (known && here >= 0 && CPU_COUNT(&allowed) > 1 && CPU_ISSET(here, &allowed)) {
        cpu_set_t elsewhere = allowed;
        CPU_CLR(here, &elsewhere);
        pthread_setaffinity_np(m_thread.native_handle(), sizeof elsewhere, &elsewhere);
    }
    s_running = this;
#endif
}

FontWarmUp::~FontWarmUp()
{
    release(false);
    if (m_thread.joinable())
        m_thread.join();
    if (s_running == this)
        s_running = nullptr;
}

void FontWarmUp::release(bool useQt)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_released)
            return;
        m_released = true;
        m_useQt = useQt;
    }
    m_go.notify_one();
}

void FontWarmUp::applicationReady() { release(true); }

void FontWarmUp::finish()
{
    if (!s_running || !s_running->m_thread.joinable())
        return;
    s_running->release(false); // not released yet: the main thread fills the list itself
    s_running->m_thread.join();
}
