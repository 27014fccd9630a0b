#pragma once

#include <QHashFunctions>
#include <QLatin1StringView>
#include <QMetaType>
#include <QString>
#include <QStringView>

// The name of a control of the window. The form model and the widgets' objectNames take this
// type, not a string, so that a misspelt name does not compile: a name is one of the constants
// of ControlNames.h (in namespace Ctl) or a numbered element of a declared family (the keyboard
// map's labels, the status bar's panels), made by numbered().
class ControlName {
public:
    struct Declared {};
    constexpr ControlName() = default; // no control
    template <qsizetype N> constexpr ControlName(Declared, const char (&name)[N]) : m_name(name, N - 1) {}

    // A numbered element, for instance numbered(Ctl::L, 45) for "L45" or numbered(Ctl::stbar1Panel,
    // 2) for "stbar1:2".
    static ControlName numbered(const struct ControlFamily& family, int number);
    // The control that a widget's objectName names, or a null name when it names none.
    static ControlName fromString(QStringView name);

    bool isNull() const { return m_name.isEmpty(); }
    // Declared in ControlNames.h, or a number inside its family's range.
    bool isKnown() const;
    QLatin1StringView view() const { return m_name; }
    QString toString() const { return QString(m_name); }

    friend bool operator==(ControlName a, ControlName b) { return a.m_name == b.m_name; }
    friend bool operator!=(ControlName a, ControlName b) { return !(a == b); }
    friend size_t qHash(ControlName name, size_t seed = 0) { return qHash(name.m_name, seed); }

private:
    QLatin1StringView m_name;
};

// Elements named by a prefix and a number from `first` to `last`.
struct ControlFamily {
    const char* prefix;
    int first;
    int last;
};

// Qt Test prints a name that differs.
char* toString(const ControlName& name);

Q_DECLARE_METATYPE(ControlName)

#define VENDRIX_CONTROL(name) inline constexpr ControlName name{ControlName::Declared{}, #name};
#define VENDRIX_CONTROL_AS(id, name) inline constexpr ControlName id{ControlName::Declared{}, name};
#define VENDRIX_FAMILY(id, prefix, first, last) inline constexpr ControlFamily id{prefix, first, last};
namespace Ctl {
#include "ControlNames.h"
}
#undef VENDRIX_CONTROL
#undef VENDRIX_CONTROL_AS
#undef VENDRIX_FAMILY
