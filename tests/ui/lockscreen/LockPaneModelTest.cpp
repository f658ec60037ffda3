/*
 * Tests the model behind the lock screen pane without building the pane: page choice, which
 * widgets show, adding, arranging, sizing and privacy. Widgets are put into a real GridStore in a
 * temporary folder, the model acts on that store, and the tests read the resulting settings back
 * from the layout or from the saved JSON. Two further groups check the pane's geometry functions
 * and the gallery's list, which need no store.
 */
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "model/GridStore.h"
#include "model/LockScreenPolicy.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/lockscreen/LockGalleryEntries.h"
#include "ui/lockscreen/LockPaneGeometry.h"
#include "ui/lockscreen/LockPaneModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using Page = LockPaneModel::Page;

// One screen of 1440 by 900 is the base for the numbers below: positions are fractions of it, and
// its size is what the model writes to "lockDW" and "lockDH". The model takes this function rather
// than a finished context.
LockScreenContext screenContext()
{
    LockScreenContext c;
    c.screens = {QRectF(0, 0, 1440, 900)};
    c.allowedSizes = &LockScreenContext::registryAllowedSizes;
    return c;
}

// The order of the members matters. The folder must exist before the two stores take their paths
// from it, and the model is built on both stores; destruction then runs the other way, so the
// model goes first and the folder last.
class LockPaneModelTest : public ::testing::Test {
protected:
    test::ScopedDataHome home;
    GridStore grid{home.path() + QStringLiteral("/grid.json")};
    Preferences prefs{home.path() + QStringLiteral("/prefs.json")};
    LockPaneModel model{grid, prefs, &screenContext};

    // Appends one widget to a copy of the layout and hands the whole layout back to the store. By
    // default it has a desktop place, which a lock screen without a place of its own inherits;
    // passing nullopt takes that away. Empty settings become an absent map. The returned instance
    // is a copy from before any later change, so tests use its id and read the current state with
    // find or setting.
    WidgetInstance put(const QString& kind, WidgetSize size, WidgetSettings settings = {},
                       std::optional<QPointF> desktop = QPointF(100, 800))
    {
        WidgetInstance i(QUuid::createUuid(), kind, size, int(grid.layout().instances.size()), 0, -1, -1,
                         desktop ? std::optional<double>(desktop->x()) : std::nullopt,
                         desktop ? std::optional<double>(desktop->y()) : std::nullopt,
                         settings.isEmpty() ? std::nullopt : std::optional<WidgetSettings>(settings));
        GridLayout layout = grid.layout();
        layout.instances.append(i);
        grid.replaceLayout(layout);
        return i;
    }

    std::optional<WidgetInstance> find(const QUuid& id) const
    {
        for (const WidgetInstance& i : grid.layout().instances)
            if (i.id == id)
                return i;
        return std::nullopt;
    }

    // Two marker texts keep apart a key that is missing and an instance that is missing, so a
    // plain text comparison shows which of them happened.
    QString setting(const QUuid& id, const QString& key) const
    {
        const auto i = find(id);
        return i ? i->setting(key).value_or(QStringLiteral("<absent>")) : QStringLiteral("<gone>");
    }

    // Reads the file, not the store's memory, so a test can tell that a change was really saved
    // and in which text form.
    QJsonArray storedInstances() const
    {
        QFile f(grid.filePath());
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("instances")).toArray();
    }

    // The rectangle is in fractions of the screen, so a right edge of 1.0 is the screen's edge. An
    // instance without a position gives an empty rectangle.
    QRectF rectOf(const WidgetInstance& i) const
    {
        const auto at = LockScreenLayout::position(i, QSizeF(1440, 900), screenContext());
        return at ? LockScreenLayout::unitRect(i, *at, QSizeF(1440, 900), screenContext()) : QRectF();
    }

    static QList<QUuid> ids(const QList<WidgetInstance>& list)
    {
        QList<QUuid> out;
        for (const WidgetInstance& i : list)
            out.append(i.id);
        return out;
    }
};

// Gives a widget its own lock screen place. QString::number ignores the default locale, so 0.8 is
// stored as "0.8" with a point. The display size keys are left out, which lets a test see whether
// the model adds them.
WidgetSettings own(double x, double y)
{
    return {{QStringLiteral("lockX"), QString::number(x)}, {QStringLiteral("lockY"), QString::number(y)}};
}

