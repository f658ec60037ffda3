#include "widgets/flipclock/FlipClockView.h"

#include "host/TileOverlayLayer.h"
#include "kit/Drawing.h"
#include "parts/DateTexts.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "time/LocalCalendar.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/flipclock/FlipCard.h"
#include "widgets/flipclock/FlipClockMetrics.h"
#include "widgets/flipclock/FlipClockOptions.h"
#include "widgets/flipclock/FlipGeometry.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace qv {

namespace {

const WidgetInstance* flipInstance(const ViewEnvironment& env)
{
    return env.widgetInstance ? &*env.widgetInstance : nullptr;
}

QFont flipFont(double size, QFont::Weight weight, double tracking)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setWeight(weight);
    f.setPixelSize(std::max(1, int(std::lround(std::min(size, 2000.0)))));
    f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

// One line in `rect`, shrunk to fit down to 60 %, aligned as asked.
void drawLine(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align)
{
    // Shrunk to no less than 60 %, the line's ink stays within a width and
    // half a height of its place.
    if (kit::outsidePainted(p, rect.adjusted(-rect.width(), -rect.height() / 2, rect.width(), rect.height() / 2)))
        return;
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    const double k = width > rect.width() && width > 0 ? std::max(rect.width() / width, 0.6) : 1.0;
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.translate(rect.topLeft());
    p.scale(k, k);
    p.drawText(QRectF(0, 0, rect.width() / k, rect.height() / k), align | Qt::AlignVCenter | Qt::TextSingleLine,
               text);
    p.restore();
}

void paintDot(QPainter& p, const QPointF& centre, double d, const QColor& color)
{
    if (!(d > 0)
        || kit::outsidePainted(p, QRectF(centre.x() - d / 2, centre.y() - d / 2, d, d + 0.5).adjusted(-1, -1, 1, 1)))
        return;
    QRadialGradient g(centre - QPointF(d * 0.15, d * 0.2), d * 0.7);
    g.setColorAt(0, color.lighter(140));
    g.setColorAt(1, color);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(QRectF(centre.x() - d / 2, centre.y() - d / 2 + 0.5, d, d));
    p.setBrush(g);
    p.drawEllipse(QRectF(centre.x() - d / 2, centre.y() - d / 2, d, d));
}

} // namespace

// The cards in the middle of a flip, drawn on the tile's lifted overlay layer
// over their places in the content, which keeps each card as it stood and so
// its shadow: a card turns within its own outline, and its plate is opaque.
class FlipTurnView : public QWidget {
public:
    explicit FlipTurnView(FlipClockView* clock, TileOverlayLayer* layer)
        : QWidget(layer)
        , m_clock(clock)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(layer->rect());
        show();
    }
    // Room around a card for its soft edge, in points.
    static constexpr double room = 1;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
        if (!m_clock || !layer || !layer->shadow())
            return;
        const FlipClockOptions& options = m_clock->m_options;
        const QColor accent = TileTheme::resolve(m_clock->m_env).accent.toQColor();
        QPainter p(this);
        const double scale = m_clock->displayScale(p.device());
        for (int g = 0; g < m_clock->groupCount(); ++g) {
            for (int d = 0; d < m_clock->m_cards[g].size(); ++d) {
                const FlipCard* card = m_clock->m_cards[g][d];
                if (!m_clock->turnsAbove(card))
                    continue;
                const QRectF r = m_clock->cardRect(g, d);
                if (!event->region().intersects(r.toAlignedRect()))
                    continue;
                // Shown as drawn only where all it changed is repainted now
                // (not where only a neighbour's frame reaches it).
                if ((QRegion(m_clock->turnArea(card, r)) - event->region()).isEmpty()) {
                    m_clock->m_drawnProgress[card] = card->progress();
                    ++m_clock->m_turnFrames;
                }
                TileOverlayLayer::paintUnshadowedPiece(p, r, room, scale, [&](QPainter& cp) {
                    // A frame lays kept pictures (in bands, on this thread);
                    // a card pinned mid-fold is drawn whole, in the pool.
                    if (!options.pinnedFold) {
                        card->paintTurning(cp, r, options.cardFace, accent, scale);
                        return;
                    }
                    kit::paintAsOnePicture(cp, r, [&](QPainter& pp) {
                        card->paint(pp, r, options.cardFace, accent, scale, options.pinnedFold);
                    });
                });
            }
        }
    }

private:
    QPointer<FlipClockView> m_clock;
};

