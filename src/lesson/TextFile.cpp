#include "TextFile.h"

#include "TextLines.h"
#include "store/KeyRows.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringView>
#include <bitset>
#include <memory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {
// Windows-1251, bytes 0x80 to 0xFF (0xFFFD where the code page has no character).
const char16_t cp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr qint64 ChunkBytes = 64 * 1024;

const QString BinaryText = QStringLiteral("Файл не похож на текстовый: в нём есть двоичные данные.");

enum class Encoding { Utf8, Utf16LE, Utf16BE, Cp1251 };

// The encoding that a byte-order mark names, and the mark's length; without a mark, UTF-8.
std::pair<Encoding, int> byMark(const QByteArray& head) {
    if (head.startsWith("\xEF\xBB\xBF"))
        return {Encoding::Utf8, 3};
    if (head.startsWith("\xFF\xFE"))
        return {Encoding::Utf16LE, 2};
    if (head.startsWith("\xFE\xFF"))
        return {Encoding::Utf16BE, 2};
    return {Encoding::Utf8, 0};
}

// Bytes to characters, a piece at a time. UTF-8 that turns out invalid is reported, so that
// the caller can read the file again as Windows-1251.
class Decoder {
public:
    explicit Decoder(Encoding encoding) : m_encoding(encoding) {
        if (encoding == Encoding::Utf16LE)
            m_utf16 = std::make_unique<QStringDecoder>(QStringDecoder::Utf16LE);
        else if (encoding == Encoding::Utf16BE)
            m_utf16 = std::make_unique<QStringDecoder>(QStringDecoder::Utf16BE);
    }