TEST(LockPanePages, ResolvesTheStoredOrForcedPage)
{
    const struct {
        bool embed;
        std::optional<Page> forced;
        QString stored;
        Page expected;
    } cases[] = {
        {true, Page::privacy, QStringLiteral("options"), Page::options},   // the window ignores a forced page
        {false, Page::privacy, QStringLiteral("options"), Page::privacy},  // a picture takes it
        {false, std::nullopt, QStringLiteral("options"), Page::options},
        {true, std::nullopt, QString(), Page::arrange},
        {true, std::nullopt, QStringLiteral("Options"), Page::arrange},    // exact names only
        {true, std::nullopt, QStringLiteral("12"), Page::arrange},
        {true, std::nullopt, QString(10000, QLatin1Char('x')), Page::arrange},
    };
    // The failure message takes only 20 characters, as one case is 10000 long.
    for (const auto& c : cases)
        EXPECT_EQ(LockPaneModel::resolvePage(c.embed, c.forced, c.stored), c.expected) << c.stored.left(20).toStdString();
}

// Reading falls back to arrange for an unknown name and for a number alike, but does not write
// that fallback; the stored text changes only once a page is chosen.
TEST_F(LockPaneModelTest, AStoredTextThatNamesNoPageIsLeftUntouched)
{
    prefs.setValue(LockPaneModel::pageKey, QStringLiteral("Options"));
    EXPECT_EQ(model.storedPage(), Page::arrange);
    EXPECT_EQ(prefs.stringValue(LockPaneModel::pageKey), QStringLiteral("Options"));
    prefs.setValue(LockPaneModel::pageKey, 12);
    EXPECT_EQ(model.storedPage(), Page::arrange);
    model.choosePage(Page::privacy);
    EXPECT_EQ(prefs.stringValue(LockPaneModel::pageKey), QStringLiteral("privacy"));
}

TEST_F(LockPaneModelTest, ListsFollowTheShowRuleAndThePositionKeys)
{
    // A text other than exactly "show" or "hide" falls back to the default of the kind. A clock is
    // shown by default, so "Show" and an empty text leave it visible; a sticky note is hidden by
    // default, so the same texts leave it hidden.
    const struct {
        const char* kind;
        const char* lockScreen; // null: absent
        bool shows;
    } rule[] = {
        {"clock", "show", true}, {"clock", "hide", false}, {"clock", "Show", true}, {"clock", "", true},
        {"clock", nullptr, true}, {"stickynote", "show", true}, {"stickynote", "Show", false},
        {"stickynote", "", false}, {"stickynote", nullptr, false},
    };
    for (const auto& c : rule) {
        WidgetInstance i(QUuid::createUuid(), QString::fromLatin1(c.kind), WidgetSize::small);
        if (c.lockScreen)
            i.setSetting(LockScreenPolicy::key, QString::fromLatin1(c.lockScreen));
        EXPECT_EQ(LockScreenPolicy::shows(i), c.shows) << c.kind << " " << (c.lockScreen ? c.lockScreen : "absent");
    }

    const WidgetInstance inherits = put(QStringLiteral("clock"), WidgetSize::small);
    const WidgetInstance placed = put(QStringLiteral("battery"), WidgetSize::small, own(0.2, 0.5));
    // Has one of the two position keys and no desktop place, so it counts as shown and inheriting
    // but cannot be drawn.
    const WidgetInstance halfKey = put(QStringLiteral("weather"), WidgetSize::small,
                                       {{QStringLiteral("lockX"), QStringLiteral("0.3")}}, std::nullopt);
    const WidgetInstance hidden = put(QStringLiteral("clock"), WidgetSize::small, {{QStringLiteral("lockScreen"), QStringLiteral("hide")}});
    // Has a complete place of its own but no "lockScreen" key, so the default of its kind hides it
    // and it must stay out of ownArrangement.
    const WidgetInstance note = put(QStringLiteral("stickynote"), WidgetSize::small, own(0.8, 0.5));
    // Both keys are present, so it belongs to the own arrangement, yet "NaN" gives no usable
    // position and keeps it out of visible.
    const WidgetInstance badX = put(QStringLiteral("battery"), WidgetSize::small,
                                    {{QStringLiteral("lockX"), QStringLiteral("NaN")}, {QStringLiteral("lockY"), QStringLiteral("0.5")}},
                                    std::nullopt);

    // "lockX" without "lockY" inherits, and without a desktop place has no position.
    EXPECT_EQ(ids(model.inheriting()), (QList<QUuid>{inherits.id, halfKey.id}));
    EXPECT_EQ(ids(model.visible()), (QList<QUuid>{inherits.id, placed.id}));
    EXPECT_EQ(ids(model.ownArrangement()), (QList<QUuid>{placed.id, badX.id}));
    // Counts by the show rule alone: inherits, placed, halfKey and badX make 4, although only two
    // of them have a position to be drawn at.
    EXPECT_EQ(model.shownCount(), 4);
    EXPECT_EQ(ids(model.hidden()), (QList<QUuid>{hidden.id, note.id}));
    EXPECT_TRUE(model.offersArrange());
    EXPECT_TRUE(model.offersMirror());
}

