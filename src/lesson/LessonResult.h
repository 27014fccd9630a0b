#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// How the lesson's figures are rounded: the panel shows them so, the verdict judges them so,
// and lessons.db keeps them so.
namespace Figures {
inline constexpr int SpeedDecimals = 0;
inline constexpr int ArrhythmiaDecimals = 2;
inline constexpr int ErrorShareDecimals = 2;
inline constexpr int ReactionDecimals = 3;

// Characters a minute over `milliseconds` of typing, unrounded; nothing without any time.
std::optional<double> speed(qint64 characters, qint64 milliseconds);
// Wrong keystrokes in per cent of the right characters (0 without any).
double errorShare(qint64 errors, qint64 characters);
// A figure rounded as it is shown (halves away from zero).
double rounded(double value, int decimals);
// A figure as the panel shows it, with the user's decimal separator.
QString text(double value, int decimals);
} // namespace Figures

// A finished lesson's result, built once by the lesson at its end: the panel shows it, the
// assessment judges it, and the lesson's end keeps it. Speed, arrhythmia and share of errors
// are rounded (Figures) when it is made.
struct LessonResult {
    int characters = 0;               // right characters typed
    int total = 0;                    // characters of the text
    int errors = 0;                   // wrong keystrokes
    qint64 time = 0;                  // ms from the first right character to the end
    std::optional<double> speed;      // characters a minute, whole; none without time
    std::optional<double> arrhythmia; // per cent; none before the eleventh character
    double errorShare = 0;            // per cent

    static LessonResult of(int characters, int total, int errors, qint64 time,
                           std::optional<double> arrhythmia);
    // The text was typed to its end.
    bool typedToEnd() const { return total > 0 && characters == total; }
    // Typed to its end, with every figure there to judge.
    bool complete() const { return typedToEnd() && speed && arrhythmia && characters > 0; }
};
