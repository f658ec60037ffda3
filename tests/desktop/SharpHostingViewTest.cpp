/*
 * Checks which widgets under a hosting view get a render scale, and what number they get. Both
 * tests build a small widget tree, set a backing scale and a magnification on the host, call
 * sharpen(true) and read the scales back through SharpLayers. The second also paints a probe, to
 * see that kit::pictureScale takes up the published value.
 */
#include "desktop/SharpHostingView.h"
#include "desktop/SharpLayers.h"
#include "kit/Drawing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace qv {
// Views of ours: one that redraws, one that shows a finished picture.
class SharpProbe : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class PictureProbe : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};
// Records the scale its cached pictures would be drawn at.
class ScaleProbe : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // No real scale is negative, so -1 means that nothing has been painted yet.
    qreal seen = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        seen = kit::pictureScale(p);
    }
};
} // namespace qv

using namespace qv;

TEST(SharpHostingView, QuarterStepScalesReachOurViewsOnly)
{
    auto* content = new SharpProbe;
    auto* inner = new SharpProbe(content);
    auto* picture = new PictureProbe(content);
    picture->setPixmap(QPixmap(4, 4));
    auto* editor = new QLineEdit(content);
    // Same class as inner, but below a Qt editor: it must stay without a scale, so the class alone
    // does not decide.
    auto* insideEditor = new SharpProbe(editor);
    SharpHostingView host(content);

    struct Case {
        double backing, magnification, scale;
    };
    // The product goes to the nearest quarter: 1 × 1.4 = 1.4 gives 1.5, and 2 × 1.4 = 2.8 gives
    // 2.75. 2 × 3 = 6 comes out as 5, an upper limit.
    const Case cases[] = {{1, 1.4, 1.5}, {2, 1.4, 2.75}, {2, 3, 5}, {2, 1, 2}};
    for (const Case& c : cases) {
        host.setBackingScaleOverride(c.backing);
        host.setMagnification(c.magnification);
        host.sharpen(true);
        EXPECT_EQ(host.renderScale(), c.scale) << c.backing << " × " << c.magnification;
        EXPECT_EQ(SharpLayers::renderScale(inner), c.scale);
    }
    EXPECT_EQ(SharpLayers::renderScale(picture), 0);
    EXPECT_EQ(SharpLayers::renderScale(editor), 0);
    EXPECT_EQ(SharpLayers::renderScale(insideEditor), 0);

    // The same magnification again, or a steady tile: nothing changes.
    host.setBackingScaleOverride(1);
    host.setMagnification(1.4);
    EXPECT_EQ(host.sharpen(false), 0);
    // Off by 0.0005, which counts as no change: magnification() still gives 1.4 below.
    host.setMagnification(1.4005);
    EXPECT_EQ(host.sharpen(false), 0);
    EXPECT_EQ(host.magnification(), 1.4);

    // The census groups by class, so the three probes share one line showing 1.5, although
    // insideEditor read 0 above.
    EXPECT_EQ(SharpLayers::census(&host),
              (QStringList{"QLineEdit ×1 renderScale=0 picture=false",
                           "qv::PictureProbe ×1 renderScale=0 picture=true",
                           "qv::SharpHostingView ×1 renderScale=1.5 picture=false",
                           "qv::SharpProbe ×3 renderScale=1.5 picture=false"}));
}

TEST(SharpHostingView, PaintedViewsDrawPicturesAtThePublishedScale)
{
    auto* content = new SharpProbe;
    content->resize(40, 40);
    auto* probe = new ScaleProbe(content);
    probe->resize(20, 20);
    SharpHostingView host(content);
    host.setBackingScaleOverride(2);
    host.setMagnification(1.4);
    host.sharpen(true);
    // grab() paints before it returns, so seen is filled without the event loop running.
    probe->grab();
    EXPECT_EQ(probe->seen, 2.75);

    // A view without a published scale draws at its device's.
    kit::publishRenderScale(probe, 0);
    EXPECT_EQ(SharpLayers::renderScale(probe), 0);
    probe->grab();
    EXPECT_EQ(probe->seen, probe->grab().devicePixelRatio());
}

#include "SharpHostingViewTest.moc"
