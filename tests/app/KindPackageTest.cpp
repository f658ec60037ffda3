/*
 * Registers a made-up widget kind through the same template call a built kind uses, then checks
 * that shared code picks it up from that one registration. The fixture adds the kind before each
 * test and removes it afterwards, because the registry is shared by the whole process. The tests
 * follow the kind's metadata, traits and settings view into the catalogue reports, the badge
 * drawing, the sidebar, the detail page and the stack cues. One test claims ids that are already
 * taken and expects a refusal that leaves the first definition in place.
 */
#include "desktop/StackEventReader.h"
#include "desktop/StackEvents.h"
#include "kit/Drawing.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/RetiredKind.h"
#include "model/WidgetCategory.h"
#include "model/WidgetOption.h"
#include "model/WidgetRegistry.h"
#include "services/shortcuts/ShortcutCatalog.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "tools/CatalogCounts.h"
#include "tools/Snapshot.h"
#include "ui/detail/WidgetDetailPane.h"
#include "ui/kit/BadgeArt.h"
#include "ui/kit/BadgeGlyph.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"
#include "ui/sidebar/SidebarColumn.h"
#include "ui/sidebar/SidebarPlacement.h"
#include "ui/sidebar/SidebarPrefs.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/window/ConfigWindowState.h"
#include "widgets/WidgetViews.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A kind that only this test knows: a folder's worth of definition, its
// badge and its settings view, registered with the one line a built kind uses.
struct ProbeKind {
    static const QString kind;

    static const WidgetMetadata& metadata()
    {
        // Built on the first call rather than at load time, so the copy of kind is taken after
        // that static string has been constructed.
        static const WidgetMetadata m{
            .kind = kind,
            .displayName = QStringLiteral("Probe Gauge"),
            .symbol = QStringLiteral("star"),
            .allowedSizes = {WidgetSize::small, WidgetSize::wide},
            .defaultSize = WidgetSize::small,
            .refresh = RefreshCadence::never(),
            .permissions = {},
            .hasSettings = true,
        };
        return m;
    }

    static WidgetTraits traits()
    {
        WidgetTraits t;
        t.category = WidgetCategory::tools;
        t.maxInstances = 2;
        t.takesRunCommands = true;
        // Differs from the small default size on purpose, so a preview that comes out wide can
        // only have followed this trait.
        t.previewSize = WidgetSize::wide;
        t.retiredKinds = {{QStringLiteral("oldprobe"), WidgetSize::wide}};
        // In a stack it comes forward while its run lasts, as a timer does.
        t.stackCue = StackCue::timer;
        // Must name the same key as the second option below; the stack test stores its end time
        // under it.
        t.runningUntilKey = QStringLiteral("until");
        t.options = WidgetSchema(kind, {WidgetOption{.key = QStringLiteral("shade"), .fallback = QStringLiteral("green"),
                                                     .values = {{QStringLiteral("green"), {}, QStringLiteral("Green")},
                                                                {QStringLiteral("blue"), {}, QStringLiteral("Blue")}}},
                                        WidgetOption{.key = QStringLiteral("until")}});
        t.badge.color = WidgetBadge::Rgb{0.0, 0.5, 0.25};
        // Differs from the metadata's star, which lets the badge test tell which of the two
        // symbols wins.
        t.badge.symbol = QStringLiteral("bolt.fill");
        // A solid green square: easy to find in a drawn badge.
        t.badge.art = [](QPainter& p, double size, const QColor&, const QDateTime&) {
            // The rectangle is centred on the painter's origin and half of size wide: for a size
            // of 120 it runs from -30 to 30 both ways.
            p.fillRect(QRectF(-size / 4, -size / 4, size / 2, size / 2), QColor(0, 255, 0));
        };
        return t;
    }

    static const WidgetDefinition& definition()
    {
        static const WidgetDefinition d{metadata(), {}, [](const WidgetInstanceBinding&, const Theme&) {
                                            // The label is created without a parent, so whoever
                                            // calls this factory has to take ownership. Its object
                                            // name is what the detail page test searches for.
                                            auto* view = new QLabel(QStringLiteral("probe settings"));
                                            view->setObjectName(QStringLiteral("probeSettings"));
                                            return static_cast<QWidget*>(view);
                                        }};
        return d;
    }
};

const QString ProbeKind::kind = QStringLiteral("probekind");

// A second folder that claims the same kind id.
struct ImpostorKind : ProbeKind {
    static const QString kind;
};

