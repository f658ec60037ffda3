/*
 * Paints the intro's stage: a wallpaper, then the scene of the current page over it, put together
 * from pictures of hidden widget views, hand-drawn lock-screen parts and symbols. The setters
 * store a page, a scene time or a transition progress and ask for a repaint; the drawing itself
 * happens in paintEvent. There paintScene hands the time to the phase functions of LockIntroPages
 * and turns the numbers they return into positions, opacities and blur. Tile views are made on
 * first use with the environment filled in the constructor, then kept in m_tiles and pictured
 * again at each paint.
 */
#include "LockIntroScenes.h"

#include "LockIntroPages.h"
#include "host/WidgetHostView.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "model/WidgetShowcase.h"
#include "services/ApplicationTileServices.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "ui/kit/UIStyle.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QResizeEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QUuid>
#include <cmath>

namespace qv {

namespace {

// One counter shared by the stages of the process. A function-local static starts at 0 on the
// first call, and it needs no lock because widgets paint on the GUI thread.
long long& stagePaints()
{
    static long long count = 0;
    return count;
}

const QColor kRingGreen = QColor::fromRgbF(0.40f, 0.85f, 0.60f);
const QColor kBadgeGreen = QColor::fromRgbF(0.50f, 0.92f, 0.70f);

QColor introWhite(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }

void drawIntroSymbol(QPainter& p, const QString& name, QPointF centre, double points, const QColor& ink)
{
    // Callers give the symbol's size in points and its middle; the square box that draw() wants is
    // worked out here and laid evenly around that middle.
    const double side = points * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, name, QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side)), ink);
}

} // namespace

LockIntroStage::LockIntroStage(const Setup& setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("LockIntroStage"));
    // Only the height is fixed. The scenes place things vertically with constants measured against
    // it, while horizontal positions are worked out from width() at each paint.
    setFixedHeight(height);
    // Clicks on the stage, its child tiles included, go to the widget behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_environment.showsDemoContent = true;
    m_environment.fetchesLiveData = false;
    m_environment.hardwareSamplingAllowed = false;
    m_environment.snapshotMode = setup.still;
    // Still mode has to stop the tiles as well as the scene, so the pace, the snapshot flag and,
    // further down, the pinned time are set together. The environment must be complete before the
    // first paint, which is when the tile views receive it.
    m_environment.animationPace = setup.still ? AnimationPace::paused() : AnimationPace::efficient();
    m_environment.colorScheme = ColorScheme::dark;
    m_environment.themeStore = setup.theme;
    m_environment.tickerReference = setup.ticker;
    m_environment.services = ApplicationTileServices::forPreviews();
    if (setup.still)
        m_environment.pinnedTime = SnapshotClock::pinned();
}

long long LockIntroStage::paintCount() { return stagePaints(); }

void LockIntroStage::setPage(int page)
{
    // Clamping comes before the comparison, so asking for page 7 while page 4 is shown counts as
    // no change and costs no repaint.
    page = LockIntroPages::clamp(page);
    if (page == m_page)
        return;
    m_page = page;
    update();
}

void LockIntroStage::setTime(double t)
{
    // Exact comparison is enough: it is there to drop a repeated value, such as the 0 that still
    // mode sets on a stage whose time already starts at 0.
    if (t == m_t)
        return;
    m_t = t;
    update();
}

void LockIntroStage::setTransition(double progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_transition)
        return;
    m_transition = progress;
    update();
}

void LockIntroStage::paintEvent(QPaintEvent*)
{
    ++stagePaints();
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.setClipRect(rect());
    // The wallpaper is painted outside the save and restore pair, so it stands still at full
    // strength while the new scene grows and fades in.
    paintWallpaper(p);
    p.save();
    if (m_transition < 1) {
        // Runs from 1.02 at progress 0 to exactly 1 at progress 1; halfway it is 1.01 with the
        // painter at opacity 0.5. The two translations keep the middle of the stage in place, as
        // scaling alone would push the scene right and down.
        const double grow = 1.02 - 0.02 * m_transition;
        p.translate(width() / 2.0, height / 2.0);
        p.scale(grow, grow);
        p.translate(-width() / 2.0, -height / 2.0);
        p.setOpacity(m_transition);
    }
    paintScene(p, m_page);
    p.restore();
}

