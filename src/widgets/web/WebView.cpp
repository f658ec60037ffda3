/*
 * Chooses what a web tile shows, a live page, a drawn demo browser or a notice, and keeps its
 * child widgets in step with that choice. refresh() decides from the environment, on construction
 * and on each new environment: it settles the pane first, then the notice, and last asks for a
 * repaint. Between refreshes the pane's stoppedChanged signal can put up or remove the notice for
 * a stopped page. m_noticeFor tells which state the present notice belongs to, with Shown::page
 * standing for the stopped page.
 */
#include "widgets/web/WebView.h"

#include "kit/Drawing.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "settings/Localization.h"
#include "ui/kit/UIStyle.h"
#include "widgets/web/WebWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>

namespace qv {

namespace webview {

QColor faded(const QColor& c, double opacity)
{
    return TileTheme::withOpacity(c, opacity);
}

void roundedFill(QPainter& p, const QRectF& r, double radius, const QBrush& brush)
{
    // fillPath() draws no outline, so the painter's current pen does not matter to callers.
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, brush);
}

QFont pageFont(double points, QFont::Weight weight)
{
    QFont f = UI::font(points, weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Text in one line, scaled down to `least` of its size when it does not fit.
void fittedText(QPainter& p, const QRectF& r, const QString& text, QFont f, double least, Qt::Alignment align)
{
    const double full = f.pointSizeF();
    // The size falls by a quarter point per try: 14 points with a least of 0.7 goes down to 10, as
    // the next step, 9.75, is under the limit of 9.8. If no size fits, the last one tried stays
    // and the text is elided below.
    for (double s = full; s >= full * least; s -= 0.25) {
        f.setPointSizeF(s);
        if (QFontMetricsF(f).horizontalAdvance(text) <= r.width())
            break;
    }
    p.setFont(f);
    p.drawText(r, int(align | Qt::TextSingleLine), QFontMetricsF(f).elidedText(text, Qt::ElideRight, r.width()));
}

} // namespace webview

WebView::WebView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    // The size comes first because refresh() gives the pane or the notice the tile's current
    // rectangle.
    resize(sizeHint());
    refresh();
}

QSize WebView::sizeHint() const
{
    return nominalPoints(m_size).toSize();
}

void WebView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    refresh();
}

double WebView::heroHeight(double height)
{
    // A height of 170 gives 78.2 and one of 400 is held at 145. At 150 or less the hero takes what
    // is left after 40 points, but at least 22: 100 gives 60 and 50 gives 22. The limit of 150 is
    // the same one that makes paintDemoPage() roomy, so change both together.
    return height > 150 ? std::min(height * 0.46, 145.0) : std::max(height - 40, 22.0);
}

