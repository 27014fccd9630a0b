#include "ExerciseBase.h"

#include <QFile>
#include <QRegularExpression>

// The resource lives in the static core library, where the linker drops it unless something
// refers to it; registering it here keeps the shipped base in every program that reads it.
static void registerShippedResource() {
    Q_INIT_RESOURCE(data);
}

namespace ExerciseBase {

QVector<Exercise> parse(const QString& source) {
    static const QRegularExpression header(QStringLiteral("^===\\s*(\\d+)(.*)$"));
    QVector<Exercise> result;
    QStringList lines;
    auto flush = [&] {
        if (result.isEmpty())
            return;
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        result.last().text = lines.join(QLatin1Char('\n'));
        lines.clear();
    };
    const QStringList all = source.split(QLatin1Char('\n'));
    for (QString line : all) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto m = header.match(line);
        if (m.hasMatch()) {
            flush();
            result.append(Exercise{m.captured(1).toInt(), {}, m.captured(2).trimmed()});
            continue;
        }
        if (result.isEmpty())
            continue; // comments before the first exercise
        if (lines.isEmpty() && line.trimmed().isEmpty())
            continue;
        lines.append(line);
    }
    flush();
    return result;
}

QVector<Exercise> shipped() {
    registerShippedResource();
    QFile file(QStringLiteral(":/data/exercises.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(QString::fromUtf8(file.readAll()));
}

} // namespace ExerciseBase
