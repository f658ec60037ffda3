/*
 * Draws one base currency against several targets and decides when to ask the service for their
 * rates. Showing the tile, a new environment, a minute tick and a changed choice lead to
 * refresh(), which notes in m_asked what it asked for. When the service reports a change,
 * relayout() builds the picture again, reading each figure through valueText() and rate(). Demo
 * mode asks for nothing and takes its figures from CurrencyWidget's examples.
 */
#include "widgets/currency/CurrencyView.h"

#include "kit/Font.h"
#include "kit/View.h"
#include "parts/TileTheme.h"
#include "services/markets/CurrencyService.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/MarketParts.h"
#include "widgets/currency/CurrencyWidget.h"

#include <QTimeZone>

namespace qv {

using namespace kit;

CurrencyView::CurrencyView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // With this view as the context object, the connection ends when the view is destroyed.
    if (auto* s = service())
        connect(s, &CurrencyService::changed, this, [this] { relayout(); });
    // Each minute boundary asks the service; it alone decides whether a request is due.
    TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        // m_asked stays empty until the first real refresh, so a tile that has not been shown, or
        // has only been in demo mode, asks nothing on a tick.
        if (!m_asked.isEmpty())
            refresh(t);
    });
    relayout();
}

CurrencyService* CurrencyView::service() const { return m_env.services.currency; }

void CurrencyView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    // Refreshing first brings m_asked up to date, so relayout() finds no difference and does not
    // ask a second time. A hidden tile waits for showEvent().
    if (isVisible())
        refresh(SnapshotClock::systemNow());
    relayout();
}

QString CurrencyView::base() const
{
    const auto* i = instance();
    // A null pointer stands for both no instance and no stored settings; CurrencyWidget picks the
    // base then.
    return CurrencyWidget::base(i && i->settings ? &*i->settings : nullptr);
}

QStringList CurrencyView::shownTargets() const
{
    const auto* i = instance();
    // The cut keeps the first targets in their stored order. refresh() uses the same list, so a
    // target that does not fit is not asked for either: of four, a wide tile requests three.
    const int n = m_size == WidgetSize::small ? 2 : m_size == WidgetSize::wide ? 3 : 5;
    return CurrencyWidget::targets(i && i->settings ? &*i->settings : nullptr).mid(0, n);
}

std::optional<double> CurrencyView::rate(const QString& code) const
{
    const QString b = base();
    // A currency is worth exactly one of itself, so this holds in demo mode and without a service
    // too.
    if (code == b)
        return 1.0;
    if (demo())
        return CurrencyWidget::exampleRate(b, code);
    const auto* s = service();
    if (!s)
        return std::nullopt;
    const auto entry = s->rates(b);
    // Looking up a missing code with value() would give a default number, which would be shown as
    // if it were a rate.
    if (!entry || !entry->rates.contains(code))
        return std::nullopt;
    return entry->rates.value(code);
}

QString CurrencyView::valueText(const QString& code) const
{
    if (const auto r = rate(code))
        return CurrencyParser::format(*r);
    // A rate that is still held wins over a failure: the offline text appears only when there is
    // no rate to show and the request for this base has failed. Otherwise, as while the first
    // answer is awaited, a dash stands in.
    const auto* s = service();
    if (!demo() && s && s->failed().contains(base()))
        return L(QStringLiteral("data.offline"), QStringLiteral("No connection"));
    return QStringLiteral("\u2014");
}

QString CurrencyView::footerText() const
{
    if (!demo()) {
        // Needs both a service and an entry for the base; without either, the undated line below
        // is used. The day is formatted in UTC, so the user's own time zone plays no part.
        if (const auto* s = service())
            if (const auto entry = s->rates(base()))
                return L(QStringLiteral("currency.ecbDated"), QStringLiteral("ECB rates \u00b7 %@"),
                         Formatters::date(Formatters::DateStyle::mediumStyle, Formatters::DateStyle::none, QStringLiteral("UTC"))
                             ->format(entry->day));
    }
    return L(QStringLiteral("currency.ecb"), QStringLiteral("ECB reference rates"));
}

