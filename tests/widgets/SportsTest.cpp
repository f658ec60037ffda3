/*
 * Checks the sports tile from its pure parts up to a running service: sample data, paging, crest
 * styles and pixels, the view as it is scrolled and filmed, and the settings. Picture and demo
 * tiles draw the built-in samples at a pinned time. Live tiles get their rounds from a
 * SportsService that asks a local server, so the tests decide the answers, errors and empty rounds
 * included. One helper lays out both kinds without showing them; live tests then show the tile and
 * wait for its parts. What was drawn is read back through part ids such as "score.2".
 */
#include "widgets/sports/SportsSamples.h"
#include "widgets/sports/SportsSettingsView.h"
#include "widgets/sports/SportsTeamStyle.h"
#include "widgets/sports/SportsView.h"
#include "widgets/sports/SportsWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "services/images/RemoteImageCache.h"
#include "services/sports/SportsRules.h"
#include "services/sports/SportsService.h"
#include "support/PaintCounter.h"
#include "time/Cadence.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QResizeEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include "support/MotionFilm.h"
#include <memory>
#include <numeric>

using namespace qv;

namespace {

// Text without a zone is read as local time, text ending in "Z" as UTC. The tests use both: wall
// times for the samples, UTC for the instants of served matches.
QDateTime sportsMoment(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Builds a still picture at a pinned time, with no services, so the tile draws the samples. Their
// kickoffs and match states hang on this time; the default is a Saturday afternoon.
ViewEnvironment sportsPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {},
                              const QDateTime& at = sportsMoment("2026-03-07T16:20:00"))
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = at;
    env.widgetInstance = test::tileInstance(SportsWidget::kind, size, settings);
    return env;
}

// A part that is not drawn gives an empty string, so tests compare with QString() to say that
// something is absent.
QString sportsShown(const SportsView& v, const QString& id)
{
    return v.textOf(id).join(u' ');
}

std::unique_ptr<SportsView> sportsTile(WidgetSize size, const ViewEnvironment& env, QSize pixels)
{
    auto v = std::make_unique<SportsView>(size, env);
    v->resize(pixels);
    QResizeEvent resized(pixels, QSize()); // a hidden widget gets its resize only when shown
    QCoreApplication::sendEvent(v.get(), &resized);
    return v;
}

QSize sportsPixels(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {150, 150};
    case WidgetSize::wide: return {320, 150};
    case WidgetSize::large: return {320, 320};
    default: return {490, 320};
    }
}

} // namespace

TEST(SportsSamples, FeatureTheRightMatchesAtAnyHourAndStayInvented)
{
    // Local wall times, and the instant the night Central Europe's clocks go
    // forward: as a local time there, 02:30 that night does not exist.
    for (const char* at : {"2026-03-07T16:20:00", "2026-03-08T00:10:00", "2026-03-29T01:30:00Z", "2026-03-07T23:59:00"}) {
        const QDateTime now = sportsMoment(at);
        const SportsMatchday md = SportsSamples::matchday(now);
        const SportsMatchday cup = SportsSamples::cup(now);
        // Without a favourite the featured match is at position 1 in the league round and 2 in the
        // cup. This must hold at each of the hours, since the samples shift with `now`.
        EXPECT_EQ(SportsRules::featuredIndex(md.matches, std::nullopt, now), 1) << at;
        EXPECT_EQ(SportsRules::featuredIndex(cup.matches, std::nullopt, now), 2) << at;
        // With team 7 as the favourite, its own match wins over the one featured by default.
        // value() throws when no match was found, which fails the test before a bad index is used.
        EXPECT_EQ(md.matches[SportsRules::featuredIndex(md.matches, 7, now).value()].id, 8);
        EXPECT_EQ(cup.matches[SportsRules::featuredIndex(cup.matches, 7, now).value()].id, 24);
        int live = 0;
        for (const SportsMatch& m : md.matches)
            live += SportsRules::isLive(m, now);
        EXPECT_EQ(live, 5) << at;
        EXPECT_EQ(SportsRules::phase(md.matches[0], now), SportsRules::Phase::over);
        EXPECT_EQ(SportsRules::phase(md.matches[6], now), SportsRules::Phase::upcoming);
        EXPECT_TRUE(SportsRules::isLive(cup.matches[2], now)) << at;
    }
    // At 00:10 the evening match was yesterday at 20:30.
    const QDateTime early = sportsMoment("2026-03-08T00:10:00");
    // At ten past midnight, 20:30 on the same date would still lie ahead, so the finished match
    // has to move to the day before. The featured one, at 23:00, began 70 minutes earlier, on the
    // other side of midnight.
    EXPECT_EQ(SportsSamples::matchday(early).matches[0].kickoff.toLocalTime(), sportsMoment("2026-03-07T20:30:00"));
    EXPECT_EQ(SportsSamples::matchday(early).matches[1].kickoff.toLocalTime(), sportsMoment("2026-03-07T23:00:00"));
    EXPECT_EQ(SportsRules::roundLabel(SportsSamples::matchday(early)), QStringLiteral("Matchday 12"));
    EXPECT_EQ(SportsRules::roundLabel(SportsSamples::cup(early)), QStringLiteral("Round of 16"));

    const auto& rows = SportsSamples::table().rows;
    // A goal for one club is a goal against another, so the differences of a full table add up to
    // zero.
    EXPECT_EQ(std::accumulate(rows.cbegin(), rows.cend(), qint64(0), [](qint64 s, const SportsTableRow& r) { return s + r.goalDiff; }), 0);
    // The form a sample scorer's name must have: one capital, a point, a space and 4 to 11
    // letters. "A. Feldhahn" would pass, a full first name would not.
    const QRegularExpression invented(QStringLiteral("^\\p{Lu}\\. \\p{L}{4,11}$"));
    for (const auto& md : {SportsSamples::matchday(early), SportsSamples::cup(early)})
        for (const SportsMatch& m : md.matches) {
            // The optional is dereferenced right below, so a match without goal data has to end
            // the test here. The colour check further down compares with the colour derived from
            // the club's name, which a club without an entry in the style table gets.
            ASSERT_TRUE(m.goals);
            for (const SportsGoal& g : *m.goals)
                EXPECT_TRUE(invented.match(g.name).hasMatch()) << g.name.toStdString();
            // Every sample club has its own colours.
            EXPECT_NE(SportsTeamStyle::of(m.home).primary, QColor::fromHsvF(SportsTeamStyle::hue(m.home.name) / 360.0f, 0.62f, 0.62f))
                << m.home.shortName.toStdString();
        }
}

