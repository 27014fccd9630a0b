#include "store/ExerciseBase.h"
#include "store/KeyRows.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <climits>

// The shipped course is checked as data. Each header note names the exercise's block
// ("keys", "words", "signs", "texts", in this order) and, in the drill blocks, the keys it
// introduces after "new:"; the word "Shift" there stands for the shift key.
//
// The rule for what an exercise may type: space and line breaks always; a key's lower
// character once that key was introduced; a capital letter once its lower key and Shift were
// introduced; any other shifted sign (",", "!", "№"...) once it was introduced itself.

namespace {

const QStringList blockOrder = {QStringLiteral("keys"), QStringLiteral("words"), QStringLiteral("signs"),
                                QStringLiteral("texts")};
constexpr int textMin = 500;
constexpr int textMax = 1000;

QString blockOf(const Exercise& e) {
    return e.note.section(QLatin1Char(' '), 0, 0);
}

struct Introduced {
    QString keys; // characters, in the order they were listed
    bool shift = false;
};

Introduced introducedBy(const Exercise& e) {
    Introduced result;
    const int at = e.note.indexOf(QLatin1String("new:"));
    if (at < 0)
        return result;
    QString list = e.note.mid(at + 4);
    if (list.contains(QLatin1String("Shift"))) {
        result.shift = true;
        list.remove(QLatin1String("Shift"));
    }
    for (QChar c : list)
        if (c != QLatin1Char(' '))
            result.keys.append(c);
    return result;
}

bool isLowerLayer(QChar c) {
    const int row = KeyRows::rowOf(c);
    return row >= 0 && row < KeyRows::KeyCount;
}

// The lower character of the key that types an upper-layer character.
QChar lowerOf(QChar upper) {
    return KeyRows::all()[KeyRows::rowOf(upper) - KeyRows::KeyCount].character;
}

struct Taught {
    QSet<QChar> keys;
    bool shift = false;

