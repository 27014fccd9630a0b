/*
 * Gathers durations in microseconds, either timed around a callable with the steady clock or added
 * as plain numbers, and answers percentile queries by sorting the samples in place and picking one
 * by rank.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Collects the durations of single operations and reports their median and 99th percentile.
class Percentiles {
public:
    using Clock = std::chrono::steady_clock;

    template <typename F> void time(F&& operation) {
        const auto start = Clock::now();
        operation();
        m_samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    void add(double microseconds) { m_samples.push_back(microseconds); }

    double percentile(double p) {
        if (m_samples.empty())
            return 0;
        std::sort(m_samples.begin(), m_samples.end());
        // The index is the floor of p percent of the count, capped at the last: with 10 samples,
        // p=50 picks index 5 (the sixth smallest) and p=99 gives 9.9, so index 9.
        const size_t i = std::min(m_samples.size() - 1, size_t(p / 100.0 * double(m_samples.size())));
        return m_samples[i];
    }
    double median() { return percentile(50); }
    double p99() { return percentile(99); }
    size_t count() const { return m_samples.size(); }

    void print(const char* what) {
        std::printf("%-48s median %8.1f us   p99 %8.1f us   (%zu samples)\n", what, median(), p99(), count());
    }

private:
    std::vector<double> m_samples;
};
