/*
 * Checks the disk tile on three levels: the pure helpers for shares, colours, texts and filtering,
 * then the view itself, then its settings page. View tests build a ViewEnvironment, hand it a
 * DiskService fed by fake system callbacks, and read the result back from the layout's frames and
 * text lines by id. Picture and demo environments must show built-in volumes without a reading,
 * while live ones wait for the service to finish before anything is checked. Counters shared
 * between the fakes and the test prove how often the system was asked.
 */
#include "widgets/disk/DiskOptions.h"
#include "widgets/disk/DiskSettingsView.h"
#include "widgets/disk/DiskView.h"
#include "widgets/disk/DiskWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "platform/MountTable.h"
#include "support/TestEnv.h"
#include "time/PacedTimelineView.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace qv;
using platform::MountTable::Mount;

namespace {

// The name is the last path segment, so "/media/b" gives "b" and "/" gives an empty name. Both
// free figures get the same value, and both flags start false.
DiskVolume volume(qint64 total, qint64 free, const QString& path = QStringLiteral("/v"))
{
    return DiskVolume{path, path.section(u'/', -1), total, free, free, false, false};
}

// A still picture: the live flags stay at their defaults, so a view built from this is expected to
// draw the demo volumes.
ViewEnvironment sampleEnv(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("disk"), size, settings);
    return env;
}

// Carries no disk service yet. Wrap it in served() to get real rows; without that the view falls
// back to the demo.
ViewEnvironment liveEnv(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("disk"), size, settings);
    return env;
}

// Joins wrapped lines with a space, so expected texts don't depend on where the layout breaks
// them.
QString shown(const DiskView& view, const QString& id)
{
    return view.bodyLayout().textLines(id).join(u' ');
}

// Frame ids are a prefix plus the mount point, so "row./media/Photos" yields "/media/Photos".
// Paths come back in layout order, which lets tests check the order of rows too.
QStringList rowPaths(const DiskView& view, const QString& prefix = QStringLiteral("row."))
{
    QStringList paths;
    for (const auto& f : view.bodyLayout().frames())
        if (f.id.startsWith(prefix))
            paths << f.id.mid(prefix.size());
    return paths;
}

// Mounts, capacities and devices the test writes; reads are counted.
struct FakeDisks {
    QList<Mount> mounts;
    QHash<QString, platform::MountTable::Capacity> capacities;
    QHash<QString, platform::UDisks::Device> devices;
    // Shared pointers, so the callbacks made by system() and the test count on the same number
    // even though the callbacks hold copies. Being atomic, they may be raised on one thread and
    // read on another.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> ejects = std::make_shared<std::atomic<int>>(0);

    // The callbacks copy the lists at this moment: fill in mounts, capacities and devices first,
    // because later edits don't reach a service already built.
    DiskService::System system() const
    {
        return {[m = mounts, reads = reads] {
                    // Counting happens in the mount list alone, so one reading adds one however
                    // many capacities it then asks for.
                    ++*reads;
                    return m;
                },
                [c = capacities](const QString& path) -> std::optional<platform::MountTable::Capacity> {
                    // A path without an entry reports no capacity at all, which differs from a
                    // disk of zero bytes.
                    if (!c.contains(path))
                        return std::nullopt;
                    return c.value(path);
                },
                [d = devices] { return d; },
                [e = ejects](const platform::UDisks::Device&, QString*) {
                    // Reports success but leaves the mount list as it was, so an ejected volume is
                    // still there at the next reading.
                    ++*e;
                    return true;
                }};
    }
};

