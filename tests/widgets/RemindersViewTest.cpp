/*
 * Runs the reminders tile and its settings panel through edits, ticks, notices, drawing and
 * motion. Live tests use LiveRig, which joins a fake store, a real RemindersService and a ticker
 * to one clock that the test sets by hand; the others draw samples as a picture or a demo. Reads
 * and writes of the live tile finish later, so those tests wait for a condition before they check
 * or start the next edit. A test moves time by setting the clock first and firing the ticker
 * second.
 */
#include "widgets/reminders/RemindersSettingsView.h"
#include "widgets/reminders/RemindersView.h"

#include "TileInstance.h"
#include "kit/Layout.h"
#include "look/Theme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "support/PaintCounter.h"
#include "support/FakeReminderStore.h"
#include "support/MotionFilm.h"
#include "support/TestEnv.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

namespace qv::remindersviewtest {

namespace {

using Action = ReminderEdit::Action;
// The fixed moment from which the tests count; a pinned clock starts here.
const QDateTime t0(QDate(2026, 3, 28), QTime(9, 0), QTimeZone::utc());

// theService() takes no argument and can hold no state, so it finds the service through this
// pointer. LiveRig sets it before it builds the view and clears it after the view is gone; with
// two rigs alive it points to the newer one's service.
RemindersService* g_service = nullptr;
RemindersService* theService() { return g_service; }

// A clock for the edits that the test moves.
struct PinnedSystemClock {
    // The source lambda reads this field through this, so a plain assignment to now moves the time
    // for whatever asks SnapshotClock. The object must stay where it is while the source is set.
    QDateTime now = t0;
    PinnedSystemClock() { SnapshotClock::setSystemSource([this] { return now; }); }
    ~PinnedSystemClock() { SnapshotClock::setSystemSource({}); }
};

StoredReminder stored(const char* id, const char* title, std::optional<DueComponents> due = std::nullopt)
{
    StoredReminder r;
    r.id = QString::fromLatin1(id);
    r.title = QString::fromUtf8(title);
    r.listID = QStringLiteral("home");
    r.fields.due = due;
    // Two days before t0, so that a later touch() leaves the store with a clearly different time
    // of change.
    r.fields.modified = t0.addDays(-2);
    return r;
}

// A live tile over a fake store, its clock in the test's hands.
struct LiveRig {
    // The members depend on one another in this order: the service reads the clock and holds the
    // store, and the view uses the service and the ticker. Being last, the view would also be
    // destroyed first.
    PinnedSystemClock clock;
    std::shared_ptr<test::FakeReminderStore> store = std::make_shared<test::FakeReminderStore>();
    RemindersService service{store, nullptr, [this] { return clock.now; }};
    TickCoordinator ticker;
    ViewEnvironment env;
    std::unique_ptr<RemindersView> view;

    explicit LiveRig(std::initializer_list<std::pair<const char*, QString>> settings = {})
    {
        // Has to precede the view, which finds its service through theService().
        g_service = &service;
        store->setLists({{QStringLiteral("home"), QStringLiteral("Home"), QColor(Qt::blue), true}});
        store->setReminders({stored("home/milk", "<b>Buy</b> milk"), stored("home/bins", "Take out the bins")});
        env.isLiveSurface = true;
        env.fetchesLiveData = true;
        env.tickerReference = &ticker;
        env.services.reminders = &theService;
        env.widgetInstance = test::tileInstance(QStringLiteral("reminders"), WidgetSize::large, settings);
        view = std::make_unique<RemindersView>(WidgetSize::large, env);
        view->resize(view->sizeHint());
        view->show();
        // The first reading arrives later. Waiting here lets each test start with both reminders
        // on the tile.
        test::waitUntil([&] { return !view->items().isEmpty(); });
    }
    ~LiveRig()
    {
        // The order matters: the store is released while view and service still exist, and the
        // view goes before the pointer is cleared, so it never finds a null service.
        store->release();
        view.reset();
        g_service = nullptr;
    }
    QStringList ids() const
    {
        QStringList out;
        for (const ReminderItem& i : view->items())
            out << i.id;
        return out;
    }
    // Waits for two things, the edit and the reading of the view's present filter. Checking the
    // edit alone would let the next step start from items that are about to be replaced.
    bool settled() { return test::waitUntil([&] { return !view->editInFlight() && !service.isFetching(view->filter()); }); }
};

// A picture of the samples.
std::unique_ptr<RemindersView> picture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {},
                                       bool snapshot = true)
{
    ViewEnvironment env;
    // Exactly one of the two flags is set. A still picture is the default; passing false for
    // snapshot gives demo content, whose samples can be edited.
    env.snapshotMode = snapshot;
    env.showsDemoContent = !snapshot;
    env.pinnedTime = t0;
    env.widgetInstance = test::tileInstance(QStringLiteral("reminders"), size, settings);
    auto view = std::make_unique<RemindersView>(size, env);
    view->resize(view->sizeHint());
    return view;
}

} // namespace

