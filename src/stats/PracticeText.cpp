#include "PracticeText.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace PracticeText {

namespace {

constexpr int MostWeakKeys = 5;
constexpr int FromConfusions = 2;
constexpr int FromPairs = 2;
const QString TooLittle =
    QStringLiteral("Для тренировки слабых мест пока мало данных: нужно, чтобы в сводной статистике каждая "
                   "из нескольких клавиш была набрана хотя бы %1 раз. Пройдите ещё несколько упражнений "
                   "и добавьте их в сводную таблицу.")
        .arg(MinTyped);
const QString NoWords =
    QStringLiteral("Среди упражнений не нашлось слов из пройденных букв со слабыми клавишами. "
                   "Пройдите ещё несколько упражнений.");

// The Russian words of one to three letters that a practice may use.
const QSet<QString>& shortWords() {
    static const QSet<QString> words{
        "а",   "в",   "и",   "к",   "о",   "с",   "у",   "я",   "ад",  "ай",  "ас",  "ах",  "бы",  "во",
        "вы",  "да",  "до",  "ее",  "ей",  "ел",  "ем",  "её",  "же",  "за",  "из",  "ил",  "им",  "их",
        "ко",  "ли",  "ля",  "мы",  "на",  "не",  "но",  "ну",  "об",  "ой",  "он",  "от",  "ох",  "по",
        "со",  "то",  "ты",  "уж",  "ум",  "ус",  "щи",  "эх",  "юг",  "яд",  "ёж",  "бег", "без", "был",
        "вал", "вас", "ваш", "век", "вес", "вид", "вой", "вол", "вор", "все", "вся", "всё", "где", "год",
        "гол", "гон", "дал", "дар", "два", "дед", "для", "дни", "дно", "дню", "дня", "дол", "дом", "дуб",
        "дух", "душ", "дым", "его", "еда", "еду", "ели", "ему", "ест", "еще", "ещё", "жал", "жар", "жил",
        "жук", "зал", "зов", "зоя", "зуб", "иду", "или", "ими", "имя", "как", "кит", "код", "кол", "кот",
        "кто", "лад", "лак", "лев", "лед", "лес", "лет", "лоб", "лов", "лом", "луг", "лук", "луч", "лёд",
        "лён", "май", "мак", "мал", "мед", "мел", "мех", "меч", "миг", "мир", "мне", "мог", "мои", "мой",
        "мох", "моя", "моё", "муж", "мэр", "мяч", "мёд", "над", "нам", "нас", "наш", "ней", "нет", "ним",
        "них", "нож", "нос", "нём", "оба", "ода", "она", "они", "оно", "осы", "пар", "пил", "пир", "под",
        "пол", "пот", "пса", "пух", "пыл", "пью", "рад", "раз", "рак", "ров", "рог", "рот", "ряд", "рёв",
        "сад", "сам", "сел", "сил", "сок", "сон", "суп", "сын", "сыр", "сыт", "так", "там", "тем", "ток",
        "том", "тон", "тот", "три", "тут", "уже", "ура", "ухо", "уши", "хор", "чай", "час", "чей", "чек",
        "чем", "что", "шаг", "шар", "шел", "шов", "шум", "шут", "шёл", "щит", "эта", "эти", "это", "эту",
        "эхо", "юла", "юля", "яиц", "яма", "яна"};
    return words;
}

bool isCyrillicLetter(QChar c) {
    return (c >= QChar(0x0430) && c <= QChar(0x044F)) || c == QChar(0x0451);
}

bool isVowel(QChar c) {
    return QStringLiteral("аеёиоуыэюя").contains(c);
}

// The rows of the keyboard, which drills type in order ("фыва", "олдж").
bool isRowRun(const QString& word) {
    for (const QString& row :
         {QStringLiteral("йцукенгшщзхъ"), QStringLiteral("фывапролджэ"), QStringLiteral("ячсмитьбю")}) {
        QString backwards = row;
        std::reverse(backwards.begin(), backwards.end());
        if (row.contains(word) || backwards.contains(word))
            return true;
    }
    return false;
}

void addKey(QString& keys, QChar c, const QSet<QChar>& allowed) {
    if (allowed.contains(c) && !keys.contains(c))
        keys += c;
}

struct Word {
    QString text;
    int weak = 0; // characters among the weak keys
};

// A line of drill ("фа ыв ва ол лд дж", "авоф жлдо дл жа") is mostly fragments: a token of it that
// looks like a word is a fragment all the same. Words are taken from lines of words only.
bool isLineOfWords(const QStringList& tokens) {
    const auto real =
        std::count_if(tokens.cbegin(), tokens.cend(), [](const QString& t) { return isRealWord(t); });
    return !tokens.isEmpty() && real * 2 >= tokens.size();
}

// The real words of the texts that use allowed characters only, each once, in the order found.
QVector<Word> wordsOf(const QStringList& texts, const QSet<QChar>& allowed, const QString& keys) {
    static const QRegularExpression blank(QStringLiteral("[ \\t]+"));
    QVector<Word> words;
    QSet<QString> seen;
    for (const QString& text : texts) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QStringList tokens = line.split(blank, Qt::SkipEmptyParts);
            if (!isLineOfWords(tokens))
                continue;
            for (const QString& w : tokens) {
                if (seen.contains(w) ||
                    !std::all_of(w.cbegin(), w.cend(), [&](QChar c) { return allowed.contains(c); }) ||
                    !isRealWord(w))
                    continue;
                seen.insert(w);
                words << Word{
                    w, int(std::count_if(w.cbegin(), w.cend(), [&](QChar c) { return keys.contains(c); }))};
            }
        }
    }
    return words;
}

