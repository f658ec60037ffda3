/*
 * Shows a coin's price and 24-hour change, with a week line on the banner and a comparison with
 * the day before on the large tile. Options, quote and theme are read afresh in relayout(), which
 * builds the whole view tree and runs the layout. Live figures come from CryptoService, whose
 * changed signal leads back to relayout(); demo tiles compute example figures and send no
 * requests. m_asked remembers the coin and currency last requested, so that a changed choice on a
 * visible tile triggers a fetch.
 */
#include "widgets/crypto/CryptoView.h"

#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "parts/Sparkline.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/MarketParts.h"
#include "widgets/crypto/CryptoOptions.h"
#include "widgets/crypto/CryptoWidget.h"
#include "widgets/currency/CurrencyWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <numbers>

namespace qv {

using namespace kit;

namespace {

const QColor kCryptoUp = QColor::fromRgbF(0.2f, 0.84f, 0.35f);
const QColor kCryptoDown = QColor::fromRgbF(1.0f, 0.29f, 0.29f);

QColor lighter(const QColor& c, double f, double alpha)
{
    return QColor::fromRgbF(float(c.redF() + f * (1 - c.redF())), float(c.greenF() + f * (1 - c.greenF())),
                            float(c.blueF() + f * (1 - c.blueF())), float(alpha));
}

} // namespace

CryptoView::CryptoView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // Comes before the relayout below, which needs the key worked out from the options.
    readOptions();
    // Only the banner has a line to hover over, so the other sizes need no move events without a
    // pressed button.
    setMouseTracking(m_size == WidgetSize::banner);
    if (auto* s = service())
        connect(s, &CryptoService::changed, this, [this] { relayout(); });
    // m_asked stays empty until the first refresh(), from showEvent() or from a relayout while
    // visible, so ticks cause no request for a tile that was not shown yet.
    TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        if (!m_asked.isEmpty())
            refresh(t);
    });
    relayout();
}

void CryptoView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    readOptions();
    relayout();
}

void CryptoView::readOptions()
{
    const auto* i = instance();
    // Has to run again whenever the environment changes, since the instance with the stored
    // options may differ. Both values pass through CryptoWidget's lookups first, so the key is
    // made from what those return, not from the raw stored text.
    m_key = CryptoService::quoteKey(CryptoWidget::coin(CryptoOptions::coin().text(i)).id,
                                    CryptoWidget::currency(CryptoOptions::currency().text(i)));
}

// The single source of the figures for priceText() and relayout(); it is empty while a live tile
// has no service or no quote yet.
std::optional<CryptoQuote> CryptoView::shownQuote() const
{
    const auto* i = instance();
    const auto& coin = CryptoWidget::coin(CryptoOptions::coin().text(i));
    const QString currency = CryptoWidget::currency(CryptoOptions::currency().text(i));
    if (demo()) {
        // Example prices are kept in dollars: 100 at a rate of 0.9 shows as 90. Without a rate the
        // factor is 1 and the dollar figure stands as it is.
        const double rate = CurrencyWidget::exampleRate(QStringLiteral("USD"), currency.toUpper()).value_or(1);
        return CryptoQuote{coin.exampleUSD * rate, coin.exampleChange, currency,
                           m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow()};
    }
    if (const auto* s = service())
        return s->quote(quoteKey());
    return std::nullopt;
}

// A demo tile scales its example week by the same rate as shownQuote(), so that line and price are
// in one currency. Without a service the week is empty, and weekLine() then gives no line.
QVector<double> CryptoView::shownWeek() const
{
    const auto* i = instance();
    if (demo()) {
        const auto& coin = CryptoWidget::coin(CryptoOptions::coin().text(i));
        const QString currency = CryptoWidget::currency(CryptoOptions::currency().text(i));
        const double rate = CurrencyWidget::exampleRate(QStringLiteral("USD"), currency.toUpper()).value_or(1);
        QVector<double> week = CryptoWidget::exampleWeek(coin, 56);
        for (double& v : week)
            v *= rate;
        return week;
    }
    const auto* s = service();
    return s ? s->history(quoteKey()) : QVector<double>();
}

// A dash holds the price's place until a quote arrives.
QString CryptoView::priceText() const
{
    const auto q = shownQuote();
    return q ? q->formatted(q->price) : QStringLiteral("\u2014");
}

