/*
 * Checks the password tile and its settings page, with a temporary data folder and a grid store on
 * disk behind each tile. PasswordFixture adds one widget to the store, catches what the tile would
 * copy, and hands out an environment that carries the stored widget. Views are built from that
 * environment and get a fresh one through setEnvironment when the store has changed. The copier is
 * shared by the whole process, so a fixture sets it on entry and clears it on exit. Animations run
 * on a clock the tests move by hand, so none of them waits for real time.
 */
#include "widgets/passwordgenerator/PasswordGeneratorSettingsView.h"
#include "widgets/passwordgenerator/PasswordGeneratorView.h"
#include "widgets/passwordgenerator/PasswordGeneratorWidget.h"

#include "host/ViewEnvironment.h"
#include "kit/AnimatedValue.h"
#include "model/GridStore.h"
#include "parts/RollingNumber.h"
#include "support/TestEnv.h"
#include "ui/kit/GlassSlider.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace qv;

namespace {

struct PasswordFixture {
    // Must stay above store: the store's file path is taken from it, and members are built in
    // order of declaration and destroyed in reverse.
    test::ScopedDataHome home;
    GridStore store{home.path() + QStringLiteral("/grid.json")};
    QUuid id;
    QStringList copies;
    bool writes = true;

    explicit PasswordFixture(WidgetSettings settings = {}, WidgetSize size = WidgetSize::large)
    {
        id = store.addFree(PasswordGeneratorWidget::kind, size, settings)->id;
        // The call is recorded before the answer is given, so copies also holds the passwords
        // whose write was refused. The lambda keeps this, so the fixture may not move while it is
        // installed. With two fixtures alive, the one built last receives the copies.
        PasswordGeneratorView::setCopierForTesting([this](const QString& p) {
            copies << p;
            return writes;
        });
    }
    ~PasswordFixture() { PasswordGeneratorView::setCopierForTesting({}); }
    // Reads the widget out of the store at each call. After updateInstance a test has to ask for a
    // new environment and pass it on, as one taken earlier still holds the settings of its own
    // moment.
    ViewEnvironment environment() const
    {
        ViewEnvironment env;
        env.isLiveSurface = true;
        // The environment wants a store it can write to, while this method is const; the cast
        // bridges the two.
        env.gridStore = const_cast<GridStore*>(&store);
        env.widgetInstance = *store.layout().find(id);
        return env;
    }
};

// A part may hold several texts, so they are joined by spaces into one string to compare.
QString shown(const PasswordGeneratorView& v, const char* id) { return v.textOf(QString::fromLatin1(id)).join(u' '); }

} // namespace

TEST(PasswordTile, CopiesItsPasswordAndStoresNothing)
{
    PasswordFixture f;
    // The file as it stands once the widget has been added. It is read before the view exists, so
    // that a write made while building the view would show up in the comparison at the end as
    // well.
    QByteArray before;
    {
        QFile grid(f.home.path() + QStringLiteral("/grid.json"));
        ASSERT_TRUE(grid.open(QIODevice::ReadOnly));
        before = grid.readAll();
    }
    PasswordGeneratorView view(WidgetSize::large, f.environment());
    EXPECT_EQ(view.choice(), PasswordEngine::Choice{});
    const QString first = view.password();
    EXPECT_EQ(first.size(), 18);
    EXPECT_EQ(shown(view, "badgeText"), QStringLiteral("Strong"));
    view.copy();
    EXPECT_EQ(f.copies, QStringList{first});
    EXPECT_TRUE(view.copied());
    view.regenerate(); // a new password ends the copied state at once
    EXPECT_FALSE(view.copied());
    EXPECT_NE(view.password(), first);
    f.writes = false;
    view.copy();
    EXPECT_FALSE(view.copied()); // a refused write shows nothing
    view.copyFresh();
    // One accepted copy, one refused copy and the one from copyFresh: the copier was called three
    // times, though only the first call and its password were ever shown as copied above.
    EXPECT_EQ(f.copies.size(), 3);

    QFile grid(f.home.path() + QStringLiteral("/grid.json"));
    ASSERT_TRUE(grid.open(QIODevice::ReadOnly));
    const QByteArray after = grid.readAll();
    EXPECT_EQ(after, before);
    for (const QString& p : f.copies)
        EXPECT_FALSE(after.contains(p.toUtf8()));
}