TEST(RemindersView, SampleEditsUndoWithinEightSeconds)
{
    PinnedSystemClock clock;
    // Completed ones are shown, so the sample stays in the list after it is ticked and can be
    // toggled again.
    auto view = picture(WidgetSize::huge, {{"showCompleted", "on"}}, false);
    const QString groceries = QStringLiteral("mock-2");
    // Toggled twice: one undo, for the second toggle; undoing it restores the first.
    view->edit(groceries, Action::toggle);
    clock.now = t0.addSecs(2);
    view->edit(groceries, Action::toggle);
    ASSERT_TRUE(view->lastEdit());
    // The kept edit is the second one, from completed to open. An undo reaching back to the first
    // would have false in before.
    EXPECT_TRUE(view->lastEdit()->before.completed);
    EXPECT_FALSE(view->lastEdit()->after.completed);
    view->undo();
    EXPECT_FALSE(view->lastEdit());
    // Returns a copy, or a default item when the id is not listed.
    const auto find = [&](const QString& id) {
        for (const ReminderItem& i : view->items())
            if (i.id == id)
                return i;
        return ReminderItem{};
    };
    EXPECT_TRUE(find(groceries).isCompleted);

    // A completed one cannot move to tomorrow.
    view->edit(groceries, Action::tomorrow);
    EXPECT_EQ(view->editError(), QStringLiteral("This reminder changed. Check its current details."));

    // At its expiry the undo fails and goes.
    view->edit(QStringLiteral("mock-3"), Action::toggle);
    ASSERT_TRUE(view->lastEdit());
    // Exactly at expires, not after it: the limit itself already counts as too late.
    clock.now = view->lastEdit()->expires;
    view->undo();
    EXPECT_FALSE(view->lastEdit());
    EXPECT_EQ(view->editError(), QStringLiteral("Couldn\u2019t update reminder"));

    // Without completed ones shown, a ticked sample leaves the list.
    auto plain = picture(WidgetSize::large, {}, false);
    plain->edit(groceries, Action::toggle);
    // Four samples less the ticked one.
    EXPECT_EQ(plain->items().size(), 3);
}

