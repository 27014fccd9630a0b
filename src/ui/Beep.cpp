#include "Beep.h"

#include <QApplication>
#include <QUrl>

#ifdef VENDRIX_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

Beep::Beep(QObject* parent) : QObject(parent)
{
#ifdef VENDRIX_HAVE_MULTIMEDIA
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_effect = new QSoundEffect(this);
        m_effect->setSource(QUrl(QStringLiteral("qrc:/ui/beep.wav")));
        m_effect->setVolume(0.6);
    }
#endif
}

void Beep::beep()
{
#ifdef VENDRIX_HAVE_MULTIMEDIA
    if (m_effect && m_effect->status() != QSoundEffect::Error) {
        m_effect->stop();
        m_effect->play();
        return;
    }
#endif
    QApplication::beep();
}