void CurrencyView::refresh(const QDateTime& now)
{
    if (demo())
        return;
    const QString b = base();
    const QStringList targets = shownTargets();
    // Set before the service is called. Should the service report a change during that call,
    // relayout() already finds the current choice here and does not call refresh() again.
    m_asked = QStringList{b} + targets;
    if (auto* s = service())
        s->refreshIfStale(b, targets, now, false);
}

void CurrencyView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    refresh(SnapshotClock::systemNow());
}

void CurrencyView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Builds the whole view tree anew from the current settings, theme and rates, and keeps nothing
// from the last run. The choice is compared as one list, base first, so {EUR, USD, GBP} and {EUR,
// GBP, USD} count as different and a mere reordering asks again. While hidden it only lays out.
void CurrencyView::relayout()
{
    // A change of the base or the targets asks at once.
    if (!demo() && isVisible() && QStringList{base()} + shownTargets() != m_asked)
        refresh(SnapshotClock::systemNow());
    const Theme theme = TileTheme::resolve(m_env);
    const bool keepPicked = TileTheme::keepsPickedColors(m_env);
    const QColor primary = theme.textPrimary.toQColor(), secondary = theme.textSecondary.toQColor();
    const QColor accent = theme.accent.toQColor();
    const QColor accentInk = theme.labelInk(theme.accent, keepPicked).toQColor();
    using S = WidgetSize;
    const bool small = m_size == S::small, wide = m_size == S::wide, large = !small && !wide;
    const QString b = base();
    const QStringList targets = shownTargets();
    // Up to four targets on a large tile get bigger type; the fifth brings the sizes down so that
    // all the rows have room.
    const bool big = large && targets.size() < 5;

    Views header;
    // The small tile shows the bare code with no capsule behind it, so it needs no side padding
    // and its ink is not matched to a fill. The other sizes choose the ink against the same 0.16
    // accent tint that the capsule is given below; the two values must stay equal.
    View badge = Text(small ? b : CurrencyWidget::label(b))
                     .font(Font::system(11, Weight::Heavy))
                     .foreground(small ? accentInk : TileTheme::inkOn(theme, accentInk, TileTheme::withOpacity(accent, 0.16), keepPicked))
                     .lineLimit(1)
                     .fixedSize()
                     .padding(EdgeInsets{2, small ? 0.0 : 7.0, 2, small ? 0.0 : 7.0})
                     .id(QStringLiteral("base"));
    if (!small)
        badge = badge.background(MarketParts::plate(InsettableShape::capsule(), TileTheme::withOpacity(accent, 0.16), 1));
    header.push_back(badge);
    if (!small)
        header.push_back(Text(L(QStringLiteral("currency.buys"), QStringLiteral("1 %@ buys"), b))
                             .font(Font::system(9.5, Weight::Medium))
                             .foreground(secondary)
                             .lineLimit(1)
                             .fixedSize());
    if (demo())
        header.push_back(Text(L(QStringLiteral("np.demoBadge"), QStringLiteral("DEMO")))
                             .font(Font::system(8, Weight::Semibold))
                             .foreground(secondary)
                             .id(QStringLiteral("demo")));
    header.push_back(Spacer(0));
    const View head = HStack(header).spacing(6).alignment(VAlign::Center);

    View body;
    if (wide) {
        // The one colour serves as the plate of each cell and as the ground its inks are chosen
        // for, so the text follows a change of the fill.
        const QColor cellFill = TileTheme::chipFill(theme, primary, 0.07, keepPicked);
        Views columns;
        for (const QString& code : targets) {
            Views top;
            // A code without a flag gets no empty text, which would still take up the stack's
            // spacing.
            if (const QString f = CurrencyWidget::flag(code); !f.isEmpty())
                top.push_back(Text(f).font(Font::system(11)));
            top.push_back(Text(code).font(Font::system(10.5, Weight::Bold))
                              .foreground(TileTheme::inkOn(theme, secondary, cellFill, keepPicked)));
            columns.push_back(VStack({HStack(top).spacing(4).alignment(VAlign::Center),
                                      Text(valueText(code))
                                          .font(Font::system(16, Weight::Semibold, Design::Rounded))
                                          .foreground(TileTheme::inkOn(theme, primary, cellFill, keepPicked))
                                          .lineLimit(1)
                                          .minimumScaleFactor(0.6)
                                          .id(QStringLiteral("value.") + code)})
                                  .spacing(2)
                                  .alignment(HAlign::Leading)
                                  .shadow(QColor::fromRgbF(0, 0, 0, 0.22f), 2, 0, 1)
                                  .padding(EdgeInsets{5, 6, 5, 6})
                                  .frame({.minWidth = 0, .maxWidth = kInfinity, .alignment = Alignment::Leading})
                                  .background(MarketParts::plate(InsettableShape::rounded(9), cellFill, 1)));
        }
        body = VStack({head, HStack(columns).spacing(5).alignment(VAlign::Top), Spacer(0)}).spacing(8).alignment(HAlign::Leading);
    } else {
        Views rows{head};
        for (const QString& code : targets) {
            // Label and value sizes go together: 11 and 14 on a small tile, 14 and 22 on a large
            // one with up to four targets, 12.5 and 17 with five.
            const double labelSize = small ? 11 : big ? 14 : 12.5, valueSize = small ? 14 : big ? 22 : 17;
            // On a large tile the label's ink is worked out for the 0.07 plate added further down,
            // so the two opacities have to match. A small row has no plate and takes the plain
            // secondary colour.
            View row = HStack({Text(small ? code : CurrencyWidget::label(code))
                                   .font(Font::system(labelSize, Weight::Bold))
                                   .foreground(large ? TileTheme::inkOn(theme, secondary, TileTheme::withOpacity(primary, 0.07), keepPicked) : secondary)
                                   .lineLimit(1)
                                   .fixedSize(),
                               Spacer(0),
                               Text(valueText(code))
                                   .font(Font::system(valueSize, Weight::Heavy, Design::Rounded).monospacedDigit())
                                   .foreground(primary)
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.6)
                                   .id(QStringLiteral("value.") + code)})
                           .spacing(small ? 3 : 6)
                           .alignment(VAlign::Center);
            if (large)
                row = row.padding(EdgeInsets{0, 9, 0, 9})
                          .frame({.maxWidth = kInfinity, .maxHeight = 44})
                          .background(MarketParts::plate(InsettableShape::rounded(10), TileTheme::withOpacity(primary, 0.07), 1));
            else
                row = row.frame({.maxWidth = kInfinity, .maxHeight = 26});
            rows.push_back(row);
        }
        // Takes up the height the rows leave over, which puts the footer of a large tile at the
        // bottom edge.
        rows.push_back(Spacer(0));
        // Only the large layout has a footer, so the date of the rates is not shown on the other
        // sizes.
        if (large)
            rows.push_back(Text(footerText())
                               .font(Font::system(9))
                               .foreground(TileTheme::quietInk(theme, secondary, 0.75, keepPicked))
                               .lineLimit(1)
                               .id(QStringLiteral("footer")));
        body = VStack(rows).spacing(small ? 4 : 6).alignment(HAlign::Leading);
    }
    const double pad = small ? 2 : 3;
    // The tree is fitted to the size the widget has now, which is why resizeEvent() has to come
    // back through here.
    m_layout.run(body.padding(pad).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading}), size());
    updateIfChanged(); // a refresh that brings the same figures repaints nothing
}

} // namespace qv
