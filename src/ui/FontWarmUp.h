#pragma once

// Reads the system's font configuration (its files and cache, the largest single cost of
// showing the first text) on a thread of its own while the application object and the tables
// are made. Made first thing in main and kept until its end. The first use of a font waits
// for it (finish): two threads reading the configuration at once would each do the whole work.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits until the configuration is read (at once when no warm-up runs). Main thread only.
    static void finish();
};