TEST(RemindersView, LiveEditsWriteThenShowThenReadAgain)
{
    LiveRig rig;
    // Sorted here so that the comparison does not depend on the order in which the tile lists
    // them.
    QStringList both = rig.ids();
    both.sort();
    ASSERT_EQ(both, (QStringList{"home/bins", "home/milk"}));
    // Titles from outside are drawn as they are written.
    EXPECT_TRUE(rig.view->bodyLayout().textLines(QStringLiteral("row.home/milk")).contains(QStringLiteral("<b>Buy</b> milk")));

    // Taken before the edit, as the baseline for the reading that must follow it.
    const int fetches = rig.store->count(QStringLiteral("incomplete"));
    rig.view->edit(QStringLiteral("home/milk"), Action::toggle);
    // lastEdit() appears once the write has gone through, so the store can be checked straight
    // after this wait.
    ASSERT_TRUE(test::waitUntil([&] { return rig.view->lastEdit().has_value(); }));
    // Shown at once without the ticked one, then read again.
    EXPECT_EQ(rig.ids(), (QStringList{"home/bins"}));
    EXPECT_TRUE(rig.store->stored(QStringLiteral("home/milk"))->fields.completed);
    // Lets the reading after the edit finish, so the undo starts from settled items.
    ASSERT_TRUE(rig.settled());
    EXPECT_GT(rig.store->count(QStringLiteral("incomplete")), fetches);

    // Undone: open again, the undo gone.
    rig.view->undo();
    ASSERT_TRUE(test::waitUntil([&] { return !rig.view->lastEdit(); }));
    EXPECT_FALSE(rig.store->stored(QStringLiteral("home/milk"))->fields.completed);
    ASSERT_TRUE(rig.settled());

    // Changed elsewhere after it was read: not overwritten.
    rig.store->touch(QStringLiteral("home/bins"), t0.addSecs(30));
    rig.view->edit(QStringLiteral("home/bins"), Action::toggle);
    ASSERT_TRUE(test::waitUntil([&] { return rig.view->editError().has_value(); }));
    EXPECT_EQ(rig.view->editError(), QStringLiteral("This reminder changed. Check its current details."));
    EXPECT_FALSE(rig.store->stored(QStringLiteral("home/bins"))->fields.completed);
    // The reading after the refusal brings the touched item to the view. Without it the next edit
    // would start from the stale copy and be refused too.
    ASSERT_TRUE(rig.settled());

    // A refused save keeps the undo for another try.
    rig.view->edit(QStringLiteral("home/bins"), Action::tomorrow);
    ASSERT_TRUE(test::waitUntil([&] { return rig.view->lastEdit().has_value(); }));
    rig.store->refuseSaves = true;
    rig.view->undo();
    ASSERT_TRUE(test::waitUntil([&] { return rig.view->editError() == QStringLiteral("Couldn\u2019t update reminder"); }));
    // An expired undo is dropped, but one that failed to save stays, since a second try may
    // succeed.
    EXPECT_TRUE(rig.view->lastEdit());
}

TEST(RemindersView, AsksTheServiceOnEveryTickOnlyWhileLive)
{
    LiveRig rig;
    // lastUsed() tells when the service was last asked for a filter. Building the tile already
    // counts as asking, at t0.
    EXPECT_EQ(rig.service.lastUsed(rig.view->filter()), t0);
    // Every tick asks; the service decides whether to read.
    rig.clock.now = t0.addSecs(61);
    rig.ticker.fire();
    EXPECT_EQ(rig.service.lastUsed(rig.view->filter()), t0.addSecs(61));
    EXPECT_EQ(rig.view->now(), t0.addSecs(61)); // a new minute

    // A new filter is asked for at once.
    rig.env.widgetInstance->settings->insert(QStringLiteral("showCompleted"), QStringLiteral("on"));
    rig.view->setEnvironment(rig.env);
    EXPECT_EQ(rig.service.lastUsed(rig.view->filter()), t0.addSecs(61));

    // Once the tile shows samples, nothing more is asked and the undo is retired.
    ASSERT_TRUE(rig.settled());
    // Leaves an undo behind, so there is something to retire when the samples take over.
    rig.view->edit(rig.view->items().first().id, Action::toggle);
    ASSERT_TRUE(test::waitUntil([&] { return rig.view->lastEdit().has_value(); }));
    rig.env.showsDemoContent = true;
    rig.view->setEnvironment(rig.env);
    EXPECT_FALSE(rig.view->lastEdit());
    rig.clock.now = t0.addSecs(200);
    rig.ticker.fire();
    // The clock stood at 200 s when the ticker fired, so a tile that still asked would have moved
    // this on from 61 s.
    EXPECT_EQ(rig.service.lastUsed(rig.view->filter()), t0.addSecs(61));
    EXPECT_EQ(rig.view->items().size(), 4); // the samples
}

