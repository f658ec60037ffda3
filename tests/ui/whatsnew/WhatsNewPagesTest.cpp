/*
 * Checks the what's-new pages: the preview scenes, the show-me film, the laptop frame, the looping
 * video stage and the pager. Two fakes take the place of time and media: HandClock holds a pending
 * call until a test fires it, and FakePlayback reads its position from a log the test writes. The
 * scene or stage owns its fake through a unique_ptr, so the state sits in a shared_ptr that the
 * test holds too. Other tests work with the real parts: one plays a clip made by ffmpeg, one
 * renders the pages to images, and one shows a window, clicks in it and waits in real time.
 */
#include "custom/designer/CustomAIDesigner.h"
#include "custom/looks/CustomLooks.h"
#include "kit/Layout.h"
#include "look/Theme.h"
#include "look/PreviewWallpaper.h"
#include "ui/custom/CustomDemoTile.h"
#include "ui/whatsnew/LaptopFrame.h"
#include "ui/whatsnew/LoopingVideoStage.h"
#include "ui/whatsnew/WhatsNewPager.h"
#include "ui/whatsnew/WhatsNewStage.h"
#include "ui/whatsnew/WhatsNewView.h"
#include "ui/whatsnew/scenes/ShowMeScene.h"
#include "ui/whatsnew/scenes/UpdatePreviewScene.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The frame of the part with this id after a layout, or nothing when the layout has no such id.
// The room of 2000 × 2000 is far larger than the tiles measured here, so it does not squeeze them.
std::optional<QRectF> frameIn(const kit::View& view, const QString& id)
{
    kit::Layout layout;
    layout.run(view, QSizeF(2000, 2000));
    return layout.frame(id);
}

// A clock the test moves by hand: one pending call at a time.
class HandClock final : public DemoScheduler {
public:
    // An empty fire means that nothing waits. The field at holds the delay that was asked for, not
    // a point in time, and goes back to -1 with the rest when the slot is cleared.
    struct Pending {
        double at = -1;
        std::function<void()> fire;
    };
    // The test keeps the other reference to the slot, so it can look at the wait after the clock
    // itself has moved into a scene.
    explicit HandClock(std::shared_ptr<Pending> slot) : m_slot(std::move(slot)) {}
    // A new call replaces one that still waits; there is no queue.
    void schedule(double seconds, std::function<void()> fire) override { *m_slot = {seconds, std::move(fire)}; }
    void cancel() override { *m_slot = {}; }

private:
    std::shared_ptr<Pending> m_slot;
};

// Fires the pending call of a hand clock; false when none is pending.
bool fire(const std::shared_ptr<HandClock::Pending>& slot)
{
    // Tells the loops below that the film has no next step, so they end instead of calling an
    // empty function.
    if (!slot->fire)
        return false;
    // The call is taken out and the slot cleared before it runs, because it may schedule the next
    // one into the same slot. Clearing afterwards would wipe that new call, and running it in
    // place would destroy the function while it is still working.
    auto f = std::move(slot->fire);
    *slot = {};
    f();
    return true;
}

} // namespace

TEST(WhatsNewPages, CustomTilesTakeTheirScaledRoom)
{
    const QSizeF xl = UpdatePreviewScene::customTileBase(WidgetSize::extraLarge);
    EXPECT_NEAR(xl.width(), 588, 1e-9);
    EXPECT_NEAR(xl.height(), 436.8, 1e-9);
    CustomWidgetDefinition d;
    d.name = QStringLiteral("x");
    UpdatePreviewScene scene(UpdatePreviewSlide::custom224, Theme::defaultTheme(), ViewEnvironment{});
    // The shown size is the base size times the scale: 204 × 0.74 = 150.96 for the large tile, and
    // 204 × 96 at 0.78 gives 159.12 × 74.88 for the wide one. A scale of -3 is not usable and
    // gives the same size as 1.
    const struct {
        WidgetSize size;
        qreal scale;
        QSizeF shown;
    } cases[] = {{WidgetSize::large, 1, {204, 204}},
                 {WidgetSize::large, 0.74, {150.96, 150.96}},
                 {WidgetSize::wide, 0.78, {159.12, 74.88}},
                 {WidgetSize::large, -3, {204, 204}}};
    for (const auto& c : cases) {
        const auto frame = frameIn(scene.customTile(d, c.size, c.scale).id(QStringLiteral("t")), QStringLiteral("t"));
        ASSERT_TRUE(frame);
        EXPECT_NEAR(frame->width(), c.shown.width(), 0.01) << c.scale;
        EXPECT_NEAR(frame->height(), c.shown.height(), 0.01) << c.scale;
        // Drawn by the demo tile of that definition: a liquid still.
        auto* tile = qobject_cast<CustomDemoTile*>(scene.hosts().last());
        // Relies on customTile adding its host at the end of the list, so last() is the tile of
        // this round. The cast gives null if some other kind of widget stands there.
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->spec().definition, d);
        EXPECT_EQ(tile->spec().size, c.size);
        EXPECT_TRUE(tile->spec().sample && tile->spec().liquid && !tile->spec().alwaysGlass);
    }
}

