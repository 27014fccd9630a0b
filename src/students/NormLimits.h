#pragma once

#include <QString>

// The three norms a student may have: speed 20–500 characters a minute, arrhythmia 0–50 %,
// errors 0–20 %, as the registration's boxes allow them.
namespace NormLimits {

// Why these norms cannot be stored ("Скорость: нужно целое число от 20 до 500"), or empty.
QString refused(int skorost, int aritm, int error);

} // namespace NormLimits
