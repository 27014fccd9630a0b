// The practice of weak keys: built from the words of the exercise base, only with the characters
// of the exercises reached, with enough weak keys in it, the same for the same seed.
#include "stats/PracticeText.h"
#include "store/ExerciseBase.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

struct Base {
    QStringList reached;
    QStringList all;
};

Base base(int urokN) {
    Base b;
    for (const Exercise& e : ExerciseBase::shipped()) {
        b.all << e.text;
        if (e.number <= urokN)
            b.reached << e.text;
    }
    return b;
}

// Every allowed character typed 20 times in 0.3 s each; the weak ones with 5 errors.
PracticeText::Input input(int urokN, const QString& weak, qint64 typed = 20) {
    const Base b = base(urokN);
    PracticeText::Input in;
    in.reached = b.reached;
    in.words = b.all;
    for (QChar c : PracticeText::allowedCharacters(b.reached))
        in.keys << PracticeText::KeyStat{c, typed, weak.contains(c) ? 5 : 0, typed * 0.3};
    return in;
}

} // namespace

class TestPracticeText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void built_data() {
        QTest::addColumn<int>("urokN");
        QTest::addColumn<QString>("weak");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<double>("least"); // share of the weak keys
        // The first exercise teaches no real word with "ф", and only "жал", "ждал" and "ложа" with
        // "ж": real words cannot give these keys the usual share.
        QTest::addRow("first exercise") << 1 << QStringLiteral("фж") << 1u << 0.15;
        QTest::addRow("new keys п р") << 4 << QStringLiteral("пр") << 2u << PracticeText::MinShare;
        QTest::addRow("к е") << 8 << QStringLiteral("ке") << 3u << PracticeText::MinShare;
        QTest::addRow("one weak key") << 20 << QStringLiteral("о") << 4u << PracticeText::MinShare;
        // Keys that real words seldom hold twice.
        QTest::addRow("е and ё kept apart") << 93 << QStringLiteral("ё") << 5u << 0.2;
        QTest::addRow("all exercises") << 93 << QStringLiteral("щъэ") << 6u << 0.2;
    }
    void built() {
        QFETCH(int, urokN);
        QFETCH(QString, weak);
        QFETCH(quint32, seed);
        QFETCH(double, least);
        PracticeText::Input in = input(urokN, weak);
        const PracticeText::Result result = PracticeText::build(in, seed);
        QVERIFY2(!result.text.isEmpty(), qPrintable(result.message));
        const QSet<QChar> allowed = PracticeText::allowedCharacters(in.reached);
        for (QChar c : result.text)
            QVERIFY2(allowed.contains(c), qPrintable(QStringLiteral("«%1» not taught yet").arg(c)));
        for (QChar c : weak)
            QVERIFY2(result.weakKeys.contains(c), qPrintable(result.weakKeys));
        QVERIFY2(PracticeText::share(result.text, result.weakKeys) >= least, qPrintable(result.text));
        QVERIFY(result.text.size() >= PracticeText::Length);
        QVERIFY(result.text.size() < PracticeText::Length + 40);
        // Real words of the base, each of them, and never the drill's fragments; several of them.
        const QStringList baseWords =
            in.words.join(QLatin1Char(' ')).split(QRegularExpression(QStringLiteral("\\s+")));
        const QStringList words = result.text.split(QLatin1Char(' '));
        for (const QString& w : words) {
            QVERIFY2(baseWords.contains(w), qPrintable(w));
            QVERIFY2(PracticeText::isRealWord(w), qPrintable(w));
        }
        QVERIFY2(QSet<QString>(words.cbegin(), words.cend()).size() >= 3, qPrintable(result.text));
        for (int i = 1; i < words.size(); ++i)
            QVERIFY2(words.at(i) != words.at(i - 1), qPrintable(result.text));
    }

    void realWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("real");
        for (const char* fragment : {"фф", "ффф", "лдж", "жжж", "ле", "пе", "фыва", "олдж", "фыв", "ыва",
                                     "ать", "подъ", "Аа", "Ъ", "ьбю", "123", "((("})
            QTest::addRow("fragment %s", fragment) << QString::fromUtf8(fragment) << false;
        for (const char* word :
             {"а", "и", "да", "он", "жал", "ждал", "ложа", "вода", "олово", "ввод", "Москва", "(дом)",
              "быстро.", "ура!", "кто-то", "ёж", "Ёлка", "подъезд", "объявление"})
            QTest::addRow("word %s", word) << QString::fromUtf8(word) << true;
    }
    // The practice takes real words, not the fragments that the first exercises drill.
    void realWords() {
        QFETCH(QString, word);
        QFETCH(bool, real);
        QCOMPARE(PracticeText::isRealWord(word), real);
    }

    // A line of drill is left out whole: its tokens that look like words are fragments too.
    void drillLinesGiveNoWords() {
        PracticeText::Input in = input(8, QStringLiteral("фжлд"));
        in.words =
            QStringList{QStringLiteral("авоф жлдо дл жа фыв ола фыв ола жд дж\nдал жал ждал ложа лад")};
        const PracticeText::Result result = PracticeText::build(in, 1);
        QVERIFY2(!result.text.isEmpty(), qPrintable(result.message));
        for (const QString& w : result.text.split(QLatin1Char(' ')))
            QVERIFY2(!QStringLiteral("авоф жлдо").contains(w), qPrintable(result.text));
    }

    // A third of the words of an early practice were drill fragments once; none is left.
    void earlyPracticeHasNoFragments() {
        for (quint32 seed = 1; seed <= 20; ++seed) {
            const PracticeText::Result result = PracticeText::build(input(8, QStringLiteral("фжлд")), seed);
            QVERIFY2(!result.text.isEmpty(), qPrintable(result.message));
            for (const QString& w : result.text.split(QLatin1Char(' ')))
                QVERIFY2(PracticeText::isRealWord(w), qPrintable(result.text));
        }
    }

    void sameSeedSameText() {
        const PracticeText::Input in = input(30, QStringLiteral("нг"));
        const QString first = PracticeText::build(in, 42).text;
        QCOMPARE(PracticeText::build(in, 42).text, first);
        QVERIFY(PracticeText::build(in, 43).text != first);
    }

    // Keys typed fewer than 10 times say nothing: no key to stress, a message instead.
    void tooLittleData_data() {
        QTest::addColumn<qint64>("typed");
        QTest::addColumn<bool>("built");
        QTest::addRow("nothing typed") << qint64(0) << false;
        QTest::addRow("9 times") << qint64(9) << false;
        QTest::addRow("10 times") << qint64(10) << true;
    }
    void tooLittleData() {
        QFETCH(qint64, typed);
        QFETCH(bool, built);
        const PracticeText::Result result = PracticeText::build(input(10, QStringLiteral("ф"), typed), 1);
        QCOMPARE(!result.text.isEmpty(), built);
        QCOMPARE(result.message.isEmpty(), built);
        if (!built)
            QVERIFY(result.message.contains(QStringLiteral("мало данных")));
    }

    // The weakest first: the share of errors, then the slower reaction.
    void weakKeysOrder() {
        PracticeText::Input in = input(1, QString());
        for (PracticeText::KeyStat& k : in.keys) {
            if (k.character == QChar(u'ж'))
                k.error = 2;
            if (k.character == QChar(u'ф'))
                k.error = 4;
            if (k.character == QChar(u'д'))
                k.time = k.summa * 0.9;
        }
        const QString keys = PracticeText::weakKeys(in, PracticeText::allowedCharacters(in.reached));
        QVERIFY2(keys.startsWith(QStringLiteral("фжд")), qPrintable(keys));
    }
};

QTEST_GUILESS_MAIN(TestPracticeText)
#include "tst_practicetext.moc"
