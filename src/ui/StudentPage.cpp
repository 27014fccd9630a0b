#include "StudentPage.h"
#include "platform/ControlName.h"

#include "Fonts.h"
#include "RangeSpinBox.h"
#include "StudentList.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

namespace {
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width = 0) {
    auto* l = new QLabel(text, parent);
    l->move(left, top);
    l->resize(width > 0 ? width : l->sizeHint().width(), l->sizeHint().height());
    return l;
}
// The arrows of the record navigator, drawn: first (bar and arrow left), prior (arrow left),
// next (arrow right), last (arrow right and bar). Drawing them costs less at start than
// reading the style's images, which has Qt ask every image plugin for their format.
QIcon navigatorIcon(int move, const QColor& color) {
    constexpr int Size = 16;
    constexpr qreal Scale = 2; // sharp on a double-density screen as well
    QPixmap pixmap(int(Size * Scale), int(Size * Scale));
    pixmap.setDevicePixelRatio(Scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const bool left = move < 2;
    const bool bar = move == 0 || move == 3;
    const qreal tip = left ? 4.5 : 11.5;
    const qreal back = left ? 11.5 : 4.5;
    const QPointF arrow[3] = {{tip, 8}, {back, 3.5}, {back, 12.5}};
    painter.drawPolygon(arrow, 3);
    if (bar)
        painter.drawRect(QRectF(left ? 2.5 : 11.5, 3.5, 2, 9));
    return QIcon(pixmap);
}

QPushButton* button(QWidget* parent, ControlName name, const QString& text, const QRect& geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name.toString());
    b->setGeometry(geometry);
    return b;
}
} // namespace

StudentPage::StudentPage(QWidget* parent) : QWidget(parent) {
    setObjectName(Ctl::tbsh3.toString());
    m_list = new StudentList(this);
    m_list->setGeometry(0, 4, 469, 220);
    buildNavigator();
    buildAccess();
    buildRegistration();
}

// The record navigator of the student list: first, previous, next, last.
void StudentPage::buildNavigator() {
    auto* navigator = new QWidget(this);
    navigator->setObjectName(Ctl::DBNavigator2.toString());
    navigator->setGeometry(244, 228, 224, 25);
    const struct {
        ControlName name;
        const char* tip;
    } moves[] = {{Ctl::DBNavigator2First, "Первый"},
                 {Ctl::DBNavigator2Prior, "Предыдущий"},
                 {Ctl::DBNavigator2Next, "Следующий"},
                 {Ctl::DBNavigator2Last, "Последний"}};
    const QColor arrows = palette().color(QPalette::ButtonText);
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& move = moves[i];
        auto* b = new QToolButton(navigator);
        const ControlName name = move.name;
        b->setObjectName(name.toString());
        b->setIcon(navigatorIcon(i, arrows));
        b->setToolTip(QString::fromUtf8(move.tip));
        b->setGeometry(x, 0, 56, 25);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, name] { emit navigatorClicked(name); });
        x += 56;
    }
}

// The selected student, the password, the change of it under the box, and the buttons beside it.
void StudentPage::buildAccess() {
    auto* lbUser = new QLabel(this);
    lbUser->setObjectName(Ctl::lbUser.toString());
    lbUser->setGeometry(4, 228, 236, 22);
    lbUser->setFont(Fonts::mono(16, true));
    QPalette red = lbUser->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbUser->setPalette(red);

    label(this, QStringLiteral("Пароль"), 4, 256);
    auto* edpsw = new QLineEdit(this);
    edpsw->setObjectName(Ctl::edpsw.toString());
    edpsw->setGeometry(4, 276, 121, 26);
    edpsw->setEchoMode(QLineEdit::Password);
    limitPassword(edpsw);
    button(this, Ctl::btnChangePassword, QStringLiteral("Сменить пароль"), {4, 304, 121, 25});

    button(this, Ctl::btnGo, QStringLiteral("Начать урок"), {132, 276, 153, 25});
    button(this, Ctl::btnDeleteuser, QStringLiteral("Удалить пользователя"), {288, 276, 181, 25});
    button(this, Ctl::btnLoad, QStringLiteral("Загрузить из файла"), {132, 304, 153, 25});
    button(this, Ctl::btnStat, QStringLiteral("Смотреть статистику"), {288, 304, 181, 25});
}

// The registration box and the number of students under it.
void StudentPage::buildRegistration() {
    auto* reg = new QGroupBox(QStringLiteral("Регистрация нового пользователя"), this);
    reg->setObjectName(Ctl::grbxReg.toString());
    reg->setGeometry(480, 4, 249, 297);
    int top = 20;
    auto addRow = [&](const QString& caption, QWidget* input) {
        label(reg, caption, 12, top, 228);
        input->setParent(reg);
        input->setGeometry(12, top + 17, 225, 23);
        top += 46;
    };
    // No length limit in the box: a longer name is refused with its length at the registration,
    // not cut without a word.
    auto* eduser = new QLineEdit;
    eduser->setObjectName(Ctl::eduser.toString());
    eduser->setText(QStringLiteral("Аноним"));
    addRow(QStringLiteral("Имя (не более 20 символов)"), eduser);
    // Each norm with a line beside its box of what it means.
    const struct {
        ControlName name;
        const char* caption;
        const char* norm;
        int minimum, maximum;
        const char* hint;
    } spins[] = {
        {Ctl::spedSkorost, "Скорость зн/мин (от 20 до 500)", "Скорость", 20, 500, "медленнее — не зачтено"},
        {Ctl::spedAritm, "Аритмия (от 0 до 50%)", "Аритмия", 0, 50, "неровность ритма, не выше"},
        {Ctl::spedError, "% ошибок (от 0 до 20)", "% ошибок", 0, 20, "доля ошибок, не выше"}};
    for (const auto& s : spins) {
        auto* spin = new RangeSpinBox(QString::fromUtf8(s.norm), s.minimum, s.maximum);
        spin->setObjectName(s.name.toString());
        connect(spin, &RangeSpinBox::refused, this, &StudentPage::inputRefused);
        const int top0 = top;
        addRow(QString::fromUtf8(s.caption), spin);
        spin->resize(72, spin->height());
        auto* hint = new QLabel(QString::fromUtf8(s.hint), reg);
        hint->setFont(Fonts::ui(10));
        hint->setWordWrap(true);
        QPalette grey = hint->palette();
        grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
        hint->setPalette(grey);
        hint->setGeometry(90, top0 + 17, 150, 23);
    }
    auto* edPassword = new QLineEdit;
    edPassword->setObjectName(Ctl::edPassword.toString());
    edPassword->setEchoMode(QLineEdit::Password);
    limitPassword(edPassword);
    addRow(QStringLiteral("Пароль (не более 10 символов)"), edPassword);
    button(reg, Ctl::btnReg, QStringLiteral("Зарегистрировать"), {12, top + 6, 225, 28});

    label(this, QStringLiteral("Всего пользователей - "), 480, 304, 150);
    auto* count = new QLabel(this);
    count->setObjectName(Ctl::Label2.toString());
    count->setGeometry(636, 304, 90, 16);
}

void StudentPage::limitPassword(QLineEdit* edit) {
    edit->setMaxLength(PasswordLimit);
    const QString limit = QStringLiteral("Пароль — не более %1 символов").arg(PasswordLimit);
    edit->setToolTip(limit);
    // A key or a paste past the limit is refused, and the user is told why, beside the box.
    connect(edit, &QLineEdit::inputRejected, edit, [edit, limit] {
        if (edit->text().size() >= edit->maxLength())
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), limit, edit);
    });
}
