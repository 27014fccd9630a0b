// The release the build makes: the version set in CMakeLists.txt, as the program prints it and as
// CHANGELOG.md, the AppStream metadata, the Debian changelog and the manual pages name it, with
// one date. ("О программе" shows the same version: ui_mainwindow; the package's control file and
// its AppStream file: package_check.)
#include "platform/Version.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString sourceFile(const QString& name) {
    return qEnvironmentVariable("VENDRIX_SOURCE_DIR") + QLatin1Char('/') + name;
}

// Every release a text names, newest first, as (version, date) pairs.
using Releases = QList<QPair<QString, QString>>;
Releases matches(const QString& text, const QString& pattern) {
    Releases found;
    QRegularExpressionMatchIterator it =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        found << qMakePair(m.captured(1), m.captured(2));
    }
    return found;
}

// "## [2.1] - 2026-12-14": the released sections, not [Unreleased].
Releases changelogReleases() {
    return matches(readText(sourceFile(QStringLiteral("CHANGELOG.md"))),
                   QStringLiteral("^## \\[([0-9][^\\]]*)\\] - ([0-9]{4}-[0-9]{2}-[0-9]{2})$"));
}

Releases appstreamReleases() {
    return matches(readText(sourceFile(QStringLiteral("data/org.example.vendrix.metainfo.xml"))),
                   QStringLiteral("<release version=\"([^\"]*)\" date=\"([^\"]*)\""));
}

// The Debian changelog's date, as RFC 2822 writes a day at noon.
QString debianDate(const QString& isoDate) {
    return QLocale::c().toString(QDate::fromString(isoDate, Qt::ISODate),
                                 QStringLiteral("ddd, dd MMM yyyy 12:00:00 +0000"));
}

} // namespace

class TestRelease : public QObject {
    Q_OBJECT
private slots:
    void carriers_data();
    void carriers();
    void everyReleaseInBothLists();
};

void TestRelease::carriers_data() {
    QTest::addColumn<QString>("found"); // what the carrier says of the version (and the date)
    QTest::addColumn<QString>("wanted");
    const Releases changelog = changelogReleases();
    QVERIFY(!changelog.isEmpty());
    const QString version = QStringLiteral(VENDRIX_VERSION);
    const QString date = changelog.first().second;

    QTest::addRow("CHANGELOG.md, its newest release") << changelog.first().first << version;
    const Releases appstream = appstreamReleases();
    QTest::addRow("AppStream, its newest release")
        << (appstream.isEmpty() ? QString()
                                : appstream.first().first + QLatin1Char(' ') + appstream.first().second)
        << version + QLatin1Char(' ') + date;

    QProcess program;
    program.start(QStringLiteral(VENDRIX_PROGRAM), {QStringLiteral("--version")});
    program.waitForFinished(30000);
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral(" ([0-9][0-9.]*)\\n$")).match(printed);
    QTest::addRow("vendrix --version") << shown.captured(1) << version;

    const QString built = QStringLiteral(VENDRIX_BUILD_DATA);
    const QString debian = readText(built + QStringLiteral("/changelog"));
    QTest::addRow("the Debian changelog's version")
        << QRegularExpression(QStringLiteral("^vendrix \\(([^)]*)\\)")).match(debian).captured(1) << version;
    QTest::addRow("the Debian changelog's date")
        << QRegularExpression(QStringLiteral("^ -- .*>  (.*)$"), QRegularExpression::MultilineOption)
               .match(debian)
               .captured(1)
        << debianDate(date);
    for (const char* page : {"vendrix.1", "vendrix.ru.1"}) {
        const QString text = readText(built + QStringLiteral("/man/") + QString::fromLatin1(page));
        const QRegularExpressionMatch th =
            QRegularExpression(QStringLiteral("^\\.TH VENDRIX 1 \"([^\"]*)\" \"Vendrix ([^\"]*)\""))
                .match(text);
        QTest::addRow("manual page %s", page)
            << th.captured(2) + QLatin1Char(' ') + th.captured(1) << version + QLatin1Char(' ') + date;
    }
}

// Each carrier names the version that CMakeLists.txt sets, on the date CHANGELOG.md gives it.
void TestRelease::carriers() {
    QFETCH(QString, found);
    QFETCH(QString, wanted);
    QCOMPARE(found, wanted);
}

// The AppStream metadata lists the releases of CHANGELOG.md, each with its date, newest first.
void TestRelease::everyReleaseInBothLists() {
    QCOMPARE(appstreamReleases(), changelogReleases());
}

QTEST_GUILESS_MAIN(TestRelease)
#include "tst_release.moc"