void LockIntroStage::paintWallpaper(QPainter& p)
{
    const QRectF r = rect();
    QLinearGradient base(r.topLeft(), r.bottomRight());
    base.setColorAt(0, QColor::fromRgbF(0.13f, 0.12f, 0.27f));
    base.setColorAt(1, QColor::fromRgbF(0.06f, 0.12f, 0.25f));
    p.fillRect(r, base);
    const auto glow = [&](QPointF unit, double radius, QColor colour) {
        const QPointF centre(r.width() * unit.x(), r.height() * unit.y());
        QRadialGradient g(centre, radius);
        // The innermost 6 points hold the full colour, since a gradient extends its first stop
        // inwards. For a radius of 320 that stop lies at 6 / 320 = 0.01875.
        g.setColorAt(6.0 / radius, colour);
        QColor clear = colour;
        clear.setAlphaF(0);
        // Beyond the radius the gradient goes on with this last, fully transparent colour, so
        // filling the whole stage leaves the rest of the wallpaper untouched.
        g.setColorAt(1, clear);
        p.fillRect(r, g);
    };
    QColor accent = m_setup.accent.isValid() ? m_setup.accent : QColor::fromRgbF(0.04f, 0.52f, 1.0f);
    // Replaces whatever alpha the accent came with, so the glow has the same strength for each
    // accent.
    accent.setAlphaF(0.3f);
    glow(QPointF(0.22, 0.12), 320, accent);
    glow(QPointF(0.85, 0.90), 260, QColor::fromRgbF(0.95f, 0.62f, 0.40f, 0.14f));
}

QSizeF LockIntroStage::paintTile(QPainter& p, const QString& kind, WidgetSize size, double scale, QPointF at, double opacity,
                                 double blur)
{
    // The scale is not part of the key: one view serves a kind and size at 0.82, 1.05 and 0.6
    // alike, because scaling happens when its picture is drawn. The small and the wide tile of one
    // kind are separate views.
    const QString key = kind + QLatin1Char('/') + rawValue(size);
    // A kind met for the first time gets an empty entry here, and a view that has been destroyed
    // reads as null and is made anew. The reference points into the hash, so nothing below may
    // insert into m_tiles while it is in use.
    QPointer<WidgetHostView>& view = m_tiles[key];
    if (!view) {
        view = new WidgetHostView(WidgetInstance(QUuid::createUuid(), kind, size), false, m_environment, this);
        view->hide(); // drawn into pictures only
        const QSizeF natural = view->instance().pixelSize();
        view->resize(qRound(natural.width()), qRound(natural.height()));
        // A hidden view hears of its size only when shown: lay the tile out now.
        QResizeEvent laidOut(view->size(), QSize());
        // sendEvent runs the handler before it returns, so the tile is laid out by the time its
        // picture is taken below; a posted event would arrive after this paint.
        QCoreApplication::sendEvent(view, &laidOut);
    }
    const QSizeF drawn = QSizeF(view->size()) * scale;
    // The size is returned even for a tile too faint to see, but the cost of taking its picture is
    // saved.
    if (opacity <= 0.001)
        return drawn;
    // Text laid out below two pixels a point comes out wider and is cut.
    const double ratio = std::clamp(p.device()->devicePixelRatioF() * p.worldTransform().m11() * scale, 2.0, 8.0);
    // On a screen of ratio 2, a scale of 0.82 gives 1.64, which is raised to 2, and drawImage
    // shrinks the picture to fit; a scale of 1.05 gives 2.1, which is kept.
    QImage picture = view->picture(ratio);
    // With blur 9 and ratio 2.1 the divisor is 9.45, so a picture 200 pixels wide goes down to
    // about 21 and back up. Below a divisor of 1 the size stays as it is, and the floor of 2 by 2
    // keeps the small picture from being empty.
    if (blur > 0.05 && !picture.isNull()) {
        // A soft blur of up to about 9 points: down to a few pixels and back, smoothly.
        const QSize small = (QSizeF(picture.size()) / std::max(1.0, blur * ratio / 2)).toSize().expandedTo(QSize(2, 2));
        // Both calls run before the assignment, so picture.size() in the second is still the full
        // size.
        picture = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
    }
    p.save();
    // Multiplied with the painter's opacity, not set over it, so a tile keeps its own dimming
    // during a page change: 0.55 at progress 0.5 is drawn at 0.275.
    p.setOpacity(p.opacity() * opacity);
    p.drawImage(QRectF(at, drawn), picture);
    p.restore();
    return drawn;
}

