/*
 * Draws one stock's quote as a tile and decides when to ask the service for a newer one. Nearly
 * everything ends in relayout: a resize, a new environment, a hover change or the service's
 * changed signal makes it read the symbol and quote again and rebuild the whole layout. It then
 * draws the quote, a notice saying why there is none, or a waiting view while the answer is open.
 * refresh records the symbol it asked for in m_asked, and relayout compares against that to notice
 * a changed option. In demo mode quotes come from StocksWidget::demo and the service is not asked.
 */
#include "widgets/stocks/StocksView.h"

#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "parts/Sparkline.h"
#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "settings/Localization.h"
#include "time/SceneClock.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/MarketParts.h"
#include "widgets/stocks/StocksOptions.h"
#include "widgets/stocks/StocksWidget.h"

#include <QMouseEvent>

namespace qv {

using namespace kit;

namespace {

// Starting colours for a rise and a fall; MarketParts::tint takes them together with the
// environment before anything is drawn.
const QColor kStockUp = QColor::fromRgbF(0.2f, 0.8f, 0.4f);
const QColor kStockDown = QColor::fromRgbF(1.0f, 0.31f, 0.31f);

} // namespace

StocksView::StocksView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setMouseTracking(true);
    // A tile without a service is allowed; it then has no quote outside demo mode and shows the
    // waiting view.
    if (auto* s = service())
        connect(s, &StockService::changed, this, [this] { relayout(); });
    TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        // m_asked stays null until the first request, so ticks that come before the tile has been
        // shown ask for nothing.
        if (!m_asked.isNull())
            refresh(t);
    });
    relayout();
}

// The waiting view is a child widget with an environment of its own, and relayout reuses an
// existing one, so it has to be told separately.
void StocksView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    if (m_waiting)
        m_waiting->setEnvironment(m_env);
    relayout();
}

WidgetWaiting* StocksView::waiting() const { return m_waiting; }

// The stored text is kept as typed, so it is normalised here on each read: " msft" becomes "MSFT".
// Requests, quote lookups and m_asked all use this form.
QString StocksView::symbol() const
{
    return StocksOptions::symbol().text(instance()).trimmed().toUpper();
}

bool StocksView::showsSpark() const
{
    return StocksOptions::spark().text(instance()) == QLatin1String("show");
}

std::optional<StockQuote> StocksView::shownQuote() const
{
    if (demo())
        return StocksWidget::demo(symbol(), SceneClock::snapshotTime());
    if (const auto* s = service())
        return s->quote(symbol());
    return std::nullopt;
}

std::optional<Sparkline> StocksView::chart(const StockQuote& quote) const
{
    // A line needs two points, so a quote with one value or none gets no chart even when the
    // option is on.
    if (!showsSpark() || quote.series.size() < 2)
        return std::nullopt;
    const QColor tint = StocksWidget::isUp(quote) ? MarketParts::tint(m_env, kStockUp, 0) : MarketParts::tint(m_env, kStockDown, 2);
    // Without a previous close the day's first value is the line to compare with.
    const double baseline = quote.hasChange() ? quote.previousClose : quote.series.first();
    return Sparkline::make(quote.series, baseline, tint, quote.currency, m_env.solidWhiteTile);
}

void StocksView::refresh(const QDateTime& now)
{
    if (demo())
        return;
    // Recorded before the service is called. If changed is emitted during that call, relayout
    // finds the symbol already asked for and does not ask again.
    m_asked = symbol();
    if (auto* s = service())
        s->refreshIfStale(m_asked, now, false);
}

void StocksView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    // Asks on each show, so a tile that was hidden for a while does not wait for the next tick.
    refresh(SnapshotClock::systemNow());
}

void StocksView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void StocksView::mouseMoveEvent(QMouseEvent* event)
{
    const auto quote = shownQuote();
    // Hit-tests against the chart frame from the last layout, found by the "chart" id that
    // chartView sets; the id has to be the same in both places.
    const auto index = Sparkline::hoverAt(quote ? chart(*quote) : std::nullopt, m_layout.frame(QStringLiteral("chart")), event->position());
    // The mouse moves far more often than the nearest point changes, so the layout is rebuilt only
    // for a new index.
    if (index != m_hover) {
        m_hover = index;
        relayout();
    }
    TileView::mouseMoveEvent(event);
}

