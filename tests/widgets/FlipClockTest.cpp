#include "widgets/flipclock/FlipCard.h"
#include "widgets/flipclock/FlipClockMetrics.h"
#include "widgets/flipclock/FlipClockOptions.h"
#include "widgets/flipclock/FlipClockSettingsView.h"
#include "widgets/flipclock/FlipClockView.h"
#include "widgets/flipclock/FlipGeometry.h"

#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "support/LiveTile.h"
#include "support/PaintCounter.h"
#include "support/PixelDifference.h"
#include "support/ScopedZone.h"
#include "support/TestEnv.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"

#include "scene/MediaClock.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTimeZone>
#include <QBackingStore>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>
#include <functional>

using namespace qv;

namespace {

WidgetInstance flipInstance(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    WidgetInstance i;
    i.kind = QStringLiteral("flipclock");
    WidgetSettings s;
    for (const auto& [k, v] : pairs)
        s.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    i.settings = s;
    return i;
}

QString flipOutput()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/flipclock");
    QDir().mkpath(dir);
    return dir;
}

// Steps a card's running flip to `ms` into it.
void step(FlipCard& card, int ms)
{
    ASSERT_TRUE(card.animation());
    card.animation()->setCurrentTime(ms);
}

} // namespace

TEST(FlipFold, AnglesAndTheFlapDrawn)
{
    const struct {
        double p, top, bottom;
        bool showsTop;
    } cases[] = {{-1, 0, 90, true},    {qQNaN(), 0, 90, true},  {0, 0, 90, true},       {0.25, -22.5, 90, true},
                 {0.5, -90, 90, false}, {0.75, -90, 22.5, false}, {1, -90, 0, false},    {2, -90, 0, false}};
    for (const auto& c : cases) {
        const FlipFold f = FlipFold::at(c.p);
        EXPECT_DOUBLE_EQ(f.topAngle, c.top) << c.p;
        EXPECT_DOUBLE_EQ(f.bottomAngle, c.bottom) << c.p;
        EXPECT_EQ(f.showsTop, c.showsTop) << c.p;
        EXPECT_NE(f.showsTop, f.showsBottom) << c.p;
    }
}

