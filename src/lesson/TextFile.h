#pragma once

#include <QByteArray>
#include <QString>

// The text of a file lesson. Decodes UTF-8 (with or without BOM) or Windows-1251, choosing
// UTF-8 when the bytes are valid UTF-8; CR LF, LF and CR all end a line. Typographic
// characters that no key of the Russian layout types are replaced by their keyboard forms,
// so every file lesson can be finished.
namespace TextFile {

struct Result {
    QString text;
    QString error; // a Russian message when the file cannot be used; text is then empty
};

Result load(const QString& path);
Result decode(const QByteArray& bytes);
QString toKeyboardForms(const QString& text);

// Files larger than this are not read.
inline constexpr qint64 MaxBytes = 20 * 1024 * 1024;

} // namespace TextFile
