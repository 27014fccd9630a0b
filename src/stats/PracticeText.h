#pragma once

#include "Confusions.h"
#include "SlowPairs.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// A practice of real words that stresses the student's weak keys.
namespace PracticeText {

// One key of the student's summary.
struct KeyStat {
    QChar character;
    qint64 summa = 0; // correct keystrokes
    qint64 error = 0;
    double time = 0; // summed reaction time, seconds
};

struct Input {
    QVector<KeyStat> keys;
    QVector<ConfusionRow> confusions; // of the summary, most frequent first
    QVector<PairRow> slowPairs;       // of the summary, slowest first
    QStringList reached;              // texts of the exercises the student has reached
    QStringList words;                // texts the words are taken from (the exercise base)
};

struct Result {
    QString text;     // empty when there is too little to build from
    QString weakKeys; // the characters the text stresses
    QString message;  // why there is no text
};

inline constexpr int Length = 300;      // characters, about
inline constexpr double MinShare = 0.3; // of the characters, the weak keys at least
inline constexpr int MinTyped = 10;     // correct keystrokes before a key's figures count

// The characters that the reached exercises use, the space included.
QSet<QChar> allowedCharacters(const QStringList& reached);
// The weak keys, weakest first: the highest share of errors, then the slowest reaction, among the
// keys typed at least MinTyped times; then the expected keys of the most frequent confusions and
// the characters of the slowest pairs. Only allowed characters.
QString weakKeys(const Input& input, const QSet<QChar>& allowed);
// The share of `text`'s characters that are among `keys`.
double share(const QString& text, const QString& keys);
// A different text for each seed; the same seed gives the same text.
Result build(const Input& input, quint32 seed);

} // namespace PracticeText