TEST(FlipFold, AFrameShowsAnewWhenItsFlapMovesAPixelOrItsShadeEightLevels)
{
    const struct {
        double from, to, scale;
        bool anew;
    } cases[] = {
        {0, 0.042, 1, false},      // the fall's first 16 ms: under a pixel, a level of shade
        {0, 0.042, 16, true},      // the same at 16x: more than a pixel
        {0, 0.126, 1, true},       // 8 levels of shade
        {0.25, 0.295, 1, true},    // mid-fall: pixels a frame
        {0.463, 0.505, 1, true},   // the other flap
        {0.926, 0.968, 1, false},  // the landing's end
        {0.968, 1, 1, true},       // the flip's end
        {0.3, 0.3, 1, false},      // nothing moved
        {0.3, 0.3, qQNaN(), false} // a scale that is not a number counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlipFold::showsAnew(c.from, c.to, 42, 64, c.scale), c.anew) << c.from << " " << c.to << " " << c.scale;
    EXPECT_EQ(FlipFold::shade(0), 0);
    EXPECT_EQ(FlipFold::shade(0.5), 82); // 0.32 of 255 with the flap on edge
}

TEST(FlipCardGeometry, SeamAndHalvesSnapToDevicePixels)
{
    const struct {
        double h, scale, seam, top, bottom;
    } cases[] = {{40, 2, 0.5, 20, 19.5}, {40, 1, 1, 20, 19},       {1, 1, 1, 0, 0},
                 {0.5, 2, 0.5, 0, 0},    {40, 0, 1, 20, 19},       {40, qQNaN(), 1, 20, 19},
                 {0, 1, 0, 0, 0},        {-5, 1, 0, 0, 0}};
    for (const auto& c : cases) {
        const FlipCardGeometry g = FlipCardGeometry::of(30, c.h, c.scale);
        EXPECT_DOUBLE_EQ(g.seam, c.seam) << c.h << "@" << c.scale;
        EXPECT_DOUBLE_EQ(g.topHeight, c.top) << c.h << "@" << c.scale;
        EXPECT_DOUBLE_EQ(g.bottomHeight, c.bottom) << c.h << "@" << c.scale;
    }
    // The turn keeps the hinge line still, folds the flap edge-on at 90° and
    // leaves it as it is at 0°.
    const QTransform t = FlipCardGeometry::turn(-45, 20, 30, 40);
    EXPECT_NEAR(t.map(QPointF(3, 20)).y(), 20, 1e-9);
    EXPECT_NEAR(FlipCardGeometry::turn(-90, 20, 30, 40).map(QPointF(3, 0)).y(), 20, 1e-9);
    EXPECT_TRUE(FlipCardGeometry::turn(0, 20, 30, 40).isIdentity());
    // Upper flap turning down: its free edge comes towards the viewer, so it
    // is drawn wider than the hinge.
    const QLineF free(t.map(QPointF(0, 0)), t.map(QPointF(30, 0)));
    EXPECT_GT(free.length(), 30);
    // Lower flap at 22.5° still swinging down towards the viewer: wider too.
    const QTransform b = FlipCardGeometry::turn(22.5, 20.5, 30, 40);
    EXPECT_GT(QLineF(b.map(QPointF(0, 40)), b.map(QPointF(30, 40))).length(), 30);
}

TEST(FlipClockMetrics, WorkedValues)
{
    const struct {
        WidgetSize size;
        double w, h;
        bool seconds, hour24;
        double cw, ch;
        bool room;
    } cases[] = {
        {WidgetSize::small, 96, 96, false, true, 32.34, 35.16, false},
        {WidgetSize::large, 204, 204, false, true, 71.16, 77.34, true},
        {WidgetSize::wide, 204, 96, false, true, 38.19, 59.67, true},
        {WidgetSize::wide, 204, 96, true, true, 24.07, 37.61, true},
        {WidgetSize::banner, 312, 96, false, true, 45.67, 71.36, true},
        {WidgetSize::banner, 312, 96, true, true, 37.47, 58.55, true},
        {WidgetSize::wideTall, 312, 204, false, true, 59.45, 92.89, true},
        {WidgetSize::panorama, 420, 204, false, true, 80.71, 126.11, true},
        {WidgetSize::panorama, 420, 204, true, true, 50.87, 79.48, true},
        {WidgetSize::small, 96, 96, false, false, 28.95, 31.47, false},
    };
    for (const auto& c : cases) {
        const FlipClockMetrics m =
            FlipClockMetrics::of({c.w, c.h}, c.seconds ? 3 : 2, c.size, true, c.seconds, c.hour24);
        SCOPED_TRACE(rawValue(c.size).toStdString() + (c.seconds ? " seconds" : "") + (c.hour24 ? "" : " 12h"));
        EXPECT_NEAR(m.cardWidth, c.cw, 0.01);
        EXPECT_NEAR(m.cardHeight, c.ch, 0.01);
        EXPECT_NEAR(m.pairGap, 0.1 * m.cardWidth, 1e-9);
        EXPECT_NEAR(m.groupGap, 0.44 * m.cardWidth, 1e-9);
        EXPECT_EQ(m.roomForDate, c.room);
    }
    // A tiny or broken area counts as 10 × 10 after the margins.
    for (QSizeF area : {QSizeF(0, 0), QSizeF(19, 15), QSizeF(-50, -50), QSizeF(qQNaN(), qInf())}) {
        const FlipClockMetrics tiny = FlipClockMetrics::of(area, 2, WidgetSize::wide, true, false, true);
        const FlipClockMetrics ten = FlipClockMetrics::of({20, 16}, 2, WidgetSize::wide, true, false, true);
        EXPECT_DOUBLE_EQ(tiny.cardWidth, ten.cardWidth);
        EXPECT_GT(tiny.cardHeight, 0);
    }
    EXPECT_GT(FlipClockMetrics::of({0, 0}, 2, WidgetSize::banner, true, false, true).cardWidth, 0);
}

TEST(FlipClockMetrics, Groups)
{
    const struct {
        int h, m, s;
        bool hour24, seconds;
        const char* groups;
    } cases[] = {{0, 5, 0, false, false, "12 05"},  {12, 0, 0, false, false, "12 00"},
                 {13, 7, 0, false, false, "01 07"}, {13, 7, 9, true, true, "13 07 09"},
                 {0, 5, 0, true, false, "00 05"}};
    for (const auto& c : cases) {
        const QDateTime t(QDate(2026, 10, 18), QTime(c.h, c.m, c.s));
        EXPECT_EQ(FlipClockMetrics::groups(t, c.hour24, c.seconds).join(QLatin1Char(' ')),
                  QString::fromLatin1(c.groups));
    }
    // The clocks hand instants in UTC: the cards show the local wall time.
    const test::ScopedZone zone("Asia/Kathmandu");
    const QDateTime utc(QDate(2026, 10, 18), QTime(13, 20, 9), QTimeZone::utc());
    EXPECT_EQ(FlipClockMetrics::groups(utc, true, true).join(QLatin1Char(' ')), QStringLiteral("19 05 09"));
}

TEST(FlipClockOptions, ExactMatchAndThePin)
{
    const FlipClockOptions d = FlipClockOptions::read(nullptr);
    EXPECT_EQ(d.cardFace, FlipFace::slate);
    EXPECT_TRUE(d.is24h);
    EXPECT_FALSE(d.secondsWanted);
    EXPECT_TRUE(d.showsDate);
    EXPECT_FALSE(d.pinnedFold);

    const WidgetInstance odd = flipInstance({{"face", "Ivory"}, {"hour24", "24 "}, {"seconds", "SHOW"}});
    const FlipClockOptions o = FlipClockOptions::read(&odd);
    EXPECT_EQ(o.cardFace, FlipFace::slate);
    EXPECT_FALSE(o.is24h);
    EXPECT_FALSE(o.secondsWanted);

    const WidgetInstance shown = flipInstance({{"seconds", "show"}, {"face", "accent"}});
    EXPECT_EQ(FlipClockOptions::read(&shown).cardFace, FlipFace::accent);
    for (WidgetSize s : {WidgetSize::small, WidgetSize::large})
        EXPECT_FALSE(FlipClockOptions::read(&shown).wantsSeconds(s));
    for (WidgetSize s : {WidgetSize::wide, WidgetSize::banner, WidgetSize::wideTall, WidgetSize::panorama})
        EXPECT_TRUE(FlipClockOptions::read(&shown).wantsSeconds(s));

    for (const char* bad : {"nan", "inf", "1e308x", "abc", "", "-inf"}) {
        const WidgetInstance i = flipInstance({{"_fold", bad}});
        EXPECT_FALSE(FlipClockOptions::read(&i).pinnedFold) << bad;
    }
    const WidgetInstance big = flipInstance({{"_fold", "1e308"}});
    ASSERT_TRUE(FlipClockOptions::read(&big).pinnedFold);
    EXPECT_TRUE(FlipFold::at(*FlipClockOptions::read(&big).pinnedFold).showsBottom);
}

TEST(FlipCard, StateMachine)
{
    FlipCard card;
    card.setValue(QStringLiteral("7"), true);
    EXPECT_EQ(card.shown(), QStringLiteral("7"));
    EXPECT_EQ(card.progress(), 1);
    EXPECT_FALSE(card.animation()); // the first value never flips

    card.setValue(QStringLiteral("7"), true);
    EXPECT_FALSE(card.animation());

    card.setValue(QStringLiteral("8"), true);
    EXPECT_EQ(card.previous(), QStringLiteral("7"));
    EXPECT_EQ(card.shown(), QStringLiteral("8"));
    EXPECT_EQ(card.progress(), 0);
    ASSERT_TRUE(card.animation());
    EXPECT_EQ(card.animation()->duration(), 380);
    step(card, 95);
    EXPECT_NEAR(card.progress(), 0.25, 1e-9); // linear
    step(card, 190);
    EXPECT_NEAR(card.progress(), 0.5, 1e-9);

    // A new value mid-flip starts over from the value being flipped to.
    card.setValue(QStringLiteral("9"), true);
    EXPECT_EQ(card.previous(), QStringLiteral("8"));
    EXPECT_EQ(card.shown(), QStringLiteral("9"));
    EXPECT_EQ(card.progress(), 0);
    step(card, 380);
    EXPECT_EQ(card.progress(), 1);

    // Held motion changes the digit at once.
    card.setValue(QStringLiteral("3"), false);
    EXPECT_EQ(card.shown(), QStringLiteral("3"));
    EXPECT_EQ(card.previous(), QStringLiteral("3"));
    EXPECT_EQ(card.progress(), 1);
    EXPECT_FALSE(card.animation());

    EXPECT_FALSE(FlipCard::flips(true, false, true));   // reduce motion
    EXPECT_FALSE(FlipCard::flips(false, true, false));  // paused, transitions off
    EXPECT_TRUE(FlipCard::flips(false, true, true));    // paused, transitions on
    EXPECT_TRUE(FlipCard::flips(false, false, false));

    EXPECT_EQ(FlipCard::precedingDigit(QStringLiteral("0")), QStringLiteral("9"));
    EXPECT_EQ(FlipCard::precedingDigit(QStringLiteral("5")), QStringLiteral("4"));
    EXPECT_EQ(FlipCard::precedingDigit(QStringLiteral("x")), QStringLiteral("9"));
}

TEST(FlipCard, PinnedFoldDrawsTheFlipFromThePrecedingDigit)
{
    auto draw = [](auto paint) {
        QImage img(120, 160, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
        return img;
    };
    const QRectF r(0, 0, 120, 160);
    FlipCard card;
    card.setValue(QStringLiteral("0"), true);
    const QImage pinned = draw([&](QPainter& p) { card.paint(p, r, FlipFace::slate, Qt::blue, 1, 0.25); });
    const QImage direct = draw([&](QPainter& p) {
        FlipCard::paintFaces(p, r, 0.25, QStringLiteral("9"), QStringLiteral("0"), FlipFace::slate, Qt::blue, 1);
    });
    EXPECT_EQ(pinned, direct);
    // At 0.25 the flap of 9 still hides the new upper half; at 0.5 it is gone.
    const QImage atRest9 = draw([&](QPainter& p) {
        FlipCard::paintFaces(p, r, 1, QStringLiteral("9"), QStringLiteral("9"), FlipFace::slate, Qt::blue, 1);
    });
    const QImage half = draw([&](QPainter& p) { card.paint(p, r, FlipFace::slate, Qt::blue, 1, 0.5); });
    EXPECT_NE(pinned, half);
    EXPECT_NE(pinned, atRest9); // turned and shaded

    // Strips of one flip for each face, for a look.
    for (FlipFace face : FlipFaces::all()) {
        QImage strip(5 * 64, 80, QImage::Format_ARGB32_Premultiplied);
        strip.fill(QColor(30, 32, 60));
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing);
        const double steps[] = {0, 0.25, 0.5, 0.75, 1};
        for (int i = 0; i < 5; ++i)
            FlipCard::paintFaces(p, QRectF(i * 64 + 4, 4, 56, 72), steps[i], QStringLiteral("7"),
                                 QStringLiteral("8"), face, QColor(0, 122, 255), 1);
        p.end();
        EXPECT_TRUE(strip.save(flipOutput() + QStringLiteral("/flip-") + FlipFaces::id(face) + QStringLiteral(".png")));
    }
}

// How far two pictures of one size differ: the mean difference of a channel
// over the pixels either covers, and the share of those off by more than 32.
struct Difference {
    double mean = 0;
    double far = 0;
};
Difference differenceOf(const QImage& a, const QImage& b)
{
    double sum = 0;
    int covered = 0, farOff = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (!qAlpha(pa[x]) && !qAlpha(pb[x]))
                continue;
            ++covered;
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
            sum += d;
            farOff += d > 32;
        }
    }
    return covered ? Difference{sum / covered, double(farOff) / covered} : Difference{};
}

