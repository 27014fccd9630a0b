#include "Beep.h"

#include "ui/sound/SoundPlayer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(soundLog, "vendrix.sound")
}

Beep::Beep(QObject* parent) : QObject(parent) {}

Beep::Beep(QStringList moduleFolders, QObject* parent)
    : QObject(parent), m_folders(std::move(moduleFolders)) {}

Beep::~Beep() = default;

QStringList Beep::defaultModuleFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders{programFolder};
#ifdef VENDRIX_SOUND_MODULE
    // The installed folder is taken from the program's own place, so that a copy installed under
    // any prefix (or unpacked from the package anywhere) finds its module. The build tree last,
    // for programs run from other folders of it (tests, start-up probes).
    folders << QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(VENDRIX_SOUND_INSTALL_DIR))
            << QStringLiteral(VENDRIX_SOUND_BUILD_DIR);
#endif
    folders.removeDuplicates();
    return folders;
}

QString Beep::moduleFileName() {
#ifdef VENDRIX_SOUND_MODULE
    return QStringLiteral(VENDRIX_SOUND_MODULE);
#else
    return {};
#endif
}

bool Beep::prepare() {
    if (!m_prepared) {
        m_prepared = true;
        load(m_folders ? *m_folders : defaultModuleFolders());
    }
    return m_player != nullptr;
}

void Beep::load(const QStringList& folders) {
    const QString fileName = moduleFileName();
    if (fileName.isEmpty())
        return;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            continue;
        m_library.setFileName(path);
        if (m_library.load())
            break;
        qCWarning(soundLog) << "cannot load" << path << m_library.errorString();
    }
    if (!m_library.isLoaded()) {
        qCDebug(soundLog) << "no sound module in" << folders << "- the system beep is used";
        return;
    }
    const auto create = reinterpret_cast<CreateSoundPlayer>(m_library.resolve(createSoundPlayerSymbol));
    if (!create) {
        qCWarning(soundLog) << m_library.fileName() << "has no" << createSoundPlayerSymbol;
        return;
    }
    m_loaded = true;
    // The sound sits in the window's resources; register them even when no window was built.
    Q_INIT_RESOURCE(ui);
    m_player.reset(create("qrc:/ui/beep.wav", 0.6f));
    qCDebug(soundLog) << "sound module" << m_library.fileName()
                      << (m_player ? "plays the beep" : "found no audio output");
}

void Beep::beep() {
    prepare();
    if (m_player && m_player->usable()) {
        m_player->play();
        return;
    }
    QApplication::beep();
}
