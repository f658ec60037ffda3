#include "ui/kit/InlineMenu.h"
#include "ui/kit/LiveAnimationCard.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/UIStyle.h"

#include "model/NoticeHub.h"
#include "platform/MotionPreference.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/PaintCounter.h"
#include "support/PaintWithoutPool.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

TEST(InlineMenu, ClosesFirstAndRunsTheActionOnALaterTurn)
{
    bool openWhenRun = true;
    int runs = 0;
    InlineMenu* menu = nullptr;
    InlineMenu m({InlineMenuItem{QUuid::createUuid(), QStringLiteral("Rename…"), QStringLiteral("pencil"), false,
                                 [&] {
                                     ++runs;
                                     openWhenRun = menu->isOpen();
                                 }},
                  InlineMenuItem{QUuid::createUuid(), QStringLiteral("Delete…"), QStringLiteral("trash"), true, {}}},
                 188, new QLabel(QStringLiteral("More")), Theme::appChrome());
    menu = &m;
    m.click();
    ASSERT_TRUE(m.isOpen());
    m.choose(0);
    EXPECT_FALSE(m.isOpen());
    EXPECT_EQ(runs, 0); // not inside the click
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(openWhenRun);

    InlineMenu empty({}, 120, new QLabel(QStringLiteral("Empty")), Theme::appChrome());
    empty.open();
    ASSERT_TRUE(empty.popup());
    EXPECT_EQ(empty.popup()->height(), 10); // only the inset
    empty.close();
}

// A list opens below its label when it fits there, above when only there,
// and otherwise on the roomier side cut to the screen; never off its sides.
TEST(InlineMenu, PlacementStaysOnTheScreen)
{
    const QRect screen(0, 0, 1440, 900);
    struct Case {
        QRect anchor;
        QSize list;
        QRect placed;
    };
    const Case cases[] = {
        {{100, 100, 80, 20}, {176, 300}, {100, 120, 176, 300}},  // below
        {{100, 678, 80, 20}, {176, 659}, {100, 19, 176, 659}},   // the add-element list: above
        {{100, 500, 80, 20}, {176, 1200}, {100, 0, 176, 500}},   // neither: the roomier side (above), cut
        {{100, 300, 80, 20}, {176, 1200}, {100, 320, 176, 580}}, // below is roomier
        {{1400, 100, 30, 20}, {190, 100}, {1250, 120, 190, 100}}, // kept on the right edge
        {{-30, 100, 30, 20}, {190, 100}, {0, 120, 190, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InlineMenu::placement(c.anchor, c.list, screen), c.placed) << c.anchor.y() << " " << c.list.height();
}

// The list is as wide as its longest row; the keys move a current row that
// stays in sight and Return chooses it.
TEST(InlineMenu, WidensToItsRowsAndTheKeysReachEveryRow)
{
    QList<InlineMenuItem> items;
    int chosen = -1;
    for (int i = 0; i < 80; ++i)
        items << InlineMenuItem{QUuid::createUuid(), QStringLiteral("Row %1").arg(i), QStringLiteral("star"), false, [&chosen, i] { chosen = i; }};
    items << InlineMenuItem{QUuid::createUuid(), QStringLiteral("Back to the version of 9:50 AM on a long day"), std::nullopt, false, {}};
    InlineMenu m(items, 120, new QLabel(QStringLiteral("More")), Theme::appChrome());
    m.open();
    ASSERT_TRUE(m.popup());
    QWidget* list = m.popup();
    QAbstractButton* longest = list->findChildren<QAbstractButton*>().last();
    EXPECT_GE(longest->width(), longest->sizeHint().width());
    EXPECT_LE(list->height(), m.screen()->availableGeometry().height());
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(m.currentRow(), 59);
    QAbstractButton* row = list->findChildren<QAbstractButton*>().at(59);
    const QRect seen(row->mapTo(list, QPoint(0, 0)), row->size());
    EXPECT_TRUE(list->rect().contains(seen)) << seen.y() << " in " << list->height();
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(m.currentRow(), 80);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(m.isOpen());
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, 1);
}

TEST(LiveAnimationCard, EachPressAsksForTheEnergyPaneOnce)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    AppSettings settings(prefs, {});
    settings.setEnergyMode(EnergyMode::saver);
    bool on = false;
    LiveAnimationCard card(Binding<bool>::over(on), QStringLiteral("The liquid moves."), true, settings,
                           Theme::appChrome());
    QObject observer;
    QList<QVariantMap> posted;
    NoticeHub::shared().observe(Notices::openPane, &observer, [&](const HubNotice& n) { posted << n.userInfo; });
    card.energyButton()->click();
    card.energyButton()->click();
    EXPECT_EQ(posted, (QList<QVariantMap>{{{"pane", "energy"}}, {{"pane", "energy"}}}));
    EXPECT_TRUE(card.energyText()->text().startsWith(EnergyModes::title(EnergyMode::saver)) ||
                card.energyText()->text().contains(EnergyModes::title(EnergyMode::saver)));
    card.toggle()->click();
    EXPECT_TRUE(on);
}

