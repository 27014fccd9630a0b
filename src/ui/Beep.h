#pragma once

#include "platform/Sound.h"

#include <QLibrary>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class SoundPlayer;

// The error beep: a short sound shipped with the program, because the X bell of many desktops
// is switched off; the system beep when no audio output can play it. The sound is played by the
// vendrix_sound module, loaded by prepare() rather than at start-up, since the multimedia
// libraries it needs cost the program's start time and memory.
class Beep final : public QObject, public Sound {
    Q_OBJECT
public:
    // Looks for the module in defaultModuleFolders().
    explicit Beep(QObject* parent = nullptr);
    // Looks for the module in these folders only.
    explicit Beep(QStringList moduleFolders, QObject* parent = nullptr);
    ~Beep() override;

    // Loads the module and creates its player, on the first call only. True when beep() will
    // play the sound, false when it falls back on the system beep.
    bool prepare();
    // The module was found and its factory resolved (whether or not an audio output exists).
    bool loaded() const { return m_loaded; }
    // Prepares first if nothing was prepared yet, so that no beep is lost.
    void beep() override;

    // Beside the program, the installed library folder, the build tree's program folder.
    static QStringList defaultModuleFolders();
    // The module's file name; empty when the program was built without Qt Multimedia.
    static QString moduleFileName();

private:
    void load(const QStringList& folders);

    std::optional<QStringList> m_folders;
    bool m_prepared = false;
    bool m_loaded = false;
    // Declared before the player: the player's code lives in the library.
    QLibrary m_library;
    std::unique_ptr<SoundPlayer> m_player;
};