// About Length characters of words; below the target share of weak characters the next word is
// one of the `dense` densest weak words, otherwise any word. No word follows itself: a text of
// words reads as one.
QString compose(const QVector<Word>& words, const QVector<Word>& weak, int dense, quint32 seed) {
    QRandomGenerator random(seed);
    QString text;
    const Word* previous = nullptr;
    int weakChars = 0;
    while (text.size() < Length) {
        const bool behind = weakChars < (MinShare + 0.1) * (text.size() + 1);
        const QVector<Word>& from = behind ? weak : words;
        const int choice = behind ? dense : int(words.size());
        int index = random.bounded(choice);
        if (&from[index] == previous && choice > 1)
            index = (index + 1 + random.bounded(choice - 1)) % choice;
        const Word& w = from[index];
        previous = &w;
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += w.text;
        weakChars += w.weak;
    }
    return text;
}

} // namespace

bool isRealWord(const QString& word) {
    qsizetype first = 0, last = word.size();
    while (first < last && !word.at(first).isLetter())
        ++first;
    while (last > first && !word.at(last - 1).isLetter())
        --last;
    const QString w = word.mid(first, last - first).toLower();
    if (w.isEmpty())
        return false;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QChar c = w.at(i);
        const bool innerHyphen = c == QLatin1Char('-') && i > 0 && i + 1 < w.size() && w.at(i + 1) != c;
        if (!isCyrillicLetter(c) && !innerHyphen)
            return false;
    }
    if (w.size() <= 3)
        return shortWords().contains(w);
    if (!std::any_of(w.cbegin(), w.cend(), isVowel))
        return false;
    for (qsizetype i = 2; i < w.size(); ++i) {
        if (w.at(i) == w.at(i - 1) && w.at(i) == w.at(i - 2))
            return false;
    }
    if (QStringLiteral("ьъы").contains(w.front()) || w.back() == QChar(0x044A)) // ъ
        return false;
    return !isRowRun(w);
}

QSet<QChar> allowedCharacters(const QStringList& reached) {
    QSet<QChar> allowed{QLatin1Char(' ')};
    for (const QString& text : reached) {
        for (QChar c : text) {
            if (!c.isSpace())
                allowed.insert(c);
        }
    }
    return allowed;
}

QString weakKeys(const Input& input, const QSet<QChar>& allowed) {
    // Weak: a key with errors, or slower than the keys' mean reaction.
    double time = 0;
    qint64 summa = 0;
    for (const KeyStat& k : input.keys) {
        if (k.summa >= MinTyped) {
            time += k.time;
            summa += k.summa;
        }
    }
    const double mean = summa > 0 ? time / summa : 0;
    QVector<KeyStat> typed, weak;
    for (const KeyStat& k : input.keys) {
        if (k.summa < MinTyped || !allowed.contains(k.character))
            continue;
        typed << k;
        if (k.error > 0 || k.time / k.summa > mean * 1.05)
            weak << k;
    }
    // A student without a key that stands out still gets the weakest of them.
    if (!weak.isEmpty())
        typed = weak;
    std::stable_sort(typed.begin(), typed.end(), [](const KeyStat& a, const KeyStat& b) {
        const double ea = double(a.error) / a.summa, eb = double(b.error) / b.summa;
        if (ea != eb)
            return ea > eb;
        return a.time / a.summa > b.time / b.summa;
    });
    QString keys;
    for (int i = 0; i < typed.size() && keys.size() < MostWeakKeys; ++i)
        addKey(keys, typed[i].character, allowed);
    if (keys.isEmpty())
        return keys; // no key has figures to judge by
    for (int i = 0; i < input.confusions.size() && i < FromConfusions; ++i)
        addKey(keys, input.confusions[i].expected, allowed);
    for (int i = 0; i < input.slowPairs.size() && i < FromPairs; ++i) {
        for (QChar c : input.slowPairs[i].pair) {
            if (c != QLatin1Char(' '))
                addKey(keys, c, allowed);
        }
    }
    return keys;
}

double share(const QString& text, const QString& keys) {
    if (text.isEmpty())
        return 0;
    return double(std::count_if(text.cbegin(), text.cend(), [&](QChar c) { return keys.contains(c); })) /
           text.size();
}

Result build(const Input& input, quint32 seed) {
    const QSet<QChar> allowed = allowedCharacters(input.reached);
    Result result;
    result.weakKeys = weakKeys(input, allowed);
    if (result.weakKeys.isEmpty()) {
        result.message = TooLittle;
        return result;
    }
    QVector<Word> words = wordsOf(input.words, allowed, result.weakKeys);
    QVector<Word> weak;
    std::copy_if(words.cbegin(), words.cend(), std::back_inserter(weak),
                 [](const Word& w) { return w.weak > 0; });
    if (weak.isEmpty()) {
        result.message = NoWords;
        return result;
    }
    // The densest words first: below the target share the next word comes from the `dense`
    // densest. When the share falls short, the choice narrows and the text is made again.
    std::stable_sort(weak.begin(), weak.end(), [](const Word& a, const Word& b) {
        return a.weak * b.text.size() > b.weak * a.text.size();
    });
    QString text;
    // It never narrows to fewer than MinWords words: one word typed over and over is no practice.
    const int fewest = qMin(int(weak.size()), MinWords);
    for (int dense = qMax(fewest, int(weak.size()) / 2);; dense = qMax(fewest, dense / 2)) {
        text = compose(words, weak, dense, seed);
        if (dense <= fewest || share(text, result.weakKeys) >= MinShare)
            break;
    }
    result.text = text;
    return result;
}

} // namespace PracticeText
