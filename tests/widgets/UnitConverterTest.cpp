/*
 * Checks the unit converter from the bottom up: the free conversion and parsing functions, the
 * model that holds category, units and amount, the tile that shows it, and the settings view that
 * edits its texts. The tile tests run against a real grid store in a temporary home, so a change
 * travels from the view into the store's settings and back to the view as a new environment.
 * Exchange rates come from a hand-fed source whose change signal the test must emit itself, except
 * in one test that runs the rate service against a local server. Units are named by their index in
 * the category's list throughout, so the expected numbers depend on the order of those lists.
 */
#include "widgets/unitconverter/UnitConversion.h"
#include "widgets/unitconverter/UnitConverterSettingsView.h"
#include "widgets/unitconverter/UnitConverterView.h"
#include "widgets/unitconverter/UnitConverterWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/AnimatedValue.h"
#include "model/GridStore.h"
#include "services/currency/CurrencyRatesSource.h"
#include "services/markets/CurrencyService.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace qv;
namespace UC = UnitConversion;
using C = ConversionCategory;

namespace {

// Holds one language for the length of a scope. Two of these must not be nested: the destructor
// unsets the variable instead of putting an earlier value back, so the outer language would be
// lost.
class ConverterLanguage {
public:
    explicit ConverterLanguage(const char* code)
    {
        // The variable changes before the two resets, so a language looked up after them finds the
        // new value. The destructor keeps the same order.
        qputenv("QVX_LANGUAGE", code);
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    ~ConverterLanguage()
    {
        qunsetenv("QVX_LANGUAGE");
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
};

// The base is EUR, so each number says how much of a currency one euro buys: USD 1.25 means 1 EUR
// = 1.25 USD.
CurrencyRates eurRates(QHash<QString, double> rates) { return CurrencyRates{QStringLiteral("EUR"), QDate(2026, 12, 18), rates}; }

UnitConverterModel modelWith(WidgetSettings settings)
{
    UnitConverterModel m;
    m.settings = std::move(settings);
    return m;
}

// Each factor is the unit's size measured in cups, so a smaller unit has a smaller factor. The
// tests rely on the order: 0 Cup, 1 tbsp, 2 tsp, 3 ml.
const QString kCups = QStringLiteral("Cup = 1\nTablespoon (tbsp) = 1/16\nTeaspoon (tsp) = 1/48\nMillilitre (ml) = 1/240");

// Rates a test publishes by hand, counting the requests.
class FakeRates : public CurrencyRatesSource {
public:
    // Empty means nothing has been published. Assigning a value tells nobody; the test has to emit
    // ratesChanged() afterwards for a view to take it up.
    std::optional<CurrencyRates> rates;
    QStringList requests;
    // Answers only for the base that was published, so a caller asking for another base gets the
    // same empty answer as before any publication.
    std::optional<CurrencyRates> latest(const QString& base) const override
    {
        return rates && rates->base == base ? rates : std::nullopt;
    }
    // Writes the request down as base, colon and comma-joined symbols, with "!" at the end when
    // forced, for example "EUR:USD,GBP". It fetches and emits nothing, so money stays pending
    // until the test publishes.
    void refreshIfStale(const QString& base, const QStringList& symbols, const QDateTime&, bool force) override
    {
        requests << base + QLatin1Char(':') + symbols.join(QLatin1Char(',')) + (force ? "!" : "");
    }
};

// Sends one key press per character. The key code is 0 and only the text carries the character,
// which is what a line edit inserts. sendEvent() delivers at once, so the model can be checked
// right after the call.
void typeAmount(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

// For keys that work by their code, such as Return and Escape; the event carries no text, so
// nothing is inserted.
void pressAmountKey(QWidget* w, Qt::Key key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A converter placed in a grid store of its own, shown as a desktop panel shows it.
struct ConverterFixture {
    // The order of these members matters: path is built from home and the store from path.
    // Destruction runs the other way round, so the store goes before its directory does.
    test::ScopedDataHome home;
    QString path = home.path() + QStringLiteral("/grid.json");
    std::unique_ptr<GridStore> store = std::make_unique<GridStore>(path);
    QUuid id;
    FakeRates rates;
    int begins = 0, ends = 0;

    explicit ConverterFixture(WidgetSettings settings = {}, WidgetSize size = WidgetSize::large)
    {
        id = store->addFree(UnitConverterWidget::kind, size, settings)->id;
    }
    // Returns a copy of the instance as the store holds it now. The id must still be in the
    // layout, because the result of find() is dereferenced unchecked.
    WidgetInstance instance() const { return *store->layout().find(id); }
    // Builds the environment afresh from the store's present state. It holds bare pointers to the
    // store and the rates, and its callbacks capture this fixture, so a view using it must be
    // destroyed before the fixture.
    ViewEnvironment live()
    {
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.fetchesLiveData = true;
        env.gridStore = store.get();
        env.widgetInstance = instance();
        env.services.currencyRates = &rates;
        env.widgetKeyboardFocus.isAvailable = true;
        env.widgetKeyboardFocus.isKey = true;
        env.widgetKeyboardFocus.beginAction = [this] { ++begins; };
        env.widgetKeyboardFocus.endAction = [this] { ++ends; };
        return env;
    }
    std::unique_ptr<UnitConverterView> show(WidgetSize size = WidgetSize::large)
    {
        // The signal handler below keeps the bare pointer, which stays valid when the unique_ptr
        // is moved to the caller. The view is also the connection's context object, so the handler
        // goes when the view does.
        auto v = std::make_unique<UnitConverterView>(size, live());
        v->resize(354, 354);
        v->show();
        // The host hands every change of the instance back to the tile.
        QObject::connect(store.get(), &GridStore::layoutChanged, v.get(), [this, view = v.get()] {
            // Calls live() again instead of reusing the first environment, since that one holds a
            // copy of the instance with the old settings.
            ViewEnvironment env = live();
            view->setEnvironment(env);
        });
        return v;
    }
    QString setting(const char* key) const { return instance().setting(QString::fromLatin1(key)).value_or("<none>"); }
};

} // namespace

TEST(UnitConversion, ConvertsWithinEachCategoryAndLeavesBadIndexesAlone)
{
    struct Case {
        C c;
        double value;
        int from, to;
        double want;
    };
    // Temperatures need an offset as well as a factor: 98.6 °F is (98.6 - 32) * 5 / 9 = 37 °C, and
    // 37 + 273.15 gives 310.15 K. The other categories here need only a ratio of factors.
    const Case cases[] = {
        {C::temperature, 100, 0, 1, 212},     {C::temperature, 100, 0, 2, 373.15}, {C::temperature, -40, 1, 0, -40},
        {C::temperature, 0, 2, 0, -273.15},   {C::temperature, 98.6, 1, 2, 310.15},
        {C::length, 1, 2, 1, 1.609344},       {C::length, 1, 4, 5, 2.54},          {C::length, 1, 5, 1, 0.00001},
        {C::weight, 1, 0, 3, 1000},           {C::ratio, 5, 1, 0, 0.5},            {C::ratio, 1, 0, 3, 100},
        {C::ratio, 1, 2, 4, 1000000},
        // Equal units, and indexes off the tables: the amount as it is.
        {C::length, 7, 3, 3, 7},              {C::currency, 7, 2, 2, 7},           {C::own, 7, 0, 0, 7},
        {C::length, 7, 0, 6, 7},              {C::weight, 7, -1, 0, 7},            {C::ratio, 7, 5, 0, 7},
        {C::temperature, 7, 3, 0, 7},         {C::own, 7, 0, 4, 7},
    };
    const QList<OwnUnit> own = UC::parseOwnUnits(kCups);
    // The tolerance grows with the expected value but does not fall below 1e-9, so 1000000 may be
    // off by 0.001 while results near zero keep a fixed margin. No rates are passed, which the
    // currency row survives because its two units are equal.
    for (const Case& k : cases)
        EXPECT_NEAR(UC::convert(k.value, k.from, k.to, k.c, own, nullptr), k.want, 1e-9 * std::max(1.0, std::abs(k.want)))
            << UC::rawValue(k.c).toStdString() << " " << k.from << "->" << k.to;
    // 1 Cup is 48 tsp.
    EXPECT_NEAR(UC::convert(1, 0, 2, C::own, own, nullptr), 48, 1e-9);
}

TEST(UnitConversion, MoneyGoesThroughTheEuroRatesAndWaitsWithoutThem)
{
    const CurrencyRates rates = eurRates({{"USD", 1.25}, {"GBP", 0.8}, {"CHF", 0}});
    // The amount is divided by the source rate and multiplied by the target rate: 125 USD / 1.25 =
    // 100 EUR, and 100 * 0.8 = 80 GBP.
    EXPECT_DOUBLE_EQ(*UC::convertCurrency(125, 0, 2, &rates), 80);
    EXPECT_DOUBLE_EQ(*UC::convertCurrency(10, 1, 0, &rates), 12.5); // EUR counts 1 without a row
    // Without a usable rate the function returns an empty optional instead of a number, so a
    // caller cannot mistake a missing rate for a result.
    EXPECT_FALSE(UC::convertCurrency(1, 0, 2, nullptr));
    EXPECT_FALSE(UC::convertCurrency(1, 3, 0, &rates)); // a source rate of 0
    EXPECT_FALSE(UC::convertCurrency(1, 0, 4, &rates)); // JPY missing
    // The list has seven currencies, USD, EUR, GBP, CHF, JPY, CAD and AUD, so index 7 is the first
    // one past its end.
    EXPECT_FALSE(UC::convertCurrency(1, 0, 7, &rates));
    EXPECT_FALSE(UC::convertCurrency(1, -1, 0, &rates));

    UnitConverterModel m;
    m.category = C::currency;
    m.ownValue = 125;
    m.fromUnit = 0;
    m.toUnit = 2;
    // The model has units and an amount but no rates yet, so it reports itself pending and shows a
    // dash in place of a number.
    EXPECT_TRUE(m.ratesPending());
    EXPECT_EQ(m.resultText(), QString::fromUtf8("—"));
    m.rates = rates;
    EXPECT_FALSE(m.ratesPending());
    EXPECT_EQ(m.resultText(), QStringLiteral("80.00"));
    // Equal units need no rates, yet the pair still waits for them.
    m.rates.reset();
    m.toUnit = 0;
    EXPECT_DOUBLE_EQ(m.result(), 125);
    EXPECT_TRUE(m.ratesPending());
}

TEST(UnitConversion, ResultAndAmountTextsFollowTheirLadderInEnglishAndGerman)
{
    struct Case {
        double r;
        bool currency;
        const char* en;
        const char* de;
    };
    // The precision depends on the size of the result: 1609344 is rounded to 1,610,000, 1.609344
    // to two decimals, and 0.5 is filled up to four. Money keeps two decimals at both sizes tried,
    // even for 1234567.
    const Case results[] = {
        {1609344, false, "1,610,000", "1.610.000"}, {2500, false, "2,500", "2.500"}, {1.609344, false, "1.61", "1,61"},
        {0.5, false, "0.5000", "0,5000"},           {0, false, "0", "0"},           {0.00001, false, "0.00001", "0,00001"},
        {80, true, "80.00", "80,00"},               {1234567, true, "1,234,567.00", "1.234.567,00"},
    };
    struct Amount {
        double v;
        const char* en;
        const char* de;
    };
    // Amounts are not padded as results are: 2 stays "2" and 2.5 stays "2.5", while 0.123456 is
    // rounded to four decimals.
    const Amount amounts[] = {{2, "2", "2"}, {2.5, "2.5", "2,5"}, {0.123456, "0.1235", "0,1235"}, {1234, "1,234", "1.234"}};
    for (const char* lang : {"en", "de"}) {
        // Lives inside the loop body, so the first language is taken back before the second one is
        // set.
        ConverterLanguage language(lang);
        const bool en = QByteArray(lang) == "en";
        for (const Case& k : results)
            EXPECT_EQ(UC::resultText(k.r, k.currency, false), QString::fromUtf8(en ? k.en : k.de)) << lang << " " << k.r;
        for (const Amount& a : amounts)
            EXPECT_EQ(UC::valueText(a.v), QString::fromUtf8(en ? a.en : a.de)) << lang << " " << a.v;
        // The pending flag wins over the number: 80 is passed in, yet the dash comes out.
        EXPECT_EQ(UC::resultText(80, true, true), QString::fromUtf8("—"));
    }
}

TEST(UnitConversion, AmountsAndFactorsReadOnlyPlainFiniteNumbers)
{
    // With both separators present the later one is the decimal mark, so "1.234,5" and "1,234.5"
    // are both 1234.5. A lone comma is a decimal mark too, which makes "1,000" read as 1. Some
    // literals are split because a \x escape swallows every hex digit after it: "\x92" followed by
    // 5 in one literal would be a single escape.
    const std::pair<const char*, std::optional<double>> amounts[] = {
        {"1 234,5", 1234.5}, {"1.234,5", 1234.5}, {"1,234.5", 1234.5}, {"1,5", 1.5}, {"1,000", 1.0},
        {"\xE2\x88\x92" "5", -5.0}, {"1e3", 1000.0}, {"+5", 5.0}, {"\t 42 ", 42.0}, {"1\xC2\xA0" "000", 1000.0},
        {"", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e309", std::nullopt},
        {"0x10", std::nullopt}, {"1.000.000", std::nullopt}, {"--5", std::nullopt}, {"-", std::nullopt},
        {"\xD9\xA5", std::nullopt}, {"12abc", std::nullopt}, {"1e", std::nullopt},
    };
    for (const auto& [text, want] : amounts)
        EXPECT_EQ(UC::parseAmount(QString::fromUtf8(text)), want) << text;

    // A factor is a number or one quotient of two numbers. A zero divisor, a missing side or a
    // second slash gives nothing, and "1,5" shows that the comma rule of amounts holds here as
    // well.
    const std::pair<const char*, std::optional<double>> factors[] = {
        {"1/16", 0.0625}, {"3", 3.0}, {"1/0", std::nullopt}, {"/3", std::nullopt}, {"1/2/3", std::nullopt}, {"1,5", 1.5},
    };
    for (const auto& [text, want] : factors)
        EXPECT_EQ(UC::parseFactor(QString::fromUtf8(text)), want) << text;
}

TEST(UnitConversion, TypedUnitsMatchByAbbreviationNameOrAlias)
{
    // Own units are first turned into the same list type the built-in categories use, so one
    // lookup function serves both.
    const UnitList own = UC::unitsOf(UC::parseOwnUnits(QStringLiteral("Libra (lbs) = 1\nUncia = 1/12")));
    const struct {
        const char* text;
        C c;
        std::optional<int> want;
    } cases[] = {
        {"LBS", C::weight, 1},      {"Meters", C::length, 0},    {"  KM ", C::length, 1},   {"kelvin", C::temperature, 2},
        {"c", C::temperature, 0},   {"$", C::currency, 0},       {"\xE2\x82\xAC", C::currency, 1}, {"\"", C::length, 4},
        {"'", C::length, 3},        {"", C::length, std::nullopt}, {"furlong", C::length, std::nullopt},
        {"lbs", C::own, std::nullopt}, {"libra", C::own, 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(UC::unitIndex(QString::fromUtf8(k.text), k.c == C::own ? own : UC::fixedUnits(k.c)), k.want) << k.text;
}

TEST(UnitConversion, OwnUnitLinesTakeNameLabelAndFactorAndStopAtTwelve)
{
    const QList<OwnUnit> cups = UC::parseOwnUnits(kCups);
    ASSERT_EQ(cups.size(), 4);
    // Without a label in brackets the name serves as the label too.
    EXPECT_EQ(cups[0], (OwnUnit{"Cup", "Cup", 1}));
    EXPECT_EQ(cups[1], (OwnUnit{"Tablespoon", "tbsp", 0.0625}));
    EXPECT_DOUBLE_EQ(cups[3].factor, 1.0 / 240);

    // A line is split at its last equals sign, so "a = b = 2" names a unit "a = b". Lines without
    // a name before the sign, or with a factor that is zero, negative or unreadable, are dropped,
    // which leaves six of the twelve.
    const QList<OwnUnit> odd = UC::parseOwnUnits(QStringLiteral(
        "(l) = 4\nGallon = 16\nKilolitre = 4000\na = b = 2\n() = 2\nno equals\n = 3\nz = 0\ny = -1\nx = 1/0\nw = many\nPint = 1,5"));
    ASSERT_EQ(odd.size(), 6);
    EXPECT_EQ(odd[0], (OwnUnit{"l", "l", 4}));
    EXPECT_EQ(odd[1].abbr, QStringLiteral("Gallon"));
    // A label taken from the name is cut to six characters; one given in brackets may have eight,
    // as the accented case further down shows.
    EXPECT_EQ(odd[2].abbr, QStringLiteral("Kiloli"));
    EXPECT_EQ(odd[3], (OwnUnit{"a = b", "a = b", 2}));
    EXPECT_EQ(odd[4], (OwnUnit{"", "", 2}));
    EXPECT_DOUBLE_EQ(odd[5].factor, 1.5);
    // The unit written as "()" has an empty name and label, yet empty text must not find it;
    // otherwise a blank entry would select that unit.
    EXPECT_FALSE(UC::unitIndex(QString(), UC::unitsOf(odd)));

    // Cuts keep whole characters: an accented letter made of two code points stays one.
    const QString accented = QString(29, QLatin1Char('a')) + QStringLiteral("e\u0301") + QStringLiteral("bc");
    const QList<OwnUnit> cut = UC::parseOwnUnits(accented + QStringLiteral(" (abcdefgh\u0301ij) = 1"));
    ASSERT_EQ(cut.size(), 1);
    // The limit is 30 characters as a reader counts them: 29 letters plus the accented e. That
    // makes 31 code units, so cutting by code units would have torn the accent off.
    EXPECT_EQ(cut[0].name, QString(29, QLatin1Char('a')) + QStringLiteral("e\u0301"));
    EXPECT_EQ(cut[0].abbr, QStringLiteral("abcdefgh\u0301"));

    // Five megabytes of lines: twelve units are read and the rest is left.
    QString big;
    for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
        big += QStringLiteral("Unit%1 = %2\n").arg(i).arg(i + 1);
    QElapsedTimer t;
    t.start();
    const QList<OwnUnit> many = UC::parseOwnUnits(big);
    // Reading stops at twelve units, counted from zero, so the last is Unit11.
    EXPECT_EQ(many.size(), 12);
    EXPECT_EQ(many.last().name, QStringLiteral("Unit11"));
    // The same limits hold for one huge line: a name of five megabytes is cut to 30 characters and
    // the line still counts as a unit.
    EXPECT_EQ(UC::parseOwnUnits(QString(5 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral(" = 1")).value(0).name.size(), 30);
}

TEST(UnitConversion, ReferenceLinesSplitAtTheFirstSeparatorAndCountWhereUnderstood)
{
    // A line without an amount counts as 1, and a "?" or a number on the right side is dropped.
    // "in" is both a separator and a unit: "1 in to cm" splits at "to" and keeps the inch, but "1
    // in in cm" is refused.
    const struct {
        const char* line;
        std::optional<ReferenceLine> want;
    } cases[] = {
        {"100 USD \xE2\x86\x92 EUR", ReferenceLine{100, "USD", "EUR"}},
        {"$5 to \xE2\x82\xAC", ReferenceLine{5, "$", "\xE2\x82\xAC"}},
        {"km in mi", ReferenceLine{1, "km", "mi"}},
        {"1 m = ? ft", ReferenceLine{1, "m", "ft"}},
        {"1 in to cm", ReferenceLine{1, "in", "cm"}},
        {"2 kg -> 5 lb", ReferenceLine{2, "kg", "lb"}},
        {"1 in in cm", std::nullopt},
        {"100 \xE2\x86\x92 EUR", std::nullopt},
        {"100 USD \xE2\x86\x92", std::nullopt},
        {"no separator", std::nullopt},
        {"1.000.000 m > ft", std::nullopt},
    };
    for (const auto& k : cases) {
        const QList<ReferenceLine> got = UC::parseReferences(QString::fromUtf8(k.line));
        if (k.want)
            EXPECT_EQ(got, QList<ReferenceLine>{*k.want}) << k.line;
        else
            EXPECT_TRUE(got.isEmpty()) << k.line;
    }
    const QList<ReferenceLine> example = UC::parseReferences(UnitConverterSettingsView::referencesExampleText());
    EXPECT_EQ(UC::understood(example, {}), 3);
    // Parsing looks only at the form of a line. Whether its units exist and belong to one category
    // is decided by understood(), so metres to kilograms parses but counts as 0.
    EXPECT_EQ(UC::understood(UC::parseReferences(QStringLiteral("1 m -> kg")), {}), 0);
    EXPECT_EQ(UC::understood(UC::parseReferences(QStringLiteral("2 Cup -> tsp")), UC::parseOwnUnits(kCups)), 1);
    QString thirteen;
    // Twenty well-formed lines go in and the first twelve are kept, the same limit as for own
    // units.
    for (int i = 0; i < 20; ++i)
        thirteen += QStringLiteral("%1 m -> ft\n").arg(i + 1);
    EXPECT_EQ(UC::parseReferences(thirteen).size(), 12);
    // Lines holding only blanks are not counted, and the carriage return after b does not add one,
    // so a, b and c make 3.
    EXPECT_EQ(UC::lineCount(QStringLiteral("a\n \t\n\nb\r\nc")), 3);
}

TEST(UnitConverterModel, ReferenceRowsTakeTheShownCategorysLinesOrItsDefaults)
{
    UnitConverterModel m;
    // A row is an amount, a source index and a target index. With no lines of its own, length
    // shows 1 m in ft, 1 km in mi and 1 in in cm.
    EXPECT_EQ(m.referenceRows(), (QList<ReferenceRow>{{1, 0, 3}, {1, 1, 2}, {1, 4, 5}}));
    m.category = C::currency;
    m.fromUnit = 0;
    m.toUnit = 1;
    // The default money rows follow the chosen pair: 1 and 100 of the source, then 1 of the target
    // back.
    EXPECT_EQ(m.referenceRows(), (QList<ReferenceRow>{{1, 0, 1}, {100, 0, 1}, {1, 1, 0}}));
    EXPECT_EQ(m.referenceResult({1, 0, 1}), QString::fromUtf8("— EUR"));
    m.fromUnit = m.toUnit = 1;
    // A pair of equal units would give rows that say nothing, so the rows change to USD against
    // GBP with 1, 10 and 100.
    EXPECT_EQ(m.referenceRows(), (QList<ReferenceRow>{{1, 0, 2}, {10, 0, 2}, {100, 0, 2}}));

    m = modelWith({{"refs", "1 m -> ft\n2 m -> ft\n3 m -> ft\n4 m -> ft\n5 m -> ft\n10 USD -> GBP"}});
    // At most three rows are shown. The money line is not lost among the five length lines: it
    // appears once the category is currency.
    EXPECT_EQ(m.referenceRows().size(), 3);
    EXPECT_EQ(m.referenceRows().last().value, 3);
    m.category = C::currency;
    EXPECT_EQ(m.referenceRows(), (QList<ReferenceRow>{{10, 0, 2}}));
    m.rates = eurRates({{"USD", 1.25}, {"GBP", 0.8}});
    // 10 USD / 1.25 = 8 EUR, and 8 * 0.8 = 6.40 GBP.
    EXPECT_EQ(m.referenceResult({10, 0, 2}), QStringLiteral("6.40 GBP"));

    m = modelWith({{"units", kCups}});
    m.category = C::own;
    // Own units have no fixed examples, so the defaults set 1 of the first unit against each of
    // the next three.
    EXPECT_EQ(m.referenceRows(), (QList<ReferenceRow>{{1, 0, 1}, {1, 0, 2}, {1, 0, 3}}));
    EXPECT_EQ(m.referenceResult({1, 0, 2}), QStringLiteral("48 tsp"));

    UnitConverterModel temp;
    temp.category = C::temperature;
    EXPECT_EQ(temp.referenceLeft({37, 0, 1}) + " " + temp.referenceResult({37, 0, 1}), QString::fromUtf8("37 °C 98.6 °F"));
}

TEST(UnitConverterModel, RestoresWhatMakesSenseAndRemembersFourEntries)
{
    struct Case {
        WidgetSettings settings;
        C category;
        int from, to;
        double value;
    };
    // Each setting is checked by itself, and what cannot be used leaves the default. An unknown
    // category is the exception: the amount of 5 beside it is ignored too. Raw category names are
    // matched by exact case, hence "temp" fails where "Temp" works.
    const Case cases[] = {
        {{{"cat", "Temp"}, {"from", "°F"}, {"to", "K"}, {"value", "98.6"}}, C::temperature, 1, 2, 98.6},
        {{{"cat", "temp"}, {"from", "°F"}, {"value", "5"}}, C::length, 0, 1, 1},           // no such raw value
        {{{"cat", "Weight"}, {"from", "lb"}, {"value", "nan"}}, C::weight, 1, 1, 1},        // the amount stays
        {{{"cat", "Own"}, {"units", "Cup = 1"}, {"from", "km"}}, C::length, 1, 1, 1},       // Own not offered
        {{{"cat", "Length"}, {"from", "furlong"}, {"to", "in"}, {"value", "1e-05"}}, C::length, 0, 4, 0.00001},
        {{{"cat", "Ratio"}, {"value", "1e300"}}, C::ratio, 0, 1, 1e300},                    // restored unclamped
    };
    for (const Case& k : cases) {
        UnitConverterModel m = modelWith(k.settings);
        m.restore();
        EXPECT_EQ(m.category, k.category) << k.settings.value("cat").toStdString();
        EXPECT_EQ(m.fromUnit, k.from);
        EXPECT_EQ(m.toUnit, k.to);
        EXPECT_DOUBLE_EQ(m.ownValue, k.value);
    }

    UnitConverterModel m;
    m.category = C::length;
    m.fromUnit = 9; // past the list: the last unit
    m.toUnit = 1;
    m.ownValue = 1;
    // remembered() returns the given settings with the converter's four entries added, so "units"
    // has to come through untouched. The source index 9 is clamped to 5, the last length unit, and
    // is saved as "cm".
    const auto s = m.remembered({{"units", "keep"}});
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (WidgetSettings{{"cat", "Length"}, {"from", "cm"}, {"to", "km"}, {"value", "1.0"}, {"units", "keep"}}));
    EXPECT_EQ(m.sourceIndex(), 5);
    // A seeded category marks the instance as a picture, so nothing is to be saved over it.
    EXPECT_FALSE(m.remembered({{"_category", "Temp"}}));
    m.category = C::own;
    // The own category without any own units is not a state that could be restored, so it is not
    // remembered.
    EXPECT_FALSE(m.remembered({}));
}

TEST(UnitConverterModel, ControlsStepScrubAndSwitchWithinTheCategorysRange)
{
    const struct {
        C c;
        double amount;
        int sign;
        double want;
        bool can;
    } steps[] = {
        {C::length, 99, 1, 100, true},   {C::length, 100, 1, 110, true},       {C::length, 100, -1, 90, true},
        {C::length, 1000, -1, 900, true}, {C::length, 0.5, -1, 0, true},        {C::length, 0, -1, 0, false},
        {C::temperature, 0, -1, -1, true}, {C::length, 999949, 1, 999999, true}, {C::length, 999999, 1, 999999, false},
        {C::temperature, -9999, -1, -9999, false},
    };
    for (const auto& k : steps) {
        UnitConverterModel m;
        m.category = k.c;
        m.ownValue = k.amount;
        EXPECT_EQ(m.canStep(k.sign), k.can) << k.amount;
        m.stepBy(k.sign);
        EXPECT_DOUBLE_EQ(m.ownValue, k.want) << k.amount << " " << k.sign;
    }
    const struct {
        C c;
        double dx, want;
    } scrubs[] = {{C::length, 7, 13.5}, {C::length, -5, 7.5}, {C::length, -25, 0}, {C::temperature, -25, -2.5}, {C::length, 0.4, 10}};
    for (const auto& k : scrubs) {
        UnitConverterModel m;
        m.category = k.c;
        m.scrub(10, k.dx);
        EXPECT_DOUBLE_EQ(m.ownValue, k.want) << k.dx;
    }

    UnitConverterModel m;
    m.category = C::temperature;
    m.ownValue = -50;
    m.fromUnit = 2;
    m.toUnit = 0;
    // Choosing the category already shown returns false and keeps the units. A real change sets
    // them back to 0 and 1 and clamps the amount to the new range, so -50 degrees becomes 0
    // metres.
    EXPECT_FALSE(m.selectCategory(C::temperature));
    EXPECT_EQ(m.fromUnit, 2);
    EXPECT_TRUE(m.selectCategory(C::length));
    EXPECT_EQ(m.fromUnit, 0);
    EXPECT_EQ(m.toUnit, 1);
    EXPECT_DOUBLE_EQ(m.ownValue, 0);
    m.ownValue = 2000000;
    m.setAmount(m.ownValue);
    EXPECT_DOUBLE_EQ(m.ownValue, 999999);

    m.category = C::ratio;
    // The cycle wraps from ratio to length, and takes in the own category between them only while
    // the settings define own units.
    m.nextCategory();
    EXPECT_EQ(m.category, C::length);
    m.settings = WidgetSettings{{"units", kCups}};
    m.category = C::ratio;
    m.nextCategory();
    EXPECT_EQ(m.category, C::own);
    m.nextCategory();
    EXPECT_EQ(m.category, C::length);
}

TEST(UnitConverterTile, TemperaturePictureShowsTheSeededAmountAndItsRows)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    // The keys with an underscore are seeds for a picture and win over the remembered ones, so
    // temperature is shown although "cat" says Weight.
    env.widgetInstance = test::tileInstance(UnitConverterWidget::kind, WidgetSize::large,
                                            {{"_category", "Temp"}, {"_amount", "37"}, {"cat", "Weight"}});
    FakeRates rates;
    env.services.currencyRates = &rates;
    UnitConverterView view(WidgetSize::large, env);
    view.resize(354, 354);
    view.show();
    EXPECT_EQ(view.model().category, C::temperature);
    EXPECT_EQ(view.model().resultText(), QStringLiteral("98.60"));
    QStringList rows;
    for (const ReferenceRow& r : view.model().referenceRows())
        rows << view.model().referenceLeft(r) + " = " + view.model().referenceResult(r);
    EXPECT_EQ(rows, (QStringList{QString::fromUtf8("0 °C = 32 °F"), QString::fromUtf8("37 °C = 98.6 °F"),
                                 QString::fromUtf8("100 °C = 212 °F")}));
    // These names cover the parts of the large tile: a tab, both figures, the last unit chip
    // expected, the third reference row and the swap button. A part that was not laid out has no
    // frame and fails here.
    for (const char* part : {"tab-Temp", "amount", "result", "chip-3", "ref-2", "swap"})
        EXPECT_TRUE(view.partFrame(QString::fromLatin1(part))) << part;
    // Pictures ask for no rates, start no typing and write nothing.
    view.selectCategory(C::currency);
    EXPECT_EQ(view.model().resultText(), QString::fromUtf8("—"));
    view.beginEdit();
    EXPECT_FALSE(view.editing());
    EXPECT_TRUE(rates.requests.isEmpty());
}

TEST(UnitConverterTile, AScrubIsSavedOnceAfterItsLastStepAndComesBackAfterARestart)
{
    ConverterFixture f;
    {
        auto view = f.show();
        // Lets a save started by showing the tile finish first, so that the counter below sees
        // only what the scrub causes.
        ASSERT_TRUE(test::waitUntil([&] { return !view->saving(); }));
        int saves = 0;
        QObject::connect(f.store.get(), &GridStore::layoutChanged, [&] { ++saves; });
        // Each call gives the whole distance from the start of the scrub, not a further step. The
        // last one is 100, so the amount ends at 1 + 100 / 2 = 51.
        for (int i = 1; i <= 200; ++i)
            view->scrubTo(i * 0.5);
        view->endScrub();
        EXPECT_EQ(saves, 0);
        EXPECT_DOUBLE_EQ(view->model().ownValue, 51);
        ASSERT_TRUE(test::waitUntil([&] { return saves > 0; }));
        // Runs what is still queued, so a second save already waiting there would be counted
        // before the check for exactly one.
        QCoreApplication::processEvents();
        EXPECT_EQ(saves, 1);
        // Choosing a unit is saved at once, unlike a scrub, which waits for its delay. The true
        // selects the source side, as "from" turning into mi shows below.
        view->chooseUnit(true, 2);
        EXPECT_EQ(saves, 2);
        view->chooseUnit(true, 2); // the same unit again: nothing to write
        EXPECT_EQ(saves, 2);
        // A tile hidden before its amount was remembered writes it at once, not never.
        view->step(1);
        view->hide();
        EXPECT_EQ(saves, 3);
        EXPECT_FALSE(view->saving());
    }
    QFile file(f.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    for (const char* entry : {"\"cat\":\"Length\"", "\"from\":\"mi\"", "\"to\":\"km\"", "\"value\":\"52.0\""})
        EXPECT_TRUE(json.contains(entry)) << entry << "\n" << json.constData();

    // A new store reads the file again, which stands in for a restart. The first view had to be
    // gone by now, since its environment points to the store being replaced.
    f.store = std::make_unique<GridStore>(f.path);
    auto again = f.show();
    EXPECT_DOUBLE_EQ(again->model().ownValue, 52);
    EXPECT_EQ(again->model().fromUnit, 2);
    // 52 * 1.609344 = 83.685888, shown with two decimals.
    EXPECT_EQ(again->model().resultText(), QStringLiteral("83.69"));
}

TEST(UnitConverterTile, MoneyAsksForEuroRatesWhenShownAndFollowsTheirPublication)
{
    ConverterFixture f({{"cat", "Currency"}, {"from", "USD"}, {"to", "GBP"}, {"value", "125"}});
    auto view = f.show();
    // All currencies but the euro itself are asked for in one request, not just the chosen pair,
    // so changing a unit later needs no new one. The missing "!" shows that the request is not
    // forced.
    EXPECT_EQ(f.rates.requests, QStringList{"EUR:USD,GBP,CHF,JPY,CAD,AUD"});
    EXPECT_EQ(view->model().resultText(), QString::fromUtf8("—"));
    f.rates.rates = eurRates({{"USD", 1.25}, {"GBP", 0.8}});
    emit f.rates.ratesChanged();
    EXPECT_EQ(view->model().resultText(), QStringLiteral("80.00"));
    view->selectCategory(C::length);
    view->selectCategory(C::currency);
    // Length asks for nothing, and coming back to currency asks once more, which makes two
    // requests in all.
    EXPECT_EQ(f.rates.requests.size(), 2);
    EXPECT_EQ(f.setting("cat"), QStringLiteral("Currency"));

    // A tile handed no rates source shows the pending mark and asks nobody.
    ViewEnvironment bare = f.live();
    bare.services.currencyRates = nullptr;
    UnitConverterView lone(WidgetSize::wide, bare);
    lone.show();
    EXPECT_EQ(lone.model().resultText(), QString::fromUtf8("—"));
}

TEST(UnitConverterTile, APublicationRepaintsOnlyTheFiguresItMoves)
{
    ConverterFixture f({{"cat", "Currency"}, {"from", "USD"}, {"to", "GBP"}, {"value", "125"}});
    auto view = f.show();
    // Puts the rates in place before the signal, because a view reads them in answer to it, and
    // returns how many updates that one publication caused.
    const auto publish = [&](double gbp) {
        f.rates.rates = eurRates({{"USD", 1.25}, {"GBP", gbp}});
        const int before = view->changedUpdates();
        emit f.rates.ratesChanged();
        return view->changedUpdates() - before;
    };
    // The first publication turns the dash into a figure, so its count is left out; it only sets
    // the state the next two are compared with.
    publish(0.8);
    ASSERT_EQ(view->model().resultText(), QStringLiteral("80.00"));
    // The same rates again (a refresh that brought nothing new): no repaint.
    EXPECT_EQ(publish(0.8), 0);
    // A new rate repaints the result, not the whole tile.
    EXPECT_EQ(publish(0.9), 1);
    EXPECT_EQ(view->model().resultText(), QStringLiteral("90.00"));
    // The bounding rectangle of the repainted region must stay under half the tile's area, so a
    // full repaint fails even if it is counted as one update.
    const QRect changed = view->lastChangedRegion().boundingRect();
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_LT(changed.width() * changed.height(), view->width() * view->height() / 2);
}

TEST(UnitConverterTile, MoneyConvertsThroughTheProgramsExchangeRateService)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/v1/latest"),
                 QByteArray(R"({"base":"EUR","date":"2026-12-18","rates":{"USD":1.25,"GBP":0.8,"CHF":0.95}})"));
    // The service must outlive the view, whose environment holds a bare pointer to it; declared
    // first, it is destroyed last.
    CurrencyService service(server.origin());
    ConverterFixture f({{"cat", "Currency"}, {"from", "USD"}, {"to", "GBP"}, {"value", "125"}});
    ViewEnvironment env = f.live();
    env.services.currencyRates = &service;
    UnitConverterView view(WidgetSize::large, env);
    view.resize(354, 354);
    view.show();
    // The answer arrives through the event loop, so the result has to be waited for. JPY, CAD and
    // AUD are missing from the answer, which must not hold up a pair that is complete.
    ASSERT_TRUE(test::waitUntil([&] { return view.model().resultText() == QStringLiteral("80.00"); }))
        << view.model().resultText().toStdString();
    // Showing the tile and publishing the rates must not lead to a second request.
    EXPECT_EQ(server.count(QStringLiteral("/v1/latest")), 1);
}

TEST(UnitConverterTile, TypingFollowsEachKeystrokeAndEndsByReturnEscapeOrFocusLoss)
{
    ConverterFixture f({{"cat", "Temp"}, {"value", "1234.5"}});
    auto view = f.show();
    view->beginEdit();
    ASSERT_TRUE(view->editing());
    // The same field is used for all later edits in this test, so the view has to keep one line
    // edit instead of making a new one each time.
    QLineEdit* field = view->amountField();
    EXPECT_EQ(field->text(), QStringLiteral("1234.5"));
    // The text has no thousands separator and is wholly selected, so the first key typed replaces
    // it: 7 gives 7, not 1234.57.
    EXPECT_EQ(field->selectedText(), QStringLiteral("1234.5"));
    EXPECT_EQ(f.begins, 1);
    typeAmount(field, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(view->model().ownValue, 7);
    field->setText(QString());
    typeAmount(field, QStringLiteral("-5"));
    pressAmountKey(field, Qt::Key_Escape);
    EXPECT_FALSE(view->editing());
    // Escape ends the typing but does not bring the old amount back; each readable keystroke has
    // already gone into the model. The lone minus sign before the 5 is not a number yet.
    EXPECT_DOUBLE_EQ(view->model().ownValue, -5);
    EXPECT_EQ(f.ends, 1);

    view->beginEdit();
    field->setText(QStringLiteral("abc"));
    pressAmountKey(field, Qt::Key_Return);
    // Unreadable text leaves the last good amount as it was.
    EXPECT_DOUBLE_EQ(view->model().ownValue, -5);
    view->beginEdit();
    field->setText(QStringLiteral("2 000 000"));
    // The panel stops taking typing: what was typed is taken.
    ViewEnvironment away = f.live();
    away.widgetKeyboardFocus.isKey = false;
    view->setEnvironment(away);
    EXPECT_FALSE(view->editing());
    // The blanks are read as grouping, which gives 2000000, and the amount is then clamped to
    // 999999.
    EXPECT_DOUBLE_EQ(view->model().ownValue, 999999);

    view->selectCategory(C::length);
    EXPECT_DOUBLE_EQ(view->model().ownValue, 999999);
    ViewEnvironment noKeys = f.live();
    noKeys.widgetKeyboardFocus.isAvailable = false;
    view->setEnvironment(noKeys);
    view->beginEdit();
    // A host that offers no keyboard focus gets no editing at all, whereas one that only lost it,
    // as above, has its running edit ended.
    EXPECT_FALSE(view->editing());
}

TEST(UnitConverterTile, OwnUnitsRemovedWhileShownFallBackAndSeededPicturesNeverWrite)
{
    ConverterFixture f({{"units", kCups}, {"cat", "Own"}, {"from", "tsp"}, {"to", "ml"}});
    auto view = f.show();
    EXPECT_EQ(view->model().category, C::own);
    EXPECT_EQ(view->model().fromUnit, 2);
    EXPECT_EQ(view->model().toUnit, 3);
    // The store emits its change within this call and the fixture hands the new instance to the
    // view, so the model can be checked on the next line.
    f.store->updateInstance(f.id, [](WidgetInstance& w) { w.settings->insert("units", "Cup = 1\nTablespoon (tbsp) = 1/16"); });
    // Both remembered indexes, 2 and 3, now lie past the end of a list of two and are moved to its
    // last unit.
    EXPECT_EQ(view->model().toUnit, 1);
    EXPECT_EQ(view->model().fromUnit, 1);
    f.store->updateInstance(f.id, [](WidgetInstance& w) { w.settings->insert("units", "Cup = 1"); });
    // One own unit leaves nothing to convert to, so the category is no longer offered. The fall
    // back to length is also written to the store.
    EXPECT_EQ(view->model().category, C::length);
    EXPECT_EQ(f.setting("cat"), QStringLiteral("Length"));

    ConverterFixture seeded({{"_category", "Ratio"}});
    auto shown = seeded.show();
    EXPECT_EQ(shown->model().category, C::ratio);
    shown->swapUnits();
    shown->step(1);
    QElapsedTimer t;
    t.start();
    // Used as a delay that keeps the event loop running. It waits past the point where a delayed
    // save would have been made, so the missing entry proves that none was.
    test::waitUntil([&] { return t.elapsed() > UnitConverterView::rememberDelayMs + 100; });
    EXPECT_EQ(seeded.setting("cat"), QStringLiteral("<none>"));
    EXPECT_DOUBLE_EQ(shown->swapRotation(), 180);
}

TEST(UnitConverterSettings, CountsWhatIsUnderstoodAndOffersExamplesWhileEmpty)
{
    test::ScopedDataHome home;
    GridStore store(home.path() + QStringLiteral("/grid.json"));
    const QUuid id = store.addFree(UnitConverterWidget::kind, WidgetSize::large, WidgetSettings{{"value", "3"}})->id;
    UnitConverterSettingsView view(instanceBinding(store, id));
    // Looks the instance up again on every call, since what an editor writes goes through the
    // binding into the store.
    const auto setting = [&](const char* key) { return store.layout().find(id)->setting(QString::fromLatin1(key)); };
    EXPECT_FALSE(view.referencesExample()->isHidden());
    EXPECT_TRUE(view.referencesCount()->isHidden());
    EXPECT_EQ(view.unitsCount()->text(), QStringLiteral("0 units"));

    view.referencesExample()->click();
    EXPECT_EQ(view.referencesCount()->text(), QStringLiteral("3 of 3 lines understood"));
    EXPECT_TRUE(view.referencesExample()->isHidden());
    view.referencesEditor()->setPlainText(QStringLiteral("1 m -> kg"));
    // Any line that is not blank counts towards the total, understood or not. Lines of blanks
    // only, as in the next step, count as an empty text and bring the example back.
    EXPECT_EQ(view.referencesCount()->text(), QStringLiteral("0 of 1 lines understood"));
    view.referencesEditor()->setPlainText(QStringLiteral("\n  \n"));
    EXPECT_FALSE(view.referencesExample()->isHidden());
    view.referencesEditor()->clear();
    // Clearing the editor leaves the key with an empty text. Were the key removed, the lookup
    // would give an empty optional, which does not equal a string.
    EXPECT_EQ(setting("refs"), QString());

    view.unitsEditor()->setPlainText(QStringLiteral("Cup = 1"));
    EXPECT_EQ(view.unitsCount()->text(), QStringLiteral("1 unit"));
    view.unitsEditor()->clear();
    view.unitsExample()->click();
    EXPECT_EQ(view.unitsCount()->text(), QStringLiteral("4 units"));
    EXPECT_EQ(setting("units"), kCups);
    // Writing the two texts must leave the tile's own remembered entries alone.
    EXPECT_EQ(setting("value"), QStringLiteral("3"));
    EXPECT_TRUE(UnitConverterWidget::metadata().hasSettings);
}

TEST(UnitConverterTile, ThePillSlidesTheGlyphTurnsAndTheSymbolSpringsUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        ConverterFixture f;
        ViewEnvironment env = f.live();
        env.reduceMotion = reduce;
        UnitConverterView view(WidgetSize::large, env);
        double t = 0;
        // The test's clock replaces the real one before the view is resized, so every position
        // depends on t alone and not on how fast the test runs.
        view.motion().setClockForTesting([&] { return t; });
        view.resize(354, 354);
        const auto value = [&](const char* id) {
            // existing() only looks an animation up. If there is none of this kind the result is
            // NaN, which fails every comparison below instead of passing as a position.
            const auto v = std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QString::fromLatin1(id)));
            return v ? v->value() : std::nan("");
        };
        const QRectF first = view.pill().to;
        ASSERT_FALSE(first.isEmpty());
        // The pill's value is its progress between two rectangles, from 0 to 1. The first layout
        // puts it at its tab without a slide, so it starts at 1.
        EXPECT_EQ(value("pill"), 1);

        view.nextCategory();
        const QRectF second = view.pill().to;
        EXPECT_GT(second.left(), first.left());
        view.swapUnits();
        t = 0.05;
        if (reduce) {
            // With motion reduced both values stand at their end while the clock is still at 0.05.
            EXPECT_EQ(value("pill"), 1);
            EXPECT_EQ(value("swap.turn"), 180);
        } else {
            // The pill is on its way from the first tab; the glyph is turning.
            EXPECT_EQ(view.pill().from, first);
            EXPECT_GT(value("pill"), 0);
            EXPECT_LT(value("pill"), 1);
            EXPECT_GT(value("swap.turn"), 0);
            EXPECT_LT(value("swap.turn"), 180);
            // A second change mid-slide starts from where the pill stands, between the two tabs.
            view.nextCategory();
            EXPECT_GT(view.pill().from.left(), first.left());
            EXPECT_LT(view.pill().from.left(), second.left());
        }
        // Late enough for every animation to have ended, so both kinds of motion must arrive at
        // the same state and nothing may still be moving.
        t = 5;
        EXPECT_EQ(value("pill"), 1);
        EXPECT_EQ(value("swap.turn"), 180);
        EXPECT_FALSE(view.motion().isMoving());
    }

    // The wide tile's category symbol springs in from half its size, faded out; held motion shows it at once.
    for (const bool reduce : {false, true}) {
        ConverterFixture f({}, WidgetSize::wide);
        ViewEnvironment env = f.live();
        env.reduceMotion = reduce;
        UnitConverterView view(WidgetSize::wide, env);
        double t = 0;
        view.motion().setClockForTesting([&] { return t; });
        view.resize(354, 169);
        view.nextCategory();
        const auto pop = std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("cycle.pop")));
        const auto fade = std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("cycle.fade")));
        // Both animations must exist with motion reduced as well; there they simply hold their end
        // value.
        ASSERT_TRUE(pop && fade);
        t = 0.04;
        // One comparison serves both passes: with motion reduced the scale must already be 1, and
        // otherwise it must still differ from 1. The opacity is checked in the same way.
        EXPECT_EQ(*pop->layerScaleAt(t) == 1, reduce) << *pop->layerScaleAt(t);
        EXPECT_EQ(*fade->layerOpacityAt(t) == 1, reduce);
        t = 5;
        EXPECT_EQ(*pop->layerScaleAt(t), 1);
        EXPECT_EQ(*fade->layerOpacityAt(t), 1);
    }
}