TEST(SportsPaging, PagesRowsPerPageAndKickoffTemplates)
{
    const QList<int> nine = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(SportsWidget::pages(QList<int>{1, 2, 3}, 4).size(), 1);
    EXPECT_TRUE(SportsWidget::pages(QList<int>{}, 4).isEmpty());
    // A page size of zero is treated as one, so nine rows give nine pages.
    EXPECT_EQ(SportsWidget::pages(nine, 0).size(), 9);
    // The last page is filled from the end instead of holding the lone row 8, so rows 5 to 7
    // appear on two pages.
    EXPECT_EQ(SportsWidget::pages(nine, 4), (QList<QList<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}, {5, 6, 7, 8}}));
    EXPECT_EQ(SportsWidget::matchRowsPerPage(100), 5);
    // The argument is the number of match rows a page, not a height: five give a table page of
    // four, and the result does not drop below one.
    EXPECT_EQ(SportsWidget::largeTableRowsPerPage(5), 4);
    EXPECT_EQ(SportsWidget::matchRowsPerPage(28), 1);
    EXPECT_EQ(SportsWidget::largeTableRowsPerPage(1), 1);

    const QDateTime now = sportsMoment("2026-03-07T16:20:00");
    // The template depends on how far away the kickoff is: the time alone on the same day, weekday
    // and time for the next day, weekday and date for a match eight days on, where the bare
    // weekday could mean either of two Sundays. In such skeletons "j" is the hour in the locale's
    // own 12- or 24-hour form.
    EXPECT_EQ(SportsWidget::kickoffTemplate(sportsMoment("2026-03-07T20:30:00"), now), QStringLiteral("jmm"));
    EXPECT_EQ(SportsWidget::kickoffTemplate(sportsMoment("2026-03-08T15:30:00"), now), QStringLiteral("EEEjmm"));
    EXPECT_EQ(SportsWidget::kickoffTemplate(sportsMoment("2026-03-15T15:30:00"), now), QStringLiteral("EEEdMMM"));
    EXPECT_EQ(SportsWidget::formatter(QStringLiteral("jmm")), SportsWidget::formatter(QStringLiteral("jmm")));
}