TEST(LockPaneGeometry, StageGridTilesAndStills)
{
    using namespace LockPaneGeometry;
    const QSizeF design(1440, 900);
    // The frame has the same shape as the design, so the scale is 200 / 1440 = 0.1389 and a pitch
    // of 108 points comes out at 15.
    const QRectF small = stage(QSizeF(200, 125), design);
    EXPECT_NEAR(editorScale(small, design), 0.1389, 1e-4);
    EXPECT_NEAR(pitch * editorScale(small, design), 15, 1e-9);
    // The width limits here: 720 / 1440 = 0.5 makes the stage 450 high, and the 450 left over is
    // split into 225 above and below.
    EXPECT_EQ(stage(QSizeF(720, 900), design), QRectF(0, 225, 720, 450));
    // Zero or negative frames and designs: the stage is the frame.
    EXPECT_EQ(stage(QSizeF(300, 200), QSizeF(0, 0)), QRectF(0, 0, 300, 200));
    EXPECT_EQ(stage(QSizeF(-5, 200), design), QRectF(0, 0, -5, 200));

    // 216 points wide at a step of 108: one inner line, none on either edge.
    const QList<QLineF> lines = gridLines(QRectF(10, 20, 216, 108.4), 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].x1(), 118);
    // At this scale the lines would be 4 points apart, which is too dense, so none are returned.
    EXPECT_TRUE(gridLines(QRectF(0, 0, 1440, 900), 4 / pitch).isEmpty());

    // A tile spans whole pitches less 12 points: wide is 2 x 108 - 12 = 204 by 108 - 12 = 96.
    // Extra large is 4 by 3 pitches, so 420 by 312, and a scale of 1.4 makes that 588 by 436.8.
    EXPECT_EQ(tilePoints(WidgetSize::wide, 1), QSizeF(204, 96));
    EXPECT_NEAR(tilePoints(WidgetSize::extraLarge, 1.4).width(), 588, 1e-9);
    EXPECT_NEAR(tilePoints(WidgetSize::extraLarge, 1.4).height(), 436.8, 1e-9);
    // The size follows pixel ratio times scale until that gets too small. With 0.75 the width is
    // 204 x 2 x 0.75 = 306; with 0.25 it would be 102, but the still keeps 204.
    EXPECT_EQ(stillPixels(QSizeF(204, 96), 2, 0.25), QSize(204, 96));
    EXPECT_EQ(stillPixels(QSizeF(204, 96), 2, 0.75), QSize(306, 144));

    // The order is fixed by the size, not by the input: tall is given last and still comes before
    // large.
    EXPECT_EQ(sortedSizes({WidgetSize::small, WidgetSize::wide, WidgetSize::large, WidgetSize::tall}),
              (QList<WidgetSize>{WidgetSize::small, WidgetSize::wide, WidgetSize::tall, WidgetSize::large}));
    EXPECT_EQ(sortedSizes({WidgetSize::extraLarge, WidgetSize::grand}), (QList<WidgetSize>{WidgetSize::extraLarge, WidgetSize::grand}));
    EXPECT_EQ(miniTile(WidgetSize::extraLarge), QSizeF(36, 27));
}