// Three disks with distinct roles. The root is 80% used, the ejectable stick has 3 of 64 GB free
// (about 95% used, hence critical), and /data is 25% used. Only the stick can therefore make the
// tile pulse.
FakeDisks machine()
{
    FakeDisks f;
    // Capacities are keyed by mount point and devices by device node, so both spellings here must
    // match the tables below.
    f.mounts = {{"/", "/dev/nvme0n1p2", "ext4"}, {"/media/me/My Photos", "/dev/sdb1", "exfat"}, {"/data", "/dev/sdc1", "ext4"}};
    f.capacities = {{"/", {500'000'000'000, 100'000'000'000, 100'000'000'000}},
                    {"/media/me/My Photos", {64'000'000'000, 3'000'000'000, 3'000'000'000}},
                    {"/data", {2'000'000'000'000, 1'500'000'000'000, 1'500'000'000'000}}};
    f.devices = {{"/dev/nvme0n1p2", {"", true, false, "/b/root", "/d/nvme", false, false}},
                 {"/dev/sdb1", {"<b>Pics</b> \U0001F4F7", false, true, "/b/sdb1", "/d/usb", true, true}},
                 {"/dev/sdc1", {"Data", true, false, "/b/sdc1", "/d/sata", false, false}}};
    return f;
}

// The environment with the service a host hands its tiles.
ViewEnvironment served(ViewEnvironment env, DiskService& service)
{
    // Only the address is stored, so the service must outlive each view using this environment.
    // The tests declare the service before the view, which destroys them in the right order.
    env.services.disks = &service;
    return env;
}

} // namespace

// Both colour limits are exclusive: exactly 0.75 used is still green and exactly 0.9 still orange.
// With 1000 bytes in total, 250 free is green and 249 orange; 100 free is orange and 99 red and
// critical.
TEST(DiskWidget, SharesColoursAndTheCriticalState)
{
    const QColor green = QColor::fromRgbF(0.36f, 0.80f, 0.55f), orange = QColor::fromRgbF(0.96f, 0.70f, 0.25f),
                 red = QColor::fromRgbF(0.95f, 0.30f, 0.30f);
    // Odd input is clamped: a total of zero counts as empty, more free than total as 0 used,
    // negative free as completely full. The last row would overflow if -1 were subtracted from the
    // largest qint64 before clamping.
    const struct {
        qint64 total, free;
        double share;
        QColor colour;
        bool critical;
    } cases[] = {
        {0, 0, 0, green, false},          {0, 50, 0, green, false},          {1000, 2000, 0, green, false},
        {1000, 99, 0.901, red, true},     {1000, 100, 0.9, orange, false},   {1000, 249, 0.751, orange, false},
        {1000, 250, 0.75, green, false},  {1000, -5, 1, red, true},          {1000, 1000, 0, green, false},
        {std::numeric_limits<qint64>::max(), -1, 1, red, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.free).arg(c.total).toStdString());
        const DiskVolume v = volume(c.total, c.free);
        EXPECT_NEAR(DiskWidget::usedShare(v), c.share, 1e-9);
        EXPECT_EQ(DiskWidget::color(v), c.colour);
        EXPECT_EQ(DiskWidget::isCritical(v), c.critical);
        // Guards the byte count as well as the share: 1000 total with 2000 free would otherwise
        // give -1000.
        EXPECT_GE(DiskWidget::used(v), 0);
    }
}

// Covers the filters that choose which volumes appear, and the rules for the pulse and the eject
// button.
TEST(DiskWidget, VisibleVolumesEjectedSeedAndPulse)
{
    const DiskVolume a = volume(10, 5, "/"), b = volume(10, 5, "/media/b"), c = volume(10, 5, "/media/c");
    const QList<QList<DiskVolume>> lists{{}, {b}, {a, b}, {a, b, c}};
    for (const auto& list : lists) {
        // "startup" leaves at most one volume, and an empty list stays empty. The match is exact:
        // "Startup", unknown words and an empty text all keep the full list.
        EXPECT_EQ(DiskWidget::visible(list, "startup").size(), std::min<qsizetype>(list.size(), 1));
        for (const char* mode : {"all", "Startup", "x", ""})
            EXPECT_EQ(DiskWidget::visible(list, QString::fromLatin1(mode)), list) << mode;
    }
    EXPECT_EQ(DiskWidget::visible({b, c}, "startup"), QList<DiskVolume>{b}); // an external drive alone: that one

    // Removal goes by mount point. A path that isn't listed, or an empty one, leaves list and
    // order untouched.
    EXPECT_EQ(DiskWidget::withoutEjected({a, b, c}, "/media/b"), (QList<DiskVolume>{a, c}));
    EXPECT_EQ(DiskWidget::withoutEjected({a, b, c}, "/media/zzz"), (QList<DiskVolume>{a, b, c}));
    EXPECT_EQ(DiskWidget::withoutEjected({a, b, c}, ""), (QList<DiskVolume>{a, b, c}));

    // A pulse needs all four conditions at once: a critical volume, a frame rate above zero, no
    // reduced motion and no sample. Each false row after the first two breaks exactly one of them.
    const struct {
        bool critical;
        double fps;
        bool reduce, sample, pulses;
    } rules[] = {{true, 10, false, false, true}, {true, 8, false, false, true},  {false, 10, false, false, false},
                 {true, 0, false, false, false}, {true, 10, true, false, false}, {true, 10, false, true, false}};
    for (const auto& r : rules)
        EXPECT_EQ(DiskWidget::pulses(r.critical, r.fps, r.reduce, r.sample), r.pulses);
    // Ties the rates above to the pace type: asking for 10 under a cap of 30 gives 10, and a
    // paused pace gives 0, which stops the pulse.
    EXPECT_EQ(AnimationPace::capped(30).fps(10), 10);
    EXPECT_EQ(AnimationPace::paused().fps(10), 0);

    DiskVolume root = volume(10, 5, "/");
    // Even a root volume flagged as ejectable must not get the button; the path "/" overrules the
    // flag.
    root.isEjectable = true;
    EXPECT_FALSE(DiskWidget::offersEject(root));
    EXPECT_TRUE(DiskWidget::offersEject(DiskVolume{"/media/b", "b", 10, 5, 5, false, true}));
}

// Sizes use decimal units, with no decimals for KB, one for MB and two from GB up, trailing zeros
// dropped. So 1500 becomes "2 KB" and 412'000'000'000 "412 GB". Rounding may move up a unit:
// 999'999'999'999 reads "1 TB", not "1000 GB". A negative count shows a dash.
TEST(DiskWidget, ByteTextsAndNamesFromTheSystem)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    const struct {
        qint64 bytes;
        const QLocale* locale;
        const char* text;
    } cases[] = {{0, &en, "0 bytes"},          {999, &en, "999 bytes"},       {1500, &en, "2 KB"},
                 {412'000'000'000, &en, "412 GB"}, {1'340'000'000'000, &en, "1.34 TB"}, {994'662'584'320, &en, "994.66 GB"},
                 {62'000'000'000, &en, "62 GB"},   {1'340'000'000'000, &de, "1,34 TB"}, {999'999'999'999, &en, "1 TB"},
                 {12'300'000, &en, "12.3 MB"},     {-1, &en, "\u2014"}};
    for (const auto& c : cases)
        EXPECT_EQ(DiskWidget::bytes(c.bytes, *c.locale), QString::fromUtf8(c.text)) << c.bytes;

    // Markup stays literal, while line breaks and tabs are removed without leaving a space.
    EXPECT_EQ(DiskWidget::plainName(QStringLiteral("<b>Pics</b>")), QStringLiteral("<b>Pics</b>"));
    EXPECT_EQ(DiskWidget::plainName(QStringLiteral("Back\nup\t")), QStringLiteral("Backup"));
    // 1 + 298 + 1 = 300 characters, with different ends so that the cut can be shown to keep both
    // and drop the middle.
    const QString longName = QStringLiteral("A") + QString(298, u'x') + QStringLiteral("Z");
    const QString cut = DiskWidget::plainName(longName);
    EXPECT_EQ(cut.size(), 40);
    EXPECT_TRUE(cut.startsWith(u'A') && cut.endsWith(u'Z') && cut.contains(QChar(0x2026)));
    // Emoji are whole characters: never cut in half.
    QString emoji;
    // Each of these emoji takes two QChars, so 60 of them are 120 units long but 60 characters.
    for (int i = 0; i < 60; ++i)
        emoji += QStringLiteral("\U0001F4BE");
    const QString cutEmoji = DiskWidget::plainName(emoji);
    // The limit of 40 counts whole characters: 39 emoji of two units plus the one-unit ellipsis
    // make 79.
    EXPECT_EQ(cutEmoji.size(), 39 * 2 + 1);
    for (const QChar ch : cutEmoji)
        EXPECT_TRUE(ch == QChar(0x2026) || ch.isSurrogate());
}

// The fake machine has no mounts, so every volume shown here must come from the demo list.
TEST(DiskView, PicturesShowTheDemoVolumes)
{
    FakeDisks none;
    DiskService service(none.system());
    DiskView large(WidgetSize::large, served(sampleEnv(WidgetSize::large), service));
    large.show();
    EXPECT_EQ(shown(large, QStringLiteral("ring.free")), QStringLiteral("412 GB"));
    EXPECT_EQ(rowPaths(large), (QStringList{"/", "/media/Backup", "/media/Photos"}));
    EXPECT_EQ(shown(large, QStringLiteral("name./")), QStringLiteral("Main Disk"));
    EXPECT_EQ(shown(large, QStringLiteral("name./media/Photos")), QStringLiteral("Photos SSD"));
    EXPECT_EQ(DiskWidget::color(DiskWidget::demoVolumes()[2]), QColor::fromRgbF(0.95f, 0.30f, 0.30f));
    // Space a user may take never exceeds the free space, as on a real disk.
    for (const DiskVolume& v : DiskWidget::demoVolumes())
        EXPECT_TRUE(v.available <= v.free && v.free <= v.total) << v.path.toStdString();
    // Its glow stands still: no timer in a picture, and no reading.
    EXPECT_FALSE(large.isPulsing());
    // A picture may have no pulse timeline or a paused one; both mean that nothing ticks.
    EXPECT_TRUE(!large.pulse() || large.pulse()->paused());
    EXPECT_FALSE(large.isRefreshing());
    EXPECT_EQ(*none.reads, 0);
    // A click opens nothing in a picture.
    int opened = 0;
    large.setOpener([&](const QString&) { ++opened; });
    large.open(QStringLiteral("/"));
    EXPECT_EQ(opened, 0);

    DiskView startup(WidgetSize::large, served(sampleEnv(WidgetSize::large, {{"show", "startup"}}), service));
    EXPECT_EQ(rowPaths(startup), QStringList{"/"});
    DiskView banner(WidgetSize::banner, served(sampleEnv(WidgetSize::banner, {{"show", "startup"}}), service));
    EXPECT_EQ(rowPaths(banner), QStringList{"/"});
    EXPECT_TRUE(banner.bodyLayout().frame(QStringLiteral("ring")));

    DiskView huge(WidgetSize::huge, served(sampleEnv(WidgetSize::huge), service));
    const auto ring = huge.bodyLayout().frame(QStringLiteral("ring"));
    const auto facts = huge.bodyLayout().frame(QStringLiteral("facts"));
    // Stops here if a frame is missing, since the next lines dereference both.
    ASSERT_TRUE(ring && facts);
    // Together these two checks mean side by side: the facts start right of the ring and above its
    // lower edge.
    EXPECT_GE(facts->left(), ring->right());
    EXPECT_LT(facts->top(), ring->bottom());
    EXPECT_EQ(rowPaths(huge).size(), 3);

    // A played demo takes the seeded volume away.
    ViewEnvironment film = sampleEnv(WidgetSize::large, {{"_ejected", "/media/Backup"}});
    // Leaving snapshot mode while playing the interaction demo still uses demo volumes, but now
    // the "_ejected" setting takes effect.
    film.snapshotMode = false;
    film.interactionDemo = true;
    DiskView played(WidgetSize::large, served(film, service));
    EXPECT_EQ(rowPaths(played), (QStringList{"/", "/media/Photos"}));
}

// All sizes get the same three demo volumes, so differences in the counts come from the
// arrangement: small lists none, tall uses two "mini." entries instead of rows, and wide has room
// for two rows.
TEST(DiskView, ArrangementsBySize)
{
    FakeDisks none;
    DiskService service(none.system());
    const struct {
        WidgetSize size;
        int rows, minis;
    } cases[] = {{WidgetSize::small, 0, 0}, {WidgetSize::tall, 0, 2},    {WidgetSize::wide, 2, 0},     {WidgetSize::banner, 3, 0},
                 {WidgetSize::large, 3, 0}, {WidgetSize::wideTall, 3, 0}, {WidgetSize::panorama, 3, 0}, {WidgetSize::huge, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.size));
        DiskView view(c.size, served(sampleEnv(c.size), service));
        EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("ring")));
        EXPECT_EQ(rowPaths(view).size(), c.rows);
        EXPECT_EQ(rowPaths(view, QStringLiteral("mini.")).size(), c.minis);
        const bool hasFacts = c.size == WidgetSize::huge || c.size == WidgetSize::panorama;
        EXPECT_EQ(bool(view.bodyLayout().frame(QStringLiteral("facts"))), hasFacts);
    }
    // Wide rows: name and free bytes on two lines; compact rows elsewhere leave the symbol out.
    DiskView wide(WidgetSize::wide, served(sampleEnv(WidgetSize::wide), service));
    const auto name = wide.bodyLayout().frame(QStringLiteral("name./"));
    const auto open = wide.bodyLayout().frame(QStringLiteral("open./"));
    ASSERT_TRUE(name && open);
    // The clickable area must be taller than two name lines, which a single-line row would fail.
    EXPECT_GT(open->height(), 2 * name->height());
}