TEST(SportsCrests, StylesCodesAndPixels)
{
    // Every team made here has id 1, so styles and codes that differ must come from the names. The
    // texts are read as UTF-8 for "ö" and "ß".
    const auto team = [](const char* name, const char* shortName) {
        return SportsTeam{1, QString::fromUtf8(name), QString::fromUtf8(shortName), std::nullopt};
    };
    const SportsTeamStyle bvb = SportsTeamStyle::of(team("Borussia Dortmund", "DORTMUND"));
    EXPECT_EQ(bvb.code, QStringLiteral("BVB"));
    EXPECT_TRUE(bvb.darkInk);
    // A full name holding a key does not make the table's style.
    EXPECT_NE(SportsTeamStyle::of(team("Borussia Dortmund II", "BVB II")).code, QStringLiteral("BVB"));
    // Several words give their initials, and a hyphen parts words too: "Borussia-Park Stars" is
    // BPS. A single word gives its first three letters, or fewer for "Ox". The full name is used
    // when the short one is empty, as in "Straße Elf". In capitals "ß" becomes "SS", so "ßa" fills
    // all three places.
    const struct {
        const char* name;
        const char* shortName;
        const char* code;
    } codes[] = {{"", "Union Berlin", "UB"}, {"", "1. FC Köln", "1FK"}, {"", "St. Pauli", "SP"}, {"", "Borussia-Park Stars", "BPS"},
                 {"", "Arsenal", "ARS"}, {"", "Ox", "OX"}, {"Straße Elf", "", "SE"}, {"", "Großwald", "GRO"}, {"", "ßa", "SSA"},
                 {"", "(Old) Boys", "OLD"}, {"", "", ""}};
    for (const auto& c : codes)
        EXPECT_EQ(SportsTeamStyle::codeFor(team(c.name, c.shortName)), QString::fromUtf8(c.code)) << c.shortName;
    const SportsTeamStyle nameless = SportsTeamStyle::of(team("", ""));
    EXPECT_EQ(nameless.primary, QColor::fromHsvF(61 / 360.0f, 0.62f, 0.62f));
    EXPECT_TRUE(nameless.code.isEmpty());
    // Same name, other short names: same colours, own codes.
    const SportsTeamStyle a = SportsTeamStyle::of(team("Sportfreunde Nord", "SF Nord"));
    const SportsTeamStyle b = SportsTeamStyle::of(team("Sportfreunde Nord", "Nord"));
    EXPECT_EQ(a.primary, b.primary);
    EXPECT_NE(a.code, b.code);

    const auto draw = [](const SportsTeam& t, double size) {
        QImage image(int(std::ceil(size * 0.86)) + 8, int(std::ceil(size)) + 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        SportsCrest::paint(p, t, size, QPointF(4, 4));
        return image;
    };
    const QImage dortmund = draw(team("Borussia Dortmund", "Dortmund"), 27);
    // With a crest 27 high the sampled point is x = 4 + 11 + 7 = 22 and y = 4 + 12 = 16, seven
    // pixels right of the middle. The bounds below describe a strong yellow: much red and green,
    // little blue.
    const QColor body = dortmund.pixelColor(4 + int(27 * 0.86 / 2) + 7, 4 + int(27 * 0.45));
    EXPECT_GT(body.red(), 200);
    EXPECT_GT(body.green(), 170);
    EXPECT_LT(body.blue(), 60);
    // White ink in the middle only from 18 points up.
    const auto inked = [](const QImage& image) {
        int n = 0;
        for (int y = image.height() * 2 / 5; y < image.height() * 3 / 4; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                n += image.pixelColor(x, y).lightness() > 200;
        return n;
    };
    // Both sizes round up to the same image of 24 by 26 pixels, so the same area is counted on
    // either side of the limit.
    EXPECT_EQ(inked(draw(team("FC Bayern München", "Bayern"), 17.9)), 0);
    EXPECT_GT(inked(draw(team("FC Bayern München", "Bayern"), 18)), 0);
    // A long code shrinks, but never below 0.135 × the height.
    const SportsTeamStyle wide{QStringLiteral("WWWWWW"), Qt::black, Qt::white, false};
    EXPECT_LT(SportsCrest::codeFontSize(wide, 20), 20 * 0.27);
    EXPECT_GT(SportsCrest::codeFontSize(wide, 20), 20 * 0.135 * 0.92);

    // The crest sheet, an artefact to look at: every sample club at 13, 20 and 27 points.
    QImage sheet(18 * 30 + 10, 120, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(40, 44, 52));
    QPainter p(&sheet);
    int x = 6;
    for (const SportsTableRow& r : SportsSamples::table().rows) {
        SportsCrest::paint(p, r.team, 13, QPointF(x, 6));
        SportsCrest::paint(p, r.team, 20, QPointF(x, 28));
        SportsCrest::paint(p, r.team, 27, QPointF(x, 58));
        x += 30;
    }
    // The painter must let go of the image before it is saved. The sheet goes to the working
    // directory, so the test also fails where that cannot be written.
    p.end();
    EXPECT_TRUE(sheet.save(QStringLiteral("sports-crests.png")));
}

TEST(SportsTile, PicturesDrawTheSamplesAndTheirSeeds)
{
    {
        auto v = sportsTile(WidgetSize::small, sportsPicture(WidgetSize::small), sportsPixels(WidgetSize::small));
        EXPECT_EQ(sportsShown(*v, QStringLiteral("home.name")), QStringLiteral("Leverkusen"));
        EXPECT_TRUE(v->partFrame(QStringLiteral("liveChip")));
        EXPECT_EQ(sportsShown(*v, QStringLiteral("bottom")), QStringLiteral("Feldhahn 51\u2032"));
    }
    {
        // "_pick" moves three matches on in a picture; a favourite leads.
        auto v = sportsTile(WidgetSize::small, sportsPicture(WidgetSize::small, {{"_pick", QStringLiteral("3")}}), sportsPixels(WidgetSize::small));
        EXPECT_EQ(sportsShown(*v, QStringLiteral("home.name")), QStringLiteral("Augsburg"));
        // "+7" is still read as the number 7. That club plays away in the eighth of nine matches,
        // hence "away.name" and the counter 8/9.
        auto fav = sportsTile(WidgetSize::wide, sportsPicture(WidgetSize::wide, {{"team", QStringLiteral("+7")}}), sportsPixels(WidgetSize::wide));
        EXPECT_EQ(sportsShown(*fav, QStringLiteral("away.name")), QStringLiteral("Dortmund"));
        EXPECT_EQ(sportsShown(*fav, QStringLiteral("counter")), QStringLiteral("8/9"));
        EXPECT_FALSE(fav->partFrame(QStringLiteral("phase"))); // the kickoff is in the score box
        // A leading space, a trailing letter and a number too large for a signed 64-bit id all
        // count as no favourite, which brings back the default second match.
        for (const char* bad : {" 7", "7a", "12345678901234567890"}) {
            auto v2 = sportsTile(WidgetSize::wide, sportsPicture(WidgetSize::wide, {{"team", QString::fromLatin1(bad)}}), sportsPixels(WidgetSize::wide));
            EXPECT_EQ(sportsShown(*v2, QStringLiteral("counter")), QStringLiteral("2/9")) << bad;
        }
    }
    {
        // The cup in a picture: the cup card; any other league shows the league sample.
        auto cup = sportsTile(WidgetSize::wideTall, sportsPicture(WidgetSize::wideTall, {{"league", QStringLiteral("dfb")}}),
                              sportsPixels(WidgetSize::wideTall));
        EXPECT_TRUE(cup->partFrame(QStringLiteral("cupCard")));
        EXPECT_EQ(sportsShown(*cup, QStringLiteral("round")), QStringLiteral("Round of 16"));
        EXPECT_EQ(sportsShown(*cup, QStringLiteral("leagueChip")), QStringLiteral("Pokal"));
        // "ucl" has no sample of its own in a picture, so even the chip names the Bundesliga, not
        // the league asked for.
        auto ucl = sportsTile(WidgetSize::wideTall, sportsPicture(WidgetSize::wideTall, {{"league", QStringLiteral("ucl")}}),
                              sportsPixels(WidgetSize::wideTall));
        EXPECT_FALSE(ucl->partFrame(QStringLiteral("cupCard")));
        EXPECT_EQ(sportsShown(*ucl, QStringLiteral("leagueChip")), QStringLiteral("Bundesliga"));
        EXPECT_EQ(sportsShown(*ucl, QStringLiteral("diff.10")), QString()); // compact rows: no goal difference
        EXPECT_TRUE(ucl->partFrame(QStringLiteral("row.1")));
    }
}

TEST(SportsTile, EveryClubOfTheMatchListInOneSize)
{
    for (const WidgetSize size : {WidgetSize::large, WidgetSize::huge, WidgetSize::grand}) {
        auto v = sportsTile(size, sportsPicture(size), sportsPixels(size));
        // The first club name with a text scale sets the measure for the rest of the tile. If one
        // long name shrinks, the others must shrink with it, or the list would show mixed sizes.
        std::optional<qreal> first;
        int clubs = 0;
        for (const kit::Layout::Frame& f : v->bodyLayout().frames()) {
            if (!f.id.startsWith(QLatin1String("home.")) && !f.id.startsWith(QLatin1String("away.")))
                continue;
            const auto scale = v->bodyLayout().textScale(f.id);
            if (!scale)
                continue;
            ++clubs;
            if (!first)
                first = scale;
            EXPECT_NEAR(*scale, *first, 1e-6) << int(size) << ' ' << f.id.toStdString();
        }
        // Keeps the loop from passing on an empty list: eight names are four whole matches.
        EXPECT_GE(clubs, 8) << int(size);
    }
}

TEST(SportsTile, LargePagesRunIntoTheTableAndFollowTheWheel)
{
    // A height that gives five match rows a page: 2 match pages and 5 table pages of 4.
    std::unique_ptr<SportsView> v;
    // Looks for the height instead of fixing it, because the rows per page follow from the tile's
    // layout. The loop leaves the last tile it made, so the assertion after it tells whether five
    // was reached.
    for (int h = 100; h < 260 && (!v || v->rowsPerPage() != 5); h += 2)
        v = sportsTile(WidgetSize::large, sportsPicture(WidgetSize::large), {320, h});
    ASSERT_EQ(v->rowsPerPage(), 5);
    EXPECT_EQ(v->tableRowsPerPage(), 4);
    EXPECT_EQ(v->pageCount(), 7);
    EXPECT_EQ(v->shownPage(), 0);
    v->scrollSteps(-1, false); // stays, but the page is now chosen
    EXPECT_EQ(v->page(), 0);
    v->scrollSteps(2, false);
    EXPECT_EQ(v->shownPage(), 2);
    EXPECT_TRUE(v->partFrame(QStringLiteral("tableHeader")));
    v->scrollSteps(40, false);
    // Forty steps stop at the last page, which shows rows 15 to 18 and so repeats 15 and 16 from
    // the page before.
    EXPECT_EQ(v->shownPage(), 6);
    EXPECT_TRUE(v->partFrame(QStringLiteral("row.18")));
    EXPECT_TRUE(v->partFrame(QStringLiteral("row.15"))); // the last page ends at the last row
    EXPECT_EQ(sportsShown(*v, QStringLiteral("diff.18")), QStringLiteral("\u221215"));

    // A favourite in the eighth match opens the page that holds it at four a page.
    std::unique_ptr<SportsView> f;
    for (int h = 80; h < 260 && (!f || f->rowsPerPage() != 4); h += 2)
        f = sportsTile(WidgetSize::large, sportsPicture(WidgetSize::large, {{"team", QStringLiteral("7")}}), {320, h});
    ASSERT_EQ(f->rowsPerPage(), 4);
    // The eighth match, index 7, lies on both page 1 (4 to 7) and page 2 (5 to 8); the first page
    // that holds it opens.
    EXPECT_EQ(f->shownPage(), 1);
    EXPECT_TRUE(f->partFrame(QStringLiteral("match.8")));

    // "_page" shows its page in a picture.
    auto seeded = sportsTile(WidgetSize::large, sportsPicture(WidgetSize::large, {{"_page", QStringLiteral("1")}}), sportsPixels(WidgetSize::large));
    EXPECT_EQ(seeded->shownPage(), 1);
}

TEST(SportsTile, SmallStepsThroughTheRoundAndReturnsOnLeaving)
{
    auto v = sportsTile(WidgetSize::small, sportsPicture(WidgetSize::small), sportsPixels(WidgetSize::small));
    v->scrollSteps(-5, false);
    // pick() counts from the featured match, which is the second of nine. It therefore runs from
    // −1 to 7, and steps beyond either end are dropped.
    EXPECT_EQ(v->pick(), -1);
    EXPECT_EQ(sportsShown(*v, QStringLiteral("home.name")), QStringLiteral("Bayern"));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("phase")), QStringLiteral("Full time"));
    v->scrollSteps(40, false);
    EXPECT_EQ(v->pick(), 7);
    EXPECT_EQ(sportsShown(*v, QStringLiteral("home.name")), QStringLiteral("Elversberg"));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("home.goals")), QString()); // upcoming: no goals shown
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(v.get(), &leave);
    EXPECT_EQ(v->pick(), 0);
    EXPECT_EQ(sportsShown(*v, QStringLiteral("home.name")), QStringLiteral("Leverkusen"));
}

