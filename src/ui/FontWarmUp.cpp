/*
 * Starts fontconfig's initialisation on a file-level thread when built with fontconfig. finish
 * joins that thread, later calls return at once, and the destructor calls finish so the thread is
 * joined before it is destroyed.
 */
#include "FontWarmUp.h"

#ifdef VENDRIX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <thread>

namespace {
std::thread g_thread;
} // namespace

FontWarmUp::FontWarmUp() {
#ifdef VENDRIX_HAVE_FONTCONFIG
    g_thread = std::thread([] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::finish() {
    if (g_thread.joinable())
        g_thread.join();
}
