#include "desktop/DesktopPanel.h"
#include "desktop/PanelBackdrop.h"
#include "platform/DesktopWindowSystem.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <atomic>
#include <memory>

#include <gtest/gtest.h>

using namespace qv;

namespace {

constexpr QRgb kRootColour = 0xff3366cc;

// The event loop runs for `ms`.
void spinFor(int ms)
{
    test::waitUntil([] { return false; }, ms);
}
constexpr QRgb kFallbackColour = 0xffcc8844;

// A root picture of one colour, or one that fails with `error`.
struct FakeRoot {
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    QString error;
    PanelBackdrop::RootReader reader() const
    {
        return [reads = reads, error = error](const QRect& rect) {
            ++*reads;
            platform::RootPicture::Read out;
            out.rect = rect;
            if (!error.isEmpty()) {
                out.error = error;
                return out;
            }
            out.image = QImage(rect.size(), QImage::Format_RGB32);
            out.image.fill(kRootColour);
            return out;
        };
    }
};

PanelBackdrop::Fallback fallbackOf(bool known)
{
    return [known]() -> std::optional<PanelBackdrop::Laid> {
        if (!known)
            return std::nullopt;
        QImage image(720, 450, QImage::Format_RGB32);
        image.fill(kFallbackColour);
        // The picture at half the screen's size.
        return PanelBackdrop::Laid{image, QTransform::fromScale(0.5, 0.5)};
    };
}

QRgb paintedCentre(const PanelBackdrop& backdrop, QSize size = {100, 80})
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    backdrop.paint(p, QRectF(QPointF(), QSizeF(size)));
    p.end();
    return out.pixel(size.width() / 2, size.height() / 2);
}

class RootPictureSystem : public platform::DesktopWindowSystem {
public:
    bool hasCompositor() const override { return compositor; }
    bool windowsHideDesktop() const override { return !compositor; }
    bool compositor = false;
};

class FixedRootPicture : public platform::RootPicture {
public:
    Read read(const QRect& rect) override
    {
        Read out;
        out.rect = rect;
        out.image = QImage(rect.size(), QImage::Format_RGB32);
        out.image.fill(kRootColour);
        ++reads;
        return out;
    }
    std::atomic<int> reads = 0;
};

} // namespace

// Root picture first, else the desktop's picture, else nothing (bare glass);
// the program's own live sky behind the tiles comes before the root's.
TEST(PanelBackdrop, RootPictureElseDesktopPictureElseBareGlass)
{
    struct Case {
        const char* name;
        QString rootError;
        bool fallbackKnown;
        PanelBackdrop::Source source;
        QRgb centre;
    };
    const Case cases[] = {
        {"root picture", {}, true, PanelBackdrop::Source::root, kRootColour},
        {"names no pixmap", "the root picture names no pixmap", true, PanelBackdrop::Source::fallback, kFallbackColour},
        {"depth 32", "the root picture has depth 32, not 24", true, PanelBackdrop::Source::fallback, kFallbackColour},
        {"16000 square", "the root picture is too large (16000 × 16000)", false, PanelBackdrop::Source::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRoot root;
        root.error = c.rootError;
        PanelBackdrop backdrop;
        backdrop.setRootReader(root.reader());
        backdrop.setFallback(fallbackOf(c.fallbackKnown));
        int changes = 0;
        QObject::connect(&backdrop, &PanelBackdrop::changed, [&] { ++changes; });
        backdrop.setPlace(QRect(200, 100, 100, 80), QRectF(200, 100, 100, 80));
        backdrop.setActive(true);
        ASSERT_TRUE(test::waitUntil([&] { return changes > 0; }, 3000));
        EXPECT_EQ(backdrop.source(), c.source);
        EXPECT_EQ(paintedCentre(backdrop), c.centre);
        EXPECT_EQ(backdrop.lastError(), c.rootError);
        EXPECT_EQ(changes, 1);
    }
}

// Ten changes in a second are read twice at most, each read redraws once;
// a compositor's arrival drops the picture and nothing is read any more.
TEST(PanelBackdrop, ChangesAreReadAtMostOnceASecondAndNotAtAllWithACompositor)
{
    FakeRoot root;
    PanelBackdrop backdrop;
    backdrop.setRootReader(root.reader());
    backdrop.setFallback(fallbackOf(false));
    int changes = 0;
    QObject::connect(&backdrop, &PanelBackdrop::changed, [&] { ++changes; });
    backdrop.setPlace(QRect(0, 0, 60, 60), QRectF(0, 0, 60, 60));
    backdrop.setActive(true);
    ASSERT_TRUE(test::waitUntil([&] { return changes == 1; }, 3000));
    const int placeReads = *root.reads;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 10; ++i) {
        backdrop.rootPictureChanged();
        spinFor(100);
    }
    spinFor(int(std::max<qint64>(0, 2 * PanelBackdrop::minChangeGapMs + 300 - clock.elapsed())));
    EXPECT_EQ(*root.reads - placeReads, 2);
    EXPECT_EQ(changes, 3);

    backdrop.setActive(false);
    EXPECT_EQ(backdrop.source(), PanelBackdrop::Source::none);
    EXPECT_EQ(paintedCentre(backdrop), 0u);
    const int before = *root.reads;
    backdrop.rootPictureChanged();
    backdrop.setPlace(QRect(10, 0, 60, 60), QRectF(10, 0, 60, 60));
    spinFor(PanelBackdrop::settleMs + 200);
    EXPECT_EQ(*root.reads, before);
}

