#pragma once

#include <thread>

// Loads the system's font configuration on a worker thread while the program opens its tables:
// reading the configuration files and the font cache is the largest single cost of showing the
// first text. The first use of a font waits for it (Fonts calls finish): two threads loading
// the configuration at once would each do the whole work. Kept alive until the end of main,
// it waits for its thread.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits until the configuration is loaded (at once when no warm-up runs). Main thread only.
    static void finish();

private:
    std::thread m_thread;
    static FontWarmUp* s_running;
};