// A scroll step eases in: the stepped-to match (small) or page (large) fades
// in and the page dots move, over a few frames, then nothing is painted;
// under reduce motion it lands at once.
TEST(SportsTile, AStepFadesInTheNewMatchOrPageThenPaintsNothingUnlessMotionIsReduced)
{
    const struct {
        WidgetSize size;
        const char* place;
        bool reduceMotion;
    } cases[] = {
        {WidgetSize::small, "home.name", false},
        {WidgetSize::small, "home.name", true},
        {WidgetSize::large, "dots", false},
        {WidgetSize::large, "dots", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.size) << " reduce motion " << c.reduceMotion);
        ViewEnvironment env;
        env.showsDemoContent = true; // the samples, no service
        env.animationPace = AnimationPace::smooth();
        env.reduceMotion = c.reduceMotion;
        env.pinnedTime = sportsMoment("2026-03-07T16:20:00");
        env.widgetInstance = test::tileInstance(SportsWidget::kind, c.size, {});
        auto v = sportsTile(c.size, env, sportsPixels(c.size));
        const int page = v->shownPage();
        const test::MotionFilm film = test::filmChange(
            *v, v->motion(), [&] { v->scrollSteps(1, false); },
            [&] { return v->partFrame(QString::fromLatin1(c.place)).value_or(QRectF()).toAlignedRect().adjusted(-6, -2, 6, 2); }, 0.4);
        if (c.size == WidgetSize::large)
            EXPECT_EQ(v->shownPage(), page + 1);
        else
            EXPECT_EQ(v->pick(), 1);
        if (c.reduceMotion)
            EXPECT_EQ(film.pictures, 1);
        else
            EXPECT_GE(film.pictures, 3);
        EXPECT_TRUE(film.rested);
        EXPECT_EQ(film.paintsAtRest, 0);
        // A paint on request still counts, so the zero at rest is a real one.
        EXPECT_GT(film.paintsWhenAsked, 0);
    }
}