void WebView::refresh()
{
    // Points into m_env and is null when the environment carries no instance; it is used only
    // within this call.
    const WidgetInstance* instance = m_env.widgetInstance ? &*m_env.widgetInstance : nullptr;
    const QString address = WebWidget::address(instance);
    const std::optional<QUrl> page = WebWidget::url(address);
    m_host = page && !page->host().isEmpty() ? page->host() : WebWidget::demoHost;

    // The raw text decides between the demo and the notices: blanks are an address.
    Shown shown = Shown::page;
    // A snapshot shows the demo whatever the address is, so it never starts a pane. Demo content
    // gives way to an address that has been entered, though such a page is not clickable.
    if (m_env.snapshotMode || (m_env.showsDemoContent && address.isEmpty()))
        shown = Shown::demo;
    else if (!page)
        shown = address.isEmpty() ? Shown::empty : Shown::refused;

    if (shown == Shown::page) {
        const bool clickable = WebWidget::interactive(instance) && !m_env.showsDemoContent;
        const std::optional<int> seconds = WebWidget::intervalSeconds(WebWidget::reload(instance));
        // QVX_WEB_RELOAD_MS shortens every chosen interval, for the live check.
        static const int shortened = qEnvironmentVariableIntValue("QVX_WEB_RELOAD_MS");
        // An interval of 60 seconds becomes 60000 ms, and no interval stays none even when the
        // variable is set. The variable is read once per process; if it is unset, not a number or
        // not positive, the chosen interval stands.
        const std::optional<int> ms = seconds ? std::optional<int>(shortened > 0 ? shortened : *seconds * 1000) : std::nullopt;
        m_inputs = {*page, WebWidget::zoom(instance), ms, clickable};
        // The clickable and the still page are two panes: switching starts afresh.
        if (m_pane && m_clickable != clickable)
            dropPane();
        if (!m_pane) {
            // make() rewrites m_missing on each call, which lets the code below tell a missing
            // package from a program without the engine. When no pane comes back, the next refresh
            // in this state tries again.
            m_pane = WebPanes::make(this, &m_missing);
            m_clickable = clickable;
            if (m_pane) {
                m_paneStopped = false;
                connect(m_pane, &WebPaneView::stoppedChanged, this, [this](bool stopped) {
                    m_paneStopped = stopped;
                    if (stopped) {
                        showStopped();
                    } else if (m_noticeFor == Shown::page) {
                        // Later: the load may begin inside the notice's own button.
                        m_notice->hide();
                        m_notice->deleteLater();
                        m_notice = nullptr;
                        m_noticeFor.reset();
                    }
                });
                m_pane->setGeometry(rect());
                ReceivesOwnClicks::receivesOwnClicks(m_pane, clickable);
                // A still page takes no part in hit testing: the tile gets the press.
                m_pane->setAttribute(Qt::WA_TransparentForMouseEvents, !clickable);
                // A child added to a parent that is already visible stays hidden until it is shown
                // explicitly.
                m_pane->show();
            }
        }
        if (m_pane)
            m_pane->update(m_inputs);
        else if (!m_missing.isEmpty())
            shown = Shown::missing;
        else
            shown = Shown::demo; // a program without the engine draws the browser
    } else {
        // The demo and the notices for an empty or refused address keep no page alive behind them.
        dropPane();
    }
    // Stored only now because the lack of a pane may have turned the page into the demo or the
    // missing notice, and paintEvent() relies on the final choice.
    m_shown = shown;

    if (shown == Shown::empty || shown == Shown::refused || shown == Shown::missing) {
        if (m_noticeFor != shown) {
            dropNotice();
            const Theme theme = TileTheme::resolve(m_env);
            WidgetNotice::Content c;
            const bool empty = shown == Shown::empty;
            c.symbol = empty ? QStringLiteral("globe") : QStringLiteral("exclamationmark.triangle");
            if (shown == Shown::missing) {
                c.title = L(QStringLiteral("web.missing.title"), QStringLiteral("Web pages not available"));
                c.message = L(QStringLiteral("web.missing.detail"), QStringLiteral("Install the package %1 to show pages here.")).arg(m_missing);
            } else {
                c.title = empty ? L(QStringLiteral("web.empty.title"), QStringLiteral("Web Page"))
                                : L(QStringLiteral("web.bad.title"), QStringLiteral("Address not allowed"));
                c.message = empty ? L(QStringLiteral("web.empty.detail"), QStringLiteral("Add an address in the settings."))
                                  : L(QStringLiteral("web.bad.detail"), QStringLiteral("Only http and https pages can be shown."));
            }
            c.theme = theme;
            c.size = 22;
            c.ink = webview::faded(theme.accent.toQColor(), 0.8);
            m_notice = new WidgetNotice(c, this);
            m_notice->setGeometry(rect());
            m_notice->show();
            m_noticeFor = shown;
        }
    } else if (shown == Shown::page && m_paneStopped) {
        showStopped();
    } else {
        dropNotice();
    }
    QWidget::update();
}

void WebView::showStopped()
{
    // Both the pane's signal and refresh() come here, so a notice that is already up is left as it
    // is.
    if (m_noticeFor == Shown::page)
        return;
    dropNotice();
    const Theme theme = TileTheme::resolve(m_env);
    WidgetNotice::Content c;
    c.symbol = QStringLiteral("exclamationmark.triangle");
    c.title = L(QStringLiteral("web.stopped.title"), QStringLiteral("The page stopped"));
    c.message = L(QStringLiteral("web.stopped.detail"), QStringLiteral("Reload it to show it again."));
    c.actionTitle = L(QStringLiteral("web.stopped.reload"), QStringLiteral("Reload"));
    c.actionSymbol = QStringLiteral("arrow.clockwise");
    // The button keeps its own copy of the pane pointer and tests it when pressed, not when the
    // notice is made.
    c.action = [pane = m_pane] {
        if (pane)
            pane->reload();
    };
    c.theme = theme;
    c.size = 22;
    c.ink = webview::faded(theme.accent.toQColor(), 0.8);
    // A new child is stacked above its older siblings, so the notice covers the stopped pane.
    m_notice = new WidgetNotice(c, this);
    m_notice->setGeometry(rect());
    m_notice->show();
    m_noticeFor = Shown::page;
}