TEST(WhatsNewPages, CustomTrioSkipsUnknownTemplatesAndClosesUp)
{
    UpdatePreviewScene scene(UpdatePreviewSlide::custom224, Theme::defaultTheme(), ViewEnvironment{});
    // The unknown template stands in the middle on purpose: only there would a dropped tile leave
    // a hole between two others.
    const kit::View trio = scene.customTrio(
        {{QStringLiteral("dashboard"), QStringLiteral("A")}, {QStringLiteral("nosuch"), QStringLiteral("B")}, {QStringLiteral("rings"), QStringLiteral("C")}});
    kit::Layout layout;
    layout.run(trio, QSizeF(2000, 2000));
    const auto first = layout.frame(QStringLiteral("trio.dashboard"));
    const auto second = layout.frame(QStringLiteral("trio.rings"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(layout.frame(QStringLiteral("trio.nosuch")));
    // Exactly one gap of 14 lies between the two tiles that are left. A placeholder of no width
    // would show up here as a second gap.
    EXPECT_NEAR(second->left() - first->right(), 14, 0.01);
    // 187.68 is 0.92 × 204, so the tiles keep this scale even when only two of the three are
    // there.
    EXPECT_NEAR(first->width(), 187.68, 0.01);
}

// Runs designWish with fake steps that can each fail. The name of the definition records the way
// it took: "base" from the template, "base+midnight" after the look, "variant" after the designer.
TEST(WhatsNewPages, DesignerPipelineWithFakes)
{
    CustomWidgetDefinition base;
    base.name = QStringLiteral("base");
    CustomLook midnight;
    midnight.id = QStringLiteral("midnight");
    const QString wish = QStringLiteral("My computer as a dashboard, in midnight look");
    // The phrase starts at 28 and is 16 long, so it ends at 44, the length of the wish. Cutting it
    // leaves a comma and a space at the end, which must go as well to give the 26 characters
    // expected below.
    const CustomAIDressing::LookPhrase phrase{QStringLiteral("midnight"), wish.indexOf(QStringLiteral("in midnight look")), 16};

    // What the fake designer was given and how often it was asked. It is shared because the step
    // is stored as a copied function, while the test reads the results afterwards.
    struct Seen {
        QString wish;
        QString name;
        int calls = 0;
    };
    // The steps outlive this call, so the inner functions copy what they use. Capturing the flags
    // or the phrase by reference there would leave them pointing at parameters that are gone.
    const auto steps = [&](bool withTemplate, bool withLook, bool withVariant, std::optional<CustomAIDressing::LookPhrase> found,
                           std::shared_ptr<Seen> seen) {
        UpdatePreviewScene::DesignerSteps s;
        // Answers to "dashboard" alone, so a case that shows a widget also proves that this
        // template was asked for.
        s.makeTemplate = [=](const QString& id) -> std::optional<CustomWidgetDefinition> {
            if (!withTemplate || id != QStringLiteral("dashboard"))
                return std::nullopt;
            return base;
        };
        s.look = [=](const QString&) -> std::optional<CustomLook> { return withLook ? std::optional(midnight) : std::nullopt; };
        s.applyLook = [](const CustomLook& look, const CustomWidgetDefinition& d) {
            CustomWidgetDefinition styled = d;
            // Joining the names shows the order: the designer must see "base+midnight", which it
            // can only do if the look was applied before it was asked.
            styled.name = d.name + QLatin1Char('+') + look.id;
            return styled;
        };
        s.lookPhrase = [=](const QString&) { return found; };
        s.variants = [=](const CustomWidgetDefinition& d, const QString& w, CustomDesignDetail detail) {
            // A check inside the step: it runs only when the designer is asked, and the count of
            // calls below proves whether that happened.
            EXPECT_EQ(detail, CustomDesignDetail::detailed);
            seen->wish = w;
            seen->name = d.name;
            ++seen->calls;
            QList<CustomDesignVariant> out;
            // An empty list stands for a designer with nothing to offer; the definition that went
            // into it is then shown instead.
            if (withVariant) {
                CustomDesignVariant v;
                v.widget = d;
                v.widget.name = QStringLiteral("variant");
                out << v;
            }
            return out;
        };
        return s;
    };

    // The two odd ranges test the bounds on a wish of 44 characters: 40 + 50 ends at 90, past the
    // end, and -2 starts before it. Neither may cut anything, so the designer gets the whole wish,
    // but the look itself is still applied.
    const struct {
        const char* what;
        bool withTemplate, withLook, withVariant;
        std::optional<CustomAIDressing::LookPhrase> phrase;
        std::optional<QString> shown; // the shown widget's name
        QString designerName;
        QString designerWish;
    } cases[] = {
        {"all steps", true, true, true, phrase, QStringLiteral("variant"), QStringLiteral("base+midnight"), QStringLiteral("My computer as a dashboard")},
        {"no template: no tile, no designer", false, true, true, phrase, std::nullopt, QString(), QString()},
        {"no look: unstyled", true, false, true, phrase, QStringLiteral("variant"), QStringLiteral("base"), QStringLiteral("My computer as a dashboard")},
        {"no variant: the styled definition", true, true, false, phrase, QStringLiteral("base+midnight"), QStringLiteral("base+midnight"),
         QStringLiteral("My computer as a dashboard")},
        {"no phrase: the whole wish", true, true, true, std::nullopt, QStringLiteral("variant"), QStringLiteral("base+midnight"), wish},
        {"a range past the wish counts as none", true, true, true, CustomAIDressing::LookPhrase{QStringLiteral("midnight"), 40, 50},
         QStringLiteral("variant"), QStringLiteral("base+midnight"), wish},
        {"a negative range counts as none", true, true, true, CustomAIDressing::LookPhrase{QStringLiteral("midnight"), -2, 5},
         QStringLiteral("variant"), QStringLiteral("base+midnight"), wish},
    };
    for (const auto& c : cases) {
        auto seen = std::make_shared<Seen>();
        const auto designed = UpdatePreviewScene::designWish(wish, steps(c.withTemplate, c.withLook, c.withVariant, c.phrase, seen));
        EXPECT_EQ(designed.wish, wish) << c.what; // the card keeps the whole wish
        // Stops the test on a mismatch, because the name is read through the optional right after
        // it.
        ASSERT_EQ(designed.widget.has_value(), c.shown.has_value()) << c.what;
        if (c.shown) {
            EXPECT_EQ(designed.widget->name, *c.shown) << c.what;
        }
        // Without a template there is nothing to design, so the designer must not be asked at all;
        // otherwise it is asked once.
        EXPECT_EQ(seen->calls, c.shown ? 1 : 0) << c.what;
        EXPECT_EQ(seen->name, c.designerName) << c.what;
        EXPECT_EQ(seen->wish, c.designerWish) << c.what;
    }
}

TEST(WhatsNewPages, LookPhraseStripping)
{
    using P = CustomAIDressing::LookPhrase;
    // Cutting the 12 characters of "In neon look" leaves ", a clock.", and the marks at both ends
    // go too. Cutting X leaves "a   b  c", where the three spaces become two and the two become
    // one. Without a phrase, with a start at the end of the text (5 in "short") or with a length
    // of 0, the wish stays as it is.
    const struct {
        QString wish;
        std::optional<P> phrase;
        QString stripped;
    } cases[] = {
        {QStringLiteral("In neon look, a clock."), P{QStringLiteral("neon"), 0, 12}, QStringLiteral("a clock")},
        // Each double space once, left to right: three spaces become two.
        {QStringLiteral("a   b X c"), P{QStringLiteral("x"), 6, 1}, QStringLiteral("a  b c")},
        {QStringLiteral("a ;, b"), std::nullopt, QStringLiteral("a ;, b")},
        {QStringLiteral("short"), P{QStringLiteral("x"), 5, 1}, QStringLiteral("short")},
        {QStringLiteral("short"), P{QStringLiteral("x"), 2, 0}, QStringLiteral("short")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatePreviewScene::stripLookPhrase(c.wish, c.phrase), c.stripped) << qPrintable(c.wish);
    // The real designer's wish in English and the real look phrase.
    const auto designed = UpdatePreviewScene::designWish(UpdatePreviewScene::designerWish());
    EXPECT_EQ(designed.wish, QStringLiteral("My computer as a dashboard, in midnight look"));
    // The wish for the card and the stripped text are separate fields; only the second loses the
    // look phrase.
    EXPECT_EQ(designed.stripped, QStringLiteral("My computer as a dashboard"));
    EXPECT_TRUE(designed.widget.has_value());
}

TEST(WhatsNewPages, TeaTimerIsSanitizedAndNeverStarted)
{
    const CustomWidgetDefinition built = UpdatePreviewScene::teaTimerDefinition();
    // The values are read from the sanitized copy, so a name, size or length that sanitizing drops
    // or changes fails here. Only the schema and the id are read from the definition as built.
    const CustomWidgetDefinition tea = built.sanitized();
    EXPECT_EQ(built.schema, 6);
    EXPECT_EQ(tea.name, QStringLiteral("Tea"));
    EXPECT_EQ(tea.accent, QStringLiteral("#F2A33C"));
    EXPECT_EQ(tea.sizes, QList<WidgetSize>{WidgetSize::large});
    // The sizes are asserted before the rows and elements are indexed, since reading past the end
    // of these lists is not allowed.
    ASSERT_EQ(tea.rows.size(), 2);
    ASSERT_EQ(tea.rows[0].elements.size(), 2);
    EXPECT_EQ(tea.rows[0].elements[0].type, CustomElementType::icon);
    EXPECT_EQ(tea.rows[1].align, CustomAlign::center);
    ASSERT_EQ(tea.rows[1].elements.size(), 1);
    const CustomElement& timer = tea.rows[1].elements[0];
    EXPECT_EQ(timer.type, CustomElementType::timer);
    EXPECT_EQ(timer.name, QStringLiteral("previewtea"));
    EXPECT_EQ(timer.minutes, 4.0);
    // Each build makes new ids.
    EXPECT_NE(UpdatePreviewScene::teaTimerDefinition().id, built.id);
}

TEST(WhatsNewPages, ShowMeFitLoopAndToggle)
{
    // The scale is 262 divided by the side, with 1.3 as the upper limit: 262 / 204 is about 1.284
    // and stays, while 262 / 96 is about 2.73 and is cut. A side below one and one that is not a
    // number give the limit as well.
    EXPECT_NEAR(ShowMeScene::fit(204), 262.0 / 204, 1e-12);
    EXPECT_NEAR(ShowMeScene::fit(96), 1.3, 1e-12);
    EXPECT_NEAR(ShowMeScene::fit(0.5), 1.3, 1e-12);
    EXPECT_NEAR(ShowMeScene::fit(std::nan("")), 1.3, 1e-12);

    // Two clocks, because the scene waits for two things: the next step of the running film, and
    // the pause before a film starts.
    auto player = std::make_shared<HandClock::Pending>();
    auto loop = std::make_shared<HandClock::Pending>();
    ShowMeScene scene(QStringLiteral("calendar"), false, false, std::make_unique<HandClock>(player), std::make_unique<HandClock>(loop));
    ASSERT_TRUE(scene.hasFilm());
    EXPECT_FALSE(loop->fire) << "nothing waits before the scene shows";
    scene.setShown(true);
    // The clock keeps the requested delay, so the length of the pause is checked without waiting
    // for it.
    EXPECT_DOUBLE_EQ(loop->at, ShowMeScene::loopDelay);
    // Settings without seeds at rest.
    const WidgetInstance rest = scene.instance();
    ASSERT_TRUE(fire(loop));
    EXPECT_TRUE(scene.isPlaying());
    // Runs the film to its end: the next film waits 0.9 s again.
    int steps = 0;
    bool seeded = false;
    // Each turn fires one step of the film and then compares the settings with those at rest. The
    // limit of 500 steps makes a film that never ends fail below instead of hanging the test.
    while (scene.isPlaying() && fire(player) && ++steps < 500)
        seeded = seeded || !(scene.instance().settings == rest.settings);
    EXPECT_TRUE(seeded) << "the seeds reach the tile while the film plays";
    EXPECT_FALSE(scene.isPlaying());
    // The seeds belong to the running film only; at its end the tile must be back to the settings
    // it had before.
    EXPECT_EQ(scene.instance().settings, rest.settings);
    EXPECT_DOUBLE_EQ(loop->at, ShowMeScene::loopDelay);
    ASSERT_TRUE(fire(loop));
    EXPECT_TRUE(scene.isPlaying());
    // The button while playing: stopped, no more loops.
    scene.toggle();
    EXPECT_FALSE(scene.isPlaying());
    EXPECT_FALSE(scene.loops());
    // Stopping by hand must leave no waiting call behind, or the film would come back after the
    // pause.
    EXPECT_FALSE(loop->fire);
    // Pressed again: plays at once and loops again.
    scene.toggle();
    // No call of the loop clock is fired here: the button starts the film directly, without the
    // pause.
    EXPECT_TRUE(scene.isPlaying());
    EXPECT_TRUE(scene.loops());
    // Leaving the page stops the film; a stale wait does not start one.
    scene.setShown(false);
    EXPECT_FALSE(scene.isPlaying());
    EXPECT_FALSE(loop->fire);

    // Each scene has a tile id of its own.
    ShowMeScene other(QStringLiteral("calendar"), false, false);
    EXPECT_NE(other.instance().id, scene.instance().id);
}

TEST(WhatsNewPages, ShowMeWithReduceMotionAndInPictures)
{
    auto player = std::make_shared<HandClock::Pending>();
    auto loop = std::make_shared<HandClock::Pending>();
    // The first flag is reduce motion, the second makes a still picture.
    ShowMeScene reduced(QStringLiteral("calendar"), true, false, std::make_unique<HandClock>(player), std::make_unique<HandClock>(loop));
    reduced.setShown(true);
    EXPECT_FALSE(loop->fire) << "no autoplay with reduce motion";
    reduced.toggle();
    EXPECT_TRUE(reduced.isPlaying());
    // The work is done in the condition, so the body is empty. As above, the count ends a film
    // that would not stop by itself.
    for (int i = 0; i < 500 && reduced.isPlaying() && fire(player); ++i) {
    }
    EXPECT_FALSE(reduced.isPlaying());
    EXPECT_FALSE(loop->fire) << "played once, not again";

    auto stillLoop = std::make_shared<HandClock::Pending>();
    ShowMeScene still(QStringLiteral("calendar"), false, true, {}, std::make_unique<HandClock>(stillLoop));
    still.setShown(true);
    // In a picture neither showing the scene nor pressing the button may start a film or leave a
    // wait.
    still.toggle();
    EXPECT_FALSE(stillLoop->fire);
    EXPECT_FALSE(still.isPlaying());
    // The picture shows the film's first beat as playing.
    EXPECT_TRUE(still.shownState().demo.has_value());

    // A kind without a film: nothing at all, no wait.
    auto none = std::make_shared<HandClock::Pending>();
    ShowMeScene empty(QStringLiteral("nosuchkind"), false, false, {}, std::make_unique<HandClock>(none));
    empty.setShown(true);
    EXPECT_FALSE(empty.hasFilm());
    EXPECT_FALSE(none->fire);
}

TEST(WhatsNewPages, LaptopMeasures)
{
    // The second row checks that thin lines do not shrink with the screen. In proportion to the
    // first row, a width of 400 would give a rim of 1.2 and a rim line of 0.56, but 1.5 and 1 are
    // expected. The bezel line is 0.6 in both.
    const struct {
        double W, H;
        double rim, rimLine, rimBlur, bezelLine, topEdge;
    } cases[] = {{1000, 650, 3, 1.4, 0.8, 0.6, 1.3}, {400, 260, 1.5, 1, 0.5, 0.6, 0.8}};
    for (const auto& c : cases) {
        const auto m = LaptopFrame::measures(QSizeF(c.W, c.H));
        EXPECT_NEAR(m.rim, c.rim, 1e-9) << c.W;
        EXPECT_NEAR(m.bezel, 0.0167 * c.W, 1e-9) << c.W;
        // For W = 1000 the bezel is 16.7 and the rim 3, so the lid is 1000 + 2 × 19.7 = 1039.4
        // wide.
        EXPECT_NEAR(m.lidWidth, c.W + 2 * (0.0167 * c.W + c.rim), 1e-9) << c.W;
        // The lid is not even above and below the screen: 0.0167 W lies above it and 0.03 W below.
        // For 1000 × 650 that is 650 + 16.7 + 30 + 6 = 702.7.
        EXPECT_NEAR(m.lidHeight, c.H + 0.0167 * c.W + 0.03 * c.W + 2 * c.rim, 1e-9) << c.W;
        EXPECT_NEAR(m.screenRimLine, c.rimLine, 1e-9) << c.W;
        EXPECT_NEAR(m.screenRimBlur, c.rimBlur, 1e-9) << c.W;
        EXPECT_NEAR(m.bezelLine, c.bezelLine, 1e-9) << c.W;
        EXPECT_NEAR(m.topEdgeLine, c.topEdge, 1e-9) << c.W;
        EXPECT_NEAR(m.size.width(), 1.004 * m.lidWidth, 1e-9) << c.W;
        // Two more parts below the lid add 8.5 and 25.5 at W = 1000, for 736.7 in total.
        EXPECT_NEAR(m.size.height(), m.lidHeight + 0.0085 * c.W + 0.0255 * c.W, 1e-9) << c.W;
        EXPECT_NEAR(m.screenRect.width(), c.W, 1e-9);
        EXPECT_NEAR(m.screenRect.top(), m.bezel + m.rim, 1e-9);
    }

    // The radius is the smaller of 0.01 × width and 0.45 × height. Here that is 1 against 4.5; the
    // flat rectangle of 1000 × 2 has 10 against 0.9, so its height decides.
    const QRectF rect(10, 20, 100, 10);
    EXPECT_NEAR(LaptopBaseShape::cornerRadius(rect), 1, 1e-12);                      // 0.01 × 100
    EXPECT_NEAR(LaptopBaseShape::cornerRadius(QRectF(0, 0, 1000, 2)), 0.9, 1e-12);    // 0.45 × 2
    // A recess 20 wide and 4 deep, centred on x = 60: it runs from 50 to 70 and reaches down to y
    // = 24. So (60, 25) lies in the base, (60, 23.5) in the recess, and (20, 21) in the solid part
    // beside it.
    const QPainterPath base = LaptopBaseShape{20, 4}.path(rect);
    EXPECT_EQ(base.elementAt(0).x, 10);
    EXPECT_EQ(base.elementAt(0).y, 20);
    EXPECT_EQ(base.elementAt(1).x, 50); // midX − w/2
    // The recess reaches its depth in the middle.
    EXPECT_TRUE(base.contains(QPointF(60, 25)));
    EXPECT_FALSE(base.contains(QPointF(60, 23.5)));
    EXPECT_TRUE(base.contains(QPointF(20, 21)));
    // The bottom corners are rounded, the top ones square.
    EXPECT_FALSE(base.contains(QPointF(10.05, 29.95)));
    // The same distance of 0.05 from both edges is used as at the bottom, where the radius of 1
    // cuts the point off. Here it must stay inside.
    EXPECT_TRUE(base.contains(QPointF(10.05, 20.05)));
    const QPainterPath edge = LaptopBaseShape::TopEdge{20, 4}.path(rect);
    // The line is drawn in by 0.4 at either end: from 10.4 to 109.6 on a base that runs from 10 to
    // 110.
    EXPECT_NEAR(edge.elementAt(0).x, 10.4, 1e-9);
    const auto last = edge.elementAt(edge.elementCount() - 1);
    EXPECT_NEAR(last.x, 109.6, 1e-9);
    EXPECT_EQ(last.y, 20); // left open: it ends on the top edge
}

namespace {

class FakePlayback final : public VideoPlayback {
public:
    // Works in both directions: the player counts the calls it gets, and the test sets position,
    // duration and ended for the stage to read.
    struct Log {
        int plays = 0, pauses = 0, stops = 0;
        qint64 position = 0, duration = 1000;
        bool ended = false;
    };
    explicit FakePlayback(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    void play() override { ++m_log->plays; }
    void pause() override { ++m_log->pauses; }
    void stop() override { ++m_log->stops; }
    qint64 position() const override { return m_log->position; }
    qint64 duration() const override { return m_log->duration; }
    bool reachedEnd() const override { return m_log->ended; }

private:
    std::shared_ptr<Log> m_log;
};

} // namespace

TEST(WhatsNewPages, VideoProgressThroughTheFirstPass)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Empty files are enough. The stage only has to find a clip by its name, and the fake player
    // never opens it.
    for (const char* name : {"a.mp4", "b.mp4"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The lists and the log are declared before the stage, so they are still alive when the stage,
    // which holds functions that refer to them, is destroyed.
    QList<double> reports;
    QList<QUrl> made;
    auto log = std::make_shared<FakePlayback::Log>();
    LoopingVideoStage::Setup setup;
    setup.name = QStringLiteral("a");
    setup.folder = dir.path();
    setup.onProgress = [&](double f) { reports << f; };
    // Players made here share one log, so its counts go on across a change of clip.
    setup.factory = [&](const QUrl& url) {
        made << url;
        return std::make_unique<FakePlayback>(log);
    };
    LoopingVideoStage stage(setup);
    ASSERT_FALSE(stage.showsStill());
    EXPECT_EQ(log->plays, 0) << "nothing plays before the page shows";
    stage.setShown(true);
    EXPECT_EQ(log->plays, 1);
    // 995 of 1000 is 0.995 and 1200 of 1000 is 1.2; both are cut to 0.99, because 1.0 is kept for
    // the end of the first pass.
    const struct {
        qint64 position, duration;
    } ticks[] = {{100, 1000}, {500, 0}, {500, -1}, {995, 1000}, {1200, 1000}};
    for (const auto& t : ticks) {
        log->position = t.position;
        log->duration = t.duration;
        stage.poll();
    }
    // Unknown lengths say nothing; the fraction stops at 0.99.
    EXPECT_EQ(reports, (QList<double>{0.1, 0.99, 0.99}));
    log->position = 50; // wrapped: the first pass is over
    // The position fell from 1200 to 50. Going backwards is how a poll can tell that the clip has
    // started again.
    stage.poll();
    EXPECT_EQ(reports, (QList<double>{0.1, 0.99, 0.99, 1.0}));
    // A second pass with another wrap from 900 to 10. Neither the 0.9 on the way nor another 1.0
    // may be reported.
    log->position = 900;
    stage.poll();
    log->position = 10;
    stage.poll();
    EXPECT_EQ(reports.size(), 4) << "one 1.0 only";

    stage.setShown(false);
    EXPECT_EQ(log->pauses, 1);
    // The player's end also ends the first pass.
    {
        QList<double> ends;
        auto endLog = std::make_shared<FakePlayback::Log>();
        // A copy of the setup with its own functions, so this stage adds nothing to the outer
        // lists, whose sizes are checked again below.
        LoopingVideoStage::Setup s = setup;
        s.onProgress = [&](double f) { ends << f; };
        s.factory = [&](const QUrl&) { return std::make_unique<FakePlayback>(endLog); };
        LoopingVideoStage ending(s);
        ending.setShown(true);
        endLog->position = 1000;
        endLog->ended = true;
        // Polled twice while the player still says it has ended: the end counts once, and no 0.99
        // comes before it.
        ending.poll();
        ending.poll();
        EXPECT_EQ(ends, QList<double>{1.0});
    }
    // A changed resource makes a new player of the new clip.
    stage.setResource(QStringLiteral("b"));
    // One player for each clip so far. The stage is hidden at this point and still makes the new
    // player right away.
    ASSERT_EQ(made.size(), 2);
    EXPECT_TRUE(made.last().toLocalFile().endsWith(QStringLiteral("/b.mp4")));
    EXPECT_GE(log->stops, 1);
    stage.setResource(QStringLiteral("b"));
    // Setting the name it already has must not build a new player, which would start the clip from
    // the beginning.
    EXPECT_EQ(made.size(), 2);
}

TEST(WhatsNewPages, VideoStillsReportDoneAndMissingPostersAreBlack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The block closes the file, so its bytes are on disk before a stage tries to read it as a
        // poster.
        QFile corrupt(dir.filePath(QStringLiteral("bad-poster.jpg")));
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
        corrupt.write("not a picture");
    }
    // "nothing" has no files at all; "bad" has a poster that cannot be decoded. Both must end as a
    // black still.
    for (const char* name : {"nothing", "bad"}) {
        QList<double> reports;
        LoopingVideoStage::Setup setup;
        setup.name = QString::fromLatin1(name);
        setup.folder = dir.path();
        setup.onProgress = [&](double f) { reports << f; };
        setup.factory = [](const QUrl&) -> std::unique_ptr<VideoPlayback> {
            ADD_FAILURE() << "no clip: no player";
            return nullptr;
        };
        LoopingVideoStage stage(setup);
        EXPECT_TRUE(stage.showsStill()) << name;
        stage.setShown(true);
        stage.setShown(false);
        stage.setShown(true);
        // A still has no pass to wait for, so it reports 1.0 each time it is shown: shown twice,
        // two reports.
        EXPECT_EQ(reports, (QList<double>{1.0, 1.0})) << name;
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        // White first, so that black in the middle can only come from the stage's own painting.
        image.fill(Qt::white);
        QPainter p(&image);
        stage.paint(p, QRectF(0, 0, 40, 20));
        p.end();
        EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::black)) << name;
    }
    // The shipped poster fills the stage in a picture; no player is made.
    LoopingVideoStage::Setup shipped;
    // No folder is given, so the poster has to come from the place where the stage looks by
    // itself.
    shipped.name = QStringLiteral("whatsnew-layers");
    shipped.still = true;
    LoopingVideoStage poster(shipped);
    EXPECT_FALSE(poster.poster().isNull());
    EXPECT_TRUE(poster.showsStill());
}

TEST(WhatsNewPages, RealClipPlaysMutedThroughQtMultimedia)
{
    // The clip is made here; without ffmpeg the test fails.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty()) << "ffmpeg is needed to make the test clip";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    QProcess make;
    // The testsrc input of ffmpeg draws a test picture, so no media file is needed: 160 × 90, 10
    // frames in one second.
    make.start(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("testsrc=size=160x90:rate=10:duration=1"), QStringLiteral("-pix_fmt"),
                        QStringLiteral("yuv420p"), QStringLiteral("-y"), clip});
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    QList<double> reports;
    LoopingVideoStage::Setup setup;
    setup.name = QStringLiteral("clip");
    setup.folder = dir.path();
    setup.onProgress = [&](double f) { reports << f; };
    // No factory is set, so the stage makes its own player.
    LoopingVideoStage stage(setup);
    ASSERT_FALSE(stage.showsStill());
    stage.setShown(true);
    QElapsedTimer clock;
    clock.start();
    // Frames and progress arrive through the event loop, so it has to be run by hand here. The
    // wait ends once a frame and the 1.0 are both there, and after 8 seconds at the latest.
    while (clock.elapsed() < 8000 && (stage.frame().isNull() || !reports.contains(1.0)))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(stage.frame().isNull()) << "decoded frames reach the stage";
    ASSERT_FALSE(reports.isEmpty());
    // The comparison with 1.0 is exact on purpose: the stage reports that very value for the end
    // of the pass and stays at or below 0.99 until then.
    EXPECT_EQ(reports.count(1.0), 1);
    for (double f : reports)
        EXPECT_TRUE(f == 1.0 || f <= 0.99) << f;
    stage.setShown(false);
    EXPECT_FALSE(stage.isPlaying());
}

TEST(WhatsNewPages, FixedPagesInThePager)
{
    using P = WhatsNewFixedPage;
    QStringList opened;
    int closes = 0;
    WhatsNewPager::Hooks hooks;
    hooks.markClosed = [&] { ++closes; };
    hooks.openURL = [&](const QString& url) { opened << url; };
    // Each primary() below moves one page on, so the checks follow the order of this list. The
    // last page is never reached, which keeps the pager from finishing.
    WhatsNewPager pager(QList<WhatsNewPage>{P::partner, P::wallpaper, P::sharp, P::layered, UpdatePreviewSlide::rest226}, 0, false, hooks);
    EXPECT_EQ(pager.title(), WhatsNewFixedPages::text(P::partner).title);
    EXPECT_EQ(pager.pageAction().title, QStringLiteral("Get my partner link"));
    EXPECT_TRUE(pager.opensPartnerPage());
    pager.runHighlight();
    // The link goes through the hook, so the test sees the address and no browser opens.
    EXPECT_EQ(opened, QStringList{WhatsNewFixedPages::partnerURL()});
    EXPECT_FALSE(pager.isClosed()) << "the partner button leaves the window open";
    EXPECT_EQ(closes, 0) << "and stores nothing";
    pager.primary();
    EXPECT_EQ(pager.badge(), QStringLiteral("Fixed in 2.25.0"));
    EXPECT_TRUE(pager.pageAction().title.isEmpty()) << "no button";
    pager.primary();
    EXPECT_EQ(pager.badge(), QStringLiteral("New in 2.25.0"));
    EXPECT_TRUE(pager.isPreviousPage());
    pager.primary();
    EXPECT_EQ(pager.body(), WhatsNewFixedPages::text(P::layered).body);

    // Names: exact, both kinds.
    const struct {
        // A name must match in full: a capital letter, a space at the end or a path makes it
        // unknown. Unknown names give an empty result.
        const char* name;
        bool known;
    } names[] = {{"custom224", true}, {"layered", true}, {"liquidDark", true}, {"glass", true}, {"Custom224", false},
                 {"", false},         {"../x", false},   {"layered ", false}};
    for (const auto& n : names)
        EXPECT_EQ(WhatsNewPage::fromName(QString::fromLatin1(n.name)).has_value(), n.known) << n.name;
    EXPECT_FALSE(WhatsNewPage::fromName(QString(10000, QLatin1Char('a'))).has_value());
    // Adding or removing a page needs a new number here.
    EXPECT_EQ(WhatsNewPage::all().size(), 43 + 16);
    // Going from page to name and back also proves that the names are unique: if two pages shared
    // one, fromName could give back only one of them.
    for (const WhatsNewPage& page : WhatsNewPage::all())
        EXPECT_EQ(WhatsNewPage::fromName(page.name()), page) << qPrintable(page.name());
}

TEST(WhatsNewPages, EveryPageDrawsItsWindowAndEveryBuiltSceneItsStage)
{
    // The stage's wallpaper alone, to tell a drawn scene from an empty stage.
    const auto stagePicture = [](const WhatsNewPage& page, QString* title) {
        WhatsNewView::Setup setup;
        setup.still = true;
        setup.pages = QList<WhatsNewPage>{page};
        WhatsNewView view(std::move(setup));
        // Lets the view be rendered without a window coming up on the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        if (title)
            *title = view.titleText();
        QImage image(view.stage()->size(), QImage::Format_ARGB32_Premultiplied);
        // The same black ground as under the comparison picture, so that see-through places do not
        // count as a difference.
        image.fill(Qt::black);
        view.stage()->render(&image);
        return image;
    };
    // The stage's wallpaper and shade alone, as the stage lays them down.
    QImage empty(WhatsNewStage::stageWidth, WhatsNewStage::stageHeight, QImage::Format_ARGB32_Premultiplied);
    {
        empty.fill(Qt::black);
        QPainter p(&empty);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        PreviewWallpaper::paint(p, QSizeF(empty.size()));
        // The shade covers the lowest 110 rows and goes from clear to 40 % black. This block has
        // to follow the stage's own background: if the two differ, pixels count as changed where
        // no scene has drawn.
        QLinearGradient shade(QPointF(0, empty.height() - 110), QPointF(0, empty.height()));
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.4f));
        p.fillRect(QRectF(0, empty.height() - 110, empty.width(), 110), shade);
    }
    for (const WhatsNewPage& page : WhatsNewPage::all()) {
        QString title;
        const QImage picture = stagePicture(page, &title);
        EXPECT_FALSE(title.isEmpty()) << qPrintable(page.name());
        EXPECT_TRUE(UpdatePreviewScene::hasScene(page)) << qPrintable(page.name());
        // A built scene covers a good part of the stage with its own pixels.
        int changed = 0, seen = 0;
        // Reads one pixel in sixteen, every fourth across and down, which is enough for a share
        // and much faster. Both pictures must have the stage's size, as they are read at the same
        // points.
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4, ++seen)
                changed += picture.pixel(x, y) != empty.pixel(x, y);
        // More than a twentieth of the sampled pixels must differ from the empty stage.
        EXPECT_GT(changed, seen / 20) << qPrintable(page.name());
    }
}