namespace {

// A live tile's service against a local endpoint.
SportsService* gSports = nullptr;

// Joins a local server and a service that asks it. Tiles reach the service through the global
// gSports, so one of these may exist at a time: the constructor sets the pointer and the
// destructor clears it. It must also outlive its tiles.
struct LiveSports {
    test::LocalHttpServer server;
    std::unique_ptr<SportsService> service;
    QUrl base;
    LiveSports()
    {
        EXPECT_TRUE(server.startOnOwnThread());
        base = QUrl(server.origin().toString() + QStringLiteral("/api/sports"));
        // The address goes in as a callback on `this`, so a test can change `base` later and
        // redirect the service. For the same reason the object must stay where it was built.
        service = std::make_unique<SportsService>([this] { return base; });
        gSports = service.get();
    }
    ~LiveSports() { gSports = nullptr; }
    ViewEnvironment env(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings, const QDateTime& at) const
    {
        ViewEnvironment e;
        e.isLiveSurface = true;
        e.fetchesLiveData = true;
        e.pinnedTime = at;
        e.widgetInstance = test::tileInstance(SportsWidget::kind, size, settings);
        // The lambda captures nothing and looks the service up when it is called; once the
        // LiveSports is gone it gives null.
        e.services.sports = [] { return gSports; };
        return e;
    }
};

// Meant to be read at 17:30 UTC on that day. Match 1 is finished with counts; 2 began half an hour
// earlier and has none; 3 began five and a half hours earlier and has none either; 4 has counts
// and is long over by the clock, though not marked finished.
const QByteArray kLiveRound = R"({"league":"bl1","season":2025,"matchday":25,"round":"25. Spieltag","matches":[
 {"id":1,"kickoff":"2026-03-01T14:30:00Z","finished":true,"home":{"id":7,"name":"Borussia Dortmund","short":"Dortmund"},"away":{"id":40,"name":"FC Bayern München","short":"Bayern"},"homeGoals":2,"awayGoals":1},
 {"id":2,"kickoff":"2026-03-01T17:00:00Z","finished":false,"home":{"id":6,"name":"Bayer 04 Leverkusen","short":"Leverkusen"},"away":{"id":16,"name":"VfB Stuttgart","short":"Stuttgart"}},
 {"id":3,"kickoff":"2026-03-01T12:00:00Z","finished":false,"home":{"id":91,"name":"Eintracht Frankfurt","short":"Frankfurt"},"away":{"id":134,"name":"Werder Bremen","short":"Bremen"}},
 {"id":4,"kickoff":"2026-03-01T10:00:00Z","finished":false,"home":{"id":1,"name":"Team Eins","short":"Eins"},"away":{"id":2,"name":"Team Zwei","short":"Zwei"},"homeGoals":3,"awayGoals":0}
]})";

} // namespace

