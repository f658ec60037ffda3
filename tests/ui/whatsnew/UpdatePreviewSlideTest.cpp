/*
 * Checks the texts, destinations and paging of the update preview, without laying out or painting
 * a page. The catalogue tests go through UpdatePreviewSlides and WhatsNewFixedPages as data, and
 * GermanTables switches the language for the span of a block to test translations and number
 * formats. The pager tests feed lists from WhatsNewPager::pageList into pagers, move them by dots
 * and buttons, and record the closing hooks in a string list, so that their order and number can
 * be compared in one step.
 */
#include "settings/Localization.h"
#include "ui/whatsnew/UpdatePreviewSlide.h"
#include "ui/whatsnew/WhatsNewPager.h"
#include "ui/whatsnew/scenes/UpdatePreviewScene.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace qv;
using S = UpdatePreviewSlide;

namespace {

// The interface in GermanTables over tables of the test's own; restored after.
class GermanTables {
public:
    // The tables are written before the language and the resource root are switched, so that they
    // are in place for whatever is read from there. The English table is left empty, which makes
    // the code fall back on its built-in words.
    explicit GermanTables(const QByteArray& table = "{}")
    {
        m_old = qgetenv("QVX_LANGUAGE");
        // qgetenv() returns an empty array both for an unset and for an empty variable, so whether
        // it was set has to be remembered separately.
        m_had = qEnvironmentVariableIsSet("QVX_LANGUAGE");
        write("en.json", "{}");
        write("de.json", table);
        qputenv("QVX_LANGUAGE", "de");
        Localization::setResourceRootForTesting(m_dir.path());
    }
    // Undoes both changes so that later tests see their usual language. The temporary folder is a
    // member and is removed only after this body, when the root no longer points at it.
    ~GermanTables()
    {
        if (m_had)
            qputenv("QVX_LANGUAGE", m_old);
        else
            qunsetenv("QVX_LANGUAGE");
        Localization::setResourceRootForTesting(QString());
    }

private:
    void write(const char* name, const QByteArray& bytes)
    {
        // The file is local, so it is flushed and closed on return and its bytes are complete for
        // the next reader.
        QFile f(m_dir.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had = false;
};

} // namespace

TEST(UpdatePreviewSlides, TheCatalogueAndItsTwoLists)
{
    // Slides are identified by name elsewhere, so each name must lead back to its own slide, and
    // the set's size at the end proves that no two slides share one.
    const auto& all = UpdatePreviewSlides::allCases();
    ASSERT_EQ(all.size(), 43);
    EXPECT_EQ(all.first(), S::lock226);
    EXPECT_EQ(all.last(), S::metrics);
    EXPECT_EQ(UpdatePreviewSlides::current(),
              (QList<S>{S::lock226, S::rest226, S::window226, S::show226, S::textdiff226, S::favourites226, S::revenue226}));
    EXPECT_EQ(UpdatePreviewSlides::previous(), (QList<S>{S::ai225, S::sun225}));
    // The pager's longer page list is as long as both lists together, so a slide in both would be
    // shown twice.
    for (S s : UpdatePreviewSlides::previous())
        EXPECT_FALSE(UpdatePreviewSlides::current().contains(s));
    QSet<QString> names;
    for (S s : all) {
        const QString name = UpdatePreviewSlides::name(s);
        names.insert(name);
        EXPECT_EQ(UpdatePreviewSlides::fromName(name), s) << qPrintable(name);
        EXPECT_FALSE(UpdatePreviewSlides::title(s).isEmpty()) << qPrintable(name);
        EXPECT_FALSE(UpdatePreviewSlides::detail(s).isEmpty()) << qPrintable(name);
        EXPECT_FALSE(UpdatePreviewSlides::action(s).title.isEmpty()) << qPrintable(name);
        // Holds in both directions: these two slides have no destination, and every other slide
        // must have one. The pager relies on that difference when it runs a highlight.
        EXPECT_EQ(!UpdatePreviewSlides::action(s).destination.has_value(), s == S::moreShortcuts || s == S::shortcuts)
            << qPrintable(name);
    }
    EXPECT_EQ(names.size(), 43);
}

TEST(UpdatePreviewSlides, DestinationsOpenTheirSections)
{
    using K = ConfigSection::Kind;
    // Several slides may lead to one section: rest226 and favourites226 both open the clock, and
    // slides of different releases share the weather and rain radar sections.
    const struct {
        S slide;
        ConfigSection section;
    } cases[] = {
        {S::lock226, ConfigSection::of(K::lockScreen)},
        {S::rest226, ConfigSection::widget(QStringLiteral("clock"))},
        {S::favourites226, ConfigSection::widget(QStringLiteral("clock"))},
        {S::show226, ConfigSection::widget(QStringLiteral("calendar"))},
        {S::window226, ConfigSection::of(K::general)},
        {S::ai225, ConfigSection::of(K::custom)},
        {S::colors225, ConfigSection::of(K::appearance)},
        {S::easier225, ConfigSection::of(K::updates)},
        {S::sun225, ConfigSection::widget(QStringLiteral("sun"))},
        {S::weather224, ConfigSection::widget(QStringLiteral("weather"))},
        {S::weather, ConfigSection::widget(QStringLiteral("weather"))},
        {S::radar224, ConfigSection::widget(QStringLiteral("rainradar"))},
        {S::rainRadar, ConfigSection::widget(QStringLiteral("rainradar"))},
        {S::scrollAndHover, ConfigSection::widget(QStringLiteral("worldclock"))},
        {S::readable, ConfigSection::widget(QStringLiteral("worldmap"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatePreviewSlides::action(c.slide).destination->section(), c.section)
            << qPrintable(UpdatePreviewSlides::name(c.slide));
}

TEST(UpdatePreviewSlides, FilledInNumbersAndTranslations)
{
    const QString english = UpdatePreviewSlides::detail(S::lock226);
    // The sentence is stored with placeholders, so finding 19 and 6 in it shows that the figures
    // were filled in.
    EXPECT_TRUE(english.contains(QStringLiteral("19 % of one processor core before and 6 % now"))) << qPrintable(english);
    {
        // A translation whose placeholders differ shows the English text;
        // one with the same placeholders is used.
        GermanTables de(R"({"updatepreview.lock226.body": "Vorher %1$.0f %% und %3$.0f %%.",
                      "updatepreview.rest226.caption": "vorher %1$.2f %%, jetzt %2$.2f %%"})");
        EXPECT_EQ(UpdatePreviewSlides::detail(S::lock226), english);
        const auto& clock = UpdatePreviewScene::restFigures().first();
        EXPECT_EQ(UpdatePreviewScene::restCaption(clock), QStringLiteral("vorher 0,18 %, jetzt 0,03 %"));
    }
    {
        GermanTables de; // no translation: the English words with GermanTables numbers
        const auto& clock = UpdatePreviewScene::restFigures().first();
        EXPECT_EQ(UpdatePreviewScene::restCaption(clock), QStringLiteral("0,18 % before, 0,03 % now"));
    }
    // Both German blocks have ended, so the points in these captions also show that the language
    // was restored.
    const QStringList captions = [] {
        QStringList list;
        for (const auto& f : UpdatePreviewScene::restFigures())
            list << UpdatePreviewScene::restCaption(f);
        return list;
    }();
    // Values are rounded to two places and a tiny one still prints in full as 0.00, so the
    // captions keep the same form.
    EXPECT_EQ(captions, (QStringList{"0.18 % before, 0.03 % now", "0.28 % before, 0.03 % now",
                                     "0.21 % before, 0.00 % now", "0.21 % before, 0.14 % now"}));
}

TEST(WhatsNewFixedPages, KeptAsDataWithTheirButtonsAndBadges)
{
    using P = WhatsNewFixedPage;
    ASSERT_EQ(WhatsNewFixedPages::allCases().size(), 16);
    // These pages only tell something and offer no button; the enum is printed as a number if one
    // of them fails.
    for (P p : {P::layered, P::sharp, P::fixes, P::wallpaper, P::tidy})
        EXPECT_FALSE(WhatsNewFixedPages::text(p).button.has_value()) << int(p);
    EXPECT_EQ(WhatsNewFixedPages::text(P::wallpaper).badge, QStringLiteral("Fixed in 2.25.0"));
    EXPECT_EQ(WhatsNewFixedPages::text(P::sharp).badge, QStringLiteral("New in 2.25.0"));
    EXPECT_EQ(WhatsNewFixedPages::text(P::glass).badge, QStringLiteral("New in 2.26.0"));
    // The partner button opens a page and no place; it is an https address.
    EXPECT_FALSE(WhatsNewFixedPages::text(P::partner).destination.has_value());
    // The Weather pages' buttons open the kind that claims them.
    for (P p : {P::weatherAhead, P::sizes})
        EXPECT_EQ(WhatsNewFixedPages::text(p).destination->section(), ConfigSection::widget(QStringLiteral("weather"))) << int(p);
    EXPECT_TRUE(WhatsNewFixedPages::partnerURL().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(WhatsNewFixedPages::partnerURL().endsWith(QStringLiteral("#join")));
}

TEST(WhatsNewPager, PagesButtonsAndBadges)
{
    const auto three = WhatsNewPager::pageList(false);
    // Nine pages are the seven current slides followed by the two previous ones; with true, seven
    // remain.
    ASSERT_EQ(three.size(), 9);
    EXPECT_EQ(WhatsNewPager::pageList(true).size(), 7);
    WhatsNewPager pager(three, 0, false);
    EXPECT_EQ(pager.title(), QStringLiteral("The lock screen needs far less power"));
    // The first page has nothing before it, so it offers no way back. On the last page below,
    // skipping goes and the main button reads "Done" instead of "Continue".
    EXPECT_FALSE(pager.showsBack());
    EXPECT_TRUE(pager.showsSkip());
    EXPECT_EQ(pager.primaryTitle(), QStringLiteral("Continue"));
    for (int page = 0; page < 9; ++page) {
        WhatsNewPager p(three, page, false);
        // The badge follows the release of the slide, not that of the list: pages 7 and 8 are the
        // two slides of 2.25.
        EXPECT_EQ(p.badge(), page >= 7 ? QStringLiteral("New in 2.25.0") : QStringLiteral("New in 2.26.0")) << page;
    }
    WhatsNewPager last(three, 8, false);
    EXPECT_EQ(last.title(), QStringLiteral("Sunrise & Sunset"));
    EXPECT_TRUE(last.showsBack());
    EXPECT_FALSE(last.showsSkip());
    EXPECT_EQ(last.primaryTitle(), QStringLiteral("Done"));
    // With the last argument true, the fixed preview badge replaces the release number.
    EXPECT_EQ(WhatsNewPager(three, 1, true).badge(), QStringLiteral("Update Preview"));
}

TEST(WhatsNewPager, RequestedPagesAreClamped)
{
    const auto three = WhatsNewPager::pageList(false);
    // Nine pages make 8 the last valid index. The qint64 extremes demand that the value is clamped
    // before it is narrowed to int: the maximum cut to 32 bits would be -1 and end up on page 0
    // instead of 8.
    const struct {
        qint64 asked;
        int shown;
    } cases[] = {{-5, 0}, {0, 0}, {2, 2}, {12, 8}, {99, 8}, {std::numeric_limits<qint64>::max(), 8},
                 {std::numeric_limits<qint64>::min(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(WhatsNewPager(three, c.asked, false).currentPage(), c.shown) << c.asked;
}

TEST(WhatsNewPager, DotsAndButtonsMove)
{
    WhatsNewPager pager(WhatsNewPager::pageList(false), 0, false);
    pager.place();
    EXPECT_TRUE(pager.goToDot(2));
    // The direction is the signed length of the jump, so going from page 0 to page 2 gives 2 and a
    // step back gives -1.
    EXPECT_EQ(pager.direction(), 2);
    EXPECT_EQ(pager.currentPage(), 2);
    EXPECT_FALSE(pager.goToDot(2)); // the current dot does nothing
    // A refused jump must leave the last direction alone rather than set it to 0.
    EXPECT_EQ(pager.direction(), 2);
    pager.back();
    EXPECT_EQ(pager.direction(), -1);
    EXPECT_EQ(pager.currentPage(), 1);
    pager.primary();
    EXPECT_EQ(pager.direction(), 1);
    EXPECT_EQ(pager.currentPage(), 2);
    // go() clamps in the same way as the constructor.
    pager.go(100);
    EXPECT_EQ(pager.currentPage(), 8);
}

TEST(WhatsNewPager, EveryCloseRunsTheClosingStepOnceThenOnClose)
{
    QStringList calls;
    // The lambdas refer to the local list, so it is declared before the hooks and the pagers.
    WhatsNewPager::Hooks hooks;
    hooks.markClosed = [&] { calls << QStringLiteral("markClosed"); };
    hooks.onClose = [&] { calls << QStringLiteral("onClose"); };
    hooks.onOpen = [&](const ConfigDestination& d) { calls << QStringLiteral("onOpen ") + d.widgetKind; };

    WhatsNewPager skip(WhatsNewPager::pageList(false), 0, false, hooks);
    // Only the first close() returns true and runs the hooks. Once closed, a highlight does
    // nothing either, so onOpen is missing from the expected calls.
    EXPECT_TRUE(skip.close());
    EXPECT_FALSE(skip.close());
    skip.runHighlight();
    EXPECT_EQ(calls, (QStringList{"markClosed", "onClose"}));

    calls.clear();
    WhatsNewPager highlight(WhatsNewPager::pageList(false), 0, false, hooks);
    // The highlight closes first and opens its destination afterwards; the close() that follows
    // adds nothing.
    highlight.runHighlight();
    highlight.close();
    // The first slide leads to the lock screen section and names no widget, so nothing follows the
    // space after "onOpen".
    EXPECT_EQ(calls, (QStringList{"markClosed", "onClose", "onOpen "}));

    // A highlight without a place opens the user's shortcuts, after closing.
    calls.clear();
    hooks.openShortcuts = [&] { calls << QStringLiteral("openShortcuts"); };
    // Each round builds a new pager with a single slide, so the closing step runs again and the
    // three calls appear twice.
    for (UpdatePreviewSlide slide : {UpdatePreviewSlide::moreShortcuts, UpdatePreviewSlide::shortcuts}) {
        WhatsNewPager shortcuts(QList<UpdatePreviewSlide>{slide}, 0, false, hooks);
        shortcuts.runHighlight();
    }
    EXPECT_EQ(calls, (QStringList{"markClosed", "onClose", "openShortcuts", "markClosed", "onClose", "openShortcuts"}));

    calls.clear();
    WhatsNewPager done(WhatsNewPager::pageList(false), 8, false, hooks);
    // On the last page the main button closes the pager instead of moving on, through the same
    // closing step as skipping.
    done.primary();
    EXPECT_TRUE(done.isClosed());
    EXPECT_EQ(calls, (QStringList{"markClosed", "onClose"}));
}
