/*
 * Draws a row of tabs as child buttons over one rounded track and reports clicks through a
 * callback, leaving the selection as it was until setSelected() is called. The tabs keep only an
 * index and a fade level; texts, colours, selection, hover and density are read from the bar while
 * painting. A resize picks the density, sizes the tabs from their own measurements and places
 * them. Widths are measured in bold whatever is selected, so a new selection never moves the row.
 */
#include "ui/kit/PaneTabBar.h"

#include "host/AccessibleControls.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace qv {

Q_LOGGING_CATEGORY(lcPaneTabs, "quorvane.ui.tabs")

// One tab: symbol, title and count badge over its own pill, which fades in
// and out with the selection. Screen readers meet it as a page tab, selected
// while it is the current one.
class PaneTab : public QAbstractButton, public accessible::PressSource {
public:
    // tab() already works in this body because the bar fills m_tabs in its initialiser list,
    // before it creates a button.
    PaneTab(PaneTabBar* bar, int index)
        : QAbstractButton(bar)
        , m_bar(bar)
        , m_index(index)
        , m_fade(new QVariantAnimation(this))
    {
        accessible::install();
        setAttribute(Qt::WA_Hover);
        setCheckable(true);
        setAccessibleName(tab().title);
        m_fade->setDuration(150);
        m_fade->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_level = v.toReal();
            update();
        });
        // A checkable button flips its own check before clicked() arrives, so the check is first
        // set back to what the bar has selected. The callback runs last, and a setSelected() made
        // inside it therefore has the final word.
        connect(this, &QAbstractButton::clicked, this, [this] {
            setChecked(m_bar->m_selected == tab().id);
            if (m_bar->m_select)
                m_bar->m_select(tab().id);
        });
    }

    // The index is used unchecked; it holds because the bar fills m_tabs once, in its constructor.
    const PaneTabBar::Tab& tab() const { return m_bar->m_tabs[m_index]; }

    void accessiblePress() override { click(); }
    std::optional<bool> accessibleChosen() const override { return isChecked(); }
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }

    // The check changes at once, so screen readers hear the new state without waiting for the
    // fade. Stopping the old fade first keeps it from overwriting m_level afterwards.
    void showSelected(bool selected, bool animate)
    {
        setChecked(selected);
        m_fade->stop();
        const qreal target = selected ? 1 : 0;
        // A fade starts from the present level: a tab deselected at 0.4 goes from 0.4 to 0 without
        // a jump. A hidden tab, or one already at its target, is set directly.
        if (animate && UI::animates() && isVisible() && m_level != target) {
            m_fade->setStartValue(m_level);
            m_fade->setEndValue(target);
            m_fade->start();
        } else {
            m_level = target;
            update();
        }
    }

    // No count, 0 and negative counts give an empty string, which the measuring and painting code
    // take as no badge.
    QString badgeText() const { return tab().count && *tab().count >= 1 ? QString::number(*tab().count) : QString(); }

    qreal naturalWidth(const PaneTabBar::Metrics& m) const
    {
        qreal w = 2 * m.padding + m.symbolSize * SymbolLibrary::kBoxPerPoint + m.gap
                  + QFontMetricsF(UI::font(m.titleSize, QFont::Bold)).horizontalAdvance(tab().title);
        // The badge adds a gap, its digits and 12 for its own padding: digits 8 wide in the roomy
        // fit add 7 + 8 + 12 = 27. paintEvent() reserves the same amounts, so the two must change
        // together.
        if (!badgeText().isEmpty())
            w += m.gap + QFontMetricsF(UI::font(11, QFont::Bold)).horizontalAdvance(badgeText()) + 12;
        return std::ceil(w);
    }