TEST(SportsTile, LiveTileShowsTheServedRoundKeepsItAndIgnoresSeeds)
{
    LiveSports live;
    live.server.serve(QStringLiteral("/api/sports/matches/bl1"), kLiveRound);
    live.server.serve(QStringLiteral("/api/sports/table/bl1/2025"), QByteArray(), 404);
    const QDateTime at = QDateTime::fromString(QStringLiteral("2026-03-01T17:30:00Z"), Qt::ISODate);
    auto v = sportsTile(WidgetSize::large, live.env(WidgetSize::large, {{"_page", QStringLiteral("3")}}, at), sportsPixels(WidgetSize::large));
    v->show();
    ASSERT_TRUE(test::waitUntil([&] { return v->partFrame(QStringLiteral("match.2")).has_value(); }));
    EXPECT_EQ(v->shownPage(), 0); // the seed is not read on the desktop
    // Live without counts: 0:0 in red; over without counts: a dash; over on the clock: dimmed loser.
    EXPECT_EQ(sportsShown(*v, QStringLiteral("score.2")), QStringLiteral("0:0"));
    // Match 3 is not marked finished, but after five and a half hours it is over by the clock.
    // With no counts the tile draws a dash, as 0:0 would read like a result.
    EXPECT_EQ(sportsShown(*v, QStringLiteral("score.3")), QStringLiteral("\u2013"));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("score.4")), QStringLiteral("3:0"));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("liveChip")), QStringLiteral("1 live"));
    // One request each, although the one for the table failed: a failure is not retried at once.
    EXPECT_EQ(live.server.count(QStringLiteral("/api/sports/matches/bl1")), 1);
    EXPECT_EQ(live.server.count(QStringLiteral("/api/sports/table/bl1/2025")), 1);

    // The endpoint goes away: the round stays.
    live.base = QUrl(QStringLiteral("http://127.0.0.1:9/api/sports"));
    v->refresh(at.addSecs(600));
    // A planned time at or after this refresh shows that the failed attempt has been recorded.
    // Checked earlier, the round would still be there for the wrong reason.
    ASSERT_TRUE(test::waitUntil([&] { return live.service->nextMatchesTime(QStringLiteral("bl1")) >= at.addSecs(600); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->partFrame(QStringLiteral("match.2")));
    EXPECT_FALSE(v->notice());
}

TEST(SportsTile, OfflineAndEmptyNoticesAndWaiting)
{
    LiveSports live;
    // An error for one league and a valid answer without matches for the other: the first is a
    // failure, the second an empty round, and the tile words them differently.
    live.server.serve(QStringLiteral("/api/sports/matches/bl1"), QByteArray("no"), 500);
    live.server.serve(QStringLiteral("/api/sports/matches/ucl"), R"({"league":"ucl","round":"Gruppenphase","matches":[]})");
    const QDateTime at = QDateTime::currentDateTimeUtc();
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::wide, WidgetSize::large, WidgetSize::wideTall}) {
        auto v = sportsTile(size, live.env(size, {}, at), sportsPixels(size));
        v->show();
        ASSERT_TRUE(test::waitUntil([&] { return v->notice() != nullptr; }));
        const WidgetNotice::Content& c = v->notice()->content();
        EXPECT_EQ(c.symbol, QStringLiteral("wifi.exclamationmark"));
        if (size == WidgetSize::small) {
            EXPECT_FALSE(c.title);
            EXPECT_EQ(c.message, QStringLiteral("No results right now"));
        } else {
            EXPECT_EQ(c.title, QStringLiteral("No results right now"));
        }
        // A minute that keeps the notice repaints nothing of the tile under it.
        QCoreApplication::processEvents();
        const WidgetNotice* notice = v->notice();
        const int repaints = v->changedUpdates();
        test::PaintCounter paints;
        v->installEventFilter(&paints);
        emit Cadence::shared().minutes(at.addSecs(60));
        QCoreApplication::processEvents();
        EXPECT_EQ(v->notice(), notice);
        EXPECT_EQ(v->changedUpdates(), repaints);
        EXPECT_EQ(paints.paints, 0);
    }
    auto empty = sportsTile(WidgetSize::wide, live.env(WidgetSize::wide, {{"league", QStringLiteral("ucl")}}, at), sportsPixels(WidgetSize::wide));
    // No answer has come yet, and a tile must not call a round empty before it is in.
    EXPECT_TRUE(empty->waiting()); // nothing yet
    empty->show();
    ASSERT_TRUE(test::waitUntil([&] { return empty->notice() != nullptr; }));
    EXPECT_EQ(empty->notice()->content().message, QStringLiteral("No matches in this round yet."));
    EXPECT_EQ(empty->notice()->content().title, QStringLiteral("Champions League"));
    EXPECT_FALSE(empty->waiting());
}

TEST(SportsSettings, PickersWriteTheirKeysAndTheTeamListIsClean)
{
    // The favourite is saved as an id and a name, so the picker can show it with no team list
    // loaded.
    WidgetInstance stored = test::tileInstance(SportsWidget::kind, WidgetSize::large, {{"team", QStringLiteral("40")},
                                                                                        {"teamName", QStringLiteral("FC Bayern München")}});
    int saves = 0;
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) {
                                      stored = i;
                                      ++saves;
                                  }, {}, {}};
    SportsSettingsView view(binding);
    // No data: "None" and the saved favourite, selected.
    ASSERT_EQ(view.teamPicker()->count(), 2);
    EXPECT_EQ(view.teamPicker()->currentText(), QStringLiteral("FC Bayern München"));
    EXPECT_EQ(view.leaguePicker()->currentText(), QStringLiteral("Bundesliga"));
    EXPECT_TRUE(view.noteLabel()->text().contains(QStringLiteral("No usable results address is set")));

    // setCurrentIndex() does not emit activated(); Qt keeps that signal for a choice by the user,
    // so it is sent by hand. One save afterwards shows that the change of index alone wrote
    // nothing.
    view.leaguePicker()->setCurrentIndex(view.leaguePicker()->findData(QStringLiteral("ucl")));
    emit view.leaguePicker()->activated(view.leaguePicker()->currentIndex());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(stored.settings->value(QStringLiteral("league")), QStringLiteral("ucl"));
    EXPECT_EQ(stored.settings->value(QStringLiteral("team")), QStringLiteral("40"));

    emit view.teamPicker()->activated(0); // None: both keys emptied in one save
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(stored.settings->value(QStringLiteral("team")), QString());
    // value() gives an empty string for a missing key too, so contains() is needed to show that
    // the key is still there.
    EXPECT_TRUE(stored.settings->contains(QStringLiteral("teamName")));
    EXPECT_EQ(stored.settings->value(QStringLiteral("teamName")), QString());

    const auto t = [](qint64 id, const char* name) { return SportsTeam{id, QString::fromUtf8(name), QString(), std::nullopt}; };
    SportsTable table;
    // Id 5 is in the table and in the match under different names, and the table's name wins. Id 0
    // is dropped. "Alpha" and "alpha" have different ids, so both stay.
    table.rows = {SportsTableRow{1, t(5, "zebra FC"), 0, 0, 0}, SportsTableRow{2, t(0, "Nobody"), 0, 0, 0},
                  SportsTableRow{3, t(6, "Alpha"), 0, 0, 0}};
    SportsMatchday md;
    SportsMatch m;
    m.home = t(5, "Zebra (match copy)");
    m.away = t(8, "alpha");
    md.matches = {m};
    QStringList names;
    for (const SportsTeam& team : SportsSettingsView::teams(table, md))
        names << team.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("zebra FC")}));
    SportsMatchday cup;
    cup.matches = {m};
    EXPECT_EQ(SportsSettingsView::teams(std::nullopt, cup).size(), 2);
}

