#pragma once

#include "platform/Sound.h"

#include <QObject>

class QSoundEffect;

// The error beep: a short sound shipped with the program, because the X bell of many desktops
// is switched off; the system beep when no audio output can play it.
class Beep final : public QObject, public Sound {
    Q_OBJECT
public:
    explicit Beep(QObject* parent = nullptr);
    void beep() override;

private:
    QSoundEffect* m_effect = nullptr;
};
