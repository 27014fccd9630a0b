#include "WindowRig.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <cmath>

// The lesson-progress panel on a screen of another density. The program runs under the scale
// factor of its environment (QT_SCALE_FACTOR; 2 when none is given): CTest runs it at 1, 1.5 and 2.
class TestScaledPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyValuesLeaveThePanelAsItIs();
    void valuesAddOnlyTheirText();

private:
    static QImage picture(QWidget* panel);
    static QRect devicePixels(const QRect& logical, qreal ratio);
    static QList<QLabel*> values(WindowRig& rig);
};

void TestScaledPanel::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    qInfo("scale factor %s", qPrintable(qEnvironmentVariable("QT_SCALE_FACTOR")));
}

QImage TestScaledPanel::picture(QWidget* panel) {
    return panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The device pixels that lie wholly inside a rectangle of the panel.
QRect TestScaledPanel::devicePixels(const QRect& logical, qreal ratio) {
    const QRectF r(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                   logical.height() * ratio);
    return QRect(QPoint(int(std::ceil(r.left())), int(std::ceil(r.top()))),
                 QPoint(int(std::floor(r.right())) - 1, int(std::floor(r.bottom())) - 1));
}

QList<QLabel*> TestScaledPanel::values(WindowRig& rig) {
    QList<QLabel*> labels;
    for (ControlName name :
         {Ctl::Label3, Ctl::Label4, Ctl::Label5, Ctl::Label6, Ctl::Label7, Ctl::Label8, Ctl::Label9})
        labels << rig.find<QLabel>(name);
    return labels;
}

// An empty value changes no pixel of the panel: no piece of the title, no stripe of the frame.
void TestScaledPanel::emptyValuesLeaveThePanelAsItIs() {
    WindowRig rig;
    QWidget* panel = rig.find(Ctl::grbxHod);
    QVERIFY(panel);
    const qreal ratio = panel->devicePixelRatioF();
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    const QImage with = picture(panel);
    QCOMPARE(with.size(), (QSizeF(panel->size()) * ratio).toSize());
    for (QLabel* value : values(rig)) {
        QVERIFY(value->text().isEmpty());
        value->hide();
    }
    const QImage without = picture(panel);
    for (QLabel* value : values(rig)) {
        const QRect r = devicePixels(value->geometry(), ratio);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                QVERIFY2(with.pixel(x, y) == without.pixel(x, y),
                         qPrintable(QStringLiteral("%1 at %2,%3: %4 instead of %5")
                                        .arg(value->objectName())
                                        .arg(x)
                                        .arg(y)
                                        .arg(with.pixel(x, y), 8, 16)
                                        .arg(without.pixel(x, y), 8, 16)));
    }
}

// A value is navy text on the panel's own ground: every pixel of its place is either the
// panel's or tinted towards navy, never grey or black from the title or the frame.
void TestScaledPanel::valuesAddOnlyTheirText() {
    WindowRig rig;
    QWidget* panel = rig.find(Ctl::grbxHod);
    const qreal ratio = panel->devicePixelRatioF();
    for (QLabel* value : values(rig))
        value->hide();
    const QImage ground = picture(panel);
    for (QLabel* value : values(rig))
        value->show();
    rig.form().setText(Ctl::Label7, QStringLiteral("00:01:05"));
    rig.form().setText(Ctl::Label9, QStringLiteral("123"));
    rig.form().setText(Ctl::Label8, QStringLiteral("12,50"));
    const QImage shown = picture(panel);
    if (const QString folder = qEnvironmentVariable("VENDRIX_SCREENSHOT_DIR"); !folder.isEmpty())
        shown.save(QStringLiteral("%1/panel-at-%2.png").arg(folder).arg(ratio));
    // Navy on the grey ground takes more from red and green than from blue; grey or black
    // (a piece of the title, a line of the frame) takes as much from each.
    int tinted = 0;
    for (ControlName name : {Ctl::Label7, Ctl::Label9, Ctl::Label8}) {
        const QRect r = devicePixels(rig.find(name)->geometry(), ratio);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = shown.pixel(x, y);
                const QRgb g = ground.pixel(x, y);
                const int redDrop = qRed(g) - qRed(p);
                const int greenDrop = qGreen(g) - qGreen(p);
                const int blueDrop = qBlue(g) - qBlue(p);
                if (qMax(qAbs(redDrop), qAbs(blueDrop)) <= 3)
                    continue; // the faintest edge of a glyph tells nothing
                ++tinted;
                QVERIFY2(qAbs(redDrop - greenDrop) <= 3 && redDrop - blueDrop >= redDrop / 4,
                         qPrintable(QStringLiteral("%1 at %2,%3: %4 on %5")
                                        .arg(name.toString())
                                        .arg(x)
                                        .arg(y)
                                        .arg(p, 8, 16)
                                        .arg(g, 8, 16)));
            }
    }
    QVERIFY(tinted > 20 * ratio * ratio); // the texts are there
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScaledPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledpanel.moc"