// A panel partly off the root picture shows it where it lies and nothing
// beyond its edge.
TEST(PanelBackdrop, APanelPartlyOffThePictureShowsItWhereItLies)
{
    PanelBackdrop backdrop;
    // A root picture 200 pixels wide.
    backdrop.setRootReader([](const QRect& rect) {
        platform::RootPicture::Read out;
        out.rect = rect.intersected(QRect(0, 0, 200, 200));
        out.image = QImage(out.rect.size(), QImage::Format_RGB32);
        out.image.fill(kRootColour);
        return out;
    });
    int changes = 0;
    QObject::connect(&backdrop, &PanelBackdrop::changed, [&] { ++changes; });
    // Points are half the root's pixels: the panel is 50 points wide.
    backdrop.setPlace(QRect(150, 100, 100, 80), QRectF(75, 50, 50, 40));
    backdrop.setActive(true);
    ASSERT_TRUE(test::waitUntil([&] { return changes == 1; }, 3000));
    QImage out(50, 40, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    backdrop.paint(p, QRectF(0, 0, 50, 40));
    p.end();
    EXPECT_EQ(out.pixel(10, 20), kRootColour);
    EXPECT_EQ(qAlpha(out.pixel(40, 20)), 0);
}

// A panel without a compositor draws the root picture under its content and
// lets its content be see-through; with one it draws nothing of its own.
TEST(PanelBackdrop, PanelDrawsTheRootPictureUnderItsContentOnlyWithoutACompositor)
{
    RootPictureSystem system;
    FixedRootPicture picture;
    platform::DesktopWindowSystem::setCurrent(&system);
    platform::RootPicture::setShared(&picture);
    {
        DesktopPanel panel;
        auto* content = new QWidget;
        panel.setContent(content);
        panel.setOpaqueContent(content);
        panel.resize(140, 100);
        panel.orderFront();
        ASSERT_TRUE(test::waitUntil([&] { return panel.backdrop().source() == PanelBackdrop::Source::root; }, 3000));
        EXPECT_FALSE(content->testAttribute(Qt::WA_OpaquePaintEvent));
        QImage drawn(panel.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        panel.render(&drawn);
        EXPECT_EQ(drawn.pixel(70, 50), kRootColour);

        // Without a compositor the window has no alpha: the server keeps no copy of it.
        EXPECT_FALSE(panel.testAttribute(Qt::WA_TranslucentBackground));

        system.compositor = true;
        emit system.compositorChanged();
        QApplication::processEvents();
        // A window made without alpha cannot be blended: it goes on drawing what lies behind it.
        EXPECT_EQ(panel.backdrop().source(), PanelBackdrop::Source::root);
        EXPECT_FALSE(content->testAttribute(Qt::WA_OpaquePaintEvent));
        panel.orderOut();
    }
    {
        // Made while a compositor runs, the window has alpha and draws nothing of its own.
        DesktopPanel panel;
        auto* content = new QWidget;
        panel.setContent(content);
        panel.setOpaqueContent(content);
        panel.resize(140, 100);
        panel.orderFront();
        QApplication::processEvents();
        EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_TRUE(content->testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_EQ(panel.backdrop().source(), PanelBackdrop::Source::none);
        QImage drawn(panel.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        panel.render(&drawn);
        EXPECT_EQ(qAlpha(drawn.pixel(70, 50)), 0);
        const int reads = picture.reads;
        emit system.rootPictureChanged();
        spinFor(PanelBackdrop::settleMs + 200);
        EXPECT_EQ(picture.reads, reads);
        panel.orderOut();
    }
    platform::RootPicture::setShared(nullptr);
    platform::DesktopWindowSystem::setCurrent(nullptr);
}
