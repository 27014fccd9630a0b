#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a file lesson. Decodes UTF-16 LE or BE by its byte-order mark, UTF-8 (with or
// without BOM) or Windows-1251, choosing UTF-8 when the bytes are valid UTF-8; CR LF, LF and
// CR all end a line. Characters that no key of the Russian layout types are replaced by their
// keyboard forms (see toKeyboardForms), so that a file lesson can be finished; what is left
// that no key types is reported.
//
// Only regular files are read, and never more than MaxBytes: a device or a named pipe would
// never end. The file is read and decoded piece by piece straight into display lines, so a big
// file never lies in memory as bytes, text and lines at once.
namespace TextFile {

struct Result {
    QString text;      // decode only: the whole text
    QStringList lines; // load only: the display lines of the text (see TextLines)
    QString error;     // a Russian message when the file cannot be used; text and lines are then empty
    QString untypable; // characters left that no key of the Russian layout types, each once
};

Result load(const QString& path);
Result decode(const QByteArray& bytes);

// Typographic forms become their keyboard forms: every quotation mark, apostrophe and prime
// becomes '"' (the one quote of the Russian layout, so «д’Артаньян» is typed as д"Артаньян),
// every dash and hyphen '-', the ellipsis "...", every space-like character a space, the line
// and paragraph separators a line end; invisible characters (soft hyphen, zero-width
// characters, byte-order mark, direction marks) are dropped.
QString toKeyboardForms(const QString& text);
// The characters of a text, line ends aside, that no key of the Russian layout types: each
// once, in the order they first appear.
QString untypable(const QString& text);
// The message for a loaded text that still holds untypable characters; empty when none.
QString untypableWarning(const QString& characters);

// Files larger than this are not read.
inline constexpr qint64 MaxBytes = 20 * 1024 * 1024;

} // namespace TextFile
