// The lesson's text: display lines of the source view and text files.
#include "lesson/TextFile.h"
#include "lesson/TextLines.h"

#include <QTemporaryDir>
#include <QTest>

class TestText : public QObject {
    Q_OBJECT
private slots:
    void wrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString word10 = QStringLiteral("абвгдежзий");
        QString seventyTwo = QString(72, QChar(u'ф'));
        QTest::addRow("short paragraph") << QStringLiteral("фыва олдж") << QStringList{QStringLiteral("фыва олдж")};
        QTest::addRow("72 characters fit") << seventyTwo << QStringList{seventyTwo};
        QTest::addRow("space at 73 stays on the line")
            << seventyTwo + QStringLiteral(" ок") << QStringList{seventyTwo + QLatin1Char(' '), QStringLiteral("ок")};
        QString words;
        for (int i = 0; i < 7; ++i)
            words += word10 + QLatin1Char(' ');
        words += QStringLiteral("конец");
        QTest::addRow("break at the last space that fits")
            << words
            << QStringList{words.left(66), word10 + QStringLiteral(" конец")};
        QTest::addRow("word longer than a line is cut")
            << QString(80, QChar(u'ж')) << QStringList{QString(72, QChar(u'ж')), QString(8, QChar(u'ж'))};
        QTest::addRow("CR LF, LF and CR end lines")
            << QStringLiteral("раз\r\nдва\nтри\rчетыре")
            << QStringList{QStringLiteral("раз"), QStringLiteral("два"), QStringLiteral("три"), QStringLiteral("четыре")};
        QTest::addRow("empty paragraph is an empty line")
            << QStringLiteral("раз\n\nдва") << QStringList{QStringLiteral("раз"), QString(), QStringLiteral("два")};
    }
    void wrap()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextLines::wrap(text), lines);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        const QString privet = QStringLiteral("Привет, мир");
        QTest::addRow("UTF-8") << privet.toUtf8() << privet << false;
        QTest::addRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + privet.toUtf8() << privet << false;
        QTest::addRow("Windows-1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0") << privet << false;
        QTest::addRow("Windows-1251 ё and №") << QByteArray("\xB8\xA8\xB9") << QStringLiteral("ёЁ№") << false;
        QTest::addRow("CR LF") << QByteArray("a\r\nb\rc") << QStringLiteral("a\nb\nc") << false;
        QTest::addRow("typographic forms")
            << QStringLiteral("«Да» — „нет“ – “так” ‑ …\u00a0\tок").toUtf8()
            << QStringLiteral("\"Да\" - \"нет\" - \"так\" - ...  ок") << false;
        QTest::addRow("binary") << QByteArray("\x7F" "ELF\0\0\1", 7) << QString() << true;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        const TextFile::Result r = TextFile::decode(bytes);
        QCOMPARE(!r.error.isEmpty(), refused);
        QCOMPARE(r.text, text);
    }

    void missingFile()
    {
        QTemporaryDir dir;
        const TextFile::Result r = TextFile::load(dir.filePath(QStringLiteral("нет.txt")));
        QVERIFY(r.error.startsWith(QStringLiteral("Не удалось открыть файл")));
        QVERIFY(r.text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