void StocksView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    if (m_hover) {
        m_hover.reset();
        relayout();
    }
}

void StocksView::relayout()
{
    // Catches a symbol edited while the tile is on screen. A hidden tile skips this, and showEvent
    // asks once it appears.
    if (!demo() && isVisible() && symbol() != m_asked)
        refresh(SnapshotClock::systemNow());
    const Theme theme = TileTheme::resolve(m_env);
    const bool keepPicked = TileTheme::keepsPickedColors(m_env);
    const QColor primary = theme.textPrimary.toQColor(), secondary = theme.textSecondary.toQColor();
    const QString ticker = symbol();
    const auto quote = shownQuote();
    const StockService* s = service();
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);

    // No quote has two outcomes: a definite answer from the service gives a notice, anything else
    // counts as still waiting. Demo mode leaves all three flags false, so it can only reach the
    // waiting branch.
    if (!quote) {
        const bool unknown = !demo() && s && s->isUnknown(ticker), unreachable = !demo() && s && s->isUnreachable(ticker);
        const bool noReading = !demo() && s && s->isNoReading(ticker);
        if (unknown || unreachable || noReading) {
            delete m_waiting;
            // When several flags are set, an unknown symbol wins over a missing reading, and that
            // wins over a lost connection.
            const WidgetNotice notice({.symbol = unknown     ? QStringLiteral("questionmark.circle")
                                                 : noReading ? QStringLiteral("chart.line.uptrend.xyaxis")
                                                             : QStringLiteral("wifi.slash"),
                                       .title = ticker,
                                       .message = unknown     ? L(QStringLiteral("stocks.unknown"), QStringLiteral("Unknown symbol"))
                                                  : noReading ? QStringLiteral("\u2014")
                                                              : L(QStringLiteral("data.offline"), QStringLiteral("No connection")),
                                       .theme = theme,
                                       .size = 22,
                                       .ink = std::nullopt,
                                       .tint = std::nullopt,
                                       .actionTitle = std::nullopt,
                                       .actionSymbol = std::nullopt,
                                       .action = {}});
            m_layout.run(notice.body().id(QStringLiteral("notice")).frame(w, h), size());
        } else {
            // An empty layout clears the figures of an earlier symbol, which would otherwise stay
            // drawn behind the waiting view.
            m_layout.run(View(), size());
            // Created once and kept across layouts while the wait lasts; only its geometry follows
            // the tile's size each time.
            if (!m_waiting) {
                m_waiting = new WidgetWaiting({QStringLiteral("chart.line.uptrend.xyaxis"), ticker, theme, 22, false, std::nullopt}, m_env, this);
                m_waiting->show();
            }
            m_waiting->setGeometry(rect());
        }
        updateIfChanged();
        return;
    }
    delete m_waiting;

    const bool up = StocksWidget::isUp(*quote);
    const QColor tint = up ? MarketParts::tint(m_env, kStockUp, 0) : MarketParts::tint(m_env, kStockDown, 2);
    const QColor tintInk = theme.labelInk(ThemeColor::fromQColor(tint), keepPicked).toQColor();
    // The builders below are shared by the size cases, which differ in font sizes, spacing and
    // arrangement. They capture by reference and are used up within this call.
    auto symbolLabel = [&](double points) {
        Views row{Text(quote->symbol)
                      .font(Font::system(points, Weight::Bold))
                      .foreground(TileTheme::textInk(theme, theme.accent.toQColor(), keepPicked))
                      .id(QStringLiteral("symbol"))};
        if (demo())
            row.push_back(Text(L(QStringLiteral("np.demoBadge"), QStringLiteral("DEMO")))
                              .font(Font::system(8, Weight::Semibold))
                              .foreground(secondary)
                              .id(QStringLiteral("demo")));
        return HStack(row).spacing(4).alignment(VAlign::FirstTextBaseline).lineLimit(1).minimumScaleFactor(0.75);
    };
    auto price = [&](double points, bool mono = false) {
        Font f = Font::system(points, Weight::Bold);
        if (mono)
            f = f.monospacedDigit();
        return Text(StocksWidget::priceText(*quote)).font(f).foreground(primary).lineLimit(1).minimumScaleFactor(0.5).id(QStringLiteral("price"));
    };
    // The chip's text and arrow take the chip's contrasting ink.
    const QColor chipInk = TileTheme::inkOn(theme, tintInk, TileTheme::withOpacity(tint, 0.16), keepPicked);
    auto chip = [&](bool compact) {
        // Without a previous close there is no direction to show, so the minus sign takes
        // precedence over up, which still decides the colour.
        const QString arrow = !quote->hasChange() ? QStringLiteral("minus")
                              : up               ? QStringLiteral("arrow.up.right")
                                                 : QStringLiteral("arrow.down.right");
        return HStack({Symbol3D(arrow, compact ? 7.5 : 9)
                           .foreground(chipInk)
                           .id(QStringLiteral("arrow")),
                       Text(compact ? StocksWidget::percentText(*quote) : StocksWidget::changeText(*quote))
                           .font(Font::system(compact ? 9 : 10.5, Weight::Semibold).monospacedDigit())
                           .foreground(chipInk)
                           .lineLimit(1)
                           .minimumScaleFactor(0.6)
                           .id(QStringLiteral("change"))})
            .spacing(2)
            .alignment(VAlign::Center)
            .padding(compact ? EdgeInsets{1.5, 5, 1.5, 5} : EdgeInsets{2.5, 7, 2.5, 7})
            .background(MarketParts::plate(InsettableShape::capsule(), TileTheme::withOpacity(tint, 0.16), 1))
            .fixedSize(Axes::Horizontal);
    };
    const auto line = chart(*quote);
    // With no chart a spacer takes its place in the stack, and no element carries the "chart" id.
    auto chartView = [&]() -> View {
        return line ? line->view(m_hover).id(QStringLiteral("chart")).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}) : Spacer(0);
    };

    using S = WidgetSize;
    View body;
    switch (m_size) {
    case S::small:
        // The gap above the chart is added only when there is one.
        body = VStack({symbolLabel(11), price(18), chip(true), line ? chartView().padding(EdgeInsets{3, 0, 0, 0}) : Spacer(0)})
                   .spacing(2)
                   .alignment(HAlign::Leading)
                   .padding(EdgeInsets{0, 1, 0, 1});
        break;
    case S::tall:
        body = VStack({symbolLabel(11), price(16), chip(true), chartView()}).spacing(5).padding(EdgeInsets{0, 2, 0, 2});
        break;
    case S::wide:
    case S::banner:
        body = HStack({VStack({symbolLabel(11), price(18), chip(false)}).spacing(1).alignment(HAlign::Leading).fixedSize(Axes::Horizontal),
                       chartView()})
                   .spacing(10)
                   .alignment(VAlign::Center);
        break;
    // Of the sizes the metadata allows, large, wideTall, huge and panorama end here. They have
    // room for the company name and the time of the last update.
    default:
        body = VStack({HStack({symbolLabel(13),
                               Text(quote->name).font(Font::system(11, Weight::Medium)).foreground(secondary).lineLimit(1).id(QStringLiteral("name")),
                               Spacer(2)})
                           .spacing(6)
                           .alignment(VAlign::FirstTextBaseline),
                       price(30, true), chip(false), chartView(),
                       Text(StocksWidget::updatedText(quote->updated))
                           .font(Font::system(9, Weight::Medium))
                           .foreground(TileTheme::quietInk(theme, secondary, 0.75, keepPicked))
                           .id(QStringLiteral("updated"))})
                   .spacing(6)
                   .alignment(HAlign::Leading);
        break;
    }
    // The unlimited maximum size lets the content fill the tile, and the leading alignment holds
    // it at the left when it is narrower.
    m_layout.run(body.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading}), size());
    updateIfChanged(); // a refresh that brings the same figures repaints nothing
}

} // namespace qv
