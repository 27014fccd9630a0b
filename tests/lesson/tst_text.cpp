// The lesson's text: display lines of the source view and text files.
#include "lesson/TextFile.h"
#include "lesson/TextLines.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TestText : public QObject {
    Q_OBJECT
private slots:
    // Display lines hold at most 72 characters. A space may sit in place 73 and stays on its line.
    void wrap_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString word10 = QStringLiteral("абвгдежзий");
        QString seventyTwo = QString(72, QChar(u'ф'));
        QTest::addRow("short paragraph")
            << QStringLiteral("фыва олдж") << QStringList{QStringLiteral("фыва олдж")};
        QTest::addRow("72 characters fit") << seventyTwo << QStringList{seventyTwo};
        QTest::addRow("space at 73 stays on the line")
            << seventyTwo + QStringLiteral(" ок")
            << QStringList{seventyTwo + QLatin1Char(' '), QStringLiteral("ок")};
        QString words;
        for (int i = 0; i < 7; ++i)
            words += word10 + QLatin1Char(' ');
        words += QStringLiteral("конец");
        // Seven words of 10 characters, each followed by a space, make 77 characters. The seventh
        // word would end at 76, past 72, so the break comes after the sixth word's space at 66,
        // and the line keeps that space.
        QTest::addRow("break at the last space that fits")
            << words << QStringList{words.left(66), word10 + QStringLiteral(" конец")};
        // With no space to break at, the line is cut at 72 and the remaining 8 go on the next
        // line.
        QTest::addRow("word longer than a line is cut")
            << QString(80, QChar(u'ж')) << QStringList{QString(72, QChar(u'ж')), QString(8, QChar(u'ж'))};
        QTest::addRow("CR LF, LF and CR end lines")
            << QStringLiteral("раз\r\nдва\nтри\rчетыре")
            << QStringList{QStringLiteral("раз"), QStringLiteral("два"), QStringLiteral("три"),
                           QStringLiteral("четыре")};
        // Two line ends in a row leave an empty display line between them.
        QTest::addRow("empty paragraph is an empty line")
            << QStringLiteral("раз\n\nдва")
            << QStringList{QStringLiteral("раз"), QString(), QStringLiteral("два")};
    }
    void wrap() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextLines::wrap(text), lines);
    }

    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        const QString privet = QStringLiteral("Привет, мир");
        QTest::addRow("UTF-8") << privet.toUtf8() << privet << false;
        // A leading byte order mark is dropped from the text.
        QTest::addRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + privet.toUtf8() << privet << false;
        // Text that does not decode as UTF-8 falls back to Windows-1251.
        QTest::addRow("Windows-1251")
            << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0") << privet << false;
        QTest::addRow("Windows-1251 ё and №") << QByteArray("\xB8\xA8\xB9") << QStringLiteral("ёЁ№") << false;
        // Decoded text keeps only LF: both CR LF and a lone CR become LF.
        QTest::addRow("CR LF") << QByteArray("a\r\nb\rc") << QStringLiteral("a\nb\nc") << false;
        // Typographic quotes, dashes and the ellipsis take their keyboard forms. The no-break
        // space and the tab each become a space, which gives two spaces before ок.
        QTest::addRow("typographic forms") << QStringLiteral("«Да» — „нет“ – “так” ‑ …\u00a0\tок").toUtf8()
                                           << QStringLiteral("\"Да\" - \"нет\" - \"так\" - ...  ок") << false;
        // Binary data is refused with an error and returns no text.
        QTest::addRow("binary") << QByteArray("\x7F"
                                              "ELF\0\0\1",
                                              7)
                                << QString() << true;
        const QString utf16Text = QStringLiteral("Привет,\r\nмир ё");
        // The UTF-16 bytes are built by hand: each 16-bit unit is written low byte first after the
        // FF FE mark, or high byte first after FE FF.
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        for (QChar c : utf16Text) {
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        QTest::addRow("UTF-16 LE with its mark") << le << QStringLiteral("Привет,\nмир ё") << false;
        QTest::addRow("UTF-16 BE with its mark") << be << QStringLiteral("Привет,\nмир ё") << false;
        // A NUL unit in UTF-16 text is refused in the same way.
        QTest::addRow("UTF-16 holding a NUL") << QByteArray("\xFF\xFE"
                                                            "a\0\0\0",
                                                            6)
                                              << QString() << true;
    }

    // Every character that no key of the Russian layout types and that has a keyboard form.
    void keyboardForms_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("form");
        const QString quote = QStringLiteral("\"");
        const QString dash = QStringLiteral("-");
        const QString space = QStringLiteral(" ");
        // An empty form means the character is dropped from the text; ё, Ё and № are typed by the
        // layout and stay as they are.
        const struct {
            char16_t c;
            const char* name;
            QString form;
        } cases[] = {
            {u'«', "left guillemet", quote},
            {u'»', "right guillemet", quote},
            {u'„', "low double quote", quote},
            {u'“', "left double quote", quote},
            {u'”', "right double quote", quote},
            {u'‟', "reversed double quote", quote},
            {u'’', "apostrophe, right single quote", quote},
            {u'‘', "left single quote", quote},
            {u'‚', "low single quote", quote},
            {u'‛', "reversed single quote", quote},
            {u'\'', "typewriter apostrophe", quote},
            {u'′', "prime", quote},
            {u'″', "double prime", quote},
            {u'‹', "single left guillemet", quote},
            {u'›', "single right guillemet", quote},
            {u'‐', "hyphen", dash},
            {u'‑', "non-breaking hyphen", dash},
            {u'‒', "figure dash", dash},
            {u'–', "en dash", dash},
            {u'—', "em dash", dash},
            {u'―', "horizontal bar", dash},
            {u'−', "minus sign", dash},
            {u'…', "ellipsis", QStringLiteral("...")},
            {0x00AD, "soft hyphen", QString()},
            {0x200B, "zero-width space", QString()},
            {0x200C, "zero-width non-joiner", QString()},
            {0x200D, "zero-width joiner", QString()},
            {0xFEFF, "zero-width no-break space", QString()},
            {0x2060, "word joiner", QString()},
            {0x200E, "left-to-right mark", QString()},
            {0x200F, "right-to-left mark", QString()},
            {u'\t', "tab", space},
            {u'\v', "vertical tab", space},
            {u'\f', "form feed", space},
            {0x00A0, "no-break space", space},
            {0x2002, "en space", space},
            {0x2003, "em space", space},
            {0x2007, "figure space", space},
            {0x2009, "thin space", space},
            {0x200A, "hair space", space},
            {0x202F, "narrow no-break space", space},
            {0x205F, "medium mathematical space", space},
            {0x3000, "ideographic space", space},
            {0x2028, "line separator", QStringLiteral("\n")},
            {0x2029, "paragraph separator", QStringLiteral("\n")},
            {u'ё', "ё stays", QStringLiteral("ё")},
            {u'Ё', "Ё stays", QStringLiteral("Ё")},
            {u'№', "№ stays", QStringLiteral("№")},
        };
        // Each case becomes a row named by its description.
        for (const auto& c : cases)
            QTest::newRow(c.name) << QString(QChar(c.c)) << c.form;
    }
    void keyboardForms() {
        QFETCH(QString, character);
        QFETCH(QString, form);
        // Inside a word, as it comes in a text.
        const QString text = QStringLiteral("д") + character + QStringLiteral("Артаньян");
        const TextFile::Result r = TextFile::decode(text.toUtf8());
        QCOMPARE(r.error, QString());
        QCOMPARE(r.text, QStringLiteral("д") + form + QStringLiteral("Артаньян"));
        QCOMPARE(r.untypable, QString()); // the lesson can go on past it
    }

    void untypableCharactersAreReported() {
        // Untypable characters are listed once each, in order of first appearance. C, a, f, é and
        // × come from the first words, and then c. Space, digits, = and repeats add nothing.
        const TextFile::Result r = TextFile::decode(QStringLiteral("Café × 2 = café ×").toUtf8());
        QCOMPARE(r.untypable, QStringLiteral("Caf\u00e9\u00d7c"));
        // The warning quotes each character in guillemets, and an empty list gives no warning.
        const QString warning = TextFile::untypableWarning(r.untypable);
        QVERIFY2(warning.contains(QStringLiteral("«×»")), qPrintable(warning));
        QVERIFY(warning.contains(QStringLiteral("«C»")));
        QCOMPARE(TextFile::untypableWarning(QString()), QString());
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        const TextFile::Result r = TextFile::decode(bytes);
        // Only the error tells whether the bytes were refused; a refused decode returns empty
        // text.
        QCOMPARE(!r.error.isEmpty(), refused);
        QCOMPARE(r.text, text);
    }

    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("path");
        // Reading /dev/zero would never end and a folder has no content, so load must refuse both
        // by their file type before reading.
        QTest::addRow("endless device") << QStringLiteral("/dev/zero");
        QTest::addRow("folder") << QStringLiteral("/tmp");
        QTest::addRow("named pipe") << QStringLiteral("fifo");
    }
    void onlyRegularFilesAreRead() {
        QFETCH(QString, path);
        QTemporaryDir dir;
        // The named pipe is made in the temporary folder. Opening it for reading would wait for a
        // writer, so the 2 s bound checks that load never waits.
        if (path == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("канал.txt"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        QElapsedTimer timer;
        timer.start();
        const TextFile::Result r = TextFile::load(path); // never waits for a writer, never reads on
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY2(r.error.contains(QStringLiteral("не обычный файл")), qPrintable(r.error));
        QVERIFY(r.lines.isEmpty());
    }

    void sizeLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // MaxBytes itself is accepted; one byte more is refused.
        QTest::addRow("at the limit") << TextFile::MaxBytes << true;
        QTest::addRow("one byte over") << TextFile::MaxBytes + 1 << false;
    }
    void sizeLimit() {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("большой.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray line =
            QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю\n").toUtf8();
        QByteArray block;
        while (block.size() < (1 << 20))
            block += line;
        // A block of whole lines of at least 1 MiB is written as many times as it fits. The rest
        // is filled with single-byte a, so the file is exactly size bytes and stays valid UTF-8.
        qint64 left = size;
        for (; left >= block.size(); left -= block.size())
            file.write(block);
        file.write(QByteArray(left, 'a')); // whole characters up to the size
        file.close();
        const TextFile::Result r = TextFile::load(file.fileName());
        QCOMPARE(r.error.isEmpty(), accepted);
        QCOMPARE(r.lines.isEmpty(), !accepted);
        if (accepted)
            QCOMPARE(r.lines.first(), QString::fromUtf8(line).trimmed());
    }

    // Read piece by piece: characters cut between two pieces, CR LF across them, a long
    // paragraph, and the fallback to Windows-1251 found late in the file.
    void loadMatchesDecode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray utf8;
        // The text is over 3 MiB, so the reader must go through several pieces, and its multi-byte
        // characters and CR LF pairs can fall across a piece boundary.
        while (utf8.size() < 3 * (1 << 20))
            utf8 += QStringLiteral("ёж «д’Артаньян» — 1\r\n").toUtf8();
        QTest::addRow("UTF-8 over several pieces") << utf8;
        // A lone byte at the very end forces the fallback after most of the file has already been
        // read.
        QTest::addRow("UTF-8, then one Windows-1251 byte at the end") << utf8 + QByteArray("\xE6");
        // One space at offset 500 and no line end make a single paragraph of 3 MiB, which wrap
        // must cut.
        QTest::addRow("one paragraph of 3 MB") << QByteArray(3 << 20, 'a').replace(500, 1, " ");
        QByteArray le("\xFF\xFE");
        // Over a million 2-byte units, every 50th of them a newline, make the UTF-16 text span
        // several pieces too.
        for (int i = 0; i < (1 << 20) + 1; ++i)
            le.append(i % 50 == 0 ? "\n\0" : "\x16\x04", 2);
        QTest::addRow("UTF-16 over several pieces") << le;
    }
    void loadMatchesDecode() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("урок.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const TextFile::Result whole = TextFile::decode(bytes);
        const TextFile::Result loaded = TextFile::load(file.fileName());
        // Reading piece by piece must give what decoding the whole gives: the same error, the
        // wrapped lines and the same untypable list.
        QCOMPARE(loaded.error, whole.error);
        QCOMPARE(loaded.lines, TextLines::wrap(whole.text));
        QCOMPARE(loaded.untypable, whole.untypable);
    }

    void missingFile() {
        QTemporaryDir dir;
        const TextFile::Result r = TextFile::load(dir.filePath(QStringLiteral("нет.txt")));
        // A file that cannot be opened gives an error and no text.
        QVERIFY(r.error.startsWith(QStringLiteral("Не удалось открыть файл")));
        QVERIFY(r.text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
