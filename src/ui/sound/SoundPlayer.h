#pragma once

// A sound effect played by the vendrix_sound module. The program loads that module only when it
// first needs the sound, so that the multimedia libraries stay out of its start-up; this header
// is all the two share, hence no multimedia types in it.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // False once the sound failed to load; the caller then beeps another way.
    virtual bool usable() const = 0;
    // Plays the sound from its start, cutting a previous play short.
    virtual void play() = 0;
};

// The module's only export: a player for the sound at `source` (a URL in UTF-8, such as
// "qrc:/ui/beep.wav", read from the resources of the whole process), or null when the machine
// has no audio output. The caller owns the player and destroys it before the module is unloaded.
using CreateSoundPlayer = SoundPlayer* (*)(const char* source, float volume);
inline constexpr char createSoundPlayerSymbol[] = "vendrixCreateSoundPlayer";
