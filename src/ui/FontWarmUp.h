#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Loads the fonts on a worker thread while the program opens its tables: first the system's
// font configuration (its files and cache are the largest single cost of showing the first
// text), then, once the application object exists, Qt's list of fonts. The first use of a font
// waits for it (finish): two threads loading the same at once would each do the whole work.
// Made first thing in main and kept until its end.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The application object exists: the thread may fill Qt's list of fonts.
    void applicationReady();
    // Waits until the warm-up is over (at once when none runs). Main thread only; called
    // before the first font is used.
    static void finish();

private:
    void release(bool useQt);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_go;
    bool m_released = false;
    bool m_useQt = false;
    static FontWarmUp* s_running;
};
