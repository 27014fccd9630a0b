/*
 * Checks speed, arrhythmia and errors, in that order, against inclusive ranges; the first value
 * outside its range names the message.
 */
#include "NormLimits.h"

namespace NormLimits {

QString refused(int skorost, int aritm, int error) {
    const struct {
        int value;
        const char* norm;
        int minimum, maximum;
    } norms[] = {{skorost, "Скорость", 20, 500}, {aritm, "Аритмия", 0, 50}, {error, "% ошибок", 0, 20}};
    for (const auto& n : norms) {
        // Inclusive bounds: a speed of 20 or 500 passes, and 19 or 501 is refused.
        if (n.value < n.minimum || n.value > n.maximum)
            return QStringLiteral("%1: нужно целое число от %2 до %3")
                .arg(QString::fromUtf8(n.norm))
                .arg(n.minimum)
                .arg(n.maximum);
    }
    return QString();
}

} // namespace NormLimits
