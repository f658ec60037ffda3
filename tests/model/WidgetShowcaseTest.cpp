#include "model/WidgetRegistry.h"
#include "model/WidgetShowcase.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Puts a kind's traits back as they were when the test ends.
class TraitsBack {
public:
    explicit TraitsBack(const char* kind)
        : m_kind(QString::fromLatin1(kind))
        , m_traits(WidgetRegistry::traits(m_kind))
    {
    }
    ~TraitsBack() { WidgetRegistry::installTraits(m_kind, m_traits); }
    const WidgetTraits& traits() const { return m_traits; }

private:
    QString m_kind;
    WidgetTraits m_traits;
};

} // namespace

// A composition with two kinds in one slot draws them over each other, and a
// gap leaves a hole: each kind of a composition holds its own slot.
TEST(WidgetShowcase, CompositionsHoldEachSlotOnce)
{
    const Showcase compositions[] = {Showcase::glassBoard, Showcase::glassHero,   Showcase::glassHeroBig,
                                     Showcase::glassHeroBest, Showcase::calmDesk,  Showcase::lockSamples,
                                     Showcase::lockPane,   Showcase::whatsNewRest, Showcase::sidebarFavourites,
                                     Showcase::stackDemo};
    for (Showcase showcase : compositions) {
        const QList<ShowcaseEntry> cast = WidgetShowcase::cast(showcase);
        ASSERT_FALSE(cast.isEmpty()) << int(showcase);
        QSet<QString> kinds;
        for (qsizetype i = 0; i < cast.size(); ++i) {
            EXPECT_EQ(cast[i].slot.order, i) << int(showcase) << " " << qPrintable(cast[i].kind);
            kinds.insert(cast[i].kind);
        }
        EXPECT_EQ(kinds.size(), cast.size()) << int(showcase);
    }
}

// A part or a page claimed twice would be played by whichever kind comes
// first in the catalogue; a part nobody plays leaves a hole in the scene.
TEST(WidgetShowcase, EveryPartHasOnePlayer)
{
    const struct {
        Showcase showcase;
        QStringList tags;
    } cases[] = {
        {Showcase::lockIntro, {"reading", "power", "agenda", "time", "private"}},
        {Showcase::whatsNewOpens,
         {"rest226", "favourites226", "sun225", "weather224", "radar224", "rainRadar", "scrollAndHover", "readable", "weather",
          "weatherAhead", "sizes", "sensors224"}},
        {Showcase::appearancePreview, {"day", "night"}},
        {Showcase::stackDemo, {"dragged"}},
    };
    for (const auto& c : cases) {
        for (const QString& tag : c.tags) {
            const QList<ShowcaseEntry> players = WidgetShowcase::cast(c.showcase, tag);
            QSet<QString> kinds;
            for (const ShowcaseEntry& e : players)
                kinds.insert(e.kind);
            if (c.showcase == Showcase::appearancePreview)
                EXPECT_EQ(kinds.size(), players.size()) << qPrintable(tag);
            else
                EXPECT_EQ(players.size(), 1) << qPrintable(tag);
        }
    }
    EXPECT_EQ(WidgetShowcase::cast(Showcase::settingsStart).size(), 1);
    EXPECT_EQ(WidgetShowcase::kindFor(Showcase::lockIntro, QStringLiteral("nobody plays this")), QString());
    // The day and the night preview show the same kinds, in the same order.
    EXPECT_EQ(WidgetShowcase::kinds(Showcase::appearancePreview, QStringLiteral("day")),
              WidgetShowcase::kinds(Showcase::appearancePreview, QStringLiteral("night")));
}

// A kind joins a showcase by declaring its slot: no list outside its traits
// names it, and it takes the place its slot gives it.
TEST(WidgetShowcase, AKindJoinsByDeclaringItsSlot)
{
    const TraitsBack back("mirror");
    const QStringList before = WidgetShowcase::kinds(Showcase::lockPane);
    ASSERT_GE(before.size(), 2);
    EXPECT_FALSE(before.contains(QStringLiteral("mirror")));

    WidgetTraits own = back.traits();
    own.showcases.append({.showcase = Showcase::lockPane, .order = 1, .tag = {}, .size = WidgetSize::wide, .at = {},
                          .settings = {{QStringLiteral("shape"), QStringLiteral("card")}}, .figures = {}});
    own.showcases.append({.showcase = Showcase::lockIntro, .order = 0, .tag = QStringLiteral("reflection"), .size = {},
                          .at = {}, .settings = {}, .figures = {}});
    ASSERT_TRUE(WidgetRegistry::installTraits(QStringLiteral("mirror"), own));

    const QList<ShowcaseEntry> after = WidgetShowcase::cast(Showcase::lockPane);
    ASSERT_EQ(after.size(), before.size() + 1);
    // Slot 1 is shared now: kinds in one slot keep catalogue order, and the
    // newcomer stands last in the catalogue.
    QStringList expected = before;
    expected.insert(2, QStringLiteral("mirror"));
    EXPECT_EQ(WidgetShowcase::kinds(Showcase::lockPane), expected);
    EXPECT_EQ(after[2].slot.size, WidgetSize::wide);
    EXPECT_EQ(after[2].slot.settings.value(QStringLiteral("shape")), QStringLiteral("card"));
    EXPECT_EQ(WidgetShowcase::kindFor(Showcase::lockIntro, QStringLiteral("reflection")), QStringLiteral("mirror"));
}
