#include "platform/Format.h"
#include "store/Filter.h"
#include "store/StoreError.h"

#include <QLocale>
#include <QTest>

namespace {
const TableSchema& schemaNamed(const QString& name) {
    if (name == u"statDate")
        return Schemas::statDate();
    if (name == u"urok")
        return Schemas::urok();
    return Schemas::bukva2();
}
} // namespace

class TestFilter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void accepted_data() {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("whereSql");
        QTest::addColumn<QVariantList>("values");

        const QString id = QStringLiteral("\"IdUser\" IS ?");
        QTest::addRow("student") << "bukva2"
                                 << "IdUser='5'" << id << QVariantList{5};
        QTest::addRow("student and character")
            << "bukva2" << QStringLiteral("(IdUser='5')and(Bukva='а')")
            << QStringLiteral("\"IdUser\" IS ? AND \"bukva\" IS ?") << QVariantList{5, QStringLiteral("а")};
        QTest::addRow("typed at least once")
            << "bukva2"
            << "(IdUser='5')and(Summa<>0)" << QStringLiteral("\"IdUser\" IS ? AND \"summa\" IS NOT ?")
            << QVariantList{5, 0};
        QTest::addRow("one finger") << "bukva2"
                                    << "(IdUser='12')and(Palez=3)and(Summa<>0)"
                                    << QStringLiteral(
                                           "\"IdUser\" IS ? AND \"palez\" IS ? AND \"summa\" IS NOT ?")
                                    << QVariantList{12, 3, 0};
        QTest::addRow("today in the Russian short format")
            << "statDate"
            << "(IdUser='5')and(Date='02.03.2026')" << QStringLiteral("\"IdUser\" IS ? AND \"Date\" IS ?")
            << QVariantList{5, QStringLiteral("2026-03-02")};
        QTest::addRow("single term in parentheses") << "statDate"
                                                    << "(IdUser='5')" << id << QVariantList{5};
        QTest::addRow("exercise number")
            << "urok"
            << "Nupr='93'" << QStringLiteral("\"Nupr\" IS ?") << QVariantList{93};
        QTest::addRow("blanks and any case")
            << "bukva2" << QStringLiteral(" ( iduser = '5' )  AND ( BUKVA <> 'Ё' ) ")
            << QStringLiteral("\"IdUser\" IS ? AND \"bukva\" IS NOT ?")
            << QVariantList{5, QStringLiteral("Ё")};
        QTest::addRow("doubled apostrophe")
            << "bukva2"
            << "bukva=''''" << QStringLiteral("\"bukva\" IS ?") << QVariantList{QStringLiteral("'")};
        QTest::addRow("apostrophe pair inside text")
            << "bukva2"
            << "(bukva='a''b')and(IdUser=1)" << QStringLiteral("\"bukva\" IS ? AND \"IdUser\" IS ?")
            << QVariantList{QStringLiteral("a'b"), 1};
        QTest::addRow("space character")
            << "bukva2"
            << "bukva=' '" << QStringLiteral("\"bukva\" IS ?") << QVariantList{QStringLiteral(" ")};
        QTest::addRow("float literal")
            << "bukva2"
            << "time2=1.25" << QStringLiteral("\"time2\" IS ?") << QVariantList{1.25};
        QTest::addRow("empty text switches the filter off") << "bukva2"
                                                            << "  " << QString() << QVariantList{};
    }
    void accepted() {
        QFETCH(QString, schema);
        QFETCH(QString, expression);
        QFETCH(QString, whereSql);
        QFETCH(QVariantList, values);

        const BoundFilter bound = Filter::bind(Filter::parse(expression), schemaNamed(schema));
        QCOMPARE(bound.whereSql, whereSql);
        QCOMPARE(bound.values.size(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(bound.values[i].toString(), values[i].toString());
            // Numbers are bound as numbers, never as text.
            QCOMPARE(bound.values[i].typeId() == QMetaType::QString,
                     values[i].typeId() == QMetaType::QString);
        }
    }

    void rejected_data() {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("says");

        QTest::addRow("unknown field") << "bukva2"
                                       << "Foo='1'"
                                       << "«Foo»";
        QTest::addRow("field of another table") << "bukva2"
                                                << "(IdUser='1')and(Date='02.03.2026')"
                                                << "«Date»";
        QTest::addRow("second term without parentheses") << "bukva2"
                                                         << "IdUser='5'and(Bukva='а')"
                                                         << "позиция 11";
        QTest::addRow("terms not joined") << "bukva2"
                                          << "(IdUser='5')(Bukva='а')"
                                          << "«and»";
        QTest::addRow("other keyword") << "bukva2"
                                       << "(IdUser='5')or(Bukva='а')"
                                       << "«and»";
        QTest::addRow("unclosed quote") << "bukva2"
                                        << "IdUser='5"
                                        << "апостроф";
        QTest::addRow("unclosed parenthesis") << "bukva2"
                                              << "(IdUser='5'"
                                              << "«)»";
        QTest::addRow("double operator") << "bukva2"
                                         << "IdUser=='5'"
                                         << "позиция 8";
        QTest::addRow("missing literal") << "bukva2"
                                         << "IdUser="
                                         << "число";
        QTest::addRow("missing operator") << "bukva2"
                                          << "IdUser '5'"
                                          << "«=»";
        QTest::addRow("trailing text") << "bukva2"
                                       << "IdUser='5' x"
                                       << "лишний";
        QTest::addRow("spliced SQL") << "bukva2"
                                     << "IdUser=1; DROP TABLE bukva2"
                                     << "позиция";
        QTest::addRow("text on an integer field") << "bukva2"
                                                  << "IdUser='пять'"
                                                  << "целое число";
        QTest::addRow("fraction on an integer field") << "bukva2"
                                                      << "Summa=1.5"
                                                      << "целое число";
        QTest::addRow("ISO date is not the user's format") << "statDate"
                                                           << "Date='2026-03-02'"
                                                           << "дата";
        QTest::addRow("bare number on the date field") << "statDate"
                                                       << "Date=2026"
                                                       << "дата";
    }
    void rejected() {
        QFETCH(QString, schema);
        QFETCH(QString, expression);
        QFETCH(QString, says);
        try {
            Filter::bind(Filter::parse(expression), schemaNamed(schema));
            QFAIL("accepted");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
            QVERIFY2(e.message().contains(expression), qPrintable(e.message()));
        }
    }

    void quoteDoublesApostrophes() {
        QCOMPARE(Filter::quote(QStringLiteral("it's")), QStringLiteral("'it''s'"));
        const FilterExpression e =
            Filter::parse(QStringLiteral("bukva=") + Filter::quote(QStringLiteral("'")));
        QCOMPARE(e.terms.value(0).literal, QStringLiteral("'"));
    }
};

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