std::optional<Sparkline> CryptoView::weekLine() const
{
    const QVector<double> week = shownWeek();
    // A line needs two points, and the early return also keeps first() and last() below from being
    // called on an empty vector.
    if (week.size() < 2)
        return std::nullopt;
    const Theme theme = TileTheme::resolve(m_env);
    const double d = week.last() - week.first();
    // The week's direction sets the colour: from 100 to 105 d is 5 and the line takes the rising
    // tint. A flat week, or one whose difference is not finite, takes the accent; without that
    // check NaN would fall through to the falling tint.
    QColor line = d == 0 || !std::isfinite(d) ? theme.accent.toQColor()
                  : d > 0                     ? MarketParts::tint(m_env, kCryptoUp, 0)
                                              : MarketParts::tint(m_env, kCryptoDown, 2);
    return Sparkline::make(week, week.first(), line, CryptoWidget::currency(CryptoOptions::currency().text(instance())).toUpper(),
                           m_env.solidWhiteTile);
}

// Called on ticks, on showing and when the choice changes; whether a request is really due is left
// to the service's stale checks.
void CryptoView::refresh(const QDateTime& now)
{
    if (demo())
        return;
    // Recorded before the service is called, so that a changed signal arriving during the call
    // finds the key already asked for and relayout() does not start the fetch again.
    m_asked = quoteKey();
    auto* s = service();
    if (!s)
        return;
    // Splits the key at its first bar: "bitcoin|usd" gives the id "bitcoin" and the currency
    // "usd".
    const QString id = m_asked.section(u'|', 0, 0), currency = m_asked.section(u'|', 1);
    s->refreshIfStale({id}, currency, now);
    // The week's history is requested for the banner alone, the one size whose body draws it.
    if (m_size == WidgetSize::banner)
        s->refreshHistoryIfStale(id, currency, now);
}

void CryptoView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    // A new tile makes its first request here, as the relayout in its constructor ran before it
    // was visible.
    refresh(SnapshotClock::systemNow());
}

void CryptoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout is run against the tile's size, so a new size needs a new run.
    relayout();
}

void CryptoView::mouseMoveEvent(QMouseEvent* event)
{
    // The pointer is matched against the line's frame from the last layout, so the id "week" here
    // must stay the same as the one given in relayout().
    const auto index = Sparkline::hoverAt(weekLine(), m_layout.frame(QStringLiteral("week")), event->position());
    // Moves that stay on the same point skip the relayout, which would otherwise run for each
    // mouse event.
    if (index != m_hover) {
        m_hover = index;
        relayout();
    }
    TileView::mouseMoveEvent(event);
}

void CryptoView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    // Leaving the tile costs a layout only if a point was marked.
    if (m_hover) {
        m_hover.reset();
        relayout();
    }
}