// A turning card's frames, its still layer drawn once and its flap laid down
// from a kept half, look like the card drawn whole, frame after frame, at 1x
// and 2x and at a fraction of a pixel: the still layer exactly, the turned
// flap resampled (a few levels, more along its edges), never another flap.
TEST(FlipCard, FramesOfAFlipKeepTheStillLayerAndLookLikeTheCardDrawnWhole)
{
    struct Case {
        double scale;
        QPointF at;
        FlipFace face;
    };
    for (const Case& c : {Case{1, {0, 0}, FlipFace::slate}, Case{2, {0, 0}, FlipFace::ivory},
                          Case{1, {0.4, 0.7}, FlipFace::accent}, Case{2, {3.25, 0.5}, FlipFace::slate}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.at.x() << "," << c.at.y());
        const QRectF r(c.at, QSizeF(57, 83));
        auto draw = [&](auto paint) {
            QImage img(QSize(64, 90) * c.scale, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(c.scale);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            paint(p);
            return img;
        };
        FlipCard card;
        card.setValue(QStringLiteral("3"), true);
        card.setValue(QStringLiteral("4"), true);
        const int frames[] = {0, 40, 120, 189, 190, 260, 379};
        // The frames drawn whole over those from kept halves, for a look.
        QImage strip(QSize(64 * 7, 180) * c.scale, QImage::Format_ARGB32_Premultiplied);
        strip.setDevicePixelRatio(c.scale);
        strip.fill(QColor(30, 32, 60));
        QPainter sp(&strip);
        for (int i = 0; i < 7; ++i) {
            const int ms = frames[i];
            step(card, ms);
            const QImage whole = draw([&](QPainter& p) { card.paint(p, r, c.face, Qt::blue, c.scale, std::nullopt); });
            const QImage turning = draw([&](QPainter& p) { card.paintTurning(p, r, c.face, Qt::blue, c.scale); });
            sp.drawImage(QPointF(64 * i, 0), whole);
            sp.drawImage(QPointF(64 * i, 90), turning);
            const Difference d = differenceOf(turning, whole);
            EXPECT_LT(d.mean, 2.0) << ms << " ms";
            EXPECT_LT(d.far, 0.02) << ms << " ms";
        }
        // Come to rest, the card is laid down from what the flip kept, as drawn whole
        // (the lower half kept from the upper flap would differ by 20 levels).
        step(card, FlipCard::flipMs);
        ASSERT_GE(card.progress(), 1);
        const Difference rest
            = differenceOf(draw([&](QPainter& p) { card.paint(p, r, c.face, Qt::blue, c.scale, std::nullopt); }),
                           draw([&](QPainter& p) {
                               FlipCard::paintFaces(p, r, 1, QStringLiteral("3"), QStringLiteral("4"), c.face,
                                                    Qt::blue, c.scale);
                           }));
        EXPECT_LT(rest.mean, 0.5);
        EXPECT_EQ(rest.far, 0);
        sp.end();
        EXPECT_TRUE(strip.save(flipOutput() + QStringLiteral("/turning-%1x-%2.png").arg(c.scale).arg(FlipFaces::id(c.face))));
        // The next flip draws its own still layer and halves, not the last one's.
        card.setValue(QStringLiteral("5"), true);
        for (int ms : {100, 300}) {
            step(card, ms);
            const Difference d
                = differenceOf(draw([&](QPainter& p) { card.paintTurning(p, r, c.face, Qt::blue, c.scale); }),
                               draw([&](QPainter& p) { card.paint(p, r, c.face, Qt::blue, c.scale, std::nullopt); }));
            EXPECT_LT(d.mean, 2.0) << ms << " ms";
            EXPECT_LT(d.far, 0.02) << ms << " ms";
        }
    }
}

// The flap is laid over the still layer, never in place of it: where the card
// at rest is opaque all round a pixel, so is every frame of its flip, the
// flap's soft sides (narrower than the card as it turns) blending over what
// lies beneath.
TEST(FlipCard, AFrameIsOpaqueWhereverTheCardAtRestIsOpaque)
{
    for (double scale : {1.0, 2.0}) {
        const QRectF r(0.4, 0.7, 57, 83);
        const auto draw = [&](auto paint) {
            QImage img(QSize(64, 90) * scale, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(scale);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            paint(p);
            return img;
        };
        const QImage rest = draw([&](QPainter& p) {
            FlipCard::paintFaces(p, r, 1, QStringLiteral("4"), QStringLiteral("4"), FlipFace::slate, Qt::blue, scale);
        });
        const auto inside = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (!rest.rect().contains(x + dx, y + dy) || qAlpha(rest.pixel(x + dx, y + dy)) != 255)
                        return false;
            return true;
        };
        FlipCard card;
        card.setValue(QStringLiteral("3"), true);
        card.setValue(QStringLiteral("4"), true);
        for (int ms = 0; ms < FlipCard::flipMs; ms += 23) {
            step(card, ms);
            const QImage frame = draw([&](QPainter& p) { card.paintTurning(p, r, FlipFace::slate, Qt::blue, scale); });
            int holes = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    holes += inside(x, y) && qAlpha(frame.pixel(x, y)) != 255;
            EXPECT_EQ(holes, 0) << "scale " << scale << ", " << ms << " ms";
        }
    }
}

// A change of digits a card has shown before lays what that flip drew once
// (its still layer, the flap's halves): each frame, and the card at rest
// after it, is byte for byte what a card new to the change draws. A flip in
// another colour or at another size draws its own.
TEST(FlipCard, AFlipShownBeforeDrawsItsFramesAsAFlipNewToTheCard)
{
    const auto draw = [](double scale, auto paint) {
        QImage img(QSize(64, 90) * scale, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(scale);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
        return img;
    };
    // Every frame of a flip from 3 to 4, then the card at rest.
    const auto frames = [&](FlipCard& card, const QRectF& r, const QColor& accent, double scale) {
        QList<QImage> out;
        for (int ms : {0, 40, 120, 189, 190, 260, 379}) {
            step(card, ms);
            out << draw(scale, [&](QPainter& p) { card.paintTurning(p, r, FlipFace::accent, accent, scale); });
        }
        step(card, FlipCard::flipMs);
        out << draw(scale, [&](QPainter& p) { card.paint(p, r, FlipFace::accent, accent, scale, std::nullopt); });
        return out;
    };
    const auto fresh = [&](const QRectF& r, const QColor& accent, double scale) {
        FlipCard card;
        card.setValue(QStringLiteral("3"), true);
        card.setValue(QStringLiteral("4"), true);
        return frames(card, r, accent, scale);
    };
    const QRectF r(0.4, 0.7, 57, 83), wider(0.4, 0.7, 60, 83);
    const QColor blue(0, 122, 255), red(255, 59, 48);
    FlipCard card;
    card.setValue(QStringLiteral("3"), true);
    card.setValue(QStringLiteral("4"), true);
    const QList<QImage> first = frames(card, r, blue, 2);
    EXPECT_EQ(first, fresh(r, blue, 2));
    struct Again {
        QRectF rect;
        QColor accent;
        double scale;
    };
    for (const Again& a : {Again{r, blue, 2}, Again{r, red, 2}, Again{wider, blue, 2}, Again{r, blue, 1},
                           Again{r, blue, 2}}) {
        SCOPED_TRACE(testing::Message() << "width " << a.rect.width() << " accent " << a.accent.name().toStdString()
                                        << " scale " << a.scale);
        // Back to 3 and over to 4 again.
        card.setValue(QStringLiteral("3"), true);
        step(card, 100);
        draw(a.scale, [&](QPainter& p) { card.paintTurning(p, a.rect, FlipFace::accent, a.accent, a.scale); });
        step(card, FlipCard::flipMs);
        card.setValue(QStringLiteral("4"), true);
        const QList<QImage> again = frames(card, a.rect, a.accent, a.scale);
        const QList<QImage> expected = fresh(a.rect, a.accent, a.scale);
        ASSERT_EQ(again.size(), expected.size());
        for (qsizetype i = 0; i < again.size(); ++i)
            EXPECT_EQ(again[i], expected[i]) << "frame " << i << ", by up to "
                                             << test::largestDifference(again[i], expected[i]);
    }
    // The colours and sizes differ enough that pictures kept from another would show.
    EXPECT_NE(fresh(r, red, 2)[3], first[3]);
    EXPECT_NE(fresh(wider, blue, 2)[3], first[3]);
}

// The turning card's overlay piece keeps the shadow of its first frame: the
// flap turns within the card's outline, so a frame laid over the kept shadow
// looks as over its own: they differ where the flap's soft edge adds to the
// card's, by a few levels (8 here) on those pixels.
TEST(FlipCard, AFlipStaysWithinItsOutlineSoItsShadowStays)
{
    const GlassTileModifier::Shadow shadow{QColor(0, 0, 0, 90), 4, QPointF(0, 2)};
    for (double scale : {1.0, 2.0}) {
        const QRectF r(8.4, 8.7, 57, 83);
        FlipCard card;
        card.setValue(QStringLiteral("3"), true);
        card.setValue(QStringLiteral("4"), true);
        QImage first;
        int worst = 0;
        for (int ms : {0, 60, 120, 189, 190, 260, 379}) {
            step(card, ms);
            QImage piece(QSize(74, 100) * scale, QImage::Format_ARGB32_Premultiplied);
            piece.setDevicePixelRatio(scale);
            piece.fill(Qt::transparent);
            QPainter p(&piece);
            p.setRenderHint(QPainter::Antialiasing);
            card.paintTurning(p, r, FlipFace::ivory, Qt::blue, scale);
            p.end();
            const QImage own = TileOverlayLayer::shadowOf(piece, shadow);
            if (first.isNull())
                first = own;
            const auto laid = [&](const QImage& under) {
                QImage out(piece.size(), QImage::Format_ARGB32_Premultiplied);
                out.setDevicePixelRatio(scale);
                out.fill(Qt::transparent);
                QPainter q(&out);
                q.drawImage(shadow.offset, under);
                q.drawImage(QPointF(), piece);
                return out;
            };
            const QImage a = laid(own), b = laid(first);
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    worst = std::max(worst, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
        }
        EXPECT_LE(worst, 12) << "scale " << scale;
    }
}

// The clock the views read first, pinned for one test: what they show then
// never depends on the hour the test runs at.
struct PinnedClock {
    explicit PinnedClock(const QDateTime& at) { SnapshotClock::setPinned(at); }
    ~PinnedClock() { SnapshotClock::setPinned(std::nullopt); }
};

TEST(FlipClockView, CardsKeepTheirFlipAcrossTicks)
{
    // The view first shows the clock's time: pinned, so no card starts a
    // flip of its own whatever the hour the test runs at.
    const PinnedClock pin(QDateTime(QDate(2026, 10, 18), QTime(9, 41, 7)));
    TickCoordinator clock; // its own: the shared fallback may hold another time
    ViewEnvironment env;
    env.tickerReference = &clock;
    env.widgetInstance = flipInstance({{"seconds", "show"}});
    FlipClockView view(WidgetSize::wide, env);
    view.showTime(QDateTime(QDate(2026, 10, 18), QTime(9, 41, 7)));
    EXPECT_TRUE(view.tickEverySecond());
    ASSERT_EQ(view.groupCount(), 3);
    FlipCard* last = view.card(2, 1);
    ASSERT_TRUE(last);
    view.showTime(QDateTime(QDate(2026, 10, 18), QTime(9, 41, 8)));
    EXPECT_EQ(view.card(2, 1), last);
    EXPECT_EQ(last->previous(), QStringLiteral("7"));
    EXPECT_EQ(last->shown(), QStringLiteral("8"));
    EXPECT_TRUE(last->animation());
    EXPECT_FALSE(view.card(0, 0)->animation());

    // Seconds off: two groups, a minute source.
    ViewEnvironment small = env;
    FlipClockView square(WidgetSize::small, small);
    EXPECT_FALSE(square.tickEverySecond());
    EXPECT_EQ(square.groupCount(), 2);

    // Reduce motion: digits change at once.
    env.reduceMotion = true;
    view.setEnvironment(env);
    view.showTime(QDateTime(QDate(2026, 10, 18), QTime(9, 41, 9)));
    EXPECT_FALSE(view.card(2, 1)->animation());
    EXPECT_EQ(view.card(2, 1)->shown(), QStringLiteral("9"));

    // An enormous or empty tile draws without trouble.
    for (QSize s : {QSize(0, 0), QSize(1, 1), QSize(20000, 20000)}) {
        view.resize(s);
        QImage img(std::max(1, std::min(s.width(), 64)), std::max(1, std::min(s.height(), 64)),
                   QImage::Format_ARGB32_Premultiplied);
        view.render(&img);
    }
}

// A tick repaints the cards whose digit changed, not the tile, a new minute
// too; a new day or noon (the date and AM/PM lines change) or new settings
// repaint it whole.
TEST(FlipClockView, TickWithinAMinuteRepaintsOnlyTheChangedCard)
{
    const QDateTime start(QDate(2026, 10, 18), QTime(9, 41, 7));
    const PinnedClock pin(start);
    TickCoordinator clock;
    ViewEnvironment env;
    env.tickerReference = &clock;
    env.reduceMotion = true; // digits change at once
    env.widgetInstance = flipInstance({{"seconds", "show"}, {"date", "show"}});
    FlipClockView view(WidgetSize::wide, env);
    view.resize(view.sizeHint());
    view.show();
    view.showTime(start);
    ASSERT_TRUE(test::waitUntil([&] { return !view.cardRect(2, 1).isEmpty(); }, 2000));
    const QRect card = view.cardRect(2, 1).toAlignedRect().adjusted(-2, -2, 2, 2);
    const int cardArea = card.width() * card.height();

    const auto paintedAfter = [&](const std::function<void()>& change) {
        test::PaintCounter counter;
        view.installEventFilter(&counter);
        change();
        test::waitUntil([&] { return counter.paints > 0; }, 500);
        QCoreApplication::processEvents();
        view.removeEventFilter(&counter);
        return counter.largest;
    };
    const int second = paintedAfter([&] { view.showTime(start.addSecs(1)); });
    EXPECT_GT(second, 0);
    EXPECT_LE(second, cardArea);
    const int minute = paintedAfter([&] { view.showTime(start.addSecs(61)); });
    EXPECT_GT(minute, 0);
    EXPECT_LE(minute, cardArea);
    const int day = paintedAfter([&] { view.showTime(start.addDays(1)); });
    EXPECT_EQ(day, view.width() * view.height());
    const int noon = paintedAfter([&] { view.showTime(start.addDays(1).addSecs(3 * 3600)); });
    EXPECT_EQ(noon, view.width() * view.height());
    env.widgetInstance = flipInstance({{"seconds", "show"}});
    const int settings = paintedAfter([&] { view.setEnvironment(env); });
    EXPECT_EQ(settings, view.width() * view.height());
}

// A large live Flip Clock on screen at 10:09, settled, whatever it showed first.
struct SettledFlipClock {
    const PinnedClock pin{QDateTime(QDate(2026, 3, 16), QTime(10, 9))};
    test::LiveTile tile{QStringLiteral("flipclock"), WidgetSize::large, QDateTime(QDate(2026, 3, 16), QTime(10, 9))};
    WidgetHostView& host = *tile.host;
    FlipClockView* clock = qobject_cast<FlipClockView*>(host.contentView());

    // Whether it came to show 10:09 at rest, its overlay layer made by a flip
    // before (the first flip makes it, and lifting it repaints the content):
    // through 10:08, as it may have shown 10:09 from the start.
    bool settle()
    {
        if (!clock)
            return false;
        host.show();
        if (!test::waitUntil([&] { return !clock->cardRect(0, 0).isEmpty(); }, 2000))
            return false;
        for (const QTime minute : {QTime(10, 8), QTime(10, 9)}) {
            clock->showTime(QDateTime(QDate(2026, 3, 16), minute));
            if (!test::waitUntil([&] { return clock->card(1, 1) && !clock->card(1, 1)->animation(); }, 2000))
                return false;
        }
        return clock->existingOverlayLayer() != nullptr;
    }
};

TEST(FlipClockView, TurningCardRepaintsNeitherTheTileNorItsShadow)
{
    SettledFlipClock f;
    ASSERT_TRUE(f.settle());
    FlipClockView* clock = f.clock;
    auto* shadow = qobject_cast<TileContentShadow*>(clock->graphicsEffect());
    ASSERT_TRUE(shadow);

    test::PaintCounter content;
    clock->installEventFilter(&content);
    const int blurs = shadow->blurs();
    clock->showTime(QDateTime(QDate(2026, 3, 16), QTime(10, 10)));
    FlipCard* turning = clock->card(1, 1);
    ASSERT_TRUE(turning);
    ASSERT_TRUE(turning->animation());
    ASSERT_TRUE(test::waitUntil([&] { return turning->progress() > 0.3; }, 2000));
    // Mid-flip the card turns on the layer above the content, which keeps the
    // card as it stood, and so its shadow: neither is drawn again.
    EXPECT_TRUE(clock->turnsAbove(turning));
    EXPECT_EQ(content.paints, 0);
    EXPECT_EQ(shadow->blurs(), blurs);
    TileOverlayLayer* layer = clock->existingOverlayLayer();
    ASSERT_TRUE(layer && layer->isLifted());
    ASSERT_TRUE(test::waitUntil([&] { return turning->progress() >= 1; }, 2000));
    test::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(clock->turnsAbove(turning));
    // The tick, the card leaving for the layer and coming back: a few content
    // paints and blurs, not one per frame of the flip.
    EXPECT_LE(content.paints, 4);
    // The frames whose flap moves under a pixel are left out, the others drawn.
    EXPECT_GT(clock->framesLeftOut(), 0);
    EXPECT_GE(clock->turnFrames(), 8);
    EXPECT_LE(shadow->blurs() - blurs, 4);

    // The next minute, the layer made: the content is not rendered whole for
    // its shadow, only the card's place as it leaves and comes back.
    const int renders = shadow->renders();
    clock->showTime(QDateTime(QDate(2026, 3, 16), QTime(10, 11)));
    ASSERT_TRUE(test::waitUntil([&] { return turning->progress() >= 1; }, 2000));
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(shadow->renders(), renders);
}

// The first flip of a live tile is as any other: the layer it turns on is
// there from the start, so no lift repaints the tile and its other cards.
TEST(FlipClockView, TheFirstFlipOfALiveTileRepaintsNoMoreThanALaterOne)
{
    // Later than the machine's clock, which a tile shows where it is later
    // than the pin; and not across its turn of a minute, which shows the pin again.
    const QDateTime start(QDate(2036, 3, 16), QTime(10, 7));
    test::waitUntil([] { return QTime::currentTime().second() < 55; }, 6000);
    const PinnedClock pin(start);
    test::LiveTile tile(QStringLiteral("flipclock"), WidgetSize::large, start);
    auto* clock = qobject_cast<FlipClockView*>(tile.host->contentView());
    ASSERT_TRUE(clock);
    tile.host->show();
    ASSERT_TRUE(test::waitUntil([&] { return !clock->cardRect(1, 1).isEmpty(); }, 2000));
    auto* shadow = qobject_cast<TileContentShadow*>(clock->graphicsEffect());
    ASSERT_TRUE(shadow);
    // Settled: the host's own first repaints done.
    test::waitUntil([] { return false; }, 500);
    // The largest content repaint of a flip of the minutes' last card.
    const auto flip = [&](int minutes) {
        test::PaintCounter content;
        clock->installEventFilter(&content);
        const int renders = shadow->renders();
        clock->showTime(start.addSecs(60 * minutes));
        FlipCard* turning = clock->card(1, 1);
        EXPECT_TRUE(turning && turning->animation());
        EXPECT_TRUE(test::waitUntil([&] { return turning->progress() > 0.3; }, 2000));
        EXPECT_TRUE(clock->turnsAbove(turning));
        EXPECT_EQ(content.paints, 0) << minutes;
        EXPECT_TRUE(test::waitUntil([&] { return turning->progress() >= 1; }, 2000));
        test::waitUntil([] { return false; }, 50);
        clock->removeEventFilter(&content);
        EXPECT_GT(content.paints, 0);
        EXPECT_EQ(shadow->renders(), renders) << minutes;
        return content.largest;
    };
    const int first = flip(1);
    const int later = flip(2);
    EXPECT_LE(first, later);
    EXPECT_LT(first, clock->width() * clock->height() / 4);
    // What those repaints left, the cards beside the turned one left out, is
    // what the content repainted whole shows.
    const QImage kept = shadow->keptContent();
    ASSERT_FALSE(kept.isNull());
    const int renders = shadow->renders();
    clock->update();
    test::waitUntil([] { return false; }, 100);
    EXPECT_GT(shadow->renders(), renders);
    EXPECT_TRUE(kept == shadow->keptContent()) << test::largestDifference(kept, shadow->keptContent());
}

TEST(FlipClockView, AFlipsFramesRepaintOnlyItsFlapAndLeaveTheWindowAsAWholeRepaint)
{
    SettledFlipClock f;
    ASSERT_TRUE(f.settle());
    WidgetHostView& host = f.host;
    FlipClockView* clock = f.clock;
    test::waitUntil([] { return false; }, 1000);
    // The glass below stands still: the window changes only with the flip.
    MediaClock::setOverride(100);
    const auto window = [&] {
        QCoreApplication::processEvents();
        return static_cast<QImage*>(host.backingStore()->paintDevice())->copy();
    };

    // 10:09 to 10:10: both minute cards turn, side by side.
    clock->showTime(QDateTime(QDate(2026, 3, 16), QTime(10, 10)));
    FlipCard* ones = clock->card(1, 1);
    FlipCard* tens = clock->card(1, 0);
    ASSERT_TRUE(ones && ones->animation() && tens && tens->animation());
    ones->animation()->pause();
    tens->animation()->pause();
    // Steps that move the flap a little and a lot, over the fall, the
    // change of flaps and the landing; each frame drawn after a whole repaint.
    int checked = 0;
    for (const int ms : {20, 60, 130, 150, 185, 200, 240, 300, 350, 372}) {
        host.repaint();
        window();
        const int leftOut = clock->framesLeftOut();
        ones->animation()->setCurrentTime(ms);
        tens->animation()->setCurrentTime(ms);
        ASSERT_TRUE(clock->turnsAbove(ones)) << ms;
        const QImage framed = window();
        host.repaint();
        const QImage whole = window();
        ASSERT_EQ(framed.size(), whole.size());
        if (clock->framesLeftOut() > leftOut) // a frame left out shows the one before, as meant
            continue;
        // Within the cards' middle columns, top to bottom, the window shows
        // the turning cards. Along the seam a frame differs from a whole
        // repaint by a few levels, as a frame repainting the whole card does;
        // a flap's row left stale differs by far more.
        int differ = 0;
        QRect where;
        for (const QRectF& placed : {clock->cardRect(1, 0), clock->cardRect(1, 1)}) {
            const QRectF card(clock->mapTo(&host, placed.topLeft()), placed.size());
            const QRect middle = card.adjusted(0.2 * card.width(), 0, -0.2 * card.width(), 0).toRect();
            for (int y = middle.top(); y <= middle.bottom(); ++y)
                for (int x = middle.left(); x <= middle.right(); ++x)
                    if (test::channelDifference(framed.pixel(x, y), whole.pixel(x, y)) > 8) {
                        ++differ;
                        where |= QRect(x, y, 1, 1);
                    }
        }
        EXPECT_EQ(differ, 0) << "stale pixels after the frame at " << ms << " ms, within " << where.x() << ","
                             << where.y() << " " << where.width() << "x" << where.height() << ", by up to "
                             << test::largestDifference(framed, whole);
        ++checked;
    }
    EXPECT_GE(checked, 6);
    MediaClock::setOverride(std::nullopt);
}

TEST(FlipClockSettingsView, DefaultsAndWritesThroughTheStore)
{
    test::ScopedDataHome home;
    const QString path = home.path() + QStringLiteral("/grid.json");
    QUuid id;
    {
        GridStore store(path);
        const auto added = store.addFree(QStringLiteral("flipclock"), WidgetSize::wide);
        ASSERT_TRUE(added);
        id = added->id;
        FlipClockSettingsView view(instanceBinding(store, id));
        const struct {
            const char* key;
            const char* shown;
            const char* label;
        } rows[] = {{"face", "slate", "Slate"}, {"hour24", "24", "24-hour"}, {"seconds", "hide", "Hide"},
                    {"date", "show", "Show"}};
        for (const auto& r : rows) {
            SegmentedSelector* s = view.selector(QString::fromLatin1(r.key));
            ASSERT_TRUE(s) << r.key;
            EXPECT_EQ(s->selectedValue(), QString::fromLatin1(r.shown)) << r.key;
            EXPECT_EQ(s->button(QString::fromLatin1(r.shown))->text(), QString::fromLatin1(r.label)) << r.key;
        }
        EXPECT_FALSE(store.layout().find(id)->settings);
        view.selector(QStringLiteral("hour24"))->button(QStringLiteral("12"))->click();
        view.selector(QStringLiteral("face"))->button(QStringLiteral("accent"))->click();

        view.resize(360, view.sizeHint().height());
        QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Theme::appChrome().surface.toQColor());
        view.render(&img);
        EXPECT_TRUE(img.save(flipOutput() + QStringLiteral("/flipclock-settings.png")));
    }
    GridStore reread(path);
    const WidgetInstance* stored = reread.layout().find(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->settings, (WidgetSettings{{QStringLiteral("hour24"), QStringLiteral("12")},
                                                {QStringLiteral("face"), QStringLiteral("accent")}}));
}
