/*
 * Times the repaint of a whole panel holding one large tile, with and without a compositor. Two
 * local substitutes are installed as the process-wide window system and root picture before the
 * panel exists, and removed after it is gone. The panel is first brought to the wanted backdrop
 * and drawn once, and only then timed.
 */
#include "../BenchThemes.h"

#include "desktop/DesktopPanel.h"
#include "desktop/PanelBackdrop.h"
#include "desktop/PanelGeometry.h"
#include "host/WidgetHostView.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/RootPicture.h"

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

class BenchWindowSystem : public platform::DesktopWindowSystem {
public:
    // One flag answers both questions, so the two replies are always opposites.
    bool hasCompositor() const override { return compositor; }
    bool windowsHideDesktop() const override { return !compositor; }
    bool compositor = true;
};

// A light picture with some variation, as a desktop's would have.
class BenchRootPicture : public platform::RootPicture {
public:
    // The gradient spans the requested size, so the picture depends on the size of the rectangle
    // and not on its position.
    Read read(const QRect& rect) override
    {
        Read out;
        out.rect = rect;
        out.image = QImage(rect.size(), QImage::Format_RGB32);
        QPainter p(&out.image);
        QLinearGradient g(0, 0, rect.width(), rect.height());
        g.setColorAt(0, QColor(216, 200, 168));
        g.setColorAt(1, QColor(120, 150, 190));
        p.fillRect(out.image.rect(), g);
        return out;
    }
};

// A large frosted tile's whole panel drawn, as a repaint of it draws it: with
// a compositor the tile's kept glass is laid onto the cleared window; without
// one the root picture read behind the tile is baked into that glass.
void BM_LargeFrostedPanel(benchmark::State& state)
{
    BenchWindowSystem system;
    system.compositor = state.range(0) == 0;
    BenchRootPicture picture;
    platform::DesktopWindowSystem::setCurrent(&system);
    platform::RootPicture::setShared(&picture);
    {
        // The inner block ends the life of the panel while both substitutes are still installed.
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.themeStore = &bench::themes();
        env.glassStrengthOverride = 0.5;
        env.glassLiquidOverride = false;
        WidgetInstance instance(QUuid::createUuid(), QStringLiteral("nosuchwidget"), WidgetSize::huge);
        env.widgetInstance = instance;
        DesktopPanel panel;
        auto* host = new WidgetHostView(instance, false, env);
        const QSize tile = host->sizeHint();
        const int m = int(PanelGeometry::margin);
        panel.snapMargin = m;
        panel.setContent(host);
        panel.setOpaqueContent(host);
        host->setBehind(panel.behindFor(host));
        // The margin is added on both sides, hence twice in each direction.
        panel.resize(tile + QSize(2 * m, 2 * m));
        panel.orderFront();
        // Without a compositor, events are run until the root picture has become the source, for
        // at most 200 rounds. With one, the condition fails at once and no round is run.
        for (int i = 0; i < 200 && system.windowsHideDesktop()
                        && panel.backdrop().source() != PanelBackdrop::Source::root;
             ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // An error set here makes the timed loop run zero times, but the function continues, so
        // the cleanup below still happens.
        if (system.windowsHideDesktop() && panel.backdrop().source() != PanelBackdrop::Source::root)
            state.SkipWithError("the root picture was not read");
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // An untimed first drawing keeps one-time work out of the figures.
        panel.render(&image);
        for (auto _ : state) {
            // Clearing is part of the measured time; without it, translucent pixels would pile up
            // from one iteration to the next.
            image.fill(Qt::transparent);
            panel.render(&image);
            benchmark::DoNotOptimize(image.constBits());
        }
        state.counters["backdrop"] = panel.backdrop().source() == PanelBackdrop::Source::root ? 1 : 0;
        panel.orderOut();
    }
    // Both objects are locals, so the global pointers must be reset before they go out of scope.
    platform::RootPicture::setShared(nullptr);
    platform::DesktopWindowSystem::setCurrent(nullptr);
}

} // namespace

// 0: with a compositor; 1: without one, over the root picture.
BENCHMARK(BM_LargeFrostedPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