    bool allows(QChar c) const {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n'))
            return true;
        if (keys.contains(c))
            return true;
        if (!KeyRows::hasRow(c) || isLowerLayer(c))
            return false;
        const QChar lower = lowerOf(c);
        return c.isLetter() && shift && keys.contains(lower);
    }
};

const QVector<Exercise>& course() {
    static const QVector<Exercise> exercises = ExerciseBase::shipped();
    return exercises;
}

QString describe(QChar c) {
    return QStringLiteral("'%1' (U+%2)").arg(c).arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

class TestExerciseBase : public QObject {
    Q_OBJECT

    // One row per shipped exercise, for the checks that look at one exercise at a time.
    void addExerciseRows() {
        QTest::addColumn<int>("index");
        if (course().isEmpty())
            QTest::addRow("no exercises") << -1;
        for (int i = 0; i < course().size(); ++i)
            QTest::addRow("exercise %d", course()[i].number) << i;
    }

private slots:
    void parseReadsHeadersNotesAndParagraphs() {
        const QString source = QStringLiteral("# comment before the first exercise\r\n"
                                              "ignored line\n"
                                              "=== 1 keys new: фыва\r\n"
                                              "\n"
                                              "фыва\r\n"
                                              "ыва фыв\n"
                                              "\n"
                                              "===2\n"
                                              "ввод\n"
                                              "\n");
        const QVector<Exercise> parsed = ExerciseBase::parse(source);
        QCOMPARE(parsed.size(), 2);
        QCOMPARE(parsed[0].number, 1);
        QCOMPARE(parsed[0].note, QStringLiteral("keys new: фыва"));
        QCOMPARE(parsed[0].text, QStringLiteral("фыва\nыва фыв"));
        QCOMPARE(parsed[1].number, 2);
        QCOMPARE(parsed[1].note, QString());
        QCOMPARE(parsed[1].text, QStringLiteral("ввод"));
    }

    void numbersRunFromOneWithoutGaps() {
        QCOMPARE(course().size(), 93);
        for (int i = 0; i < course().size(); ++i)
            QCOMPARE(course()[i].number, i + 1);
    }

    void everyCharacterHasAKeyRow_data() { addExerciseRows(); }
    void everyCharacterHasAKeyRow() {
        QFETCH(int, index);
        QVERIFY(index >= 0);
        for (QChar c : course()[index].text)
            QVERIFY2(c == QLatin1Char('\n') || KeyRows::hasRow(c), qPrintable(describe(c)));
    }

    void paragraphsAreClean_data() { addExerciseRows(); }
    void paragraphsAreClean() {
        QFETCH(int, index);
        QVERIFY(index >= 0);
        const QStringList paragraphs = course()[index].text.split(QLatin1Char('\n'));
        for (const QString& p : paragraphs) {
            QVERIFY2(!p.isEmpty(), "empty paragraph");
            QVERIFY2(!p.startsWith(QLatin1Char(' ')) && !p.endsWith(QLatin1Char(' ')), qPrintable(p));
            QVERIFY2(!p.contains(QLatin1String("  ")), qPrintable(p));
        }
    }

    // Walks the course in order, so it is one test: what an exercise may type depends on all before it.
    void exercisesUseOnlyTaughtKeys() {
        Taught taught;
        for (const Exercise& e : course()) {
            const Introduced fresh = introducedBy(e);
            const QString where = QStringLiteral("exercise %1: ").arg(e.number);
            if (fresh.shift) {
                QVERIFY2(!taught.shift, qPrintable(where + QStringLiteral("Shift introduced twice")));
                taught.shift = true;
            }
            for (QChar k : fresh.keys) {
                QVERIFY2(KeyRows::hasRow(k), qPrintable(where + describe(k) + QStringLiteral(" is no key")));
                QVERIFY2(!taught.keys.contains(k),
                         qPrintable(where + describe(k) + QStringLiteral(" introduced twice")));
                // Capital letters come with Shift; a shifted sign is taught by name, after Shift.
                QVERIFY2(isLowerLayer(k) || (!k.isLetter() && taught.shift),
                         qPrintable(where + describe(k) + QStringLiteral(" cannot be introduced here")));
                QVERIFY2(e.text.contains(k),
                         qPrintable(where + describe(k) + QStringLiteral(" introduced but not typed")));
                taught.keys.insert(k);
            }
            for (QChar c : e.text)
                QVERIFY2(taught.allows(c),
                         qPrintable(where + describe(c) + QStringLiteral(" not taught yet")));
        }
        // By the end every character of the keyboard was taught.
        QVERIFY(taught.shift);
        for (const KeyRow& row : KeyRows::all())
            QVERIFY2(taught.allows(row.character),
                     qPrintable(describe(row.character) + QStringLiteral(" never taught")));
    }

    void blocksComeInOrderAndOnlyDrillsIntroduceKeys() {
        int block = 0;
        for (const Exercise& e : course()) {
            const int b = blockOrder.indexOf(blockOf(e));
            QVERIFY2(
                b >= 0,
                qPrintable(QStringLiteral("exercise %1: unknown block in \"%2\"").arg(e.number).arg(e.note)));
            QVERIFY2(b >= block,
                     qPrintable(
                         QStringLiteral("exercise %1 goes back to block %2").arg(e.number).arg(blockOf(e))));
            block = b;
            const bool drill = b == 0 || b == 2;
            QVERIFY2(drill || !e.note.contains(QLatin1String("new:")),
                     qPrintable(QStringLiteral("exercise %1 introduces keys outside a drill").arg(e.number)));
        }
        QCOMPARE(block, blockOrder.size() - 1);
    }

    // Lengths grow block by block: each block's shortest and longest exercise are no shorter than the
    // previous block's; the connected texts are 500 to 1,000 characters; nothing is under 11.
    void lengthsGrowFromBlockToBlock() {
        QVector<int> shortest(blockOrder.size(), INT_MAX), longest(blockOrder.size(), 0);
        for (const Exercise& e : course()) {
            const int length = e.text.size();
            QVERIFY2(length >= 11,
                     qPrintable(QStringLiteral("exercise %1 has %2 characters").arg(e.number).arg(length)));
            const int b = blockOrder.indexOf(blockOf(e));
            QVERIFY(b >= 0);
            shortest[b] = qMin(shortest[b], length);
            longest[b] = qMax(longest[b], length);
            if (b == blockOrder.size() - 1)
                QVERIFY2(length >= textMin && length <= textMax,
                         qPrintable(QStringLiteral("text %1 has %2 characters").arg(e.number).arg(length)));
        }
        for (int b = 1; b < blockOrder.size(); ++b) {
            QVERIFY2(shortest[b] >= shortest[b - 1], qPrintable(blockOrder[b]));
            QVERIFY2(longest[b] >= longest[b - 1], qPrintable(blockOrder[b]));
        }
    }

    void noExerciseRepeatsAnother() {
        QHash<QString, int> seen;
        for (const Exercise& e : course()) {
            const QString key = e.text.simplified();
            QVERIFY2(!seen.contains(key),
                     qPrintable(QStringLiteral("exercise %1 repeats %2").arg(e.number).arg(seen.value(key))));
            seen.insert(key, e.number);
        }
    }
};

QTEST_GUILESS_MAIN(TestExerciseBase)
#include "tst_exercisebase.moc"
