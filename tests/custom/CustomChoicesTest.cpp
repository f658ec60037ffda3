/*
 * Checks how CustomChoices keeps one picked text per name in the preferences and reads it against
 * a list of options. The options are not stored: the caller passes them with each call, so one
 * stored pick can read differently from list to list. Picks change directly through set, one step
 * through advance, or by rotation slot through advanceIfDue. A second store built from reopen()
 * shows what survives a restart, and the last test follows a pick into the source address of a
 * widget.
 */
#include "CustomStoresFixture.h"
#include "support/QtPrinters.h"
#include "custom/stores/CustomChoices.h"


namespace qv {
namespace {

class ChoicesTest : public test::CustomStoresFixture {
protected:
    CustomChoices choices{*prefs};
    const QStringList abc{"A", "B", "C"};
    const QString city = QStringLiteral("city");
};

TEST_F(ChoicesTest, AdvancesRoundTheOptions)
{
    EXPECT_EQ(choices.value(city, abc), QStringLiteral("A"));
    // Three steps over three options wrap past C back to A, so the pick is A again before the
    // empty list is tried.
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        choices.advance(city, abc);
        seen << choices.value(city, abc);
    }
    EXPECT_EQ(seen, (QStringList{"B", "C", "A"}));
    EXPECT_EQ(choices.value(city, {}), QString());
    // With no options there is nowhere to step, and the stored pick must stay: the next read still
    // gives A.
    choices.advance(city, {});
    EXPECT_EQ(choices.value(city, abc), QStringLiteral("A"));
}

TEST_F(ChoicesTest, AStoredPickOutsideTheOptionsReadsTheFirst)
{
    // D is stored although abc lacks it, since set knows no options. Stepping on then counts from
    // the option shown: D reads as A, so the next is B.
    choices.set(QStringLiteral("D"), city);
    EXPECT_EQ(choices.value(city, abc), QStringLiteral("A"));
    EXPECT_EQ(choices.value(city, {"C", "D"}), QStringLiteral("D"));
    choices.advance(city, abc);
    EXPECT_EQ(choices.value(city, abc), QStringLiteral("B"));
}

TEST_F(ChoicesTest, TheSamePickWritesNothingAndInvalidNamesAreIgnored)
{
    choices.set(QStringLiteral("B"), city);
    int changed = 0;
    QObject::connect(&choices, &CustomChoices::pickedChanged, [&] { ++changed; });
    // Removing the key behind the store's back makes a needless write visible: setting B again
    // would bring the key back.
    prefs->remove(QStringLiteral("quorvane.custom.choices"));
    choices.set(QStringLiteral("B"), city);
    for (const QString& bad : {QStringLiteral("City"), QString(), QString(10000, u'c')})
        choices.set(QStringLiteral("B"), bad);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(prefs->contains(QStringLiteral("quorvane.custom.choices")));
}

TEST_F(ChoicesTest, OnlyALaterRotationSlotAdvances)
{
    choices.advanceIfDue(city, abc, 100);
    EXPECT_EQ(choices.value(city, abc), QStringLiteral("A")) << "the first slot since start-up only records";
    choices.advanceIfDue(city, abc, 100);
    EXPECT_EQ(choices.value(city, abc), QStringLiteral("A"));
    choices.advanceIfDue(city, abc, 101);
    EXPECT_EQ(choices.value(city, abc), QStringLiteral("B"));
    choices.advanceIfDue(city, abc, 101);
    EXPECT_EQ(choices.value(city, abc), QStringLiteral("B"));
    // The pick B survives the restart but the last slot does not, so 102 is again a first slot and
    // only gets recorded.
    CustomChoices restarted(reopen());
    restarted.advanceIfDue(city, abc, 102);
    EXPECT_EQ(restarted.value(city, abc), QStringLiteral("B"));
}

TEST_F(ChoicesTest, StoredAsTextsAndAForeignShapeIsIgnoredWhole)
{
    choices.set(QStringLiteral("Paris"), city);
    EXPECT_EQ(prefs->object(QStringLiteral("quorvane.custom.choices")), QVariant(QVariantMap{{"city", "Paris"}}));
    EXPECT_EQ(CustomChoices(reopen()).value(city, {"Rome", "Paris"}), QStringLiteral("Paris"));
    // One value that is not a text discards the whole map, the valid Paris entry included.
    prefs->setValue(QStringLiteral("quorvane.custom.choices"), QVariantMap{{"city", "Paris"}, {"n", 2}});
    EXPECT_TRUE(CustomChoices(*prefs).picked().isEmpty());
    prefs->setValue(QStringLiteral("quorvane.custom.choices"), QStringLiteral("Paris"));
    EXPECT_TRUE(CustomChoices(*prefs).picked().isEmpty());
}

} // namespace
} // namespace qv

#include "custom/document/CustomWidgetDefinition.h"

namespace qv {
namespace {

TEST_F(ChoicesTest, LiveSourcesFillTheCurrentPick)
{
    CustomWidgetDefinition d;
    d.source = CustomSource(QStringLiteral("https://weather.test/now?q={choice:city}"));
    CustomElement pickCity(CustomElementType::choice);
    pickCity.name = city;
    pickCity.items = QStringList{"Paris", "São Paulo", "Rome"};
    d.rows = {CustomRow({pickCity})};
    EXPECT_EQ(choices.liveSources(d).first().url, QStringLiteral("https://weather.test/now?q=Paris"));
    choices.set(QStringLiteral("São Paulo"), city);
    // The pick is percent-encoded as UTF-8 when filled in: ã becomes %C3%A3 and the space %20.
    EXPECT_EQ(choices.liveSources(d).first().url, QStringLiteral("https://weather.test/now?q=S%C3%A3o%20Paulo"));

    CustomWidgetDefinition plain;
    plain.source = CustomSource(QStringLiteral("https://x.test/{choice:city}"));
    EXPECT_EQ(choices.liveSources(plain), plain.allSources()) << "no choice element: the sources as they stand";
}

} // namespace
} // namespace qv