TEST(RemindersView, StateViewsComeFromSeedsOnlyInPictures)
{
    // One seeded state with the title of its notice and whether the notice has a button; among
    // these, consent alone offers one.
    struct Case {
        const char* seed;
        const char* title;
        bool button;
    };
    const Case cases[] = {
        {"consent", "Show your reminders?", true},
        {"denied", "Reminders Access Off", false},
        {"error", "Reminders Unavailable", false},
    };
    for (const Case& c : cases) {
        auto view = picture(WidgetSize::large, {{"_state", QString::fromLatin1(c.seed)}});
        ASSERT_TRUE(view->notice()) << c.seed;
        EXPECT_EQ(view->notice()->content().title, QString::fromUtf8(c.title));
        EXPECT_EQ(view->notice()->hasButton(), c.button) << c.seed;
        if (QLatin1String(c.seed) == QLatin1String("error")) {
            EXPECT_EQ(view->notice()->content().message, QStringLiteral("No connection"));
        }
    }
    // Loading is shown by a part of its own and not by a notice.
    EXPECT_TRUE(picture(WidgetSize::large, {{"_state", "loading"}})->waiting());

    // A live tile ignores the seed.
    LiveRig rig({{"_state", "error"}});
    EXPECT_FALSE(rig.view->notice());
    EXPECT_EQ(rig.view->items().size(), 2);

    // Without consent the live tile asks for it.
    LiveRig asking;
    // The rig has already shown both reminders with access granted. Taking access away and forcing
    // a refresh must replace them with the question.
    asking.store->access = ReminderAccess::notDetermined;
    asking.service.forceRefreshAll();
    ASSERT_TRUE(test::waitUntil([&] { return asking.view->notice() != nullptr; }));
    EXPECT_TRUE(asking.view->showsConsent());
    EXPECT_EQ(asking.view->notice()->content().actionTitle, QStringLiteral("Allow access"));

    // A new minute that keeps the notice repaints nothing of the tile under it.
    QCoreApplication::processEvents();
    // Kept as a pointer because equal text is not enough: the same notice object must survive the
    // tick, not a new one with the same words.
    const WidgetNotice* notice = asking.view->notice();
    const int repaints = asking.view->changedUpdates();
    test::PaintCounter paints;
    asking.view->installEventFilter(&paints);
    asking.clock.now = t0.addSecs(61);
    asking.ticker.fire();
    // Paints are queued, so without this the count would be zero even if the tick had asked for
    // one.
    QCoreApplication::processEvents();
    EXPECT_EQ(asking.view->now(), t0.addSecs(61));
    EXPECT_EQ(asking.view->notice(), notice);
    EXPECT_EQ(asking.view->changedUpdates(), repaints);
    EXPECT_EQ(paints.paints, 0);
}

TEST(RemindersView, EverySizeDrawsTheSamplesOnLightAndDark)
{
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    for (const bool dark : {false, true}) {
        for (const WidgetSize size : {WidgetSize::small, WidgetSize::tall, WidgetSize::wide, WidgetSize::large, WidgetSize::wideTall,
                                      WidgetSize::huge, WidgetSize::panorama, WidgetSize::grand}) {
            // Built first without a theme and given one through setEnvironment(), so the drawing
            // also covers a change of theme on an existing view.
            auto view = picture(size);
            ViewEnvironment env;
            env.snapshotMode = true;
            env.pinnedTime = t0;
            env.widgetInstance = test::tileInstance(QStringLiteral("reminders"), size);
            env.widgetTheme = dark ? Theme::appChromeDark() : Theme::appChrome();
            view->setEnvironment(env);
            const QImage image = view->grab().toImage();
            EXPECT_FALSE(test::isBlank(image));
            // The result of save() is ignored; the pictures are for looking at, and the test
            // passes or fails without them.
            image.save(pictures.filePath(QStringLiteral("reminders-%1-%2.png").arg(rawValue(size), dark ? "dark" : "light")));
            // These two sizes are checked for a drawing that is not blank, but not for the row.
            if (size == WidgetSize::small || size == WidgetSize::wide)
                continue;
            // The first sample, a day overdue, is listed first.
            EXPECT_TRUE(view->partFrame(QStringLiteral("row.mock-1"))) << rawValue(size).toStdString();
        }
    }
}

