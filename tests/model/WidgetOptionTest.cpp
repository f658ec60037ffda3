/*
 * Pins down how a widget option is read from an instance and how a schema judges the options
 * declared to it. An option yields the stored text, or its fallback when nothing is stored, and
 * may carry values, a range or a type. WidgetSchema gathers the options of one kind, lists faulty
 * declarations through problems() and looks options up by key. The small builders in the middle
 * leave out whatever a case does not set, so that the type has to be inferred. Reading an
 * undeclared option is a fault, tested both as a logged message and as a process that dies.
 */
#include "model/WidgetOption.h"
#include "support/OptionFaults.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(WidgetOption, ReadsTheStoredTextElseTheDefault)
{
    // The first text of each value is what gets stored and compared. The third differs from it
    // only in case here, so a match against the wrong one would show.
    const WidgetOption option{QStringLiteral("style"),
                              QStringLiteral("analog"),
                              {{QStringLiteral("analog"), QString(), QStringLiteral("Analog")},
                               {QStringLiteral("digital"), QString(), QStringLiteral("Digital")}}};
    WidgetInstance bare;
    WidgetInstance emptyText;
    emptyText.settings = WidgetSettings{{QStringLiteral("style"), QString()}};
    WidgetInstance other;
    other.settings = WidgetSettings{{QStringLiteral("style"), QStringLiteral("Analog")}};
    // The table holds pointers to the instances above, and a null pointer is a valid input that
    // reads like an instance with no settings.
    const struct {
        const WidgetInstance* instance;
        // The optional keeps two states apart: nullopt means the key is not stored, while an empty
        // string is a stored value and keeps the default from being used.
        std::optional<QString> stored;
        QString text;
        bool analog;
    } cases[] = {
        {nullptr, std::nullopt, QStringLiteral("analog"), true},
        {&bare, std::nullopt, QStringLiteral("analog"), true},
        {&emptyText, QString(), QString(), false},              // stored as it is
        {&other, QStringLiteral("Analog"), QStringLiteral("Analog"), false}, // exact match only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(option.stored(c.instance), c.stored);
        EXPECT_EQ(option.text(c.instance), c.text);
        EXPECT_EQ(option.is(c.instance, QStringLiteral("analog")), c.analog);
    }
    EXPECT_TRUE(option.offers(QStringLiteral("digital")));
    // offers() compares with the value and not with the third text, so "Analog" is refused
    // although "analog" is on offer.
    EXPECT_FALSE(option.offers(QStringLiteral("Analog")));
}

TEST(WidgetOption, TileScaleDeclaresTheRangeItIsReadIn)
{
    const WidgetOption& scale = WidgetInstance::tileScaleOption();
    EXPECT_EQ(scale.key, QStringLiteral("tileScale"));
    // The fallback is text like any stored setting, so it has to parse to exactly 1.0 for an
    // untouched tile to keep its size.
    EXPECT_EQ(WidgetInstance::scaleFrom(scale.fallback), 1.0);
    // Readings beyond the range are clamped instead of rejected: "9" becomes the maximum and "0.2"
    // the minimum. Both limits must be set, since they are dereferenced here.
    EXPECT_EQ(WidgetInstance::scaleFrom(QStringLiteral("9")), *scale.maximum);
    EXPECT_EQ(WidgetInstance::scaleFrom(QStringLiteral("0.2")), *scale.minimum);
    WidgetInstance i;
    i.size = WidgetSize::small;
    i.setSetting(scale.key, QStringLiteral("2"));
    // "2" lies within the range, so it comes back unclamped.
    EXPECT_EQ(i.scale(), 2.0);
    // The setting has to be gone from the result, not merely set back to the default text.
    EXPECT_FALSE(i.withoutFreeScale().setting(scale.key));
}

namespace {

// Builds an option from a plain list, using each text as both the first and the third member of
// its value. The type stays unset, so kind() has to infer it from the values.
WidgetOption choiceOf(const QString& key, const QString& fallback, const QStringList& values)
{
    WidgetOption o{.key = key, .fallback = fallback};
    for (const QString& v : values)
        o.values << WidgetOptionValue{v, QString(), v};
    return o;
}

// Builds an option with a range. Either bound may be nullopt for an open end, and without a type
// argument kind() has to work from the bounds alone.
WidgetOption numberOf(const QString& key, const QString& fallback, std::optional<double> lo, std::optional<double> hi,
                      std::optional<WidgetOptionType> type = std::nullopt)
{
    return WidgetOption{.key = key, .fallback = fallback, .minimum = lo, .maximum = hi, .type = type};
}

} // namespace