void WebView::dropPane()
{
    if (m_pane)
        delete m_pane.data();
    m_pane = nullptr;
    // Without this reset a new pane's page would inherit the stopped state of the old one.
    m_paneStopped = false;
}

void WebView::dropNotice()
{
    // The widget is deleted on the spot, so this must not be called from within the notice's own
    // button; the handler for a restarted page uses deleteLater() for that reason. Deleting null
    // is harmless.
    delete m_notice;
    m_notice = nullptr;
    m_noticeFor.reset();
}

void WebView::resizeEvent(QResizeEvent* event)
{
    TileView::resizeEvent(event);
    // Neither child is in a layout, so both are stretched over the tile by hand.
    if (m_pane)
        m_pane->setGeometry(rect());
    if (m_notice)
        m_notice->setGeometry(rect());
}

void WebView::paintEvent(QPaintEvent*)
{
    // In the other states the pane or the notice is a child widget that paints itself.
    if (m_shown != Shown::demo)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintDemoPage(p, QRectF(rect()), m_host, TileTheme::resolve(m_env), TileTheme::contentCorner(m_env));
}

void WebView::paintDemoPage(QPainter& p, const QRectF& rect, const QString& host, const Theme& theme, double corner)
{
    using namespace webview;
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const double h = rect.height();
    const bool roomy = h > 150;
    p.save();
    // The page fills the content area: its address bar follows the rounding.
    p.setClipPath(kit::continuousRoundedRect(rect, corner), Qt::IntersectClip);

    // Address bar: window dots, the field with the lock and the host, reload.
    const QFont hostFont = pageFont(8.5, QFont::Medium);
    const double fieldHeight = QFontMetricsF(hostFont).height() + 5;
    const QRectF bar(rect.left(), rect.top(), rect.width(), fieldHeight + 12);
    p.fillRect(bar, faded(primary, 0.05));
    double x = bar.left() + 8;
    const double mid = bar.center().y();
    const QColor dots[] = {QColor::fromRgbF(1, 0.37f, 0.34f), QColor::fromRgbF(1, 0.74f, 0.18f), QColor::fromRgbF(0.16f, 0.79f, 0.25f)};
    p.setPen(Qt::NoPen);
    for (const QColor& c : dots) {
        p.setBrush(c);
        p.drawEllipse(QRectF(x, mid - 2.5, 5, 5));
        x += 5 + 3;
    }
    // The loop leaves a gap of 3 after the last dot; this widens it to 4, so the field starts 33
    // points from the bar's left edge.
    x += 4 - 3;
    const double reloadSide = 7.5 * SymbolLibrary::kBoxPerPoint;
    // What remains after the margin of 8, the reload symbol and a gap of 4 is the field's width; a
    // very narrow tile gives 0 and not a negative width.
    const QRectF field(x, mid - fieldHeight / 2, std::max(0.0, bar.right() - 8 - reloadSide - 4 - x), fieldHeight);
    roundedFill(p, field, fieldHeight / 2, faded(primary, 0.08));
    const double lockSide = 6.5 * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, QStringLiteral("lock.fill"), QRectF(field.left() + 7, mid - lockSide / 2, lockSide, lockSide), secondary);
    p.setPen(secondary);
    p.setFont(hostFont);
    const QRectF hostRect(field.left() + 7 + lockSide + 3, field.top(), std::max(0.0, field.right() - 7 - (field.left() + 7 + lockSide + 3)), field.height());
    p.drawText(hostRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               QFontMetricsF(hostFont).elidedText(host, Qt::ElideRight, hostRect.width()));
    SymbolLibrary::instance().draw(p, QStringLiteral("arrow.clockwise"), QRectF(bar.right() - 8 - reloadSide, mid - reloadSide / 2, reloadSide, reloadSide), secondary);

    // Body: the hero, and below it on a roomy page three cards.
    const double pad = roomy ? 10 : 7;
    const double width = std::max(0.0, rect.width() - 2 * pad);
    const QRectF hero(rect.left() + pad, bar.bottom() + pad, width, heroHeight(h));
    QLinearGradient g(hero.topLeft(), hero.bottomRight());
    g.setColorAt(0, QColor::fromRgbF(0.52f, 0.36f, 0.96f));
    g.setColorAt(1, QColor::fromRgbF(0.16f, 0.66f, 0.72f));
    roundedFill(p, hero, 8, g);
    const double inset = roomy ? 10 : 7;
    // From here y climbs from the hero's foot, and each item is placed above the one before. On a
    // roomy page the headline ends 42 points above the foot (10 inset, 12 button, 6 gap, two bars
    // of 4 with 3 each); otherwise it ends 14 above.
    double y = hero.bottom() - inset;
    if (roomy) {
        const QRectF button(hero.left() + inset, y - 12, 46, 12);
        roundedFill(p, button, 6, Qt::white);
        roundedFill(p, QRectF(button.center().x() - 13, button.center().y() - 1.5, 26, 3), 2, QColor::fromRgbF(0, 0, 0, 0.55f));
        y = button.top() - 3 - 3;
        roundedFill(p, QRectF(hero.left() + inset, y - 4, 64, 4), 2, QColor::fromRgbF(1, 1, 1, 0.35f));
        y -= 4 + 3;
    }
    roundedFill(p, QRectF(hero.left() + inset, y - 4, 90, 4), 2, QColor::fromRgbF(1, 1, 1, 0.55f));
    y -= 4 + 3;
    QFont headline = pageFont(roomy ? 14 : 11, QFont::Bold);
    const double lineHeight = QFontMetricsF(headline).height();
    p.setPen(Qt::white);
    fittedText(p, QRectF(hero.left() + inset, y - lineHeight, std::max(0.0, hero.width() - 2 * inset), lineHeight),
               L(QStringLiteral("web.demo.headline"), QStringLiteral("A web page as a widget.")), headline, 0.7,
               Qt::AlignLeft | Qt::AlignBottom);

    if (roomy) {
        const QString symbols[] = {QStringLiteral("cloud.sun.fill"), QStringLiteral("clock.fill"), QStringLiteral("calendar")};
        const QColor inks[] = {QColor::fromRgbF(1, 0.58f, 0), theme.accent.toQColor(), QColor::fromRgbF(1, 0.18f, 0.33f)};
        // Three cards share the width left by two gaps of 7: a page 170 wide has 150 inside its
        // padding, so each card gets about 45.3.
        const double cardWidth = std::max(0.0, (width - 2 * 7) / 3);
        const double side = 11 * SymbolLibrary::kBoxPerPoint;
        const double top = hero.bottom() + 9;
        // The cards reach down to the page's foot: a tall page keeps no empty half.
        const double cardHeight = std::max(8 + side + 5 + 4 + 5 + 4 + 8, rect.bottom() - pad - top);
        for (int i = 0; i < 3; ++i) {
            const QRectF card(rect.left() + pad + i * (cardWidth + 7), top, cardWidth, cardHeight);
            roundedFill(p, card, 8, faded(primary, 0.07));
            kit::Symbol3DPictures::paint(p, symbols[i], 11, QRectF(card.left() + 8, card.top() + 8, side, side), QBrush(inks[i]));
            const double inner = std::max(0.0, card.width() - 16);
            roundedFill(p, QRectF(card.left() + 8, card.top() + 8 + side + 5, inner, 4), 2, faded(primary, 0.35));
            roundedFill(p, QRectF(card.left() + 8, card.top() + 8 + side + 5 + 4 + 5, std::min(34.0, inner), 4), 2, faded(primary, 0.18));
            // Lines of text as far as the card has room.
            for (double ly = card.top() + 8 + side + 5 + 2 * (4 + 5) + 6; ly + 4 <= card.bottom() - 8; ly += 4 + 5)
                roundedFill(p, QRectF(card.left() + 8, ly, int(ly) % 3 ? inner : inner * 0.6, 4), 2, faded(primary, 0.12));
        }
    }
    p.restore();
}

} // namespace qv