TEST(RemindersView, ATickSpringsTheCheckmarkAndFadesTheRowThenPaintsNothingUnlessMotionIsReduced)
{
    PinnedSystemClock clock;
    for (const bool reduce : {false, true}) {
        ViewEnvironment env;
        env.showsDemoContent = true;
        env.pinnedTime = t0;
        env.reduceMotion = reduce;
        // Completed ones are shown so that the ticked row, and the checkmark being filmed, stay on
        // the tile.
        env.widgetInstance = test::tileInstance(QStringLiteral("reminders"), WidgetSize::huge, {{"showCompleted", "on"}});
        auto view = std::make_unique<RemindersView>(WidgetSize::huge, env);
        view->resize(view->sizeHint());
        const QString groceries = QStringLiteral("mock-2");
        // The area is asked for through a lambda, so it follows the checkmark if the layout moves.
        // A missing checkmark yields an empty area.
        const test::MotionFilm film = test::filmChange(
            *view, view->motion(), [&] { view->edit(groceries, Action::toggle); },
            [&] { return view->bodyLayout().frame(QStringLiteral("check.") + groceries).value_or(QRectF()).toAlignedRect(); });
        if (reduce)
            EXPECT_EQ(film.pictures, 1);
        else
            EXPECT_GE(film.pictures, 3);
        EXPECT_TRUE(film.rested);
        // A view that has come to rest must stop painting, or it would go on using the processor
        // for nothing.
        EXPECT_EQ(film.paintsAtRest, 0) << reduce;
        // The counterpart of the zero above, which would prove nothing if the counter never rose
        // at all.
        EXPECT_GT(film.paintsWhenAsked, 0);
    }
}