protected:
    bool event(QEvent* e) override
    {
        // Hover is kept in the bar rather than here, so at most one tab is lit. The event still
        // goes on to the base class.
        if (e->type() == QEvent::HoverEnter)
            m_bar->tabEntered(tab().id);
        else if (e->type() == QEvent::HoverLeave)
            m_bar->tabLeft(tab().id);
        return QAbstractButton::event(e);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme& c = m_bar->m_chrome;
        const PaneTabBar::Metrics m = PaneTabBar::metrics(m_bar->m_fit);
        const bool selected = m_bar->m_selected == tab().id;
        const bool hovered = m_bar->m_hovered == tab().id;
        const QRectF r = QRectF(rect());
        const QPainterPath pill = kit::continuousRoundedRect(r.adjusted(0, 0, 0, 0), 10);
        // The pill and its shadow are drawn at the fade level; the opacity must return to 1 or the
        // symbol and title would fade as well.
        if (m_level > 0) {
            const QColor fill = c.prominentFill(false, false).toQColor();
            p.setOpacity(m_level);
            UI::shadow(p, pill, UI::withAlpha(fill, 0.35), 6, QPointF(0, 2));
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPath(pill);
            p.setOpacity(1);
        }
        if (hovered && !selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(UI::color(c.textPrimary, 0.07));
            p.drawPath(pill);
        }
        const QColor rest = UI::color(c.textPrimary, hovered ? 0.95 : 0.75);
        const QColor on = c.prominentLabel().toQColor();
        // The ink follows the same level as the pill, so the text changes colour in step with what
        // lies behind it.
        const QColor ink = UI::mix(rest, on, m_level);
        // Shrink the title (tight only) before eliding it.
        QFont title = UI::font(m.titleSize, selected ? QFont::Bold : QFont::DemiBold);
        const qreal natural = naturalWidth(m);
        QString text = tab().title;
        // With a title 60 wide, a natural width of 120 and a tab of 100, 40 is left for the title.
        // That asks for a scale of 0.67, but minScale holds it at 0.75 and the elision below takes
        // the rest. The floor of 1 on titleW avoids a division by zero for an empty title.
        if (natural > r.width() && m.minScale < 1) {
            const qreal titleW = QFontMetricsF(title).horizontalAdvance(text);
            const qreal room = titleW - (natural - r.width());
            const qreal scale = std::max(m.minScale, room / std::max<qreal>(titleW, 1));
            title.setPointSizeF(title.pointSizeF() * scale);
        }
        const qreal symbolBox = m.symbolSize * SymbolLibrary::kBoxPerPoint;
        qreal x = m.padding;
        SymbolLibrary::instance().draw(p, tab().symbol, QRectF(x, (r.height() - symbolBox) / 2, symbolBox, symbolBox),
                                       ink);
        x += symbolBox + m.gap;
        const QString badge = badgeText();
        const QFont badgeFont = UI::font(11, QFont::Bold);
        const qreal badgeW = badge.isEmpty() ? 0 : QFontMetricsF(badgeFont).horizontalAdvance(badge) + 12;
        // What remains between the symbol and the right padding, less the badge and its gap; it
        // stops at 0 in a tab too narrow for them. The extra 0.5 in the elision keeps a title that
        // just fits from being cut through rounding.
        const qreal titleRoom = std::max<qreal>(r.width() - x - m.padding - (badge.isEmpty() ? 0 : badgeW + m.gap), 0);
        text = QFontMetricsF(title).elidedText(text, Qt::ElideRight, titleRoom + 0.5);
        p.setFont(title);
        p.setPen(ink);
        const qreal titleW = QFontMetricsF(title).horizontalAdvance(text);
        p.drawText(QRectF(x, 0, titleRoom, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        // Moves on by the width of the text as drawn, not by the room it had, so the badge follows
        // directly after a short title.
        x += titleW + m.gap;
        if (!badge.isEmpty()) {
            const qreal h = QFontMetricsF(badgeFont).height() + 3;
            const QRectF b(x, (r.height() - h) / 2, badgeW, h);
            p.setPen(Qt::NoPen);
            // Over the selected pill the badge is a translucent white, elsewhere a tint of the
            // secondary text colour.
            p.setBrush(selected ? QColor::fromRgbF(1, 1, 1, 0.25f) : UI::color(c.textSecondary, 0.2));
            p.drawPath(kit::continuousRoundedRect(b, h / 2));
            p.setFont(badgeFont);
            p.setPen(ink);
            p.drawText(b, Qt::AlignCenter, badge);
        }
    }

private:
    PaneTabBar* m_bar;
    int m_index;
    qreal m_level = 0;
    QVariantAnimation* m_fade;
};

// The values stand in the order of the Metrics fields. Only tight has a minScale below 1, so only
// there does a title shrink before it is elided.
PaneTabBar::Metrics PaneTabBar::metrics(Fit fit)
{
    switch (fit) {
    case Fit::roomy: return {4, 15, 14.5, 7, 16, 1};
    case Fit::snug: return {4, 13.5, 13.5, 5, 10, 1};
    case Fit::tight: break;
    }
    return {2, 12, 12.5, 5, 7, 0.75};
}

PaneTabBar::PaneTabBar(QList<Tab> tabs, QString selected, std::function<void(const QString&)> select,
                       const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_tabs(std::move(tabs))
    , m_selected(std::move(selected))
    , m_select(std::move(select))
    , m_chrome(chrome)
{
    // The tabs paint with the bar's m_chrome, so a change of chrome has to repaint the children
    // too.
    UI::followChrome(this, m_chrome, [this] {
        for (QWidget* child : findChildren<QWidget*>())
            child->update();
    });
    // Buttons are added in the order of m_tabs, and place() and the log rely on both lists sharing
    // an index. The first selection is shown without a fade.
    for (int i = 0; i < m_tabs.size(); ++i) {
        auto* b = new PaneTab(this, i);
        m_buttons << b;
        b->showSelected(m_tabs[i].id == m_selected, false);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The 8 is the margin of 4 at each end that place() leaves. Two roomy tabs of 80 and 90 need 8 +
// 80 + 4 + 90 = 182.
int PaneTabBar::naturalWidth(Fit fit) const
{
    const Metrics m = metrics(fit);
    qreal w = 8;
    for (int i = 0; i < m_buttons.size(); ++i)
        w += m_buttons[i]->naturalWidth(m) + (i ? m.spacing : 0);
    return int(std::ceil(w));
}

// Tries the widest density first. Tight is the answer even when it does not fit; place() then
// squeezes the tabs.
PaneTabBar::Fit PaneTabBar::fitFor(int width) const
{
    if (naturalWidth(Fit::roomy) <= width)
        return Fit::roomy;
    if (naturalWidth(Fit::snug) <= width)
        return Fit::snug;
    return Fit::tight;
}

// The height is a tab of 38 with 4 above and below, as place() sets it.
QSize PaneTabBar::sizeHint() const { return QSize(naturalWidth(Fit::roomy), 46); }
QSize PaneTabBar::minimumSizeHint() const { return QSize(8, 46); }

// Does not call the select callback, so an owner may call this from inside it. Each tab is told,
// which fades the old one out as the new one fades in; an id that no tab has leaves none selected.
void PaneTabBar::setSelected(const QString& id)
{
    m_selected = id;
    for (PaneTab* b : m_buttons)
        b->showSelected(b->tab().id == id, true);
}

void PaneTabBar::tabEntered(const QString& id)
{
    m_hovered = id;
    update();
    for (PaneTab* b : m_buttons)
        b->update();
}

// When the pointer moves from A to B and B's enter comes first, m_hovered already names B, and A's
// late leave must not clear it.
void PaneTabBar::tabLeft(const QString& id)
{
    if (m_hovered == id)
        m_hovered.reset();
    for (PaneTab* b : m_buttons)
        b->update();
}

QWidget* PaneTabBar::tab(const QString& id) const
{
    for (PaneTab* b : m_buttons)
        if (b->tab().id == id)
            return b;
    return nullptr;
}

void PaneTabBar::resizeEvent(QResizeEvent*)
{
    place();
    // Scripts that drive a live window read where each tab stands.
    QTimer::singleShot(300, this, [this] {
        // Each resize schedules its own report, and the timer is dropped if the bar is destroyed
        // first. Hidden bars and windows kept off the screen report nothing.
        if (!isVisible() || window()->testAttribute(Qt::WA_DontShowOnScreen))
            return;
        for (int i = 0; i < m_buttons.size(); ++i) {
            const QPoint c = m_buttons[i]->mapToGlobal(m_buttons[i]->rect().center());
            qCInfo(lcPaneTabs, "tab %s at %d %d", qPrintable(m_tabs[i].id), c.x(), c.y());
        }
    });
}

// Tabs take their natural widths, and shrink by one common factor when these exceed the room. Two
// tight tabs of 200 in a bar of 300 have 300 - 8 - 2 = 290 to share, so each gets 145; they start
// at 4 and 151, and the last ends at 296.
void PaneTabBar::place()
{
    m_fit = fitFor(width());
    const Metrics m = metrics(m_fit);
    QList<qreal> widths;
    qreal total = 0;
    for (PaneTab* b : m_buttons) {
        widths << b->naturalWidth(m);
        total += widths.last();
    }
    const qreal room = width() - 8 - m.spacing * std::max<qsizetype>(m_buttons.size() - 1, 0);
    const qreal squeeze = total > room && total > 0 ? room / total : 1;
    qreal x = 4;
    for (int i = 0; i < m_buttons.size(); ++i) {
        // x stays fractional and only the geometry is rounded, so rounding errors do not add up
        // along the row.
        const qreal w = widths[i] * squeeze;
        m_buttons[i]->setGeometry(QRect(int(std::round(x)), 4, int(std::round(w)), 38));
        x += w + m.spacing;
    }
}

void PaneTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(UI::color(m_chrome.textSecondary, 0.12));
    p.drawPath(kit::continuousRoundedRect(QRectF(rect()), 13));
}

} // namespace qv