TEST(LockGallery, ListsTheAllowedKindsAmbientFirst)
{
    // The list must be the same whether or not held widgets are shown elsewhere, so both settings
    // of the registry are tried. The counts also tie the filters together: 21 ambient and 28
    // personal kinds make up the 49 of all. Adding a kind to the gallery means changing these
    // numbers.
    for (const bool held : {false, true}) {
        WidgetRegistry::setShowsHeldWidgetsForTesting(held);
        const auto all = LockGalleryEntries::entries(LockGalleryEntries::Filter::all, QLocale::c());
        const auto ambient = LockGalleryEntries::entries(LockGalleryEntries::Filter::ambient, QLocale::c());
        const auto personal = LockGalleryEntries::entries(LockGalleryEntries::Filter::personal, QLocale::c());
        EXPECT_EQ(all.size(), 49) << held;
        EXPECT_EQ(ambient.size(), 21);
        EXPECT_EQ(personal.size(), 28);
        for (int i = 0; i < all.size(); ++i) {
            // Holds both the grouping and the order: the first 21 entries are shown by default and
            // the ones after them are not.
            EXPECT_EQ(LockScreenPolicy::showsByDefault(all[i]->kind()), i < 21) << all[i]->kind().toStdString();
            EXPECT_FALSE(LockGalleryEntries::excluded().contains(all[i]->kind()));
            EXPECT_FALSE(WidgetRegistry::traits(all[i]->kind()).offLockGallery) << all[i]->kind().toStdString();
        }
    }
    // The override belongs to the registry, not to this test, so it is cleared here; otherwise it
    // would reach later tests in the same process.
    WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt);

    // Builds a definition with just the two fields that the sort is tested on, a kind for the
    // group and a name for the place within it.
    auto named = [](const char* kind, const QString& name) {
        auto d = std::make_shared<WidgetDefinition>();
        d->metadata.kind = QString::fromLatin1(kind);
        d->metadata.displayName = name;
        return WidgetDefinitionPtr(d);
    };
    // Accents sort with their letter under a real locale, and case does not count.
    const QList<WidgetDefinitionPtr> list{named("quote", QStringLiteral("Zitat")), named("news", QStringLiteral("Éclair")),
                                          named("audio", QStringLiteral("ecran")), named("clock", QStringLiteral("Uhr"))};
    QStringList order;
    for (const auto& d : LockGalleryEntries::sorted(list, QLocale(QLocale::French, QLocale::France)))
        order << d->metadata.displayName;
    // "Uhr" leads although U comes after E, because a clock is shown by default and that group
    // goes first. Among the rest, "Éclair" precedes "ecran" since l comes before r once accent and
    // case are set aside.
    EXPECT_EQ(order, (QStringList{QStringLiteral("Uhr"), QStringLiteral("Éclair"), QStringLiteral("ecran"), QStringLiteral("Zitat")}));

    WidgetMetadata m;
    m.allowedSizes = {WidgetSize::wide, WidgetSize::large};
    m.defaultSize = WidgetSize::small;
    // The default size is used when it is allowed. Small is not in the list here, so the pick
    // falls back to wide, and with no allowed size at all there is nothing to start with.
    EXPECT_EQ(LockGalleryEntries::startingSize(m), WidgetSize::wide);
    m.defaultSize = WidgetSize::large;
    EXPECT_EQ(LockGalleryEntries::startingSize(m), WidgetSize::large);
    m.allowedSizes.clear();
    EXPECT_EQ(LockGalleryEntries::startingSize(m), std::nullopt);
}

