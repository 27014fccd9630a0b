/*
 * Provides the sound player of a plugin library through the exported C function
 * vendrixCreateSoundPlayer. The function returns nullptr when the system lists no audio output.
 * Otherwise it returns a new player wrapping a QSoundEffect for the source URL and volume. The
 * caller owns the player, and usable reports whether loading the sound failed.
 */
#include "ui/sound/SoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <type_traits>

namespace {

class SoundEffectPlayer final : public SoundPlayer {
public:
    SoundEffectPlayer(const QUrl& source, float volume) {
        m_effect.setSource(source);
        m_effect.setVolume(volume);
    }
    // Only an error status counts as unusable; a sound that is still loading passes.
    bool usable() const override { return m_effect.status() != QSoundEffect::Error; }
    void play() override {
        // Stopping first restarts a sound that is still playing from its beginning.
        m_effect.stop();
        m_effect.play();
    }

private:
    QSoundEffect m_effect;
};

} // namespace

extern "C" Q_DECL_EXPORT SoundPlayer* vendrixCreateSoundPlayer(const char* source, float volume) {
    // Without any audio output no player is made, and the caller gets nullptr.
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    return new SoundEffectPlayer(QUrl(QString::fromUtf8(source)), volume);
}

// The program calls the factory through this pointer type.
static_assert(std::is_same_v<decltype(&vendrixCreateSoundPlayer), CreateSoundPlayer>);