const QString ImpostorKind::kind = QStringLiteral("probekind");

class KindPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBuiltInWidgetViews();
        // Counted after the built-in views are registered and before the probe is, so the probe
        // alone accounts for the difference of one.
        countBefore = CatalogCounts::widgets();
        ASSERT_TRUE(registerWidgetKind<ProbeKind>(true));
    }
    void TearDown() override
    {
        // The duplicate test installs a handler that holds a reference to a local list, so it must
        // be dropped before a later test can trigger it.
        WidgetRegistry::setDuplicateHandler({});
        WidgetRegistry::unregisterForTesting(ProbeKind::kind);
    }

    int countBefore = 0;
};

} // namespace

TEST_F(KindPackage, ARegisteredKindJoinsTheCatalogueReports)
{
    EXPECT_EQ(CatalogCounts::widgets(), countBefore + 1);
    // The space after the number makes the match exact: if 12 were expected, "widgets=120 " would
    // not pass.
    EXPECT_TRUE(CatalogCounts::line().startsWith(QStringLiteral("widgets=%1 ").arg(countBefore + 1)));
    // No place named: after every other kind.
    EXPECT_EQ(WidgetRegistry::all().last()->kind(), ProbeKind::kind);
    EXPECT_TRUE(Snapshot::listSizes().endsWith(QStringLiteral("\nprobekind:small,wide")));
    const QString matrix = Snapshot::matrixCatalog();
    EXPECT_TRUE(matrix.contains(QStringLiteral("\"probekind\""))) << qPrintable(matrix.left(400));

    // The actions service's list (what its ListActions answers on the bus)
    // offers it to the run commands, by its name.
    const QString actions = QString::fromUtf8(ShortcutCatalog::actionsJson());
    EXPECT_TRUE(actions.contains(QStringLiteral("\"probekind\"")))
        << qPrintable(actions.left(300));
    EXPECT_EQ(ShortcutCatalog::timerKind(ProbeKind::kind), ProbeKind::kind);

    // What shared code asks of it comes from its traits.
    EXPECT_EQ(WidgetCategories::of(ProbeKind::kind), WidgetCategory::tools);
    EXPECT_EQ(WidgetRegistry::maxInstances(ProbeKind::kind), 2);
    EXPECT_EQ(RetiredKind::current(QStringLiteral("oldprobe")), ProbeKind::kind);
    bool grouped = false;
    for (const auto& [category, members] : WidgetRegistry::grouped())
        grouped |= category == WidgetCategory::tools && members.last()->kind() == ProbeKind::kind;
    EXPECT_TRUE(grouped);

    // Removed here, ahead of TearDown, to show that the count and the retired id go away with the
    // kind. TearDown then repeats the call for an id that is already gone.
    WidgetRegistry::unregisterForTesting(ProbeKind::kind);
    EXPECT_EQ(CatalogCounts::widgets(), countBefore);
    EXPECT_FALSE(RetiredKind::of(QStringLiteral("oldprobe")));
}

TEST_F(KindPackage, ItsBadgeIsTheOneItsFolderDraws)
{
    EXPECT_EQ(BadgePalette::color(ProbeKind::kind), kit::rgb(0.0, 0.5, 0.25));
    EXPECT_TRUE(BadgeGlyph::isArtKind(ProbeKind::kind));
    EXPECT_TRUE(BadgeArt::hasDrawing(ProbeKind::kind));
    EXPECT_TRUE(BadgeGlyph::artBadgeKinds().contains(ProbeKind::kind));
    // A built kind's drawing comes from its folder alone, no leftover row of the old table beside it.
    QStringList artKinds = BadgeGlyph::artBadgeKinds();
    // removeDuplicates() edits the list in place and returns how many entries it dropped, so zero
    // means each kind appeared once.
    EXPECT_EQ(artKinds.removeDuplicates(), 0) << artKinds.join(u' ').toStdString();
    EXPECT_EQ(BadgeGlyph::symbol(ProbeKind::kind, QStringLiteral("star")), QStringLiteral("bolt.fill"));

    // Drawn: the art's green square sits in the middle of the kind's tile.
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter p(&image);
        const IconBadge::Spec spec{QStringLiteral("star"), BadgePalette::color(ProbeKind::kind), 120, ProbeKind::kind};
        IconBadge::paint(p, QRectF(0, 0, 120, 120), spec, QDateTime::currentDateTime());
    }
    // Pure green can come only from the art: the background is white and the tile colour has half
    // green and a quarter blue.
    EXPECT_EQ(image.pixelColor(60, 60), QColor(0, 255, 0));

    // A kind no folder registered keeps the generic badge: no art.
    EXPECT_FALSE(BadgeArt::hasDrawing(QStringLiteral("nosuchkind")));
}

