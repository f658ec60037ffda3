/*
 * Pins down the arithmetic behind the settings window's frame: fitting it into a screen, migrating
 * an old default size, choosing a first size, reading stored frames and flipping the y axis. It
 * works on plain rectangles, so no window or real screen takes part. Where y points up, a
 * rectangle's y is its lower edge and y plus height its upper one.
 */
#include "ui/window/ConfigWindowFrame.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

using qv::ConfigWindowFrame;

namespace {

const QSizeF minimum(800, 500);
const QRectF screen(0, 0, 1440, 900); // y up

struct FitCase {
    const char* name;
    QRectF frame;
    // Empty when no screen is known; then the position is left as it is.
    std::optional<QRectF> screen;
    QRectF expected;
};

} // namespace

TEST(ConfigWindowFrame, FitsFramesIntoTheScreen)
{
    // Pulled back from the right, x becomes 1440 - 900 = 540. The small frame has its top edge at
    // 300 + 200 = 500, so at the minimum height of 500 its y drops to 0.
    const FitCase cases[] = {
        {"inside stays", {100, 100, 900, 600}, screen, {100, 100, 900, 600}},
        {"off to the right is pulled back", {5000, 100, 900, 600}, screen, {540, 100, 900, 600}},
        {"below the screen is pulled up", {100, -3000, 900, 600}, screen, {100, 0, 900, 600}},
        {"smaller than the minimum grows, keeping the top edge", {100, 300, 400, 200}, screen, {100, 0, 800, 500}},
        {"wider than the screen is narrowed to it", {0, 0, 3000, 600}, screen, {0, 0, 1440, 600}},
        {"a screen below the minimum keeps the minimum, pinned left and bottom",
         {50, 50, 900, 600}, QRectF(0, 0, 600, 400), {0, 0, 800, 500}},
        {"without a screen only the minimum applies", {-5000, 7000, 300, 900}, std::nullopt, {-5000, 7000, 800, 900}},
        {"a second screen to the left", {-1000, 100, 900, 600}, QRectF(-1920, 0, 1920, 1080), {-1000, 100, 900, 600}},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(ConfigWindowFrame::fitted(c.frame, minimum, c.screen), c.expected) << c.name;
}

TEST(ConfigWindowFrame, MigratesOnlyTheEarlierDefaultSize)
{
    // The frame grows by 80 by 70 about its horizontal centre, x going from 100 to 60, and keeps
    // its top edge: 200 + 870.4 = 130 + 940.4. A fraction of a point off still counts as the
    // earlier size, while a width of 1262 does not.
    EXPECT_EQ(ConfigWindowFrame::migrated({100, 200, 1259.5, 870.4}), QRectF(60, 130, 1339.5, 940.4));
    EXPECT_EQ(ConfigWindowFrame::migrated({100, 200, 1262, 870}), QRectF(100, 200, 1262, 870));
    EXPECT_EQ(ConfigWindowFrame::migrated({100, 200, 1340, 940}), QRectF(100, 200, 1340, 940));
}

TEST(ConfigWindowFrame, InitialSizeIsCappedByTheScreen)
{
    EXPECT_EQ(ConfigWindowFrame::initialSize(QSizeF(1920, 1050)), QSizeF(1340, 940));
    EXPECT_EQ(ConfigWindowFrame::initialSize(QSizeF(1280, 776)), QSizeF(1280, 776));
    EXPECT_EQ(ConfigWindowFrame::initialSize(std::nullopt), QSizeF(1340, 940));
}

TEST(ConfigWindowFrame, ReadsOnlySaneStoredFrames)
{
    const auto frame = [](QJsonValue x, QJsonValue w) {
        return QJsonObject{{"x", x}, {"y", 10}, {"width", w}, {"height", 500}};
    };
    EXPECT_EQ(ConfigWindowFrame::fromJson(frame(5, 900)), QRectF(5, 10, 900, 500));
    // A frame of 3 by 4 is read back unchanged: reading does not apply the minimum size.
    EXPECT_EQ(ConfigWindowFrame::fromJson(ConfigWindowFrame::toJson({1, 2, 3, 4})), QRectF(1, 2, 3, 4));
    // Numeric strings and booleans are not converted, and sizes of zero or less, huge numbers,
    // missing keys and values that are no object are all refused.
    const QJsonValue bad[] = {
        frame(QStringLiteral("5"), 900), frame(true, 900), frame(5, 0), frame(5, -10), frame(1e12, 900),
        frame(5, 1e300), QJsonValue(QStringLiteral("{0 0 900 500}")), QJsonValue(), QJsonObject{{"x", 1}},
    };
    for (const QJsonValue& value : bad)
        EXPECT_FALSE(ConfigWindowFrame::fromJson(value)) << QJsonDocument(QJsonObject{{"v", value}}).toJson().constData();
}

TEST(ConfigWindowFrame, FlipsBetweenQtAndStoredCoordinates)
{
    // The new y is 1080 - 50 - 500 = 530, and the same sum leads back: 1080 - 530 - 500 = 50.
    const QRectF qt(100, 50, 800, 500);
    const QRectF up = ConfigWindowFrame::toYUp(qt, 1080);
    EXPECT_EQ(up, QRectF(100, 530, 800, 500));
    EXPECT_EQ(ConfigWindowFrame::fromYUp(up, 1080), qt);
}