// Follows one live tile through its life: reading, opening, hover and focus, ejecting, pulsing and
// hiding. Later steps rely on the state earlier ones leave, so their order matters.
TEST(DiskView, LiveTileListsTheMachinesMountsAndOpensThem)
{
    FakeDisks f = machine();
    DiskService service(f.system());
    DiskView view(WidgetSize::large, served(liveEnv(WidgetSize::large), service));
    QStringList opened;
    view.setOpener([&](const QString& path) { opened << path; });
    view.show();
    // The reading finishes some time after show(), so rows have to be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return !rowPaths(view).isEmpty(); }));
    const QStringList paths = rowPaths(view);
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths.first(), QStringLiteral("/")); // the system volume first
    EXPECT_TRUE(paths.contains(QStringLiteral("/data")) && paths.contains(QStringLiteral("/media/me/My Photos")));
    EXPECT_FALSE(shown(view, QStringLiteral("empty")).size());
    // Markup in a label is drawn as it stands.
    EXPECT_EQ(shown(view, QStringLiteral("name./media/me/My Photos")), QStringLiteral("<b>Pics</b> \U0001F4F7"));
    EXPECT_TRUE(view.isRefreshing());

    // A click hands the mount point over whole, spaces and all.
    auto* area = view.findChild<QWidget*>(QStringLiteral("open./media/me/My Photos"));
    ASSERT_TRUE(area && area->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), area->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so the path can be checked at once. The press alone
    // opens the volume; no release is sent.
    QCoreApplication::sendEvent(area, &press);
    EXPECT_EQ(opened, QStringList{"/media/me/My Photos"});

    // Eject shows while an ejectable row is pointed at, never on the internal ones.
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("eject./media/me/My Photos")));
    view.hover(QStringLiteral("/"));
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("eject./")));
    view.hover(QStringLiteral("/media/me/My Photos"));
    ASSERT_TRUE(view.bodyLayout().frame(QStringLiteral("eject./media/me/My Photos")));
    view.hover(QStringLiteral("/data"));
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("eject./media/me/My Photos")));
    // The keyboard's focus on the row's open button shows it as well, and Tab reaches it.
    view.hover(std::nullopt);
    // Qt gives keyboard focus only within the active window. With the hover cleared just before,
    // focus is the one thing left that can bring up the eject button.
    QApplication::setActiveWindow(&view);
    view.findChild<QWidget*>(QStringLiteral("open./media/me/My Photos"))->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view.bodyLayout().frame(QStringLiteral("eject./media/me/My Photos")));
    auto* ejectButton = view.findChild<QWidget*>(QStringLiteral("eject./media/me/My Photos"));
    ASSERT_TRUE(ejectButton && ejectButton->isVisible());
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("open./media/me/My Photos"))->nextInFocusChain(), ejectButton);
    ejectButton->setFocus(Qt::TabFocusReason);
    // Lets pending events run first, so a button hidden by a delayed focus update would be
    // noticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("eject./media/me/My Photos"))); // still highlighted
    view.findChild<QWidget*>(QStringLiteral("open./data"))->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("eject./media/me/My Photos")));
    view.eject(QStringLiteral("/")); // not ejectable: nothing asked
    view.eject(QStringLiteral("/media/me/My Photos"));
    // A count of 1 after two eject calls shows the root was refused. Waiting for the reading to
    // end as well keeps it from changing rows during the checks below.
    ASSERT_TRUE(test::waitUntil([&] { return *f.ejects == 1 && !service.isReading(); }));

    // The critical stick pulses on a live tile at 10 frames a second, and not with reduced motion.
    EXPECT_TRUE(view.isPulsing());
    ASSERT_TRUE(view.pulse());
    EXPECT_NEAR(view.pulse()->interval(), 0.1, 1e-9);
    ViewEnvironment calm = served(liveEnv(WidgetSize::large), service);
    calm.reduceMotion = true;
    // Reduced motion pauses the existing pulse timeline rather than removing it, so pulse() can
    // still be dereferenced.
    view.setEnvironment(calm);
    EXPECT_FALSE(view.isPulsing());
    EXPECT_TRUE(view.pulse()->paused());
    view.hide();
    EXPECT_FALSE(view.isRefreshing());
}