TEST(PasswordTile, AFilmShowsItsSampleAndNeverCopiesIt)
{
    // These settings seed the picture a film shows: which sample password, and that the tile looks
    // copied from the start. The copied state is therefore true although the copier is never
    // called.
    PasswordFixture f({{QStringLiteral("_pw"), QStringLiteral("5")}, {QStringLiteral("_copied"), QStringLiteral("1")}});
    ViewEnvironment film = f.environment();
    film.interactionDemo = true;
    PasswordGeneratorView view(WidgetSize::wide, film);
    EXPECT_EQ(view.password(), PasswordEngine::filmPasswords()[2]);
    EXPECT_TRUE(view.copied());
    view.copy();
    view.copyFresh();
    EXPECT_TRUE(f.copies.isEmpty());
    // A change of the settings while a film plays seeds nothing.
    WidgetInstance changed = *film.widgetInstance;
    // Only the local copy of the widget changes here. Outside a film, a stored length of 9 would
    // be taken over on the next setEnvironment; here the choice has to stay at 18.
    changed.settings->insert(QStringLiteral("length"), QStringLiteral("9"));
    film.widgetInstance = changed;
    view.setEnvironment(film);
    EXPECT_EQ(view.choice().length, 18);
}

TEST(PasswordTile, TheStoredDefaultsSeedItAgainOnEveryChange)
{
    PasswordFixture f({{QStringLiteral("length"), QStringLiteral("12")}});
    PasswordGeneratorView view(WidgetSize::wideTall, f.environment());
    EXPECT_EQ(view.password().size(), 12);
    EXPECT_EQ(shown(view, "badgeText"), QStringLiteral("Good"));
    // The figure fits length times log2 of the pool: 12 * log2(68) is about 73.05. Digits and
    // symbols have no stored value in this fixture, and all four sets are on.
    EXPECT_EQ(shown(view, "bits"), QStringLiteral("~73 bits"));
    EXPECT_EQ(shown(view, "pool"), QStringLiteral("Pool of 68 characters · 4 sets active"));

    // Changed on the tile for the moment, then the settings change: their defaults again.
    view.toggleSet(0);
    // Tile changes are held by the view alone; the store still says 12 at this point, and the
    // update below is what changes it.
    view.setLength(20);
    f.store.updateInstance(f.id, [](WidgetInstance& i) {
        i.settings->insert(QStringLiteral("length"), QStringLiteral("8"));
        i.settings->insert(QStringLiteral("digits"), QStringLiteral("false"));
        i.settings->insert(QStringLiteral("symbols"), QStringLiteral("false"));
    });
    view.setEnvironment(f.environment());
    EXPECT_EQ(view.choice().length, 8);
    // The stored settings name the length, digits and symbols, but not set 0. It was switched off
    // on the tile above and stays off when the view is seeded again, which leaves set 1 alone.
    EXPECT_EQ(view.choice().sets, (PasswordEngine::Sets{false, true, false, false}));
    view.toggleSet(0);
    EXPECT_EQ(shown(view, "badgeText"), QStringLiteral("Fair"));
    // 8 * log2(49) is about 44.92 and is shown as 44, so the fraction is cut off rather than
    // rounded up.
    EXPECT_EQ(shown(view, "bits"), QStringLiteral("~44 bits"));
    EXPECT_EQ(shown(view, "pool"), QStringLiteral("Pool of 49 characters · 2 sets active"));

    PasswordFixture g({{QStringLiteral("length"), QStringLiteral("8")}}, WidgetSize::wide);
    PasswordGeneratorView wide(WidgetSize::wide, g.environment());
    EXPECT_EQ(shown(wide, "chars"), QStringLiteral("8 chars"));
    PasswordGeneratorView small(WidgetSize::small, g.environment());
    EXPECT_FALSE(small.partFrame(QStringLiteral("password"))); // the small tile shows no password
    EXPECT_EQ(shown(small, "label"), QStringLiteral("Password"));
}

TEST(PasswordTile, ChipsKeepOneSetOnAndTheSliderMovesInWholeSteps)
{
    // With digits and symbols stored as off, sets 0 and 1 start on. Switching off set 0 below
    // leaves a single set.
    PasswordFixture f({{QStringLiteral("digits"), QStringLiteral("false")}, {QStringLiteral("symbols"), QStringLiteral("false")}});
    PasswordGeneratorView view(WidgetSize::large, f.environment());
    view.resize(204, 204);
    view.toggleSet(0);
    EXPECT_FALSE(view.chipEnabled(1)); // the small letters are the only set left
    const QString before = view.password();
    // Turning off the last set is refused as a whole: the sets stay as they were, and no new
    // password is made either.
    view.toggleSet(1);
    EXPECT_EQ(view.choice().sets, (PasswordEngine::Sets{false, true, false, false}));
    EXPECT_EQ(view.password(), before);
    view.toggleSet(2);
    EXPECT_TRUE(view.chipEnabled(1));

    // The same length makes no new password; a new one does.
    view.setLength(18);
    EXPECT_EQ(view.choice().length, 18);
    const QString kept = view.password();
    view.setLength(18);
    EXPECT_EQ(view.password(), kept);
    ASSERT_TRUE(view.track());
    const double w = view.track()->width();
    // Both ends of the range are reached 6 px inside the track's edges, so a press at x = 6
    // already means the shortest length. sendEvent delivers at once, and the choice can be read on
    // the next line.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(6, 9), QPointF(6, 9), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.track(), &press);
    EXPECT_EQ(view.choice().length, 8);
    // For a move, Qt reports no button as the cause and lists the held one separately, hence
    // NoButton followed by LeftButton.
    QMouseEvent drag(QEvent::MouseMove, QPointF(w - 6, 9), QPointF(w - 6, 9), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.track(), &drag);
    EXPECT_EQ(view.choice().length, 32);
    EXPECT_EQ(view.password().size(), 32);
}

