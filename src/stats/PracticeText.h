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

inline constexpr int Length = 300; // characters, about
// The share of the characters that the weak keys should have. Real words of the letters taught
// may hold them more thinly (in the first exercises, "ж" comes in "жал" and "ложа" at most): the
// text then has the share that its densest MinWords words give.
inline constexpr double MinShare = 0.3;
inline constexpr int MinWords = 4;  // different words, at the least, that stress the weak keys
inline constexpr int MinTyped = 10; // correct keystrokes before a key's figures count

// Whether a word of the exercise base is a real Russian word, and not a fragment of a drill
// ("фф", "лдж", "ле", "фыва"). Signs around it ("(дом)", "мяч.") are no part of the judgement.
// Words of up to three letters are few and are known by name; a longer one needs a vowel,
// no letter three times over, a Russian beginning and end, and is no run of a keyboard row.
bool isRealWord(const QString& word);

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
