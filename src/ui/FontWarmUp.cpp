#include "FontWarmUp.h"

#ifdef VENDRIX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp()
{
#ifdef VENDRIX_HAVE_FONTCONFIG
    // FcInit is safe to call from any thread; a second caller finds the configuration made.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}