TEST(PasswordSettings, WritesTheLengthAndTheTwoSwitches)
{
    struct Case {
        const char* stored;
        int length;
    };
    // Numbers outside 8 to 32 are held to the nearer end: -3 gives 8 and 40 gives 32. Text that is
    // not accepted as a number falls back to 18, and that includes a number with a space in front,
    // while a leading plus is fine.
    const Case cases[] = {{nullptr, 18}, {"+12", 12}, {"-3", 8}, {"40", 32}, {"abc", 18}, {"", 18}, {" 12", 18}};
    for (const Case& c : cases) {
        std::optional<WidgetSettings> s;
        if (c.stored)
            s = WidgetSettings{{QStringLiteral("length"), QString::fromLatin1(c.stored)}};
        EXPECT_EQ(PasswordGeneratorSettingsView::lengthValue(s), c.length) << (c.stored ? c.stored : "absent");
    }
    // Halfway along a range of 8 to 32 is 8 + 0.5 * 24 = 20.
    EXPECT_EQ(PasswordGeneratorSettingsView::lengthFor(0.5), 20);
    EXPECT_EQ(PasswordGeneratorSettingsView::lengthFor(0), 8);
    EXPECT_EQ(PasswordGeneratorSettingsView::lengthFor(1), 32);

    WidgetInstance stored;
    stored.id = QUuid::createUuid();
    stored.kind = PasswordGeneratorWidget::kind;
    // The view reads and writes the widget through these two functions, which refer to the local
    // variable. It therefore has to outlive the view, and a change made to it directly is seen
    // only when a control reads again.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    PasswordGeneratorSettingsView view(binding);
    EXPECT_EQ(view.lengthLabel()->text(), QStringLiteral("18"));
    ASSERT_EQ(view.selectors().size(), 2);
    EXPECT_EQ(view.selectors().at(0)->selectedValue(), QStringLiteral("true"));
    view.selectors().at(1)->button(QStringLiteral("false"))->click();
    // Only the key that was clicked is written. The defaults shown for length and digits do not
    // find their way into the stored settings.
    EXPECT_EQ(stored.settings, (WidgetSettings{{QStringLiteral("symbols"), QStringLiteral("false")}}));

    stored.settings->insert(QStringLiteral("digits"), QStringLiteral("TRUE"));
    view.selectors().at(0)->refresh();
    EXPECT_EQ(view.selectors().at(0)->selectedValue(), QStringLiteral("false")); // only "true" is on
    view.selectors().at(0)->button(QStringLiteral("true"))->click();
    EXPECT_EQ(stored.setting(QStringLiteral("digits")), QStringLiteral("true"));

    view.slider()->resize(160, 18);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(80, 9), QPointF(80, 9), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.slider(), &press);
    // The expected length is worked out through the slider's own fractionAt, so this holds
    // whatever margin the slider keeps at its ends.
    EXPECT_EQ(stored.setting(QStringLiteral("length")), QString::number(PasswordGeneratorSettingsView::lengthFor(GlassSlider::fractionAt(80, 160))));
    EXPECT_EQ(view.lengthLabel()->text(), stored.setting(QStringLiteral("length")));
}