FlipClockView::FlipClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(sizeHint());
    configure();
}

QSize FlipClockView::sizeHint() const { return nominalPoints(m_size).toSize(); }

void FlipClockView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    configure();
}

void FlipClockView::configure()
{
    m_options = FlipClockOptions::read(flipInstance(m_env));
    const bool everySecond = m_options.wantsSeconds(m_size);
    if (!m_hasSource || everySecond != m_everySecond || !m_source) {
        delete m_source;
        m_everySecond = everySecond;
        m_hasSource = true;
        m_source = TimeSource::make(everySecond, m_env.tickerReference, this,
                                    [this](const QDateTime& t) { showTime(t); });
    }
    // The layer a live tile's flips turn on is made before the tile is first
    // drawn: made by the first flip, its lift would repaint the whole tile
    // then, every card drawn again for one that turns.
    if (m_env.isLiveSurface && !m_turning)
        m_turning = new FlipTurnView(this, overlayLayer());
    if (!m_now.isValid())
        showTime(m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow());
    else
        showTime(m_now);
    update();
}

void FlipClockView::showTime(const QDateTime& time)
{
    // The date and AM/PM lines change with the day and the noon at most; till
    // then each card that changes repaints its own place.
    const auto lines = [](const QDateTime& t) {
        const qint64 ms = t.toMSecsSinceEpoch();
        return std::pair(LocalCalendar::date(ms), LocalCalendar::time(ms).hour() < 12);
    };
    const bool sameLines = m_now.isValid() && time.isValid() && lines(time) == lines(m_now);
    m_now = time;
    const FlipClockOptions& options = m_options;
    const QStringList groups = FlipClockMetrics::groups(time, options.is24h, options.wantsSeconds(m_size));
    bool same = sameLines && !m_cardRects.isEmpty() && m_cards.size() == groups.size();
    for (int g = 0; same && g < groups.size(); ++g)
        same = m_cards[g].size() == groups[g].size();
    while (m_cards.size() > groups.size()) {
        for (const FlipCard* gone : m_cards.last())
            m_cardsAbove.remove(gone);
        qDeleteAll(m_cards.takeLast());
    }
    const bool animate = FlipCard::flips(m_env.reduceMotion, m_env.animationPace.kind() == AnimationPace::Kind::paused,
                                         m_env.allowsTransitions);
    for (int g = 0; g < groups.size(); ++g) {
        if (g == m_cards.size())
            m_cards.append(QList<FlipCard*>());
        QList<FlipCard*>& pair = m_cards[g];
        while (pair.size() < groups[g].size()) {
            auto* card = new FlipCard(this);
            connect(card, &FlipCard::changed, this, [this, card] { cardChanged(card); });
            pair.append(card);
        }
        for (int d = 0; d < groups[g].size(); ++d)
            pair[d]->setValue(groups[g].mid(d, 1), animate);
    }
    if (!same)
        update();
}

QRectF FlipClockView::cardRect(int group, int digit) const
{
    if (group < 0 || group >= m_cardRects.size() || digit < 0 || digit >= m_cardRects[group].size())
        return {};
    return m_cardRects[group][digit];
}

bool FlipClockView::turnsAbove(const FlipCard* card) const
{
    const TileOverlayLayer* layer = existingOverlayLayer();
    return card && card->progress() < 1 && layer && layer->isLifted() && layer->shadow() && m_turning;
}

void FlipClockView::cardChanged(FlipCard* card)
{
    const bool turning = card->progress() < 1;
    // A flip on a live tile whose overlay layer is lifted runs above the content.
    if (turning && !m_turning && m_env.isLiveSurface)
        m_turning = new FlipTurnView(this, overlayLayer());
    int g = 0, d = -1;
    for (; g < m_cards.size() && d < 0; ++g)
        d = int(m_cards[g].indexOf(card));
    --g;
    const QRectF r = cardRect(g, d);
    if (turnsAbove(card) && !r.isEmpty()) {
        // A frame whose flap moves less than a device pixel (the start of the
        // fall, the end of the landing) waits for one that shows more.
        const auto drawn = m_drawnProgress.constFind(card);
        if (m_cardsAbove.contains(card) && drawn != m_drawnProgress.cend() && *drawn <= card->progress()
            && !FlipFold::showsAnew(*drawn, card->progress(), r.width(), r.height(), displayScale(nullptr))) {
            ++m_framesLeftOut;
            return;
        }
        m_turning->setGeometry(overlayLayer()->rect());
        m_turning->update(turnArea(card, r));
        // The content keeps the card as it stood, under the turning one.
        m_cardsAbove.insert(card);
        return;
    }
    m_drawnProgress.remove(card);
    if (m_cardsAbove.remove(card)) {
        // Back at rest: the content draws it again and the layer lets it go.
        if (m_turning)
            m_turning->update(r.adjusted(-FlipTurnView::room - 1, -FlipTurnView::room - 1, FlipTurnView::room + 1,
                                         FlipTurnView::room + 1).toAlignedRect());
        update(r.toAlignedRect().adjusted(-2, -2, 2, 2));
        return;
    }
    // A card at rest with a new digit (no flip): only its place is drawn again.
    if (!turning && !r.isEmpty()) {
        update(r.toAlignedRect().adjusted(-2, -2, 2, 2));
        return;
    }
    update();
}