void LockIntroStage::paintRing(QPainter& p, const QRectF& rect, double radius, bool on, double pulse)
{
    if (!on)
        return;
    // The pulse of 0 to 1 moves the ring's alpha between 0.45 and 0.85; the still value 0.5 gives
    // 0.65.
    QPen pen(UI::withAlpha(kRingGreen, 0.45 + 0.4 * pulse), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in pen widths, so dividing by the width of 1.5 gives dashes of 4 points and
    // gaps of 3. A new pen width must be put here too.
    pen.setDashPattern({4 / 1.5, 3 / 1.5});
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Moving the path in by half the pen's width keeps the whole stroke inside the given
    // rectangle.
    p.drawPath(kit::continuousRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), radius));
    p.restore();
}

// The parts a lock screen draws itself: clock, date, user picture, password field.
void LockIntroStage::paintFurniture(QPainter& p, double top, bool highlight, double pulse)
{
    const double cx = width() / 2.0;
    const QFont clockFont = UI::font(54, QFont::Light);
    const QFontMetricsF clockMetrics(clockFont);
    const QString clock = QStringLiteral("9:41");
    // The extra 28 points leave 14 on each side of the digits, so the ring drawn around this
    // rectangle does not touch them.
    const double clockWidth = clockMetrics.horizontalAdvance(clock) + 28;
    const QRectF clockRect(cx - clockWidth / 2, top, clockWidth, clockMetrics.height());
    p.setFont(clockFont);
    p.setPen(Qt::white);
    p.drawText(clockRect, Qt::AlignCenter, clock);
    paintRing(p, clockRect, 14, highlight, pulse);
    // From here y is the top of the next part, moved down by each part's height plus its gap, so a
    // change to one part shifts those below it.
    double y = clockRect.bottom() + 7;
    const QFont dateFont = UI::font(12, QFont::Medium);
    const QFontMetricsF dateMetrics(dateFont);
    p.setFont(dateFont);
    p.setPen(introWhite(0.7));
    p.drawText(QRectF(0, y, width(), dateMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
               L(QStringLiteral("lsintro.mock.date"), QStringLiteral("Monday, 5 October")));
    y += dateMetrics.height() + 7 + 8;
    p.setPen(Qt::NoPen);
    p.setBrush(introWhite(0.18));
    p.drawEllipse(QRectF(cx - 15, y, 30, 30));
    drawIntroSymbol(p, QStringLiteral("person.fill"), QPointF(cx, y + 15), 13, introWhite(0.78));
    y += 30 + 7;
    const QRectF field(cx - 66, y, 132, 20);
    const QPainterPath capsule = kit::continuousRoundedRect(field, 10);
    p.fillPath(capsule, introWhite(0.13));
    p.strokePath(kit::continuousRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 9.5), QPen(introWhite(0.22), 1));
    p.setFont(UI::font(9.5));
    p.setPen(introWhite(0.55));
    p.drawText(field, Qt::AlignCenter, L(QStringLiteral("lsintro.mock.password"), QStringLiteral("Enter Password")));
    paintRing(p, field.adjusted(-5, -5, 5, 5), 12, highlight, pulse);
}

