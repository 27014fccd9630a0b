// The practice of weak keys: built from the words of the exercise base, only with the characters
// of the exercises reached, with enough weak keys in it, the same for the same seed.
#include "stats/PracticeText.h"
#include "store/ExerciseBase.h"

#include <QLocale>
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
        QTest::addRow("first exercise") << 1 << QStringLiteral("фж") << 1u;
        QTest::addRow("new keys п р") << 4 << QStringLiteral("пр") << 2u;
        QTest::addRow("к е") << 8 << QStringLiteral("ке") << 3u;
        QTest::addRow("one weak key") << 20 << QStringLiteral("о") << 4u;
        QTest::addRow("е and ё kept apart") << 93 << QStringLiteral("ё") << 5u;
        QTest::addRow("all exercises") << 93 << QStringLiteral("щъэ") << 6u;
    }
    void built() {
        QFETCH(int, urokN);
        QFETCH(QString, weak);
        QFETCH(quint32, seed);
        PracticeText::Input in = input(urokN, weak);
        const PracticeText::Result result = PracticeText::build(in, seed);
        QVERIFY2(!result.text.isEmpty(), qPrintable(result.message));
        const QSet<QChar> allowed = PracticeText::allowedCharacters(in.reached);
        for (QChar c : result.text)
            QVERIFY2(allowed.contains(c), qPrintable(QStringLiteral("«%1» not taught yet").arg(c)));
        for (QChar c : weak)
            QVERIFY2(result.weakKeys.contains(c), qPrintable(result.weakKeys));
        QVERIFY2(PracticeText::share(result.text, result.weakKeys) >= PracticeText::MinShare,
                 qPrintable(result.text));
        QVERIFY(result.text.size() >= PracticeText::Length);
        QVERIFY(result.text.size() < PracticeText::Length + 40);
        // Real words of the base, each of them.
        const QString words = in.words.join(QLatin1Char(' '));
        for (const QString& w : result.text.split(QLatin1Char(' ')))
            QVERIFY2(words.contains(w), qPrintable(w));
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
