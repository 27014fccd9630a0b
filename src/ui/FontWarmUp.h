#pragma once

#include <thread>

// Loads the system's font configuration on a worker thread while the program opens its tables:
// reading the configuration files and the font cache is the largest single cost of showing the
// first text, and the window needs it only once it lays out its captions. Qt finds the
// configuration loaded and goes on from there. Kept alive until the end of main, it waits for
// its thread.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_thread;
};