// Live flags alone don't start a reading. The same view switches from demo to real volumes once an
// environment with a service arrives.
TEST(DiskView, ReadsOnlyTheServiceItsHostHandsIn)
{
    FakeDisks f = machine();
    DiskService service(f.system());
    // A host that hands in no service gets the demo, never "No disks found" nor a reading of its own.
    DiskView view(WidgetSize::large, liveEnv(WidgetSize::large));
    view.show();
    EXPECT_EQ(rowPaths(view), (QStringList{"/", "/media/Backup", "/media/Photos"}));
    EXPECT_FALSE(view.isRefreshing());
    view.setEnvironment(served(liveEnv(WidgetSize::large), service));
    ASSERT_TRUE(test::waitUntil([&] { return rowPaths(view).contains(QStringLiteral("/data")); }));
    EXPECT_TRUE(view.isRefreshing());
    // Exactly one reading: none while the demo was shown, one after the service was handed in.
    EXPECT_EQ(*f.reads, 1);
}

// With 1000 bytes in total the arc is easy to follow: 900 free draws 0.1, 400 free 0.6 and 700
// free 0.3.
TEST(DiskView, RingArcEasesToANewReadingOnlyWhileMotionPlays)
{
    // Shared with the capacity callback, which loads it at each reading, so the test can change
    // the disk after the service is built.
    auto free = std::make_shared<std::atomic<qint64>>(900);
    DiskService service({[] { return QList<Mount>{{"/", "/dev/root", "ext4"}}; },
                         [free](const QString&) { return std::optional<platform::MountTable::Capacity>({1000, *free, *free}); },
                         [] { return QHash<QString, platform::UDisks::Device>(); },
                         [](const platform::UDisks::Device&, QString*) { return false; }});
    DiskView view(WidgetSize::large, served(liveEnv(WidgetSize::large), service));
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return service.hasRead() && !service.isReading(); }));
    EXPECT_NEAR(view.drawnArc(), 0.1, 1e-9); // the first reading stands at once
    const auto next = [&](qint64 bytes) {
        *free = bytes;
        // Passing true forces a reading even though the last one is only moments old.
        service.refresh(true, QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(test::waitUntil([&] { return !service.isReading(); }));
    };
    next(400);
    EXPECT_TRUE(view.isEasing());
    // Right after the reading the arc is still on its way from 0.1; the final value is checked
    // once the easing ends.
    EXPECT_LT(view.drawnArc(), 0.6);
    ASSERT_TRUE(test::waitUntil([&] { return !view.isEasing(); }));
    EXPECT_NEAR(view.drawnArc(), 0.6, 1e-9);
    // A change the arc cannot show (less than a pixel along the ring) starts no timeline.
    next(399);
    EXPECT_FALSE(view.isEasing());
    // 399 free moves the arc from 0.6 to 0.601, and the new value is drawn directly.
    EXPECT_NEAR(view.drawnArc(), 0.601, 1e-9);

    ViewEnvironment calm = served(liveEnv(WidgetSize::large), service);
    calm.reduceMotion = true;
    view.setEnvironment(calm);
    next(700);
    EXPECT_FALSE(view.isEasing());
    EXPECT_NEAR(view.drawnArc(), 0.3, 1e-9);
}