    // False when the bytes are not valid UTF-8.
    bool decode(const QByteArray& piece, bool last, QString* out) {
        switch (m_encoding) {
        case Encoding::Cp1251:
            out->resize(piece.size());
            for (qsizetype i = 0; i < piece.size(); ++i) {
                const auto b = static_cast<unsigned char>(piece[i]);
                (*out)[i] = b < 0x80 ? QChar(b) : QChar(cp1251High[b - 0x80]);
            }
            return true;
        case Encoding::Utf16LE:
        case Encoding::Utf16BE:
            decodeInto(*m_utf16, piece, out);
            return true;
        case Encoding::Utf8:
            break;
        }
        // A character cut at the end of the piece waits for the next one.
        QByteArrayView bytes(piece);
        if (!m_carry.isEmpty()) {
            m_carry.append(piece);
            bytes = m_carry;
        }
        qsizetype start = bytes.size();
        if (!last) {
            for (int back = 1; back <= 3 && back <= bytes.size(); ++back) {
                const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
                if ((b & 0xC0) == 0x80)
                    continue; // a continuation byte
                const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                if (length > back)
                    start = bytes.size() - back;
                break;
            }
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decodeInto(utf8, bytes.first(start), out);
        m_carry = bytes.sliced(start).toByteArray(); // at most three bytes
        return !utf8.hasError();
    }

private:
    // Decodes into the buffer that `out` already holds: a new string for every piece would
    // leave the heap strewn with freed pieces between the lines made from them.
    static void decodeInto(QStringDecoder& decoder, QByteArrayView bytes, QString* out) {
        out->resize(bytes.size()); // never more characters than bytes
        QChar* end = decoder.appendToBuffer(out->data(), bytes);
        out->truncate(end - out->constData());
    }

    Encoding m_encoding;
    std::unique_ptr<QStringDecoder> m_utf16;
    QByteArray m_carry;
};

// Appends the keyboard form of one character.
void appendKeyboardForm(QString& out, QChar c) {
    switch (c.unicode()) {
    case u'«':
    case u'»':
    case u'„':
    case u'“':
    case u'”':
    case u'‟':
    case u'’':
    case u'‘':
    case u'‚':
    case u'‛':
    case u'\'':
    case u'′':
    case u'″':
    case u'‹':
    case u'›':
        out.append(QLatin1Char('"'));
        return;
    case u'‐':
    case u'‑':
    case u'‒':
    case u'–':
    case u'—':
    case u'―':
    case u'−':
        out.append(QLatin1Char('-'));
        return;
    case u'…':
        out.append(QLatin1String("..."));
        return;
    case 0x00AD: // soft hyphen
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060: // zero-width space, non-joiner, joiner; word joiner
    case 0xFEFF: // zero-width no-break space, the byte-order mark
    case 0x200E:
    case 0x200F: // direction marks
        return;
    case 0x2028:
    case 0x2029: // line and paragraph separators
        out.append(QLatin1Char('\n'));
        return;
    case u'\t':
    case u'\v':
    case u'\f':
        out.append(QLatin1Char(' '));
        return;
    default:
        break;
    }
    out.append(c.category() == QChar::Separator_Space ? QChar(u' ') : c);
}

// Keyboard forms of a decoded piece, every line end made "\n". `pendingCr`: the piece before
// ended in CR, so a LF at the start of this one belongs to it. Returns false on a NUL.
bool normalize(QStringView piece, bool& pendingCr, QString* out) {
    out->resize(0); // keeps the buffer of the piece before (clear would free it)
    out->reserve(piece.size());
    for (QChar c : piece) {
        if (c.unicode() == 0)
            return false;
        const bool lf = c == QLatin1Char('\n');
        if (lf && pendingCr) {
            pendingCr = false;
            continue;
        }
        pendingCr = c == QLatin1Char('\r');
        if (lf || pendingCr)
            out->append(QLatin1Char('\n'));
        else
            appendKeyboardForm(*out, c);
    }
    return true;
}

// Collects decoded, normalized pieces into display lines, one paragraph at a time.
class LineSink {
public:
    // Room for the lines of `bytes` of text made at once: a list that grows by doubling holds
    // its old and its new array together, which near the size limit is megabytes.
    explicit LineSink(qint64 bytes = 0) { m_lines.reserve(qsizetype(bytes / 64)); }
    void add(const QString& piece) {
        qsizetype from = 0;
        for (qsizetype end; (end = piece.indexOf(QLatin1Char('\n'), from)) >= 0; from = end + 1) {
            m_paragraph.append(QStringView(piece).mid(from, end - from));
            endParagraph();
        }
        m_paragraph.append(QStringView(piece).mid(from));
    }
    QStringList finish() {
        endParagraph();
        return std::move(m_lines);
    }

private:
    void endParagraph() {
        m_lines.append(TextLines::wrap(m_paragraph));
        m_paragraph.clear();
    }
    QString m_paragraph;
    QStringList m_lines;
};

// Whether any key of the Russian layout types a character.
bool typable(QChar c) {
    static const std::bitset<0x10000> keys = [] {
        std::bitset<0x10000> set;
        for (const KeyRow& key : KeyRows::all())
            set.set(QChar(key.character).unicode());
        set.set(u' ');
        return set;
    }();
    return keys.test(c.unicode());
}

// A character as the warning shows it: in quotes, or by its code when it shows nothing.
QString showCharacter(const QString& c) {
    const QChar first = c.at(0);
    if (c.size() == 1 && !first.isPrint())
        return QStringLiteral("U+") +
               QStringLiteral("%1").arg(first.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("«%1»").arg(c);
}

void collectUntypable(QStringView text, std::bitset<0x10000>& seen, QString& found) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || typable(c) || seen.test(c.unicode()))
            continue;
        seen.set(c.unicode());
        found.append(c);
        // A character beyond the basic plane stands for itself with its second half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            found.append(text.at(++i));
    }
}

QString fileError(const QString& path, const char* what, const QString& detail) {
    return QString::fromUtf8(what).arg(path, detail);
}

// The file's descriptor, opened without waiting (a named pipe would wait for a writer) and
// only if it is a regular file of acceptable size; -1 with `error` set otherwise.
int openRegular(const QString& path, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error =
            fileError(path, "Не удалось открыть файл «%1»: %2", QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("«%1» не обычный файл: урок читает только текстовые файлы.").arg(path);
        return -1;
    }
    if (info.st_size > MaxBytes) {
        ::close(fd);
        *error = QStringLiteral("Файл «%1» слишком велик для урока (больше 20 МБ).").arg(path);
        return -1;
    }
    return fd;
}

