#include "support/PixelDifference.h"
#include "ui/guide/GuideSheet.h"
#include "ui/guide/GuideStage.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

using namespace qv;

// Each frame of the guide's stage is one picture painted on the pool's
// thread: painted here, its soft shapes were handed to Qt's painting threads
// hundreds of times a frame. The picture is the stage as drawn in place.
TEST(GuideStage, EachFrameIsOnePicturePaintedOffTheGuiThread)
{
    for (int step = 0; step < GuideFlow::stepCount; ++step) {
        GuideSheet::Setup setup;
        setup.initialStep = step;
        setup.pinnedTime = 1.7;
        setup.still = true;
        setup.accent = QColor(10, 132, 255);
        GuideSheet sheet(std::move(setup));
        sheet.setAttribute(Qt::WA_DontShowOnScreen);
        sheet.show();
        auto* view = sheet.findChild<QWidget*>(QStringLiteral("GuideStage"));
        ASSERT_TRUE(view);
        QImage frame(view->size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        const long long apart = GuideStage::paintedApart();
        view->render(&frame, QPoint(), QRegion(), QWidget::RenderFlags());
        EXPECT_EQ(GuideStage::paintedApart(), apart + 1) << "step " << step;

        GuideStage::Input in;
        in.step = step;
        in.t = 1.7;
        in.accent = QColor(10, 132, 255);
        QImage direct(view->size(), QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::transparent);
        {
            QPainter p(&direct);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(view->rect()), 18, 18);
            p.setClipPath(shape);
            GuideStage().paint(p, in);
            p.setClipping(false);
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.15f), 1));
            p.drawRoundedRect(QRectF(view->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 17.5, 17.5);
        }
        EXPECT_LE(test::largestDifference(frame, direct), 2) << "step " << step;
    }
}