QRect FlipClockView::turnArea(const FlipCard* card, const QRectF& r) const
{
    const double room = FlipTurnView::room + 1;
    const QRect whole = r.adjusted(-room, -room, room, room).toAlignedRect();
    const auto drawn = m_drawnProgress.constFind(card);
    if (!m_cardsAbove.contains(card) || drawn == m_drawnProgress.cend() || m_options.pinnedFold
        || !(*drawn <= card->progress()))
        return whole;
    // The card's plate, the halves not turning and its shadow stay as the
    // last frame drew them; a device pixel more for the flap's soft edge.
    const double scale = displayScale(nullptr);
    const QPointF before = FlipFold::flapRows(*drawn, r.width(), r.height(), scale);
    const QPointF now = FlipFold::flapRows(card->progress(), r.width(), r.height(), scale);
    const double top = std::min(before.x(), now.x()), bottom = std::max(before.y(), now.y());
    return QRectF(r.left(), r.top() + top, r.width(), bottom - top).adjusted(-1, -1, 1, 1).toAlignedRect() & whole;
}

FlipCard* FlipClockView::card(int group, int digit) const
{
    if (group < 0 || group >= m_cards.size() || digit < 0 || digit >= m_cards[group].size())
        return nullptr;
    return m_cards[group][digit];
}

