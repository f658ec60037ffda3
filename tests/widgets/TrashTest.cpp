/*
 * Checks the trash tile from its text and gauge functions up to a placed tile that empties real
 * files in a temporary directory. Views reach the service through a function that returns a shared
 * pointer, which is null except in the last test, so the picture, film and animation tests run
 * without a service. Emptying takes two steps throughout: the first click arms the button and
 * changes its text, the second one confirms.
 */
#include "widgets/trash/TrashView.h"
#include "widgets/trash/TrashWidget.h"

#include "TileInstance.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include "kit/AnimatedValue.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using TW = TrashWidget;

// The environments' functions read this when they are called, not when they are made. The last
// test points it at a local service and must clear it before that service goes away.
TrashService* gTrash = nullptr;

// Joins wrapped lines with a space, so a comparison does not depend on where the text breaks.
QString trashText(const TrashView& v, const QString& id) { return v.textOf(id).join(u' '); }

// Sends a press without a release, as the button acts on the press. A failed assertion leaves this
// helper but not the test that called it.
void trashClick(QWidget* w)
{
    ASSERT_TRUE(w && w->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

TEST(TrashWidget, CountTextsAndTheGauge)
{
    EXPECT_EQ(TW::countText(0), QStringLiteral("Trash is empty"));
    EXPECT_EQ(TW::countText(1), QStringLiteral("1 item"));
    EXPECT_EQ(TW::countText(14), QStringLiteral("14 items"));
    EXPECT_EQ(TW::sizeText(TW::sampleBytes), QStringLiteral("1.29 GB"));
    // Zero bytes and an unknown size both give no text, so the tile never prints a size of
    // nothing.
    EXPECT_FALSE(TW::sizeText(0));
    EXPECT_FALSE(TW::sizeText(std::nullopt));

    using B = TW::Band;
    struct Gauge {
        qint64 items;
        std::optional<qint64> bytes;
        double fraction;
        B band;
    };
    // Where bytes are known, these rows follow their share of 5,000,000,000: 1,750,000,000 gives
    // 0.35. Without bytes the item count is measured against 60, so 21 items also give 0.35.
    // Anything in the Trash shows at least 0.06, and 9,000,000,000 bytes stop at 1. The bands
    // include their lower edge: 0.35 is already orange and 0.7 already red.
    for (const Gauge& g : {Gauge{0, 0, 0, B::green}, Gauge{1, 0, 0.06, B::green}, Gauge{14, TW::sampleBytes, 0.2574, B::green},
                           Gauge{21, std::nullopt, 0.35, B::orange}, Gauge{42, std::nullopt, 0.7, B::red},
                           Gauge{60, std::nullopt, 1, B::red}, Gauge{3, 1750000000, 0.35, B::orange}, Gauge{3, 3500000000, 0.7, B::red},
                           Gauge{1, 5000000000, 1, B::red}, Gauge{1, 9000000000, 1, B::red}}) {
        const double f = TW::gaugeFraction(g.items, g.bytes);
        EXPECT_NEAR(f, g.fraction, 1e-9) << g.items;
        // An empty Trash has no band to check, so the band in the first row is never compared.
        if (g.items > 0) {
            EXPECT_EQ(TW::band(f), g.band) << g.items;
        }
    }
}

TEST(TrashView, PicturesShowTheSampleAndFilmsTheirSeeds)
{
    ViewEnvironment picture;
    picture.snapshotMode = true;
    // Both flags are set, and the picture wins: the sample appears although the surface counts as
    // live.
    picture.isLiveSurface = true;
    picture.services.trash = [] { return gTrash; };
    picture.widgetInstance = test::tileInstance(TW::kind, WidgetSize::large);
    TrashView large(WidgetSize::large, picture);
    large.resize(204, 204);
    EXPECT_EQ(trashText(large, QStringLiteral("count")), QStringLiteral("14 items"));
    EXPECT_EQ(trashText(large, QStringLiteral("size")), QStringLiteral("1.29 GB"));
    EXPECT_EQ(trashText(large, QStringLiteral("emptyText")), QStringLiteral("Empty Trash"));
    // The button arms in a picture, and the confirming click empties nothing.
    large.tapEmpty();
    EXPECT_EQ(trashText(large, QStringLiteral("emptyText")), QStringLiteral("Really empty?"));
    // The second tap takes the confirming path and disarms the button, even with no service behind
    // it.
    large.tapEmpty();
    EXPECT_FALSE(large.armed());

    // The emptied seed shows in films and in stills alike, never on a placed tile.
    for (const bool still : {false, true})
        for (WidgetSize size : {WidgetSize::small, WidgetSize::large}) {
            // The copy keeps snapshotMode on in both rounds, so interactionDemo is the one flag
            // that tells a film from a still.
            ViewEnvironment film = picture;
            film.interactionDemo = !still;
            film.widgetInstance = test::tileInstance(TW::kind, size, {{"_emptied", "1"}});
            TrashView v(size, film);
            v.resize(size == WidgetSize::small ? QSize(96, 96) : QSize(204, 204));
            // The small tile uses a shorter wording for the same empty state.
            EXPECT_EQ(trashText(v, QStringLiteral("count")), size == WidgetSize::small ? QStringLiteral("Empty") : QStringLiteral("Trash is empty"));
            EXPECT_FALSE(v.partFrame(QStringLiteral("empty"))) << "no button for an empty Trash";
        }
    ViewEnvironment armed = picture;
    armed.interactionDemo = true;
    // The seed starts the tile in its armed state without a tap.
    armed.widgetInstance = test::tileInstance(TW::kind, WidgetSize::wide, {{"_armed", "1"}});
    TrashView wide(WidgetSize::wide, armed);
    wide.resize(204, 96);
    EXPECT_TRUE(wide.armed());
    EXPECT_TRUE(wide.partFrame(QStringLiteral("empty")));
}

// Arming and disarming ease the button's plate over 0.15 s where motion plays.
TEST(TrashView, ArmingEasesThePlate)
{
    for (const bool reduce : {false, true}) {
        ViewEnvironment env;
        // Demo content without snapshotMode lets the sample show while animations still run.
        env.showsDemoContent = true;
        env.reduceMotion = reduce;
        env.services.trash = [] { return gTrash; };
        env.widgetInstance = test::tileInstance(TW::kind, WidgetSize::large);
        TrashView view(WidgetSize::large, env);
        double t = 0;
        view.motion().setClockForTesting([&] { return t; });
        view.resize(204, 204);
        view.tapEmpty();
        // The animation is looked up after the tap, and the test stops here if the view has not
        // made one by then.
        const auto arming = std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("arming")));
        ASSERT_TRUE(arming);
        t = 0.05;
        // Compares two truths: with motion the plate is still under way a third into its 0.15 s,
        // and with reduced motion it must already be at 1.
        EXPECT_EQ(arming->value() < 1, !reduce) << arming->value();
        t = 0.16;
        EXPECT_DOUBLE_EQ(arming->value(), 1);
    }
}

