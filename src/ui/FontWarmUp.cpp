#include "FontWarmUp.h"

#ifdef VENDRIX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp* FontWarmUp::s_running = nullptr;

FontWarmUp::FontWarmUp()
{
#ifdef VENDRIX_HAVE_FONTCONFIG
    if (s_running)
        return;
    m_thread = std::thread([] { FcInit(); });
    s_running = this;
#endif
}

FontWarmUp::~FontWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
    if (s_running == this)
        s_running = nullptr;
}

void FontWarmUp::finish()
{
    if (s_running && s_running->m_thread.joinable())
        s_running->m_thread.join();
}
