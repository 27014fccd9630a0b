#pragma once

#include <QString>
#include <optional>

// What the administrator types for a command of the program on its terminal.
namespace TerminalInput {

// One line of standard input, without its line end; nothing at the end of the input. On a
// terminal the prompt goes to standard error first and what is typed is not shown; from a pipe
// the line is read as it comes.
std::optional<QString> secretLine(const QString& prompt);

} // namespace TerminalInput