// Reads the whole file into lines in one encoding. Returns false when the bytes are not valid
// in it (UTF-8), so that the caller tries Windows-1251.
bool readLines(QFile& file, const QString& path, Encoding encoding, int skip, Result* result) {
    if (!file.seek(skip)) {
        result->error = fileError(path, "Не удалось прочитать файл «%1»: %2", file.errorString());
        return true;
    }
    Decoder decoder(encoding);
    LineSink lines(file.size());
    bool pendingCr = false;
    QString decoded, normalized;
    // One buffer for every piece read, for the same reason as Decoder::decodeInto.
    QByteArray piece(ChunkBytes, Qt::Uninitialized);
    qint64 total = skip;
    for (;;) {
        piece.resize(ChunkBytes);
        const qint64 got = file.read(piece.data(), ChunkBytes);
        piece.truncate(qMax<qint64>(got, 0));
        if (got < 0 || file.error() != QFileDevice::NoError) {
            result->error = fileError(path, "Не удалось прочитать файл «%1»: %2", file.errorString());
            return true;
        }
        total += piece.size();
        // A file that grows while it is read is not read past the limit.
        if (total > MaxBytes) {
            result->error = QStringLiteral("Файл «%1» слишком велик для урока (больше 20 МБ).").arg(path);
            return true;
        }
        const bool last = piece.isEmpty();
        if (!decoder.decode(piece, last, &decoded))
            return false;
        if (!normalize(decoded, pendingCr, &normalized)) {
            result->error = BinaryText;
            return true;
        }
        lines.add(normalized);
        if (last)
            break;
    }
    result->lines = lines.finish();
    return true;
}
} // namespace

QString toKeyboardForms(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        appendKeyboardForm(out, c);
    return out;
}

QString untypable(const QString& text) {
    std::bitset<0x10000> seen;
    QString found;
    collectUntypable(text, seen, found);
    return found;
}

QString untypableWarning(const QString& characters) {
    if (characters.isEmpty())
        return QString();
    constexpr int Shown = 30;
    QStringList shown;
    for (qsizetype i = 0; i < characters.size() && shown.size() < Shown; ++i) {
        QString c(characters.at(i));
        if (characters.at(i).isHighSurrogate() && i + 1 < characters.size())
            c.append(characters.at(++i));
        shown.append(showCharacter(c));
    }
    QString list = shown.join(QStringLiteral(", "));
    if (shown.size() == Shown && characters.size() > Shown)
        list += QStringLiteral(" и другие");
    return QStringLiteral("В тексте есть символы, которых нет на русской раскладке клавиатуры: %1. "
                          "Урок остановится на первом из них, пока его не наберут.")
        .arg(list);
}

Result decode(const QByteArray& bytes) {
    const auto [encoding, skip] = byMark(bytes.left(3));
    const QByteArray body = bytes.mid(skip);
    QString decoded;
    if (!Decoder(encoding).decode(body, true, &decoded))
        Decoder(Encoding::Cp1251).decode(body, true, &decoded);
    Result result;
    bool pendingCr = false;
    if (!normalize(decoded, pendingCr, &result.text)) {
        result.text.clear();
        result.error = BinaryText;
        return result;
    }
    result.untypable = untypable(result.text);
    return result;
}

Result load(const QString& path) {
    Result result;
    const int fd = openRegular(path, &result.error);
    if (fd < 0)
        return result;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.error = fileError(path, "Не удалось открыть файл «%1»: %2", file.errorString());
        return result;
    }
    const auto [encoding, skip] = byMark(file.peek(3));
    if (!readLines(file, path, encoding, skip, &result))
        readLines(file, path, Encoding::Cp1251, skip, &result);
    if (!result.error.isEmpty()) {
        result.lines.clear();
        return result;
    }
    std::bitset<0x10000> seen;
    for (const QString& line : result.lines)
        collectUntypable(line, seen, result.untypable);
    return result;
}

} // namespace TextFile
