// Filter expressions through the parser and the binding against every table's schema.
// The only failure allowed is a StoreError with a message; anything else (a crash, another
// exception, a sanitizer report) is a finding. Also checks that a quoted literal reads back
// exactly, which the per-key lookup relies on for the apostrophe and every other character.
#include "store/Filter.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QLocale>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

const QLocale& localeFor(unsigned char selector) {
    static const QLocale locales[] = {QLocale(QLocale::Russian, QLocale::Russia), QLocale::c(),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::English, QLocale::UnitedStates)};
    return locales[selector % 4];
}

QString textFrom(const uint8_t* data, size_t size, bool utf16) {
    if (utf16)
        return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const unsigned char selector = data[0];
    QLocale::setDefault(localeFor(selector));
    const QString text = textFrom(data + 1, size - 1, selector & 0x10);

    const TableSchema* schemas[] = {&Schemas::user(), &Schemas::urok(), &Schemas::bukva(), &Schemas::bukva2(),
                                    &Schemas::statDate()};
    FilterExpression parsed;
    bool parsedOk = false;
    try {
        parsed = Filter::parse(text);
        parsedOk = true;
    } catch (const StoreError& e) {
        check(!e.message().isEmpty(), "a parse error has a message");
    }
    if (parsedOk) {
        check(parsed.text == text, "the expression keeps its text");
        for (const TableSchema* schema : schemas) {
            try {
                const BoundFilter bound = Filter::bind(parsed, *schema);
                check(bound.values.size() == parsed.terms.size(), "one value per term");
                check(bound.whereSql.count(QLatin1Char('?')) == bound.values.size(),
                      "one placeholder per value");
                check(parsed.terms.isEmpty() == bound.whereSql.isEmpty(), "no terms, no condition");
            } catch (const StoreError& e) {
                check(!e.message().isEmpty(), "a bind error has a message");
            }
        }
    }

    // Any text, quoted, is read back as itself.
    const QString expression = QStringLiteral("(IdUser='1')and(Bukva=%1)").arg(Filter::quote(text));
    const FilterExpression quoted = Filter::parse(expression);
    check(quoted.terms.size() == 2, "two terms");
    check(quoted.terms[1].quoted && quoted.terms[1].literal == text, "a quoted literal reads back exactly");
    const BoundFilter bound = Filter::bind(quoted, Schemas::bukva2());
    check(bound.values.size() == 2 && bound.values[1].toString() == text, "the bound value is the literal");
    return 0;
}
