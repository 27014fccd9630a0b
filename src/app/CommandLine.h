#pragma once

#include "store/ServerSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line: --help, --version, --data-dir DIR, --server ADDRESS,
// --copy-to-server, --init-server (with --new-machine-password) and --set-teacher-password. Qt's own options
// (-platform, -style, ...) are let through for the application object to take.
// The texts are in Russian, or in English when the user's locale names another language or
// cannot show Cyrillic.
class CommandLine {
public:
    enum class Language { Russian, English };
    // Exit codes when the program does not start.
    enum { Done = 0, Misused = 2 };

    // `arguments` includes the program's name first, as argv does.
    CommandLine(const QStringList& arguments, Language language);

    static QStringList arguments(int argc, char** argv);
    // The language of the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), as set in `environment`
    // (NAME=value lines; the process's environment by default).
    static Language languageOf(const QStringList& environment);
    static Language language();

    // Whether the program goes on to start its window.
    bool starts() const { return m_exitCode < 0; }
    int exitCode() const { return m_exitCode; }
    // What to print before exiting: the help or the version (standard output), or what was
    // wrong (standard error).
    QString output() const { return m_output; }
    bool isError() const { return m_exitCode == Misused; }
    // The folder asked for with --data-dir, or empty.
    QString dataDir() const { return m_dataDir; }
    // The server named with --server, if any.
    const std::optional<ServerSettings>& server() const { return m_server; }
    // --copy-to-server: the students of the local tables go to the server, then the program ends.
    bool copyToServer() const { return m_copyToServer; }
    // --init-server: the lab's administrator builds or upgrades the server's guard with the owner's
    // login, then the program ends; with --new-machine-password the machines get a new password.
    bool initServer() const { return m_initServer; }
    bool newMachinePassword() const { return m_newMachinePassword; }
    // --set-teacher-password: the computer's administrator sets the teacher's password, then the
    // program ends.
    bool setTeacherPassword() const { return m_setTeacherPassword; }

    // Prints the output where it belongs and gives the exit code.
    int finish() const;

private:
    void misused(const QString& russian, const QString& english);
    QString help() const;
    QString text(const QString& russian, const QString& english) const {
        return m_language == Language::Russian ? russian : english;
    }

    Language m_language;
    int m_exitCode = -1;
    QString m_output;
    QString m_dataDir;
    std::optional<ServerSettings> m_server;
    bool m_copyToServer = false;
    bool m_initServer = false;
    bool m_newMachinePassword = false;
    bool m_setTeacherPassword = false;
};