// The prominent card's border turns once in six seconds: it steps eight
// times a second and repaints the border alone, not the card at the
// display's rate.
TEST(LiveAnimationCard, TheTurningBorderRepaintsItselfAloneAFewTimesASecond)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    AppSettings settings(prefs, {});
    bool on = true;
    LiveAnimationCard card(Binding<bool>::over(on), QStringLiteral("The sky moves with the weather."), true, settings,
                           Theme::appChrome());
    card.resize(420, 160);
    card.show();
    QTest::qWait(50);
    if (!UI::animates()) { // the desktop asks for less motion: the border stands still
        EXPECT_FALSE(card.isTurning());
        return;
    }
    ASSERT_TRUE(card.isTurning());
    test::PaintCounter counter;
    card.installEventFilter(&counter);
    const qreal before = card.turn();
    QTest::qWait(600);
    EXPECT_NE(card.turn(), before);
    EXPECT_GE(counter.paints, 2);
    EXPECT_LE(counter.paints, 12);
    EXPECT_LT(counter.largest, 420 * 160 / 4);
}

// The border's colours at a position are kept for the next turn: laid down
// again they give the pixels a fresh colouring gives, at any picture scale.
TEST(LiveAnimationCard, KeptBorderColoursLayDownTheSamePixels)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    AppSettings settings(prefs, {});
    bool on = true;
    const auto picture = [](LiveAnimationCard& card, qreal dpr) {
        QImage image((QSizeF(card.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        card.render(&image, QPoint(), QRegion(card.rect()), QWidget::DrawWindowBackground);
        return image;
    };
    // Each picture of a fresh card colours its border anew.
    const auto first = [&](qreal dpr) {
        LiveAnimationCard fresh(Binding<bool>::over(on), QStringLiteral("The sky moves."), true, settings,
                                Theme::appChrome());
        fresh.resize(420, 160);
        return picture(fresh, dpr);
    };
    LiveAnimationCard kept(Binding<bool>::over(on), QStringLiteral("The sky moves."), true, settings, Theme::appChrome());
    kept.resize(420, 160);
    for (const qreal dpr : { 1.0, 2.0, 1.0 })
        picture(kept, dpr);
    EXPECT_EQ(picture(kept, 1), first(1));
    picture(kept, 2);
    EXPECT_EQ(picture(kept, 2), first(2));
}

// A step of the turning border repaints its ring on this thread: the ring's
// tall sides, antialiased, cut in bands too deep, were handed to Qt's
// painting threads eight times a second.
TEST(LiveAnimationCard, AStepOfTheBorderStaysOnThisThread)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    AppSettings settings(prefs, {});
    bool on = true;
    LiveAnimationCard card(Binding<bool>::over(on), QStringLiteral("The sky moves with the weather."), true, settings,
                           Theme::appChrome());
    card.resize(420, 160);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    const QRegion ring = QRegion(card.rect()).subtracted(QRegion(card.rect().adjusted(4, 4, -4, -4)));
    for (int i = 0; i < 2; ++i) { // the card's own picture is kept from the second paint
        image.fill(Qt::transparent);
        card.render(&image, QPoint(), QRegion(card.rect()), QWidget::DrawWindowBackground);
    }
    EXPECT_TRUE(test::runsWithoutPool([&] { card.render(&image, QPoint(), ring, QWidget::DrawWindowBackground); }));
}

namespace {

// `widget` painted only inside `region`, over `below`, at a pixel ratio.
QImage paintedOver(QWidget& widget, const QColor& below, qreal dpr, const QRegion& region)
{
    QImage image((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(below);
    widget.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawWindowBackground);
    return image;
}

// `alone` shows inside `part` what `whole` shows there.
void expectSameIn(const QImage& alone, const QImage& whole, const QRegion& part, qreal dpr)
{
    for (const QRect& r : part) {
        const QRect pixels(r.topLeft() * dpr, r.size() * dpr);
        EXPECT_EQ(alone.copy(pixels), whole.copy(pixels)) << dpr << " " << r.x() << "," << r.y();
    }
}

} // namespace

// A step lays the card's kept picture down over the ring alone: on the card's
// surface (here a white one), the ring shows what a whole paint shows there,
// at the screen's scale and at twice it.
TEST(LiveAnimationCard, AStepOfTheBorderHasThePixelsOfAWholePaint)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    AppSettings settings(prefs, {});
    bool on = true;
    LiveAnimationCard card(Binding<bool>::over(on), QStringLiteral("The sky moves with the weather."), true, settings,
                           Theme::appChrome());
    card.resize(420, 300);
    const QRegion ring = QRegion(card.rect()).subtracted(QRegion(card.rect().adjusted(4, 4, -4, -4)));
    for (const qreal dpr : {1.0, 2.0}) {
        const auto paint = [&](const QRegion& region) { return paintedOver(card, Qt::white, dpr, region); };
        paint(QRegion(card.rect())); // the card's own picture is kept from the second paint
        expectSameIn(paint(ring), paint(QRegion(card.rect())), ring, dpr);
        EXPECT_TRUE(test::runsWithoutPool([&] { paint(ring); })) << dpr;
    }
}

// A repaint inside a settings card (a ring of a control on it) fills only the
// card's flat inside: the pixels of a whole paint, at 1x and 2x, and off Qt's
// painting threads; near its corners it is shaped as a whole paint is.
TEST(SettingsCard, ARepaintInsideItHasThePixelsOfAWholePaint)
{
    SettingsCard card(Theme::appChrome());
    card.resize(480, 640);
    // The Live Animation card's ring as the Weather page places it, one
    // nearer the corners, and parts over a corner's curve and over the border.
    const auto ringAt = [&](int dx, int dy) {
        const QRect outer = card.rect().adjusted(dx, dy, -dx, -dy);
        return QRegion(outer).subtracted(QRegion(outer.adjusted(4, 4, -4, -4)));
    };
    const QRegion ring = ringAt(16, 18);
    for (const qreal dpr : {1.0, 2.0}) {
        const auto paint = [&](const QRegion& region) { return paintedOver(card, QColor(40, 90, 160, 200), dpr, region); };
        const QImage whole = paint(QRegion(card.rect()));
        for (const QRegion& part : {ring, ringAt(9, 9), QRegion(0, 0, 30, 30), QRegion(2, 2, 5, 5), QRegion(200, 0, 40, 6),
                                    QRegion(card.width() - 14, card.height() - 14, 10, 10)})
            expectSameIn(paint(part), whole, part, dpr);
        EXPECT_TRUE(test::runsWithoutPool([&] { paint(ring); })) << dpr;
    }
}

// The border's clock runs only while the card shows: a sheet of its window
// over it stops it until the sheet goes, and so does a wish for less motion
// until it is taken back, or the card's hiding.
TEST(LiveAnimationCard, TheBorderTurnsOnlyWhileTheCardShows)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    AppSettings settings(prefs, {});
    platform::MotionPreference motion;
    platform::MotionPreference::setCurrent(&motion);
    bool on = true;
    QWidget window;
    window.resize(500, 300);
    auto* card = new LiveAnimationCard(Binding<bool>::over(on), QStringLiteral("The sky moves with the weather."), true,
                                       settings, Theme::appChrome(), nullptr, &window);
    card->setGeometry(20, 20, 420, 160);
    window.show();
    QTest::qWait(50);
    EXPECT_TRUE(card->isTurning());

    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card->isTurning(); }, 1000));
    sheet.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->isTurning(); }, 1000));

    motion.setReduceMotion(true);
    EXPECT_FALSE(card->isTurning());
    motion.setReduceMotion(false);
    EXPECT_TRUE(card->isTurning());

    card->hide();
    EXPECT_FALSE(card->isTurning());
    card->show();
    EXPECT_TRUE(card->isTurning());
    platform::MotionPreference::setCurrent(nullptr);
}