namespace {

// The open football database's answers for one Bundesliga matchday, as it writes them.
const QByteArray kDatabaseGroup = R"({"groupName":"25. Spieltag","groupOrderID":25,"groupID":47321})";
// Match 1 has two results, 2:1 and 4:2, and the tile must show the second. Match 2 has no result
// but one goal, from which a running score can be read. Match 3 kicks off the next day.
const QByteArray kDatabaseRound = R"([
 {"matchID":1,"matchDateTimeUTC":"2026-03-01T14:30:00Z","leagueSeason":2025,"matchIsFinished":true,
  "team1":{"teamId":40,"teamName":"FC Bayern München","shortName":"Bayern"},"team2":{"teamId":7,"teamName":"Borussia Dortmund","shortName":"Dortmund"},
  "matchResults":[{"pointsTeam1":2,"pointsTeam2":1,"resultOrderID":1,"resultTypeID":1},{"pointsTeam1":4,"pointsTeam2":2,"resultOrderID":2,"resultTypeID":2}],"goals":[]},
 {"matchID":2,"matchDateTimeUTC":"2026-03-01T16:30:00Z","leagueSeason":2025,"matchIsFinished":false,
  "team1":{"teamId":6,"teamName":"Bayer 04 Leverkusen","shortName":"Leverkusen"},"team2":{"teamId":16,"teamName":"VfB Stuttgart","shortName":"Stuttgart"},
  "matchResults":[],"goals":[{"scoreTeam1":1,"scoreTeam2":0,"matchMinute":38,"goalGetterName":"Schablone, Emil"}]},
 {"matchID":3,"matchDateTimeUTC":"2026-03-02T17:30:00Z","leagueSeason":2025,"matchIsFinished":false,
  "team1":{"teamId":91,"teamName":"Eintracht Frankfurt","shortName":"Frankfurt"},"team2":{"teamId":134,"teamName":"Werder Bremen","shortName":"Bremen"},
  "matchResults":[],"goals":[]}])";
const QByteArray kDatabaseTable = R"([
 {"teamInfoId":40,"teamName":"FC Bayern München","shortName":"Bayern","points":61,"goals":72,"opponentGoals":21,"goalDiff":51,"matches":25,"won":19,"draw":4,"lost":2},
 {"teamInfoId":6,"teamName":"Bayer 04 Leverkusen","shortName":"Leverkusen","points":52,"goals":55,"opponentGoals":28,"goalDiff":27,"matches":25,"won":15,"draw":7,"lost":3},
 {"teamInfoId":134,"teamName":"Werder Bremen","shortName":"Bremen","points":22,"goals":30,"opponentGoals":49,"goalDiff":-19,"matches":25,"won":5,"draw":7,"lost":13}])";

} // namespace