void LockIntroStage::paintLabel(QPainter& p, const QString& symbol, const QString& text, QPointF centreTop, QColor ink)
{
    const QFont font = UI::font(10.5, QFont::Bold);
    const QFontMetricsF metrics(font);
    const double symbolSide = 10.5 * SymbolLibrary::kBoxPerPoint;
    const double w = symbolSide + 4 + metrics.horizontalAdvance(text);
    const double left = centreTop.x() - w / 2;
    const double mid = centreTop.y() + metrics.height() / 2;
    drawIntroSymbol(p, symbol, QPointF(left + symbolSide / 2, mid), 10.5, ink);
    p.setFont(font);
    p.setPen(ink);
    // The rectangle is wider than the text, as w also counts the symbol and its gap. The spare
    // room keeps rounding from cutting the last letter.
    p.drawText(QRectF(left + symbolSide + 4, centreTop.y(), w, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void LockIntroStage::paintScene(QPainter& p, int page)
{
    const bool still = m_setup.still;
    // Still mode ignores the stored time; the phase functions then return their fixed values.
    const double t = still ? 0 : m_t;
    const double w = width();
    // 96 is the small tile's side, so this is 78.72. The layouts here use such constants, while
    // paintTile draws at the view's own size, so a change to the tile sizes must be made in both
    // places.
    const double smallSide = 96 * 0.82;
    // The kinds that play the scenes' parts.
    const auto part = [](const char* role) { return WidgetShowcase::kindFor(Showcase::lockIntro, QString::fromLatin1(role)); };
    const QString reading = part("reading");
    switch (page) {
    case 0: {
        paintFurniture(p, 22, false, 0);
        const double e = LockIntroPages::overview(t, still);
        // At e = 0 the tiles stand 50 points further out, the left pair at x = -16, and at e = 1
        // they rest at 34. The right pair adds the same slide, so both sides move inwards as
        // mirror images.
        const double slide = (1 - e) * 50;
        paintTile(p, reading, WidgetSize::small, 0.82, QPointF(34 - slide, 36), e);
        paintTile(p, part("power"), WidgetSize::small, 0.82, QPointF(34 - slide, 36 + smallSide + 12), e);
        const double right = w - 34 - smallSide + slide;
        paintTile(p, part("agenda"), WidgetSize::small, 0.82, QPointF(right, 36), e);
        paintTile(p, part("time"), WidgetSize::small, 0.82, QPointF(right, 36 + smallSide + 12), e);
        break;
    }
    case 1: {
        paintFurniture(p, 22, true, LockIntroPages::keptPulse(t, still));
        paintTile(p, reading, WidgetSize::small, 0.82, QPointF(34, 36), 0.55);
        paintTile(p, part("agenda"), WidgetSize::small, 0.82, QPointF(w - 34 - smallSide, 36), 0.55);
        // The badge: a plain lock, since the lock screen is the desktop's own.
        const QString text = L(QStringLiteral("lsintro.kept.badge"), QStringLiteral("Drawn by your desktop, never by us"));
        const QFont font = UI::font(10.5, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const double symbolSide = 10 * SymbolLibrary::kBoxPerPoint;
        // The width adds up the same pieces that the drawing below steps through: padding 12,
        // symbol, gap 6, text, padding 12. Changing one means changing both.
        const double bw = 12 + symbolSide + 6 + metrics.horizontalAdvance(text) + 12;
        const double bh = 6 + std::max(symbolSide, metrics.height()) + 6;
        const QRectF badge((w - bw) / 2, height - 16 - bh, bw, bh);
        const QPainterPath shape = kit::continuousRoundedRect(badge, bh / 2);
        p.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.35f));
        p.strokePath(kit::continuousRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), bh / 2 - 0.5),
                     QPen(UI::withAlpha(kRingGreen, 0.5), 1));
        drawIntroSymbol(p, QStringLiteral("lock.fill"), QPointF(badge.left() + 12 + symbolSide / 2, badge.center().y()), 10, kBadgeGreen);
        p.setFont(font);
        p.setPen(kBadgeGreen);
        p.drawText(QRectF(badge.left() + 12 + symbolSide + 6, badge.top(), metrics.horizontalAdvance(text) + 2, bh),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case 2: {
        const bool hidden = LockIntroPages::privacyHidden(t, still);
        // The stack eases between its two states over 0.5 s: blur, opacity and the crossed-out eye.
        const double veil = LockIntroPages::privacyVeil(t, still);
        const double side = 96 * 1.05;
        // Each tile is 100.8 wide, so the pair with its gap of 40 takes 241.6; on a stage 580 wide
        // it starts at 169.2.
        const double left = (w - (2 * side + 40)) / 2;
        const double top = 36;
        paintTile(p, reading, WidgetSize::small, 1.05, QPointF(left, top));
        paintLabel(p, QStringLiteral("eye.fill"), L(QStringLiteral("lsintro.privacy.shown"), QStringLiteral("Shown")),
                   QPointF(left + side / 2, top + side + 12), introWhite(0.75));
        const double noteLeft = left + side + 40;
        // At veil 1 the note has opacity 0.55 and blur 9; at 0.5 it has 0.775 and 4.5.
        paintTile(p, part("private"), WidgetSize::small, 1.05, QPointF(noteLeft, top), 1 - 0.45 * veil, 9 * veil);
        if (veil > 0.01)
            drawIntroSymbol(p, QStringLiteral("eye.slash.fill"), QPointF(noteLeft + side / 2, top + side / 2), 24,
                            introWhite(0.9 * std::clamp(veil, 0.0, 1.0)));
        // The label follows the plain hidden flag, so its symbol and words switch at once while
        // the tile above is still easing.
        paintLabel(p, hidden ? QStringLiteral("eye.slash.fill") : QStringLiteral("eye.fill"),
                   hidden ? L(QStringLiteral("lsintro.privacy.hidden"), QStringLiteral("Your notes: hidden"))
                          : L(QStringLiteral("lsintro.privacy.visible"), QStringLiteral("Your notes: shown")),
                   QPointF(noteLeft + side / 2, top + side + 12), introWhite(0.75));
        break;
    }
    case 3: {
        p.save();
        p.setPen(QPen(introWhite(0.1), 0.5));
        for (double x = 38; x < w; x += 38)
            p.drawLine(QPointF(x, 50), QPointF(x, height));
        // The lines run from 88 to 278. The next step, y = 266, would lie on the stage's lower
        // edge at 316 and is left out.
        for (double y = 38; y < height - 50; y += 38)
            p.drawLine(QPointF(0, 50 + y), QPointF(w, 50 + y));
        p.restore();
        const double e = LockIntroPages::grid(t, still);
        const QSizeF wide(204 * 0.9, 96 * 0.9);
        const double rowWidth = wide.width() + 14 + smallSide;
        const double left = (w - rowWidth) / 2;
        paintTile(p, reading, WidgetSize::wide, 0.9, QPointF(left, 70));
        // The tile starts 34 points above its place, at y = 36 and opacity 0.35, and lands at 70
        // fully opaque.
        paintTile(p, part("power"), WidgetSize::small, 0.82, QPointF(left + wide.width() + 14, 70 - (1 - e) * 34),
                  0.35 + 0.65 * e);
        const QString text = L(QStringLiteral("lsintro.grid.displays"), QStringLiteral("Each display keeps its own arrangement"));
        const QFont font = UI::font(10.5, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // Two display outlines of 30 and 22, the gaps 6, 6 and 4, then the text; x moves on by 36
        // and by 32 below, which makes the same 68.
        const double lw = 30 + 6 + 22 + 6 + 4 + metrics.horizontalAdvance(text);
        const double baseY = height - 18 - 18;
        double x = (w - lw) / 2;
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(introWhite(0.7), 1.4));
        p.drawPath(kit::continuousRoundedRect(QRectF(x + 0.7, baseY + 0.7, 30 - 1.4, 18 - 1.4), 3));
        x += 36;
        p.setPen(QPen(introWhite(0.35), 1.4));
        p.drawPath(kit::continuousRoundedRect(QRectF(x + 0.7, baseY + 0.7, 22 - 1.4, 18 - 1.4), 3));
        x += 22 + 6 + 4;
        p.setFont(font);
        p.setPen(introWhite(0.7));
        p.drawText(QRectF(x, baseY, metrics.horizontalAdvance(text) + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
        p.restore();
        break;
    }
    // setPage clamps, so this branch is reached for page 4 alone.
    default: {
        // The padlock closes and the tiles light up; the desktop's own key to
        // lock the screen differs from one desktop to the next, so no keys.
        const QColor accent = m_setup.accent.isValid() ? m_setup.accent : QColor::fromRgbF(0.04f, 0.52f, 1.0f);
        // The padlock springs shut and open; the two symbols cross as it does.
        const double closing = LockIntroPages::padlockClosing(t, still);
        // The spring overshoots, which suits the scale but not a colour mix or an opacity. At
        // closing 1.1 the padlock grows to 1.088 while shut stays at 1.
        const double shut = std::clamp(closing, 0.0, 1.0);
        const double lockTop = 34 + 40;
        p.save();
        const QPointF lockCentre(w / 2, lockTop + 17);
        // With the origin on the padlock's middle the scale works around it, and both symbols are
        // drawn at (0, 0).
        p.translate(lockCentre);
        const double grow = 1 + 0.08 * closing;
        p.scale(grow, grow);
        const QColor ink = UI::mix(introWhite(0.5), accent, shut);
        if (shut < 1) {
            p.setOpacity(1 - shut);
            drawIntroSymbol(p, QStringLiteral("lock.open.fill"), QPointF(0, 0), 28, ink);
        }
        if (shut > 0) {
            p.setOpacity(shut);
            drawIntroSymbol(p, QStringLiteral("lock.fill"), QPointF(0, 0), 28, ink);
        }
        p.restore();
        const double side = 96 * 0.6;
        const double rowWidth = 3 * side + 2 * 10;
        double x = (w - rowWidth) / 2;
        const double top = lockTop + 34 + 20;
        const double lit = LockIntroPages::switchTiles(t, still);
        for (const char* role : {"reading", "power", "agenda"}) {
            paintTile(p, part(role), WidgetSize::small, 0.6, QPointF(x, top), lit);
            x += side + 10;
        }
        break;
    }
    }
}

} // namespace qv