double FlipClockView::displayScale(const QPaintDevice* device) const
{
    // The device painted on knows its scale (a 2x capture on a 1x screen).
    const double s = device ? device->devicePixelRatioF() : devicePixelRatioF();
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

const FlipClockView::LineFonts& FlipClockView::lineFonts(double cardHeight)
{
    if (m_fonts.cardHeight == cardHeight)
        return m_fonts;
    LineFonts& f = m_fonts;
    f.cardHeight = cardHeight;
    f.date = flipFont(std::max(0.16 * cardHeight, 9.0), QFont::DemiBold, 1.1);
    f.meridiem = flipFont(std::max(0.14 * cardHeight, 8.0), QFont::Bold, 1.4);
    f.weekday = flipFont(std::max(0.26 * cardHeight, 10.0), QFont::Bold, 1.1);
    f.day = flipFont(std::max(0.2 * cardHeight, 9.0), QFont::DemiBold, 0.8);
    f.dateHeight = QFontMetricsF(f.date).height();
    f.meridiemHeight = QFontMetricsF(f.meridiem).height();
    f.weekdayHeight = QFontMetricsF(f.weekday).height();
    f.dayHeight = QFontMetricsF(f.day).height();
    // The digits' outlines are shaped with this font on this thread.
    f.digit = FlipCard::digitFont();
    QFontMetricsF(f.digit).ascent();
    return f;
}

void FlipClockView::paintEvent(QPaintEvent*)
{
    const FlipClockOptions& options = m_options;
    const Theme theme = TileTheme::resolve(m_env);
    const bool seconds = options.wantsSeconds(m_size);
    const int n = int(m_cards.size());
    const FlipClockMetrics m = FlipClockMetrics::of(size(), n, m_size, options.showsDate, seconds, options.is24h);
    const double cw = m.cardWidth;
    const double ch = m.cardHeight;
    const bool stacked = FlipClockMetrics::stacked(m_size);
    const bool dateColumn = m_size == WidgetSize::banner && options.showsDate && !seconds;
    const bool dateLine = options.showsDate && m.roomForDate && !dateColumn;
    const double dot = 0.11 * cw;

    // The board's size.
    const double pairWidth = 2 * cw + m.pairGap;
    double boardW = 0;
    double boardH = 0;
    if (stacked) {
        boardW = pairWidth;
        boardH = n * ch + std::max(n - 1, 0) * 0.12 * ch;
    } else {
        boardW = n * pairWidth + std::max(n - 1, 0) * (dot + 2 * m.groupGap);
        boardH = ch;
    }
    const double rowW = dateColumn ? boardW + 12 + 58 : boardW;
    const double spacing = 0.14 * ch;
    const LineFonts& fonts = lineFonts(ch);
    // The digits' font is asked again at every paint: once the desktop lets
    // go of Qt's font engines, it holds its engine again only when next asked.
    QFontMetricsF(fonts.digit).ascent();
    const QFont& dateFont = fonts.date;
    const QFont& meridiemFont = fonts.meridiem;
    const double dateH = fonts.dateHeight;
    const double meridiemH = fonts.meridiemHeight;
    double totalH = boardH;
    if (dateLine)
        totalH += spacing + dateH;
    if (!options.is24h)
        totalH += spacing + meridiemH;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = displayScale(p.device());
    double y = (height() - totalH) / 2;
    const double rowLeft = (width() - rowW) / 2;
    const QColor accent = theme.accent.toQColor();

    m_cardRects.resize(n);
    auto paintPair = [&](int g, double x, double top) {
        m_cardRects[g].resize(m_cards[g].size());
        for (int d = 0; d < m_cards[g].size(); ++d) {
            const QRectF r(x + d * (cw + m.pairGap), top, cw, ch);
            m_cardRects[g][d] = r;
            const FlipCard* card = m_cards[g][d];
            // A card the repaint leaves out is not drawn (it inks within its
            // rectangle): a kept card's picture would be made for pixels all
            // clipped away.
            if (kit::outsidePainted(p, r))
                continue;
            if (!m_cardsAbove.contains(card))
                card->paint(p, r, options.cardFace, accent, scale, options.pinnedFold);
            else // turning above: as it stood before
                FlipCard::paintFaces(p, r, 1, card->previous(), card->previous(), options.cardFace, accent, scale);
        }
    };
    if (stacked) {
        for (int g = 0; g < n; ++g)
            paintPair(g, rowLeft, y + g * (ch + 0.12 * ch));
    } else {
        double x = rowLeft;
        const QColor dotColor = TileTheme::withOpacity(theme.textSecondary.toQColor(), 0.55);
        for (int g = 0; g < n; ++g) {
            if (g > 0) {
                x += m.groupGap;
                const double cx = x + dot / 2;
                const double gapY = 0.2 * ch / 2 + dot / 2;
                paintDot(p, QPointF(cx, y + ch / 2 - gapY), dot, dotColor);
                paintDot(p, QPointF(cx, y + ch / 2 + gapY), dot, dotColor);
                x += dot + m.groupGap;
            }
            paintPair(g, x, y);
            x += pairWidth;
        }
    }
    if (dateColumn) {
        const double left = rowLeft + boardW + 12;
        const QFont& weekdayFont = fonts.weekday;
        const QFont& dayFont = fonts.day;
        const double a = fonts.weekdayHeight;
        const double b = fonts.dayHeight;
        const double top = y + (ch - (a + 2 + b)) / 2;
        drawLine(p, QRectF(left, top, 58, a), DateTexts::skeleton(QStringLiteral("EEE"))->format(m_now).toUpper(),
                 weekdayFont, theme.textPrimary.toQColor(), Qt::AlignLeft);
        drawLine(p, QRectF(left, top + a + 2, 58, b),
                 DateTexts::skeleton(QStringLiteral("dMMM"))->format(m_now).toUpper(), dayFont,
                 theme.textSecondary.toQColor(), Qt::AlignLeft);
    }
    y += boardH;
    if (dateLine) {
        y += spacing;
        drawLine(p, QRectF(0, y, width(), dateH),
                 DateTexts::skeleton(QStringLiteral("EEEdMMM"))->format(m_now).toUpper(), dateFont,
                 theme.textSecondary.toQColor(), Qt::AlignHCenter);
        y += dateH;
    }
    if (!options.is24h) {
        y += spacing;
        const bool morning = LocalCalendar::time(m_now.toMSecsSinceEpoch()).hour() < 12;
        const QString mark = morning ? QStringLiteral("AM") : QStringLiteral("PM");
        drawLine(p, QRectF(0, y, width(), meridiemH), mark, meridiemFont,
                 TileTheme::withOpacity(theme.textSecondary.toQColor(), 0.85), Qt::AlignHCenter);
    }
}

} // namespace qv