TEST(TrashView, APlacedTileReadsArmsAndEmptiesTheTrash)
{
    // Declared before the service and the tile, so the directory is removed after both are gone.
    QTemporaryDir dir;
    const QString trash = dir.filePath(QStringLiteral("Trash"));
    // Creates the parent "files" as well; together with "info" this is the usual layout of a
    // desktop Trash directory.
    QDir().mkpath(trash + QStringLiteral("/files/folder"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    for (const char* name : {"a", "b", "folder/c"}) {
        QFile f(trash + QStringLiteral("/files/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    TrashService service(trash);
    gTrash = &service;
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.services.trash = [] { return gTrash; };
    // A seed left in a placed tile's settings is never read.
    env.widgetInstance = test::tileInstance(TW::kind, WidgetSize::large, {{"_emptied", "1"}});
    TrashView tile(WidgetSize::large, env);
    tile.resize(204, 204);
    // Building and resizing the tile reads nothing; the state stays unknown until the tile is
    // shown.
    EXPECT_EQ(tile.shownState().kind, TrashState::Kind::unknown);
    tile.show();
    EXPECT_TRUE(tile.refreshLoopRuns());
    // The contents are read in the background, so the count appears later and has to be waited
    // for.
    ASSERT_TRUE(test::waitUntil([&] { return trashText(tile, QStringLiteral("count")) == QStringLiteral("3 items"); }));
    EXPECT_FALSE(trashText(tile, QStringLiteral("size")).trimmed().isEmpty());

    // The same pointer serves both clicks, so the button must remain the same widget when it
    // becomes armed.
    auto* button = tile.findChild<QWidget*>(QStringLiteral("empty"));
    trashClick(button);
    EXPECT_EQ(trashText(tile, QStringLiteral("emptyText")), QStringLiteral("Really empty?"));
    // Counts the top level of "files": a, b and folder, without the file inside folder.
    EXPECT_EQ(QDir(trash + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3) << "the first click deletes nothing";
    trashClick(button);
    // Emptying also finishes later; the directory is inspected once the tile reports the result.
    ASSERT_TRUE(test::waitUntil([&] { return trashText(tile, QStringLiteral("count")) == QStringLiteral("Trash is empty"); }));
    EXPECT_TRUE(QDir(trash + QStringLiteral("/files")).isEmpty());
    EXPECT_FALSE(tile.partFrame(QStringLiteral("empty")));
    tile.hide();
    EXPECT_FALSE(tile.refreshLoopRuns());
    // The service is local to this test, so the shared pointer must not keep its address.
    gTrash = nullptr;
}
