/*
 * Builds a fixed-size modal dialog by hand: an icon, five text lines, a data-folder line and an OK
 * button, then centres it on the primary screen. Every geometry is given in pixels against the
 * fixed 350 by 228 size. setDataFolder fills the data line afterwards; until it is called, that
 * line is empty.
 */
#include "AboutBox.h"
#include "platform/ControlName.h"

#include "Fonts.h"
#include "platform/Version.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(Ctl::FormAbout.toString());
    setWindowTitle(QStringLiteral("О программе"));
    // A title bar without a system menu: no close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The label widths below are computed from width(), so they rely on this size being set first.
    setFixedSize(350, 228);
    setModal(true);
    setFont(Fonts::mono(13));

    auto* icon = new QLabel(this);
    icon->setObjectName(Ctl::Image1.toString());
    icon->setGeometry(12, 12, 33, 33);
    icon->setPixmap(QIcon(QStringLiteral(":/ui/vendrix.png")).pixmap(33, 33));

    struct Line {
        const char* name;
        QString text;
        int top;
        bool bold;
    };
    const Line lines[] = {
        {"lblAbout1", QStringLiteral("Клавиатурный тренажер \"Vendrix\""), 16, true},
        {"lblAbout2", QStringLiteral("Версия %1").arg(QStringLiteral(VENDRIX_VERSION)), 40, false},
        {"lblAbout3", QStringLiteral("Тренажёр слепого набора"), 84, false},
        {"lblAbout4", QStringLiteral("на русской раскладке"), 108, false},
        {"lblAbout5", QStringLiteral("© 2026, все права защищены"), 132, false},
    };
    for (const Line& line : lines) {
        auto* label = new QLabel(line.text, this);
        label->setObjectName(QString::fromLatin1(line.name));
        label->setFont(Fonts::mono(line.bold ? 13 : 12, line.bold));
        // Lines above 60 sit to the right of the 33-pixel icon, the rest at the left margin. For
        // example, the title at top 16 gets left 52 and width 350 - 52 - 8 = 290.
        const int left = line.top < 60 ? 52 : 12;
        label->setGeometry(left, line.top, width() - left - 8, 20);
    }

    m_dataFolder = new QLabel(this);
    m_dataFolder->setObjectName(QStringLiteral("lblAboutData"));
    m_dataFolder->setFont(Fonts::mono(12));
    m_dataFolder->setGeometry(12, 156, width() - 20, 20);
    m_dataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(Ctl::Button1.toString());
    ok->setGeometry(137, 180, 75, 27);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AboutBox::Button1Click);

    // Centred only after the size is fixed. Without a primary screen the dialog keeps its default
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Paths under the home folder start with "~": with home /home/u, the folder /home/u/data shows as
// ~/data. The separator in the test keeps /home/ux from being shortened. An empty folder gets the
// fixed no-tables text.
void AboutBox::setDataFolder(const QString& folder) {
    QString path = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    if (path.startsWith(home + QDir::separator()))
        path = QStringLiteral("~") + path.mid(home.size());
    const QString text = folder.isEmpty() ? QStringLiteral("Данные: таблицы не открыты")
                                          : QStringLiteral("Данные: %1").arg(path);
    // A long path keeps its start and its end; the whole of it is in the tip.
    m_dataFolder->setText(
        QFontMetrics(m_dataFolder->font()).elidedText(text, Qt::ElideMiddle, m_dataFolder->width()));
    // The tip keeps the folder as given, with native separators only, not the cleaned or shortened
    // path.
    m_dataFolder->setToolTip(QDir::toNativeSeparators(folder));
}
