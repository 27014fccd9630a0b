// The text of a file lesson: any bytes through TextFile::decode, then the display lines of
// TextLines::wrap. A file is either refused with a message or gives a text; its lines hold at
// most 72 characters plus a breaking space, and together they hold exactly the text's
// characters in order, only the line breaks left out.
#include "lesson/TextFile.h"
#include "lesson/TextLines.h"

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkWrap(const QString& text) {
    const QStringList lines = TextLines::wrap(text);
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    check(lines.size() >= paragraphs.size(), "every paragraph gives at least one line");

    QString joined;
    for (const QString& line : lines) {
        check(line.size() <= TextLines::Width + 1, "a line holds at most 73 characters");
        check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')),
              "no line break inside a line");
        joined += line;
    }
    QString characters = normalized;
    characters.remove(QLatin1Char('\n'));
    check(joined == characters, "the lines hold the text's characters");

    // Paragraph by paragraph: a paragraph's lines join to the paragraph, and only the last of
    // them may be shorter than a full line without ending in a space.
    int at = 0;
    for (const QString& paragraph : paragraphs) {
        QString rebuilt;
        while (rebuilt.size() < paragraph.size()) {
            check(at < lines.size(), "lines run out within a paragraph");
            rebuilt += lines.at(at++);
        }
        if (paragraph.isEmpty()) {
            check(at < lines.size() && lines.at(at).isEmpty(), "an empty paragraph is an empty line");
            ++at;
        }
        check(rebuilt == paragraph, "a paragraph's lines join to the paragraph");
    }
    check(at == lines.size(), "no line beyond the paragraphs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const TextFile::Result result = TextFile::decode(bytes);
    if (!result.error.isEmpty()) {
        check(result.text.isEmpty(), "a refused file gives no text");
    } else {
        check(!result.text.contains(QLatin1Char('\r')), "line ends are normalised");
        check(!result.text.contains(QChar(0)), "no NUL in a text");
        checkWrap(result.text);
    }
    // The wrap on its own, over any UTF-16 text.
    checkWrap(QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2)));
    return 0;
}
