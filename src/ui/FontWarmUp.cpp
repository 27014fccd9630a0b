#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef VENDRIX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp* FontWarmUp::s_running = nullptr;

FontWarmUp::FontWarmUp()
{
#ifdef VENDRIX_HAVE_FONTCONFIG
    if (s_running)
        return;
    m_thread = std::thread([this] {
        FcInit(); // safe from any thread; a second caller finds the configuration made
        std::unique_lock lock(m_mutex);
        m_go.wait(lock, [this] { return m_released; });
        if (m_useQt)
            QFontDatabase::families(); // Qt's font list is shared by all threads, behind its own lock
    });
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