// Usage goes from 55% to 65%, both below the 0.75 limit, so the colour stays green and only the
// amount changes.
TEST(DiskView, AReadingRepaintsOnlyWhatItChanged)
{
    auto free = std::make_shared<std::atomic<qint64>>(900'000'000'000);
    DiskService service({[] { return QList<Mount>{{"/", "/dev/root", "ext4"}}; },
                         [free](const QString&) {
                             return std::optional<platform::MountTable::Capacity>({2'000'000'000'000, *free, *free});
                         },
                         [] { return QHash<QString, platform::UDisks::Device>(); },
                         [](const platform::UDisks::Device&, QString*) { return false; }});
    ViewEnvironment calm = served(liveEnv(WidgetSize::large), service);
    calm.reduceMotion = true; // the ring stands at each reading
    DiskView view(WidgetSize::large, calm);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return service.hasRead() && !service.isReading(); }));
    const auto next = [&](qint64 bytes) {
        *free = bytes;
        // Taken before the refresh, so the difference counts just the updates this reading caused.
        const int before = view.changedUpdates();
        service.refresh(true, QDateTime::currentDateTimeUtc());
        // EXPECT rather than ASSERT, because this lambda returns a value and ASSERT may only be
        // used where the function returns void.
        EXPECT_TRUE(test::waitUntil([&] { return !service.isReading(); }));
        return view.changedUpdates() - before;
    };
    // The same bytes free again: nothing shown changes, nothing repaints.
    EXPECT_EQ(next(900'000'000'000), 0);
    // Less free: the ring and its texts repaint, not the whole tile.
    EXPECT_EQ(next(700'000'000'000), 1);
    const QRegion changed = view.lastChangedRegion();
    EXPECT_NE(changed, QRegion(view.rect()));
    EXPECT_TRUE(changed.intersects(view.bodyLayout().frame(QStringLiteral("ring"))->toAlignedRect()));
}

// Two visible tiles on one service must share its reading instead of starting one each.
TEST(DiskView, NoVolumesShowTheEmptyStateAndTwoTilesReadOnce)
{
    FakeDisks empty;
    DiskService service(empty.system());
    DiskView a(WidgetSize::large, served(liveEnv(WidgetSize::large), service));
    DiskView b(WidgetSize::small, served(liveEnv(WidgetSize::small), service));
    EXPECT_TRUE(shown(a, QStringLiteral("empty")).isEmpty()); // not before the first reading
    a.show();
    b.show();
    ASSERT_TRUE(test::waitUntil([&] { return service.hasRead() && !service.isReading(); }));
    EXPECT_EQ(*empty.reads, 1);
    EXPECT_EQ(shown(a, QStringLiteral("empty")), QStringLiteral("No disks found"));
    EXPECT_FALSE(a.bodyLayout().frame(QStringLiteral("ring")));
    EXPECT_FALSE(b.bodyLayout().frame(QStringLiteral("ring")));
    // Both loops ask again; within 20 s the service reads nothing more.
    service.refresh(false, QDateTime::currentDateTimeUtc().addSecs(5));
    EXPECT_FALSE(service.isReading());
    EXPECT_EQ(*empty.reads, 1);
}

// Matching is exact here too, so "Startup" with a capital selects "all", as does a setting that
// was never stored.
TEST(DiskSettingsView, ShowSwitchReadsUnknownTextsAsAll)
{
    const struct {
        std::optional<QString> stored;
        const char* selected;
    } cases[] = {{std::nullopt, "all"}, {QStringLiteral("startup"), "startup"}, {QStringLiteral("Startup"), "all"}, {QStringLiteral("x"), "all"}};
    for (const auto& c : cases) {
        WidgetInstance instance = test::tileInstance(QStringLiteral("disk"), WidgetSize::large);
        if (c.stored)
            instance.settings->insert(QStringLiteral("show"), *c.stored);
        int writes = 0;
        // The first callback hands the view the current instance; the second counts a write and
        // replaces it, so a later read sees the change.
        const WidgetInstanceBinding binding{[&] { return instance; },
                                            [&](const WidgetInstance& i) {
                                                ++writes;
                                                instance = i;
                                            },
                                            {},
                                            {}};
        DiskSettingsView view(binding);
        EXPECT_EQ(view.showSelector()->selectedValue(), QString::fromLatin1(c.selected));
        // Opening the page must not write: an unknown text is shown as "all" but stays stored
        // until the user picks something.
        EXPECT_EQ(writes, 0);
        view.showSelector()->button(QStringLiteral("startup"))->click();
        // Reads the choice back through the option's own accessor, which shows that the page
        // writes the key and text the option reads.
        EXPECT_EQ(DiskOptions::show().text(&instance), QStringLiteral("startup"));
    }
}
