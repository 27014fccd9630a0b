/*
 * Works out a finished lesson's figures: the Figures helpers compute unrounded speed and error
 * share and round them as shown, and LessonResult::of uses them once to fill a result with rounded
 * values.
 */
#include "LessonResult.h"

#include "platform/Format.h"

namespace Figures {

std::optional<double> speed(qint64 characters, qint64 milliseconds) {
    if (milliseconds <= 0)
        return std::nullopt;
    // For example, 300 characters over 120000 ms gives 300 × 60000 / 120000 = 150 a minute.
    return characters * 60000.0 / milliseconds;
}

double errorShare(qint64 errors, qint64 characters) {
    return characters > 0 ? double(errors) / characters * 100 : 0.0;
}

double rounded(double value, int decimals) {
    return Format::rounded(value, decimals);
}

QString text(double value, int decimals) {
    return Format::fixed(value, decimals);
}

} // namespace Figures

LessonResult LessonResult::of(int characters, int total, int errors, qint64 time,
                              std::optional<double> arrhythmia) {
    LessonResult r;
    r.characters = characters;
    r.total = total;
    r.errors = errors;
    r.time = time;
    if (const std::optional<double> speed = Figures::speed(characters, time))
        r.speed = Figures::rounded(*speed, Figures::SpeedDecimals);
    if (arrhythmia)
        r.arrhythmia = Figures::rounded(*arrhythmia, Figures::ArrhythmiaDecimals);
    // Unlike speed and arrhythmia, the error share is always set, as 0 when no character was typed
    // right.
    r.errorShare = Figures::rounded(Figures::errorShare(errors, characters), Figures::ErrorShareDecimals);
    return r;
}