// A point of the show-me button as the stage's picture shows it: the middle
// of its teal end (the capsule runs from violet to teal; nothing else on the
// stage is teal).
std::optional<QPoint> drawnShowMeButton(const QImage& stage)
{
    const QImage image = stage.convertToFormat(QImage::Format_RGB32);
    QRect teal;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 170 && c.blue() > 160 && c.red() < 130)
                teal |= QRect(x, y, 1, 1);
        }
    // An empty or tiny area means that there is no button, only a few stray pixels of that colour
    // or none.
    if (teal.width() < 4 || teal.height() < 4)
        return std::nullopt;
    // The picture is in device pixels, but clicks need widget coordinates: at a ratio of 2, the
    // pixel (300, 200) becomes (150, 100).
    return (QPointF(teal.center()) / stage.devicePixelRatio()).toPoint();
}

TEST(WhatsNewPages, TheShowMeButtonAnswersWhereItIsDrawn)
{
    WhatsNewView::Setup setup;
    // The second page gives the button at the end somewhere to go.
    setup.pages = QList<WhatsNewPage>{UpdatePreviewSlide::show226, UpdatePreviewSlide::rest226};
    WhatsNewView view(std::move(setup));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Belongs to the stage and is valid only while this page shows. After the page change the
    // stage is asked again.
    const UpdatePreviewScene* scene = view.stage()->scene();
    ASSERT_TRUE(scene && scene->showMe());
    EXPECT_FALSE(scene->showMe()->isPlaying()) << "the film waits 0.9 s";
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->showMe()->isPlaying(); }, 3000));
    QAbstractButton* control = view.stage()->showMeControl();
    // The button follows the film with some delay, so its text is waited for and not read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->isVisible() && control->text() == QStringLiteral("Stop"); }, 2000));
    EXPECT_EQ(control->accessibleName(), QStringLiteral("Stop"));
    EXPECT_EQ(control->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    // The place to click is taken from the picture, not from the control's geometry, so a control
    // that lies away from its drawing fails the test.
    const std::optional<QPoint> drawn = drawnShowMeButton(view.stage()->grab().toImage());
    ASSERT_TRUE(drawn);
    const QPoint inWindow = view.stage()->mapTo(&view, *drawn);
    // A click beside the card does nothing.
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, view.stage()->mapTo(&view, QPoint(20, 20)));
    EXPECT_TRUE(scene->showMe()->isPlaying());
    // A click on the drawn Stop stops the film at once; it reads Show me until pressed.
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, inWindow);
    EXPECT_FALSE(scene->showMe()->isPlaying());
    EXPECT_FALSE(scene->showMe()->loops());
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->text() == QStringLiteral("Show me"); }, 1000));
    EXPECT_EQ(control->accessibleName(), QStringLiteral("Show me"));
    // Longer than the pause of 0.9 s, so a wait that was left behind would have started the film
    // by now.
    QTest::qWait(1300);
    EXPECT_FALSE(scene->showMe()->isPlaying()) << "no film comes back by itself";
    // Space on the focused button plays at once, and again stops it.
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_TRUE(scene->showMe()->isPlaying());
    EXPECT_TRUE(scene->showMe()->loops());
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_FALSE(scene->showMe()->isPlaying());

    // Another page: the old scene and its film are gone, and so is its button.
    view.pressPrimary();
    // The old scene may still be on its way out while the pages change, so the checks wait for the
    // end of the transition.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isTransitioning(); }, 2000));
    EXPECT_EQ(view.stage()->scene()->showMe(), nullptr);
    // The control belongs to the stage and stays alive over the page change; it is only hidden.
    EXPECT_FALSE(control->isVisible());
}