TEST(RemindersSettingsView, ChoosesAListFromTheServiceInItsOrder)
{
    auto store = std::make_shared<test::FakeReminderStore>();
    store->setLists({{QStringLiteral("a"), QStringLiteral("Home"), QColor(Qt::red), true},
                     {QStringLiteral("b"), QStringLiteral("<i>Work</i>"), std::nullopt, true},
                     {QStringLiteral("c"), QStringLiteral("Errands"), QColor(Qt::green), true}});
    RemindersService service(store, nullptr);
    WidgetInstance instance = test::tileInstance(QStringLiteral("reminders"), WidgetSize::large);
    // Removes the settings that the helper may have set, so the check below can tell whether
    // merely showing the panel writes any.
    instance.settings.reset();
    const WidgetInstanceBinding binding{[&] { return instance; }, [&](const WidgetInstance& i) { instance = i; }, {}, {}};
    RemindersSettingsView view(binding, &service);
    view.resize(360, 500);
    view.show();
    // The lists arrive after the panel is shown, so the rows can't be used before this.
    ASSERT_TRUE(test::waitUntil([&] { return service.lists().size() == 3; }));
    // A new instance stays without settings until a control changes.
    EXPECT_FALSE(instance.settings);
    EXPECT_FALSE(view.listPicker()->isVisible());

    view.scopeSelector()->button(QStringLiteral("list"))->click();
    EXPECT_TRUE(view.listPicker()->isVisible());
    ASSERT_EQ(view.listRows().size(), 3);
    // The name must come through with its tags as plain characters, not as italic text.
    EXPECT_EQ(view.listRows()[1]->accessibleName(), QStringLiteral("<i>Work</i>"));
    view.listRows()[1]->click();
    EXPECT_EQ(instance.settings->value(QStringLiteral("listID")), QStringLiteral("b"));
    // The rows are looked up again at each try instead of being kept from before the click, and
    // their number is checked ahead of the index.
    ASSERT_TRUE(test::waitUntil([&] { return view.listRows().size() == 3 && view.listRows()[1]->isSelected(); }));
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    QCoreApplication::processEvents();
    view.grab().save(pictures.filePath(QStringLiteral("reminders-settings.png")));

    // A list that is gone: the warning, and no row chosen; back to all lists keeps the id.
    instance.settings->insert(QStringLiteral("listID"), QStringLiteral("gone"));
    view.scopeSelector()->button(QStringLiteral("all"))->click();
    view.scopeSelector()->button(QStringLiteral("list"))->click();
    EXPECT_EQ(view.pickerNote(), QStringLiteral("Choose an available list in this widget\u2019s settings."));
    EXPECT_EQ(instance.settings->value(QStringLiteral("listID")), QStringLiteral("gone"));

    // Switching completed ones off stores "off".
    view.completedToggle()->click();
    // No value was stored before, so the first click means on.
    EXPECT_EQ(instance.settings->value(QStringLiteral("showCompleted")), QStringLiteral("on"));
    view.completedToggle()->click();
    EXPECT_EQ(instance.settings->value(QStringLiteral("showCompleted")), QStringLiteral("off"));

    // Shown without access: the lists are withdrawn and the hint says why.
    store->access = ReminderAccess::notDetermined;
    // Showing the panel again is what makes it ask for the lists; the change of access in the
    // store is not noticed by itself here.
    view.hide();
    view.show();
    EXPECT_TRUE(service.lists().isEmpty());
    EXPECT_EQ(view.pickerNote(), QStringLiteral("No reminder lists found. Grant Reminders access, then reopen this panel."));
}

// In a demo a row the "_gone" seed takes away fades out over 0.3 s before it
// goes; under reduce motion it goes at once.
TEST(RemindersView, ADemosGoneRowFadesOutBeforeItGoes)
{
    PinnedSystemClock clock;
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        ViewEnvironment env;
        env.interactionDemo = true;
        env.pinnedTime = t0;
        env.reduceMotion = reduce;
        env.widgetInstance = test::tileInstance(QStringLiteral("reminders"), WidgetSize::huge);
        RemindersView view(WidgetSize::huge, env);
        double t = 0;
        // The motion reads t instead of real time. It is set before the row is taken away, so the
        // fade starts at 0 and the test decides how far it has come.
        view.motion().setClockForTesting([&] { return t; });
        view.resize(view.sizeHint());
        ASSERT_TRUE(view.bodyLayout().frame(QStringLiteral("row.mock-2")));
        env.widgetInstance = test::tileInstance(QStringLiteral("reminders"), WidgetSize::huge, {{"_gone", "mock-2"}});
        view.setEnvironment(env);
        // The row must still be laid out while it fades, although the settings already leave it
        // out; with reduced motion it must be missing at once.
        EXPECT_EQ(view.bodyLayout().frame(QStringLiteral("row.mock-2")).has_value(), !reduce);
        if (reduce)
            continue;
        const auto fade = view.motion().existing(QStringLiteral("row.mock-2"));
        ASSERT_TRUE(fade);
        // Halfway through the 0.3 s. Asking just for a value strictly between 0 and 1 leaves the
        // shape of the curve free.
        t = 0.15;
        EXPECT_GT(*fade->layerOpacityAt(t), 0);
        EXPECT_LT(*fade->layerOpacityAt(t), 1);
        // t stays at 0.15 during this wait, so the row's removal can't depend on the motion's
        // clock reaching the end; it has to come as real time passes.
        ASSERT_TRUE(test::waitUntil([&] { return !view.bodyLayout().frame(QStringLiteral("row.mock-2")); }, 2000));
    }
}

} // namespace qv::remindersviewtest