TEST_F(KindPackage, TheSidebarAndTheDetailPageShowIt)
{
    // Declared first so it is destroyed last, after the objects below that may still use the data
    // folder.
    test::ScopedDataHome home;
    Preferences::resetStandard();
    SidebarPrefs prefs(nullptr);
    ConfigWindowState state(Preferences::standard(), nullptr, prefs);
    SidebarColumn column(state, prefs, {}, Theme::windowChrome(false, false), false);
    bool listed = false;
    for (SidebarRow* row : column.rows())
        listed |= row->accessibleText().startsWith(QStringLiteral("Probe Gauge"));
    EXPECT_TRUE(listed);

    GridStore grid{home.path() + QStringLiteral("/grid.json")};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    WidgetDetailPane page(ProbeKind::kind, {&grid, &theme, nullptr, nullptr, false});
    page.resize(980, 940);
    page.show();
    // Lets the events queued by show() run before the child widgets are looked up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("badge")));
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("probeSettings")));
    EXPECT_EQ(WidgetDetailPane::previewSize(ProbeKind::kind), WidgetSize::wide);
    // Standard preferences are shared, so they are reset on the way out as well as on the way in.
    Preferences::resetStandard();
}

TEST_F(KindPackage, AKindRegisteredTwiceIsReportedAndKeepsItsFirstDefinition)
{
    QStringList reported;
    WidgetRegistry::setDuplicateHandler([&reported](const QString& kind) { reported << kind; });

    // The same folder again is installing again, not a second registration.
    EXPECT_TRUE(registerWidgetKind<ProbeKind>(true));
    EXPECT_TRUE(reported.isEmpty());

    struct Row {
        const char* name;
        std::function<bool()> registerAgain;
        QString kind;
    };
    // These copies keep the probe's display name under an id that is taken, so an overwritten
    // definition would show up as a changed name.
    WidgetMetadata tableKind = ProbeKind::metadata();
    tableKind.kind = QStringLiteral("calendar");
    WidgetMetadata builtKind = ProbeKind::metadata();
    builtKind.kind = QStringLiteral("clock");
    // Supplies an owner address different from any the kinds use; being static, it stays valid
    // after the test returns.
    static const int otherOwner = 0;
    const Row rows[] = {
        {"another folder, same id", [] { return registerWidgetKind<ImpostorKind>(true); }, ProbeKind::kind},
        {"a kind of the model's table", [&] { return WidgetRegistry::registerKind(&otherOwner, tableKind, {}); },
         tableKind.kind},
        {"a built kind", [&] { return WidgetRegistry::registerKind(&otherOwner, builtKind, {}); }, builtKind.kind},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the comparison below demands exactly one report, for this row's
        // id.
        reported.clear();
        const QString nameBefore = WidgetRegistry::definition(row.kind)->metadata.displayName;
        EXPECT_FALSE(row.registerAgain());
        EXPECT_EQ(reported, QStringList{row.kind});
        EXPECT_EQ(WidgetRegistry::definition(row.kind)->metadata.displayName, nameBefore);
    }
}

// In a stack its card comes forward while its run lasts, by what its folder
// declares, as the built kinds' cards do.
TEST_F(KindPackage, AStackBringsItsCardForwardWhileItRuns)
{
    const double now = 1'800'000'000;
    WidgetInstance probe(QUuid::createUuid(), ProbeKind::kind, WidgetSize::small);
    const WidgetInstance clock(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small);
    EXPECT_FALSE(StackEventReader::timerRunning({clock, probe}, now));
    // Fixed notation with no decimals writes 1800000060. The default format keeps six significant
    // digits and would give 1.8e+09, losing the 60 seconds that put the end after now.
    probe.settings = WidgetSettings{{QStringLiteral("until"), QString::number(now + 60, 'f', 0)}};
    EXPECT_TRUE(StackEventReader::timerRunning({clock, probe}, now));
    const QStringList kinds{clock.kind, probe.kind};
    EXPECT_TRUE(StackEvents::holds(kinds, StackCue::timer));
    // The result is a position in kinds: the clock is at 0 and the probe at 1.
    EXPECT_EQ(StackEvents::target({StackCue::timer}, kinds), 1);
}
