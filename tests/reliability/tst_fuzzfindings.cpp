// Faults that the fuzzers under fuzz/ found, each kept as a test.

#include "lesson/LessonRig.h"
#include "lesson/TextLines.h"

#include <QtTest>

class TestFuzzFindings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // A paragraph whose last piece is 72 characters and a space filled its line exactly and
    // left an empty line behind it, which the lesson reads as the end of the text.
    void wrapLeavesNoEmptyLineAfterAFullLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString full = QString(72, QChar(u'ж')) + u' '; // 73 characters, the last a space
        const QString word = QStringLiteral("слово ");
        QTest::addRow("one full line") << full << QStringList{full};
        QTest::addRow("full line, then a paragraph")
            << full + QStringLiteral("\nещё") << QStringList{full, QStringLiteral("ещё")};
        QTest::addRow("second piece full")
            << QString(70, QChar(u'a')) + u' ' + full << QStringList{QString(70, QChar(u'a')) + u' ', full};
        const QString words = word.repeated(11) + QStringLiteral("ещёраз ");
        QTest::addRow("words up to column 73")
            << words + QStringLiteral("\nдальше") << QStringList{words, QStringLiteral("дальше")};
        QTest::addRow("empty paragraph kept")
            << full + QStringLiteral("\n\nещё") << QStringList{full, QString(), QStringLiteral("ещё")};
    }
    void wrapLeavesNoEmptyLineAfterAFullLine() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextLines::wrap(text), lines);
    }

    // The same through a file lesson: the whole text is typed, not only its first line.
    void fileLessonWithAFullFirstLineGoesOn() {
        LessonRig rig;
        const QString first = QStringLiteral("слово ").repeated(11) + QStringLiteral("ещёраз ");
        QCOMPARE(first.size(), 73);
        const QString second = QStringLiteral("вторая строка");
        const QString path = rig.dir.filePath(QStringLiteral("text.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((first + u'\n' + second).toUtf8());
        file.close();

        rig.startFile(path);
        QCOMPARE(rig.lesson.LineCount, 2);
        QCOMPARE(rig.label(4), QString::number(first.size() + second.size()));
        rig.type(first, 200);
        QVERIFY(rig.form.isVisible(Ctl::tbsh1)); // the lesson goes on to the second line
        rig.type(second, 200);
        QVERIFY(!rig.form.isVisible(Ctl::tbsh1));
        QCOMPARE(rig.label(3), QString::number(first.size() + second.size()));
    }
};

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "tst_fuzzfindings.moc"