TEST(SportsTile, TheDatabaseFeedsTheTileAndEveryStateIsHonest)
{
    LiveSports live;
    live.base = QUrl(); // no relay: the database itself
    live.service->setDatabase([&live] { return live.server.origin(); });
    // The group names round 25 but no season; the next two paths also need the season, 2025 for a
    // day in March 2026.
    live.server.serve(QStringLiteral("/getcurrentgroup/bl1"), kDatabaseGroup);
    live.server.serve(QStringLiteral("/getmatchdata/bl1/2025/25"), kDatabaseRound);
    live.server.serve(QStringLiteral("/getbltable/bl1/2025"), kDatabaseTable);
    const QDateTime at = QDateTime::fromString(QStringLiteral("2026-03-01T17:40:00Z"), Qt::ISODate);

    auto v = sportsTile(WidgetSize::large, live.env(WidgetSize::large, {}, at), sportsPixels(WidgetSize::large));
    v->show();
    ASSERT_TRUE(test::waitUntil([&] { return v->partFrame(QStringLiteral("match.3")).has_value(); }));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("home.1")), QStringLiteral("Bayern"));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("away.1")), QStringLiteral("Dortmund"));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("score.1")), QStringLiteral("4:2"));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("score.2")), QStringLiteral("1:0")); // live, from its goals
    EXPECT_EQ(sportsShown(*v, QStringLiteral("liveChip")), QStringLiteral("1 live"));
    // The table comes by a request of its own. Scrolling before it is there would find no table
    // page to move to.
    ASSERT_TRUE(test::waitUntil([&] { return live.service->tables().contains(QStringLiteral("bl1")); }));
    v->scrollSteps(1, false); // the table page
    EXPECT_TRUE(v->partFrame(QStringLiteral("tableHeader")));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("team.1")), QStringLiteral("Bayern"));
    EXPECT_EQ(sportsShown(*v, QStringLiteral("diff.3")), QStringLiteral("\u221219"));

    // The small size names the live match's scorer and minute.
    auto small = sportsTile(WidgetSize::small, live.env(WidgetSize::small, {{"team", QStringLiteral("6")}}, at), sportsPixels(WidgetSize::small));
    small->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(sportsShown(*small, QStringLiteral("bottom")), QStringLiteral("Emil 38\u2032"));

    // A database that answers 503: the failure text, after a request that failed, and another try later.
    live.server.serve(QStringLiteral("/getcurrentgroup/bl2"), QByteArray(), 503);
    auto down = sportsTile(WidgetSize::large, live.env(WidgetSize::large, {{"league", QStringLiteral("bl2")}}, at), sportsPixels(WidgetSize::large));
    down->show();
    ASSERT_TRUE(test::waitUntil([&] { return down->notice() != nullptr; }));
    EXPECT_EQ(down->notice()->content().title, QStringLiteral("No results right now"));
    EXPECT_EQ(live.server.count(QStringLiteral("/getcurrentgroup/bl2")), 1);
    // Refreshing at the time the service itself has planned makes the retry due, without waiting
    // for the clock.
    down->refresh(*live.service->nextMatchesTime(QStringLiteral("bl2")));
    ASSERT_TRUE(test::waitUntil([&] { return live.server.count(QStringLiteral("/getcurrentgroup/bl2")) == 2; }));

    // A league the database does not carry: its honest empty state, and no request for it.
    auto cup = sportsTile(WidgetSize::large, live.env(WidgetSize::large, {{"league", QStringLiteral("ucl")}}, at), sportsPixels(WidgetSize::large));
    cup->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(cup->notice());
    EXPECT_EQ(cup->notice()->content().message, QStringLiteral("No results for this league yet."));
    EXPECT_EQ(cup->notice()->content().title, QStringLiteral("Champions League"));
    EXPECT_FALSE(cup->waiting());
    EXPECT_TRUE(live.server.targets().filter(QStringLiteral("ucl")).isEmpty());
    // No request at all for a league that is not shown.
    for (const QString& target : live.server.targets())
        EXPECT_TRUE(target.contains(QStringLiteral("/bl1")) || target.contains(QStringLiteral("/bl2"))) << target.toStdString();
}

TEST(SportsTile, ClubCrestsComeThroughTheImageCacheAndTheShieldStaysTheFallback)
{
    LiveSports live;
    live.base = QUrl();
    live.service->setDatabase([&live] { return live.server.origin(); });
    QImage green(32, 32, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    green.save(&buffer, "PNG");
    test::LocalHttpServer::Answer picture;
    picture.body = png;
    picture.contentType = "image/png";
    live.server.serve(QStringLiteral("/crest/40.png"), picture);
    live.server.serve(QStringLiteral("/crest/7.png"), QByteArray("not a picture"));
    QByteArray round = kDatabaseRound;
    // The server's address is asked for at run time, so the crest addresses are put in here. The
    // searched text must match the JSON to the letter; if it did not, nothing would be replaced
    // and both clubs would keep their shields.
    round.replace(R"("teamId":40,"teamName":"FC Bayern München","shortName":"Bayern"})",
                  R"("teamId":40,"teamName":"FC Bayern München","shortName":"Bayern","teamIconUrl":")" + live.server.origin().toString().toUtf8() + R"(/crest/40.png"})");
    round.replace(R"("teamId":7,"teamName":"Borussia Dortmund","shortName":"Dortmund"})",
                  R"("teamId":7,"teamName":"Borussia Dortmund","shortName":"Dortmund","teamIconUrl":")" + live.server.origin().toString().toUtf8() + R"(/crest/7.png"})");
    live.server.serve(QStringLiteral("/getcurrentgroup/bl1"), kDatabaseGroup);
    live.server.serve(QStringLiteral("/getmatchdata/bl1/2025/25"), round);
    live.server.serve(QStringLiteral("/getbltable/bl1/2025"), kDatabaseTable);
    // Static, so the lambda below can use it without a capture. It points at the local cache and
    // has to be cleared at the end.
    static RemoteImageCache* gImages = nullptr;
    RemoteImageCache images;
    gImages = &images;
    ViewEnvironment env = live.env(WidgetSize::large, {}, QDateTime::fromString(QStringLiteral("2026-03-01T17:40:00Z"), Qt::ISODate));
    env.services.remoteImages = [] { return gImages; };
    auto v = sportsTile(WidgetSize::large, env, sportsPixels(WidgetSize::large));
    v->show();
    ASSERT_TRUE(test::waitUntil([&] { return v->partFrame(QStringLiteral("match.1")).has_value(); }));
    // A revision above zero tells that the cache has changed since it was made; the event loop
    // then gets a turn so the tile can react before it is grabbed.
    ASSERT_TRUE(test::waitUntil([&] { return images.revision() > 0; }));
    QCoreApplication::processEvents();
    const QImage shown = v->grab().toImage();
    // Between a club's name and the score sits its crest.
    const auto crestAt = [&](const QString& name, const QString& score, bool home) {
        const QRectF n = *v->partFrame(name), sc = *v->partFrame(score);
        const double x = home ? (n.right() + sc.left()) / 2 : (sc.right() + n.left()) / 2;
        return shown.pixelColor(QPointF(x, n.center().y()).toPoint());
    };
    EXPECT_EQ(crestAt(QStringLiteral("home.1"), QStringLiteral("score.1"), true), QColor(0, 200, 0)) << "the club's own picture";
    EXPECT_NE(crestAt(QStringLiteral("away.1"), QStringLiteral("score.1"), false), QColor(0, 200, 0)) << "an unreadable picture keeps the shield";
    // The tile goes first, while the pointer it asks for images through is still valid.
    v.reset();
    gImages = nullptr;
}