TEST(PasswordTile, TheMeterRipplesFromTheLeadingEdgeUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        // Eight letters: a few of seven segments lit; all sets at 32 light them all.
        PasswordFixture f({{QStringLiteral("length"), QStringLiteral("8")},
                           {QStringLiteral("digits"), QStringLiteral("false")},
                           {QStringLiteral("symbols"), QStringLiteral("false")}});
        ViewEnvironment env = f.environment();
        env.reduceMotion = reduce;
        PasswordGeneratorView view(WidgetSize::large, env);
        double t = 0;
        view.motion().setClockForTesting([&] { return t; });
        view.resize(204, 204);
        // Looks the value up by name each time and gives null if it is missing or of another type,
        // which is why segment 6 is asserted before the loops use any.
        const auto segment = [&](int i) {
            return std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("meter.") + QString::number(i)));
        };
        ASSERT_TRUE(segment(6));
        // Counts the lit segments from the left, so dark becomes the index of the first one that
        // is not lit.
        int dark = 0;
        while (dark < 7 && segment(dark)->value() == 1)
            ++dark;
        // Needed for the timing below. With dark = 4 the first look is at 4 * 0.045 + 0.05 = 0.23
        // s, before the last segment's turn at 6 * 0.045 = 0.27 s; with dark = 5 it would be 0.275
        // s, too late to find that segment waiting.
        ASSERT_LE(dark, 4);
        ASSERT_EQ(segment(dark)->value(), 0);
        view.toggleSet(2);
        view.toggleSet(3);
        view.setLength(32);
        t = dark * 0.045 + 0.05;
        if (reduce) {
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(segment(i)->value(), 1) << i;
            EXPECT_FALSE(view.motion().isMoving());
        } else {
            // The first dark segment is on its way while the last still waits its turn.
            EXPECT_GT(segment(dark)->value(), 0);
            EXPECT_LT(segment(dark)->value(), 1);
            EXPECT_EQ(segment(6)->value(), 0);
            t = 0.3;
            EXPECT_GT(segment(6)->value(), 0);
            EXPECT_TRUE(view.motion().isMoving());
        }
        t = 3;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(segment(i)->value(), 1) << i;
        EXPECT_FALSE(view.motion().isMoving());
    }
}

// Generate turns its arrows a full turn on a spring, a new password fades in
// over 0.22 s, the length rolls, Copy's plate springs to the copied green and
// its symbol is replaced, the small tile's glyph springs to 1.1; under reduce
// motion every value changes at once and the arrows stay.
TEST(PasswordTile, GenerateSpinsAndTheNewPasswordFadesInUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        PasswordFixture f;
        ViewEnvironment env = f.environment();
        env.reduceMotion = reduce;
        PasswordGeneratorView view(WidgetSize::large, env);
        double t = 0;
        view.motion().setClockForTesting([&] { return t; });
        view.resize(204, 204);
        // Same lookup as for the meter: null for a name that has no AnimatedValue yet.
        auto value = [&](const char* id) {
            return std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QString::fromLatin1(id)));
        };
        view.regenerateTapped();
        EXPECT_EQ(view.spinAngle(), reduce ? 0 : 360);
        t = 0.1;
        ASSERT_TRUE(value("spin") && value("passwordFade"));
        // Comparing with !reduce lets one line serve both passes: in between with motion, already
        // at its end without.
        EXPECT_EQ(value("spin")->value() > 0 && value("spin")->value() < 360, !reduce);
        EXPECT_EQ(value("passwordFade")->value() < 1, !reduce);
        EXPECT_GT(value("passwordFade")->value(), 0);
        // Just past the 0.22 s of the fade, which has a fixed end, so the value is exactly 1. The
        // springs further down only come near their targets and are compared with a tolerance.
        t = 0.23;
        EXPECT_DOUBLE_EQ(value("passwordFade")->value(), 1);

        view.setLength(24);
        const auto length = std::dynamic_pointer_cast<RollingNumber>(view.motion().existing(QStringLiteral("lengthValue")));
        ASSERT_TRUE(length);
        EXPECT_EQ(length->movingAt(t + 0.1), !reduce);

        view.copy();
        // The copy happened at 0.23 s, so its plate and symbol are 0.12 s into their movement
        // here.
        t = 0.35;
        ASSERT_TRUE(value("copiedTint") && value("copySymbol"));
        EXPECT_EQ(value("copiedTint")->value() < 0.99, !reduce);
        EXPECT_EQ(value("copySymbol")->value() < 0.99, !reduce);
        t = 5;
        EXPECT_NEAR(value("spin")->value(), reduce ? 0 : 360, 1e-6);
        EXPECT_NEAR(value("copiedTint")->value(), 1, 1e-6);
        EXPECT_FALSE(view.motion().isMoving());
    }
    PasswordFixture f({}, WidgetSize::small);
    PasswordGeneratorView small(WidgetSize::small, f.environment());
    double t = 0;
    small.motion().setClockForTesting([&] { return t; });
    small.resize(96, 96);
    small.copyFresh();
    const auto key = std::dynamic_pointer_cast<kit::AnimatedValue>(small.motion().existing(QStringLiteral("key")));
    ASSERT_TRUE(key);
    // The target is set at once by the copy, while the value follows: at 0.05 s it is still below
    // 1.1.
    EXPECT_DOUBLE_EQ(key->target(), 1.1);
    t = 0.05;
    EXPECT_LT(key->value(), 1.1);
}