// Rebuilds everything the tile shows. The lambdas below capture locals by reference and are called
// only within this method, whereas the Canvas painters capture by value because they may run after
// it has returned.
void CryptoView::relayout()
{
    // Catches a coin or currency changed while the tile is on screen. A hidden tile leaves the
    // request to showEvent().
    if (!demo() && isVisible() && quoteKey() != m_asked)
        refresh(SnapshotClock::systemNow());
    const Theme theme = TileTheme::resolve(m_env);
    const bool keepPicked = TileTheme::keepsPickedColors(m_env);
    const QColor primary = theme.textPrimary.toQColor(), secondary = theme.textSecondary.toQColor();
    const QColor accent = theme.accent.toQColor();
    auto ink = [&](const QColor& c) { return theme.labelInk(ThemeColor::fromQColor(c), keepPicked).toQColor(); };
    const auto& coin = CryptoWidget::coin(CryptoOptions::coin().text(instance()));
    const auto quote = shownQuote();
    // A quote may come without a 24-hour change; the price is then shown while the chip, the badge
    // tint and the day panel fall back.
    const auto change = quote ? quote->change24h : std::nullopt;
    auto changeColor = [&](double c) {
        // Exactly zero counts as neither rise nor fall and takes the secondary colour, in line
        // with the minus symbol in the chip.
        return c == 0 ? secondary : c > 0 ? MarketParts::tint(m_env, kCryptoUp, 0) : MarketParts::tint(m_env, kCryptoDown, 2);
    };
    const QColor badgeTint = change ? changeColor(*change) : accent;
    const QString demoBadge = L(QStringLiteral("np.demoBadge"), QStringLiteral("DEMO"));
    const QString coinLabel = demo() ? coin.symbol + QStringLiteral(" \u00b7 ") + demoBadge : coin.symbol;

    // Makes the change chip, or plain text when there is no change to show. Both forms carry the
    // id "change".
    auto chip = [&](bool compact) -> View {
        const double textSize = compact ? 10 : 11;
        if (!change) {
            // Tells a coin the service could not reach from one still waiting for its figures,
            // which gets just a dash.
            const bool offline = !demo() && service() && service()->unreachable().contains(quoteKey());
            return Text(offline ? L(QStringLiteral("data.offline"), QStringLiteral("No connection")) : QStringLiteral("\u2014"))
                .font(Font::system(textSize, Weight::Bold))
                .foreground(secondary)
                .lineLimit(1)
                .minimumScaleFactor(0.7)
                .id(QStringLiteral("change"));
        }
        const double c = *change;
        const QColor color = changeColor(c);
        // The ink is chosen against the same 15 % tint that fills the capsule below; change both
        // together or the label may lose its contrast.
        const QColor label = TileTheme::inkOn(theme, ink(color), TileTheme::withOpacity(color, 0.15), keepPicked);
        const QString arrow = c > 0 ? QStringLiteral("arrow.up.right") : c < 0 ? QStringLiteral("arrow.down.right") : QStringLiteral("minus");
        // fabs drops the sign, so direction rests on the arrow and the colour: -2.5 shows as 2.5
        // with the arrow pointing down.
        return HStack({Symbol3D(arrow, compact ? 8 : 9).foreground(label).id(QStringLiteral("arrow")),
                       Text(Formatters::decimal(std::fabs(c), 2, true) + u'%')
                           .font(Font::system(textSize, Weight::Bold))
                           .foreground(label)
                           .lineLimit(1)
                           .id(QStringLiteral("change"))})
            .spacing(2)
            .fixedSize()
            .padding(compact ? EdgeInsets{2, 5, 2, 5} : EdgeInsets{3, 7, 3, 7})
            .background(MarketParts::plate(InsettableShape::capsule(), TileTheme::withOpacity(color, 0.15), 1));
    };

    const QString first = coin.symbol.left(1);
    // White on a dark coin, the coin's own deep shade on a light one.
    const QColor letterInk = ThemeColor(1, 1, 1, 1).contrast(ThemeColor::fromQColor(badgeTint).normalizedOpaque()) >= 3.4
        ? QColor(Qt::white)
        : TileTheme::mix(badgeTint, Qt::black, 0.72);
    const View badge = Canvas([badgeTint, first](QPainter& p, const QRectF& r) {
                           if (r.isEmpty())
                               return;
                           p.save();
                           p.setRenderHint(QPainter::Antialiasing);
                           QLinearGradient g(r.topLeft(), r.bottomRight());
                           g.setColorAt(0, lighter(badgeTint, 0.25, 0.9));
                           // Opaque, so that its letter reads on every look.
                           g.setColorAt(1, TileTheme::mix(badgeTint, Qt::black, 0.2));
                           p.setPen(Qt::NoPen);
                           p.setBrush(g);
                           p.drawEllipse(r);
                           const QPointF c = r.center();
                           const double w = r.width();
                           // Draws 48 rim marks, one every 7.5 degrees, alternately light and dark
                           // like a coin's milled edge. On the 36-point badge they run from 15.4
                           // to 17.2 points from the centre, just inside the rim.
                           for (int i = 0; i < 48; ++i) {
                               const double a = double(i) / 48 * 2 * std::numbers::pi;
                               const QPointF dir(std::cos(a), std::sin(a));
                               p.setPen(QPen(i % 2 == 0 ? QColor::fromRgbF(1, 1, 1, 0.3f) : QColor::fromRgbF(0, 0, 0, 0.18f), 0.6));
                               p.drawLine(c + dir * (w / 2 - 2.6), c + dir * (w / 2 - 0.8));
                           }
                           p.setPen(Qt::NoPen);
                           p.setBrush(TileTheme::withOpacity(badgeTint, 0.35));
                           // The inner disc is inset by 4 on each side, 28 across on a 36-point
                           // badge, and so stays clear of the rim marks.
                           p.drawEllipse(r.adjusted(4, 4, -4, -4));
                           p.restore();
                       })
                           .overlay(Text(first).font(Font::system(16, Weight::Heavy, Design::Rounded)).foreground(letterInk))
                           .frame(36, 36)
                           .id(QStringLiteral("badge"));
    // minScale bounds how far a long price may shrink to stay on one line: 19 points at 0.5 goes
    // down to 9.5.
    auto price = [&](double points, double minScale) {
        return Text(priceText())
            .font(Font::system(points, Weight::Semibold, Design::Rounded))
            .foreground(primary)
            .lineLimit(1)
            .minimumScaleFactor(minScale)
            .id(QStringLiteral("price"));
    };
    auto namePrice = [&]() {
        return VStack({Text(coin.name).font(Font::system(11, Weight::Bold)).foreground(primary).lineLimit(1).id(QStringLiteral("name")),
                       price(19, 0.5)})
            .spacing(3)
            .alignment(HAlign::Leading);
    };

    using S = WidgetSize;
    View body;
    // These sizes have no badge and use the bare symbol, so the demo mark is added as a text of
    // its own instead of through coinLabel.
    if (m_size == S::small || m_size == S::tall) {
        Views symbolRow{Text(coin.symbol).font(Font::system(12, Weight::Bold)).foreground(ink(accent)).id(QStringLiteral("symbol"))};
        if (demo())
            symbolRow.push_back(Text(demoBadge).font(Font::system(8, Weight::Semibold)).foreground(secondary).id(QStringLiteral("demo")));
        body = VStack({HStack(symbolRow).spacing(3).lineLimit(1).minimumScaleFactor(0.8), price(15, 0.6), chip(true)}).spacing(3);
    } else if (m_size == S::large) {
        // Stays empty when the day cannot be worked out, and the column below then simply ends
        // without a panel.
        Views panel;
        // A change of -100 would divide by zero and anything lower would give a negative earlier
        // price; the finite check stops overflow and broken figures.
        if (quote && change && *change > -100 && std::isfinite(quote->price / (*change / 100 + 1))) {
            // Undoes the percentage to get the price a day ago: 110 after +10 % gives 110 / 1.1 =
            // 100, and 50 after -50 % gives 50 / 0.5 = 100.
            const double c = *change, before = quote->price / (c / 100 + 1);
            const QColor color = changeColor(c);
            const View bar = Canvas([c, color, primary](QPainter& p, const QRectF& r) {
                                 if (r.isEmpty())
                                     return;
                                 // f is the share of half the bar to fill, since zero lies in the
                                 // middle.
                                 const double w = r.width(), f = barFraction(c);
                                 p.save();
                                 p.setRenderHint(QPainter::Antialiasing);
                                 p.translate(r.topLeft());
                                 p.setPen(Qt::NoPen);
                                 p.setBrush(TileTheme::withOpacity(primary, 0.08));
                                 p.drawRoundedRect(QRectF(0, 0, w, 6), 3, 3);
                                 if (f > 0) {
                                     // Grows from the middle to the right for a rise and to the
                                     // left for a fall. With w = 200 and f = 0.5 the fill covers
                                     // 100 to 150 or 50 to 100. At 9 high it stands 1.5 beyond the
                                     // 6-point track above and below.
                                     const QRectF fill(c > 0 ? w / 2 : w / 2 - f * w / 2, -1.5, f * w / 2, 9);
                                     // Runs from the middle to the tip in either direction, so the
                                     // strongest colour is at the tip.
                                     QLinearGradient g(QPointF(w / 2, 0), QPointF(c > 0 ? w / 2 + f * w / 2 : w / 2 - f * w / 2, 0));
                                     g.setColorAt(0, TileTheme::withOpacity(color, 0.6));
                                     g.setColorAt(1, color);
                                     p.setBrush(g);
                                     p.drawRoundedRect(fill, 4.5, 4.5);
                                 }
                                 // The zero mark is drawn last so that it covers the rounded start
                                 // of the fill.
                                 p.setBrush(TileTheme::withOpacity(primary, 0.85));
                                 p.drawRoundedRect(QRectF(w / 2 - 0.75, -1.5, 1.5, 9), 0.75, 0.75);
                                 p.restore();
                             })
                                 .frame({.height = 6, .maxWidth = kInfinity})
                                 .id(QStringLiteral("bar"));
            const Font scale = Font::system(8.5, Weight::Medium).monospacedDigit();
            // Worked out against the 5 % plate given to this panel below, not against the bare
            // tile.
            const QColor scaleInk = TileTheme::inkOn(theme, TileTheme::withOpacity(secondary, 0.8), TileTheme::withOpacity(primary, 0.05), keepPicked);
            panel.push_back(VStack({HStack({Text(L(QStringLiteral("crypto.dayAgo"), QStringLiteral("24 h ago")))
                                                .font(Font::system(10, Weight::Semibold))
                                                .foreground(TileTheme::inkOn(theme, secondary, TileTheme::withOpacity(primary, 0.05), keepPicked)),
                                            Spacer(4),
                                            Text(quote->formatted(before))
                                                .font(Font::system(11, Weight::Bold, Design::Rounded).monospacedDigit())
                                                .foreground(primary)
                                                .lineLimit(1)
                                                .minimumScaleFactor(0.6)
                                                .id(QStringLiteral("before"))}),
                                    bar,
                                    HStack({Text(QStringLiteral("\u221210 %")).font(scale).foreground(scaleInk), Spacer(0),
                                            Text(QStringLiteral("0")).font(scale).foreground(scaleInk), Spacer(0),
                                            Text(QStringLiteral("+10 %")).font(scale).foreground(scaleInk)})})
                                .spacing(6)
                                .alignment(HAlign::Leading)
                                .padding(EdgeInsets{8, 10, 8, 10})
                                .background(MarketParts::plate(InsettableShape::rounded(10), TileTheme::withOpacity(primary, 0.05), 2))
                                .id(QStringLiteral("dayPanel")));
        }
        Views column{HStack({badge,
                             VStack({Text(coin.name).font(Font::system(13, Weight::Bold)).foreground(primary).id(QStringLiteral("name")),
                                     Text(coinLabel).font(Font::system(10, Weight::Semibold)).foreground(secondary).id(QStringLiteral("label"))})
                                 .spacing(0)
                                 .alignment(HAlign::Leading),
                             Spacer(0)})
                         .spacing(10),
                     Spacer(0), price(36, 0.5),
                     HStack({chip(false), Text(QStringLiteral("24h")).font(Font::system(10, Weight::Medium)).foreground(secondary), Spacer(0)})
                         .spacing(6),
                     Spacer(0)};
        for (const View& v : panel)
            column.push_back(v);
        body = VStack(column).spacing(8).alignment(HAlign::Leading);
    } else if (m_size == S::banner) {
        // The spacer takes the line's place while there is no week, which keeps the chip at the
        // far edge.
        View week = Spacer(0);
        // The id is set before the padding, so the frame that mouseMoveEvent() looks up is the
        // line's own without the margins.
        if (const auto line = weekLine())
            week = line->view(m_hover)
                       .id(QStringLiteral("week"))
                       .padding(EdgeInsets{2, 0, 2, 0})
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                       .overlay(Text(L(QStringLiteral("crypto.week"), QStringLiteral("7 days")))
                                    .font(Font::system(8, Weight::Semibold))
                                    .foreground(TileTheme::quietInk(theme, secondary, 0.85, keepPicked))
                                    .padding(EdgeInsets{5, 6, 0, 0}),
                                Alignment::TopLeading);
        // The fixed width lets name and price keep their natural size and leaves the remaining
        // room to the line.
        body = HStack({badge, namePrice().fixedSize(Axes::Horizontal), week, chip(false)}).spacing(10).alignment(VAlign::Center);
    } else {
        // The wide tile takes the compact chip, and a size without a branch of its own would get
        // the full one.
        body = HStack({badge, namePrice(), Spacer(0), chip(m_size == S::wide)}).spacing(10).alignment(VAlign::Center);
    }
    // The body is stretched to the whole tile first, so that its spacers have the full size to
    // share out.
    m_layout.run(body.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}), size());
    updateIfChanged(); // a refresh that brings the same figures repaints nothing
}

} // namespace qv
