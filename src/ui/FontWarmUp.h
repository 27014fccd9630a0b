#pragma once

#include <functional>

// Loads the fonts on a worker thread while the program opens its tables: first the system's
// font configuration (its files and cache are the largest single cost of showing the first
// text), then, once the application object exists, Qt's list of fonts. The first use of a font
// waits for it (finish): two threads loading the same at once would each do the whole work.
// Made first thing in main and kept until its end; the program may start the thread even
// earlier (startEarly), which this object then takes over.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Starts the thread before any object of the program exists: it uses nothing that needs
    // initialising, so it may run from the program's pre-initialisation, before the libraries'
    // own start-up code.
    static void startEarly();
    // The application object exists: the thread may fill Qt's list of fonts.
    void applicationReady();
    // Waits until the fonts are loaded (at once when no warm-up runs). Main thread only;
    // called before the first font is used.
    static void finish();
    // Gives the thread one more job for after the fonts, so that no other thread need be
    // started for it; false when it cannot take one (no thread, or one job taken already).
    static bool handOver(std::function<void()> job);

private:
    static void release(bool useQt);
    static void close();
};
