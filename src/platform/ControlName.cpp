/*
 * Resolves control names against the lists that ControlNames.h expands to. That header is included
 * twice with different macros: once to collect the declared names and once to collect the numbered
 * families, with the other kind of macro expanding to nothing each time. A numbered name is built
 * as its prefix plus a decimal number. Its text is kept in a static set, so the view a ControlName
 * holds stays valid after the call. fromString and isKnown try the declared names first, then each
 * family's prefix and range.
 */
#include "ControlName.h"

#include <QByteArray>
#include <QSet>
#include <QVector>

namespace {

const QSet<QLatin1StringView>& declaredNames() {
    static const QSet<QLatin1StringView> names = {
#define VENDRIX_CONTROL(name) QLatin1StringView(#name),
#define VENDRIX_CONTROL_AS(id, name) QLatin1StringView(name),
#define VENDRIX_FAMILY(id, prefix, first, last)
#include "ControlNames.h"
#undef VENDRIX_CONTROL
#undef VENDRIX_CONTROL_AS
#undef VENDRIX_FAMILY
    };
    return names;
}

const QVector<ControlFamily>& families() {
    static const QVector<ControlFamily> list = {
#define VENDRIX_CONTROL(name)
#define VENDRIX_CONTROL_AS(id, name)
#define VENDRIX_FAMILY(id, prefix, first, last) ControlFamily{prefix, first, last},
#include "ControlNames.h"
#undef VENDRIX_CONTROL
#undef VENDRIX_CONTROL_AS
#undef VENDRIX_FAMILY
    };
    return list;
}

// The texts of the numbered names made so far; a name's view points into its text, which lives
// as long as the program.
QSet<QByteArray>& numberedNames() {
    static QSet<QByteArray> names;
    return names;
}

// The number after `prefix` in `name`, or -1.
int numberAfter(QStringView name, QLatin1StringView prefix) {
    // For prefix "L", both "L" alone and "X45" give -1 before any parsing.
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return -1;
    bool ok = false;
    const int number = name.mid(prefix.size()).toInt(&ok);
    // The round trip through QString::number rejects spellings that toInt accepts, such as "L045".
    return ok && QString::number(number) == name.mid(prefix.size()) ? number : -1;
}

} // namespace

ControlName ControlName::numbered(const ControlFamily& family, int number) {
    Q_ASSERT_X(number >= family.first && number <= family.last, "ControlName::numbered",
               "a number outside the family");
    const QByteArray text = QByteArray(family.prefix) + QByteArray::number(number);
    QSet<QByteArray>& names = numberedNames();
    // A name made before reuses its stored text, so repeated calls add nothing to the set.
    auto it = names.constFind(text);
    if (it == names.constEnd())
        it = names.insert(text);
    ControlName name;
    name.m_name = QLatin1StringView(it->constData(), it->size());
    return name;
}

ControlName ControlName::fromString(QStringView name) {
    const QByteArray latin1 = name.toLatin1();
    const auto& declared = declaredNames();
    if (auto it = declared.constFind(QLatin1StringView(latin1)); it != declared.constEnd()) {
        ControlName found;
        found.m_name = *it;
        return found;
    }
    for (const ControlFamily& family : families()) {
        const int number = numberAfter(name, QLatin1StringView(family.prefix));
        // The -1 from numberAfter falls below every family's first number, since each family here
        // starts at 0 or 1.
        if (number >= family.first && number <= family.last)
            return numbered(family, number);
    }
    return {};
}

bool ControlName::isKnown() const {
    if (declaredNames().contains(m_name))
        return true;
    for (const ControlFamily& family : families()) {
        const int number = numberAfter(QString(m_name), QLatin1StringView(family.prefix));
        if (number >= family.first && number <= family.last)
            return true;
    }
    return false;
}

// Returns a copy allocated by qstrdup, which the caller releases with delete[].
char* toString(const ControlName& name) {
    return qstrdup(name.view().isNull() ? "<no control>"
                                        : QByteArray(name.view().data(), name.view().size()).constData());
}