TEST_F(LockPaneModelTest, AddingMakesALockOnlyInstanceOrReusesAShownOne)
{
    const WidgetInstance clock = put(QStringLiteral("clock"), WidgetSize::small, {}, std::nullopt);
    const WidgetInstance hiddenNote = put(QStringLiteral("stickynote"), WidgetSize::small);

    // A shown desktop clock without any position is reused: size, centre, selection.
    EXPECT_EQ(model.add(QStringLiteral("clock"), WidgetSize::large), LockPaneModel::AddOutcome::placedReused);
    // Still two instances: the clock was changed in place instead of a copy being added. It had no
    // desktop place, so the position it now has was found by the add.
    EXPECT_EQ(grid.layout().instances.size(), 2);
    EXPECT_EQ(setting(clock.id, QStringLiteral("lockSize")), QStringLiteral("large"));
    EXPECT_NE(setting(clock.id, QStringLiteral("lockX")), QStringLiteral("<absent>"));
    EXPECT_EQ(model.selection(), clock.id);

    // A note hidden by default is not reused: a new lock-only one shows.
    EXPECT_EQ(model.add(QStringLiteral("stickynote"), WidgetSize::wide), LockPaneModel::AddOutcome::placedNew);
    ASSERT_EQ(grid.layout().instances.size(), 3);
    const WidgetInstance made = grid.layout().instances.last();
    EXPECT_EQ(made.kind, QStringLiteral("stickynote"));
    EXPECT_EQ(model.selection(), made.id);
    // The existing note must keep its settings, since showing it would reveal something that its
    // owner left hidden.
    EXPECT_EQ(setting(hiddenNote.id, QStringLiteral("lockScreen")), QStringLiteral("<absent>"));
    // Looks at the saved text: whole numbers keep their decimal as in "1440.0", and the new
    // instance says "show" outright, without which a sticky note would be hidden by default.
    const QJsonObject stored = storedInstances().last().toObject().value(QStringLiteral("settings")).toObject();
    EXPECT_EQ(stored.value(QStringLiteral("lockOnly")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored.value(QStringLiteral("lockScreen")).toString(), QStringLiteral("show"));
    EXPECT_EQ(stored.value(QStringLiteral("lockSize")).toString(), QStringLiteral("wide"));
    EXPECT_EQ(stored.value(QStringLiteral("lockDW")).toString(), QStringLiteral("1440.0"));
    EXPECT_TRUE(stored.value(QStringLiteral("lockX")).toString().contains(QLatin1Char('.')));

    // Lock-only instances are never reused.
    EXPECT_EQ(model.add(QStringLiteral("stickynote"), WidgetSize::small), LockPaneModel::AddOutcome::placedNew);
    EXPECT_EQ(grid.layout().instances.size(), 4);
    // An unknown kind is refused and changes nothing.
    EXPECT_EQ(model.add(QStringLiteral("nosuchkind"), WidgetSize::small), LockPaneModel::AddOutcome::refused);
    EXPECT_EQ(grid.layout().instances.size(), 4);
}

TEST_F(LockPaneModelTest, AnAddedTileNeverLandsOnAPlacedOne)
{
    // The arrangement would put the new tile in the right column's top spot,
    // which this tile already holds.
    const WidgetInstance first = put(QStringLiteral("battery"), WidgetSize::large, own(0.14, 0.6));
    model.select(std::nullopt);
    // Asks the arrangement where it would put a large weather tile next to the battery. The
    // weather instance exists only for this question and is not stored, so its spot is found as
    // the entry whose id is not the battery's.
    const auto proposal = LockScreenLayout::autoArrange(
        {first, WidgetInstance(QUuid::createUuid(), QStringLiteral("weather"), WidgetSize::large)}, QSizeF(1440, 900), screenContext());
    QPointF rightTop;
    for (auto it = proposal.cbegin(); it != proposal.cend(); ++it)
        if (it.key() != first.id)
            rightTop = it.value();
    // Moves the battery onto exactly that spot. A plain use of the proposal for the next add would
    // then cover it, which is the case under test.
    grid.updateInstance(first.id, [&](WidgetInstance& w) {
        WidgetSettings s = *w.settings;
        LockScreenLayout::store(rightTop, s, QSizeF(1440, 900));
        w.settings = s;
    });

    ASSERT_EQ(model.add(QStringLiteral("weather"), WidgetSize::large), LockPaneModel::AddOutcome::placedNew);
    const WidgetInstance added = *find(*model.selection());
    // Shrinks one tile by a thousandth on each side, so that tiles which share an edge, or differ
    // by rounding, do not count as overlapping.
    const QRectF a = rectOf(*find(first.id)).adjusted(0.001, 0.001, -0.001, -0.001);
    EXPECT_FALSE(a.intersects(rectOf(added))) << "overlaps a placed tile";
}

TEST_F(LockPaneModelTest, NoRoomRemovesTheNewInstanceAndKeepsAReusedSize)
{
    // Large tiles of several kinds until one finds no room.
    const QStringList kinds{QStringLiteral("stickynote"), QStringLiteral("clock"), QStringLiteral("weather"),
                            QStringLiteral("system"), QStringLiteral("worldclock"), QStringLiteral("calendar")};
    QString full;
    // The grid starts empty and lock-only instances are not reused, so each add that succeeds puts
    // down one more tile. The limit of 60 only keeps the loop finite if room never runs out.
    for (int n = 0; n < 60 && full.isEmpty(); ++n) {
        const QString kind = kinds[n % kinds.size()];
        const qsizetype before = grid.layout().instances.size();
        const auto selection = model.selection();
        const auto outcome = model.add(kind, WidgetSize::large);
        if (outcome == LockPaneModel::AddOutcome::noRoom) {
            full = kind;
            // A new instance that finds no place must be taken out again, and the selection must
            // go back to what it was before the attempt.
            EXPECT_EQ(grid.layout().instances.size(), before) << "the unplaced instance stays";
            EXPECT_EQ(model.selection(), selection);
        }
    }
    // Without this the rest could run with an empty kind and prove nothing.
    ASSERT_FALSE(full.isEmpty());
    EXPECT_EQ(model.addNote(), QStringLiteral("No room left on the lock screen"));

    // A shown desktop instance is reused: it keeps the new size, and no place.
    const WidgetInstance desktop = put(full, WidgetSize::small, {{QStringLiteral("lockScreen"), QStringLiteral("show")}}, std::nullopt);
    EXPECT_EQ(model.add(full, WidgetSize::large), LockPaneModel::AddOutcome::noRoomReused);
    EXPECT_EQ(setting(desktop.id, QStringLiteral("lockSize")), QStringLiteral("large"));
    EXPECT_EQ(setting(desktop.id, QStringLiteral("lockX")), QStringLiteral("<absent>"));
}

TEST_F(LockPaneModelTest, CopyDesktopKeepsLockOnlyPlacesAndIsOfferedOnlyWhenItChangesSomething)
{
    // The battery has a desktop place and also its own lock screen place and size, so copying the
    // desktop has something to remove from it.
    WidgetSettings desk = own(0.2, 0.5);
    desk.insert(QStringLiteral("lockScreen"), QStringLiteral("show"));
    desk.insert(QStringLiteral("lockSize"), QStringLiteral("wide"));
    const WidgetInstance desktop = put(QStringLiteral("battery"), WidgetSize::small, desk);
    WidgetSettings only = own(0.8, 0.5);
    only.insert(QStringLiteral("lockOnly"), QStringLiteral("1"));
    only.insert(QStringLiteral("lockSize"), QStringLiteral("large"));
    // This clock lives on the lock screen only. With no desktop place to fall back on, losing its
    // own keys would leave it without a position.
    const WidgetInstance lockOnly = put(QStringLiteral("clock"), WidgetSize::small, only, std::nullopt);
    ASSERT_TRUE(model.offersMirror());

    model.mirrorDesktop();
    for (const char* key : {"lockX", "lockY", "lockDW", "lockDH", "lockSize"})
        EXPECT_EQ(setting(desktop.id, QString::fromLatin1(key)), QStringLiteral("<absent>")) << key;
    // Copying the desktop resets place and size but is no privacy action, so the choice to show
    // the battery stays.
    EXPECT_EQ(setting(desktop.id, QStringLiteral("lockScreen")), QStringLiteral("show"));
    EXPECT_EQ(setting(lockOnly.id, QStringLiteral("lockX")), QStringLiteral("0.8"));
    EXPECT_EQ(setting(lockOnly.id, QStringLiteral("lockSize")), QStringLiteral("large"));
    // The battery is still visible without its keys because it now inherits its desktop place.
    EXPECT_EQ(ids(model.visible()), (QList<QUuid>{desktop.id, lockOnly.id}));
    // Only the lock-only instance has its own place now: the tool would change nothing.
    EXPECT_FALSE(model.ownArrangement().isEmpty());
    EXPECT_FALSE(model.offersMirror());
}

TEST_F(LockPaneModelTest, ArrangeWritesTheVisibleTilesInTheCLocale)
{
    // German writes a decimal comma, so a number formatted with the default locale would be stored
    // as "0,5". The default applies to the whole process, so it is put back before the checks.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const WidgetInstance a = put(QStringLiteral("clock"), WidgetSize::large);
    const WidgetInstance b = put(QStringLiteral("battery"), WidgetSize::small, {}, std::nullopt); // no place at all
    model.arrangeUnplaced();
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(setting(a.id, QStringLiteral("lockX")).contains(QLatin1Char('.')));
    EXPECT_EQ(setting(a.id, QStringLiteral("lockDW")), QStringLiteral("1440.0"));
    EXPECT_EQ(setting(a.id, QStringLiteral("lockDH")), QStringLiteral("900.0"));
    // A widget that has no place is not among the visible ones, and arranging writes only those.
    EXPECT_EQ(setting(b.id, QStringLiteral("lockX")), QStringLiteral("<absent>"));
}

TEST_F(LockPaneModelTest, SizesResettleAndTakingOffDependsOnTheInstance)
{
    // Near the right edge, growing moves the centre inward.
    const WidgetInstance edge = put(QStringLiteral("clock"), WidgetSize::small, own(0.96, 0.5));
    model.chooseSize(edge.id, WidgetSize::large);
    EXPECT_EQ(setting(edge.id, QStringLiteral("lockSize")), QStringLiteral("large"));
    const QRectF r = rectOf(*find(edge.id));
    EXPECT_LE(r.right(), 1.0 + 1e-9);
    // The test wrote no display size for this tile, so the value shows that resizing stores the
    // position anew together with the screen it was made for.
    EXPECT_EQ(setting(edge.id, QStringLiteral("lockDW")), QStringLiteral("1440.0"));

    // Without any position only the size is written.
    const WidgetInstance nowhere = put(QStringLiteral("clock"), WidgetSize::small, {{QStringLiteral("lockOnly"), QStringLiteral("1")}}, std::nullopt);
    model.chooseSize(nowhere.id, WidgetSize::large);
    EXPECT_EQ(setting(nowhere.id, QStringLiteral("lockSize")), QStringLiteral("large"));
    EXPECT_EQ(setting(nowhere.id, QStringLiteral("lockX")), QStringLiteral("<absent>"));

    model.select(edge.id);
    // A widget that is also on the desktop is only hidden: it loses its place, keeps its size for
    // a later return, and is no longer selected. A lock-only one has nowhere else to be, so taking
    // it off deletes it.
    model.takeOff(edge.id);
    EXPECT_EQ(setting(edge.id, QStringLiteral("lockScreen")), QStringLiteral("hide"));
    EXPECT_EQ(setting(edge.id, QStringLiteral("lockSize")), QStringLiteral("large"));
    EXPECT_EQ(setting(edge.id, QStringLiteral("lockX")), QStringLiteral("<absent>"));
    EXPECT_EQ(model.selection(), std::nullopt);
    model.takeOff(nowhere.id);
    EXPECT_FALSE(find(nowhere.id));
}

TEST_F(LockPaneModelTest, PrivacyActionsReachLockOnlyInstancesAndWriteOnlyChanges)
{
    const WidgetInstance clock = put(QStringLiteral("clock"), WidgetSize::small);
    const WidgetInstance note = put(QStringLiteral("stickynote"), WidgetSize::small,
                                    {{QStringLiteral("lockOnly"), QStringLiteral("1")}, {QStringLiteral("lockScreen"), QStringLiteral("show")}});
    // "Show" is not an exact match, but a battery is shown by default, so it counts among the
    // three.
    const WidgetInstance odd = put(QStringLiteral("battery"), WidgetSize::small, {{QStringLiteral("lockScreen"), QStringLiteral("Show")}});
    EXPECT_EQ(model.shownCount(), 3);

    model.setShows(clock.id, false);
    EXPECT_EQ(model.shownCount(), 2);
    model.setAll(false);
    EXPECT_EQ(model.shownCount(), 0);
    // Resetting removes the key instead of writing the default as text, so each kind follows its
    // own default again.
    model.resetAll();
    for (const WidgetInstance& i : grid.layout().instances)
        EXPECT_FALSE(i.setting(QStringLiteral("lockScreen"))) << i.kind.toStdString();
    // The note is private by default again.
    EXPECT_EQ(ids(model.hidden()), (QList<QUuid>{note.id}));
    EXPECT_EQ(ids(model.shown()), (QList<QUuid>{clock.id, odd.id}));

    // Nothing to change: nothing saved.
    int saves = 0;
    // Each layoutChanged stands for one save. The reset finds no key left to remove, the first
    // setShows writes "show" over the absent key, and the second finds it already there, which
    // makes 1.
    QObject::connect(&grid, &GridStore::layoutChanged, [&] { ++saves; });
    model.resetAll();
    model.setShows(clock.id, true);
    model.setShows(clock.id, true);
    EXPECT_EQ(saves, 1);
}

} // namespace