TEST(WidgetSchema, TheTypeIsDeclaredOrReadFromTheValuesAndRange)
{
    // Without a declared type the order of evidence is simple: offered values make a choice, a
    // range makes a number, and an option with neither is text. A whole number is declared here,
    // because bounds such as 0.0 and 0.4 infer only a number.
    const struct {
        WidgetOption option;
        WidgetOptionType type;
    } cases[] = {
        {WidgetOption{.key = QStringLiteral("name")}, WidgetOptionType::text},
        {choiceOf(QStringLiteral("style"), QStringLiteral("a"), {QStringLiteral("a")}), WidgetOptionType::choice},
        {numberOf(QStringLiteral("rest"), QStringLiteral("0.2"), 0.0, 0.4), WidgetOptionType::number},
        {numberOf(QStringLiteral("_days"), QString(), std::nullopt, std::nullopt, WidgetOptionType::wholeNumber),
         WidgetOptionType::wholeNumber},
        // A declared type wins over the values it offers.
        {[] {
             WidgetOption o = choiceOf(QStringLiteral("language"), QString(), {QStringLiteral("german")});
             o.type = WidgetOptionType::text;
             return o;
         }(),
         WidgetOptionType::text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.option.kind(), c.type) << c.option.key.toStdString();
        // Each of these options must also pass as a declaration. That includes the ones without a
        // default: an empty fallback for "_days" is no fault, although it is not a number.
        EXPECT_TRUE(WidgetSchema(QStringLiteral("sample"), {c.option}).problems().isEmpty()) << c.option.key.toStdString();
    }
}

TEST(WidgetSchema, ABadDeclarationIsNamedByKindAndKey)
{
    const struct {
        const char* what;
        // Each list breaks one rule only, because the loop expects a single message. The reversed
        // range of 24 to 0, for example, has an empty default, so no complaint about a default
        // outside the range can join it.
        QList<WidgetOption> options;
        QString key;      // the key the message names
        QString says;     // a part of the message
    } cases[] = {
        {"a key twice", {WidgetOption{.key = QStringLiteral("zone")}, WidgetOption{.key = QStringLiteral("zone")}},
         QStringLiteral("zone"), QStringLiteral("more than once")},
        {"an empty key", {WidgetOption{.key = QString()}}, QString(), QStringLiteral("empty")},
        {"an unknown type", {WidgetOption{.key = QStringLiteral("odd"), .type = static_cast<WidgetOptionType>(42)}},
         QStringLiteral("odd"), QStringLiteral("not one the schema can read")},
        {"a choice with nothing to choose",
         {WidgetOption{.key = QStringLiteral("style"), .fallback = QStringLiteral("a"), .type = WidgetOptionType::choice}},
         QStringLiteral("style"), QStringLiteral("offers no values")},
        {"a default outside the values",
         {choiceOf(QStringLiteral("format"), QStringLiteral("25h"), {QStringLiteral("24h"), QStringLiteral("12h")})},
         QStringLiteral("format"), QStringLiteral("\"25h\" is not one of its values")},
        {"a default that differs only in case",
         {choiceOf(QStringLiteral("format"), QStringLiteral("24H"), {QStringLiteral("24h")})}, QStringLiteral("format"),
         QStringLiteral("not one of its values")},
        {"a default above the range", {numberOf(QStringLiteral("rest"), QStringLiteral("0.5"), 0.0, 0.4)},
         QStringLiteral("rest"), QStringLiteral("outside its range")},
        {"a default below the range",
         {numberOf(QStringLiteral("start"), QStringLiteral("-1"), 0, 23, WidgetOptionType::wholeNumber)},
         QStringLiteral("start"), QStringLiteral("outside its range")},
        {"a number default that is no number", {numberOf(QStringLiteral("rest"), QStringLiteral("soft"), 0.0, 1.0)},
         QStringLiteral("rest"), QStringLiteral("is not a number")},
        {"a number default that is not finite", {numberOf(QStringLiteral("rest"), QStringLiteral("inf"), std::nullopt, 1.0)},
         QStringLiteral("rest"), QStringLiteral("is not a number")},
        {"a fraction for a whole number",
         {numberOf(QStringLiteral("minutes"), QStringLiteral("2.5"), 1, 120, WidgetOptionType::wholeNumber)},
         QStringLiteral("minutes"), QStringLiteral("not a whole number")},
        {"a range upside down", {numberOf(QStringLiteral("end"), QString(), 24, 0)}, QStringLiteral("end"),
         QStringLiteral("minimum lies above its maximum")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList problems = WidgetSchema(QStringLiteral("sample"), c.options).problems();
        // The texts below index the first problem, so the test must stop when there is none.
        // Joining the list shows every message when there are too many.
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems[0].contains(QStringLiteral("\"sample\""))) << problems[0].toStdString();
        // For the key "rest" this looks for option "rest" in quotes. The empty key is looked for
        // in the same way, as a pair of quotes with nothing between them.
        EXPECT_TRUE(problems[0].contains(QStringLiteral("option \"%1\"").arg(c.key))) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].contains(c.says)) << problems[0].toStdString();
    }
}

TEST(WidgetSchema, ReadsDeclaredOptionsByKeyAndNamesAnUndeclaredOne)
{
    const WidgetSchema schema(QStringLiteral("sample"),
                              {choiceOf(QStringLiteral("style"), QStringLiteral("a"), {QStringLiteral("a"), QStringLiteral("b")})});
    EXPECT_EQ(schema.keys(), QStringList{QStringLiteral("style")});
    EXPECT_EQ(schema.option(QStringLiteral("style")).fallback, QStringLiteral("a"));
    // find() is the quiet lookup that answers null for an undeclared key; option() treats the same
    // key as a fault.
    EXPECT_EQ(schema.find(QStringLiteral("zone")), nullptr);

    // Where faults are not fatal (a release build) the read is logged, never
    // answered with a made-up default: the undeclared option has none.
    WidgetInstance stored;
    stored.settings = WidgetSettings{{QStringLiteral("zone"), QStringLiteral("Europe/Berlin")}};
    std::optional<QString> read;
    // Starts with a text the option cannot return, so the empty result checked later proves that
    // the assignment ran.
    QString fallback = QStringLiteral("unset");
    // The helper runs the lambda and returns the messages logged meanwhile. The results leave
    // through captured references, and the option itself is used only inside the lambda.
    const QStringList logged = test::loggedOptionFaults([&] {
        const WidgetOption& undeclared = schema.option(QStringLiteral("zone"));
        fallback = undeclared.fallback;
        read = undeclared.stored(&stored);
    });
    // One faulty lookup gives one message, however many members of the returned option are read
    // afterwards.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("\"sample\"")) && logged[0].contains(QStringLiteral("\"zone\"")))
        << logged[0].toStdString();
    EXPECT_EQ(fallback, QString());
    // The returned option still carries the key that was asked for, so text stored under "zone"
    // can be read although the schema does not declare it.
    EXPECT_EQ(read, QStringLiteral("Europe/Berlin"));
}

TEST(WidgetSchemaDeathTest, AFaultStopsTestsAndDebugBuilds)
{
    // In this style googletest starts the test program again for the child process instead of
    // going on from a bare fork, which matters once other threads exist. The lines up to the death
    // statement therefore run in the child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const WidgetSchema schema(QStringLiteral("sample"), {});
    // The pattern is matched against what the dying process writes to stderr, so the message has
    // to name both the kind and the key.
    EXPECT_DEATH(schema.option(QStringLiteral("zone")), "\"sample\" reads option \"zone\"");
}

TEST(WidgetOption, ReadsAWholeNumberOnlyFromPlainDigits)
{
    // No range is set, so the only limits tested are the written form and the 64 bits of qint64.
    const WidgetOption option{.key = QStringLiteral("_days"), .type = WidgetOptionType::wholeNumber};
    const struct {
        QString text;
        std::optional<qint64> number;
    } cases[] = {
        {QStringLiteral("3"), 3},
        {QStringLiteral("+3"), 3},
        {QStringLiteral("-7"), -7},
        {QString(), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral(" 3"), std::nullopt},
        {QStringLiteral("3.0"), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt}, // past 64 bits
    };
    // The whole text must be an optional sign followed by digits. "1e3" and "3.0" name whole
    // values but give nothing, and a number that is too large gives nothing instead of being cut
    // to the limit.
    for (const auto& c : cases) {
        WidgetInstance i;
        i.settings = WidgetSettings{{option.key, c.text}};
        EXPECT_EQ(option.wholeNumber(&i), c.number) << c.text.toStdString();
    }
    EXPECT_EQ(option.wholeNumber(nullptr), std::nullopt);
}
