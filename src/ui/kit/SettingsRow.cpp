/*
 * Lays out and paints the pieces of a settings page: a rounded card, headings, rows with an
 * optional divider, groups of rows, and a wrapper that limits the page's width. A row hands its
 * label column and control to a private layout, which measures and places them through one
 * function, so the height it reports and the geometry it applies agree. Height follows width
 * throughout, because labels wrap and a control may drop under its label; PageWidth passes that
 * dependence on to whatever surrounds the page.
 */
#include "ui/kit/SettingsRow.h"

#include "host/AccessibleControls.h"
#include "kit/Drawing.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv {

SettingsCard::SettingsCard(const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_fill(UI::color(chrome.surfaceElevated))
    , m_border(UI::color(chrome.separator))
{
    // The card keeps its own copy of the theme it shows and reacts only to a change that starts
    // from that theme, so a card built with different colours keeps them. The copy has to advance
    // with each accepted change, or the next one would no longer match.
    UI::followChrome(this, [this, shown = chrome](const UI::ChromeChangeEvent& change) mutable {
        if (shown != change.from())
            return;
        shown = change.to();
        m_fill = UI::color(shown.surfaceElevated);
        m_border = UI::color(shown.separator);
    });
}

void SettingsCard::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // A repaint well inside the card (a control on it that changes, the Live
    // Animation card's turning border eight times a second) shows only the
    // card's flat fill there: filled as such, without shaping the whole card.
    // Clear of the border and its smoothing, and of the corners: the card is
    // convex and each corner's curve reaches about 1.53 radii along the sides,
    // so past the line joining those ends (and a smoothed pixel) it is flat.
    const QRect r = rect();
    // With radius 11 the curve reaches 16.83 pixels, rounded up to 17, plus 3 for smoothing: 20. A
    // rectangle counts as flat when its distances from the two sides of each corner add up to at
    // least 20, so one 12 from the left and 8 from the top passes, while one 10 and 8 away gets
    // the full drawing.
    const int edge = 2, corner = int(std::ceil(11 * 1.53)) + 3;
    const QRect inside = r.adjusted(edge, edge, -edge, -edge);
    const auto flat = [&](const QRect& q) {
        if (!inside.contains(q))
            return false;
        const int left = q.left() - r.left(), top = q.top() - r.top();
        const int right = r.right() - q.right(), bottom = r.bottom() - q.bottom();
        return left + top >= corner && right + top >= corner && left + bottom >= corner && right + bottom >= corner;
    };
    const QRegion region = event->region();
    if (std::all_of(region.begin(), region.end(), flat)) {
        // Each rectangle of the region alone: a plain rectangle of an opaque
        // colour is filled in place, not handed to Qt's painting threads.
        kit::paintInBands(p, [&] { p.fillRect(r, m_fill); }, m_fill.alpha() == 255 ? 0 : 24);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    p.drawPath(kit::continuousRoundedRect(QRectF(rect()), 11));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen is centred on its path, so the path is inset by half a pixel to keep the line
    // inside the widget, and the radius shrinks by the same half to stay concentric with the fill.
    p.setPen(QPen(m_border, 1));
    p.drawPath(kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10.5));
}

PaneTitle::PaneTitle(const QString& text, const std::optional<QString>& subtitle, const Theme& chrome,
                     QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 7);
    column->setSpacing(3);
    QLabel* title = UI::label(text, UI::Text::pageTitle(), UI::ink(chrome, &Theme::textPrimary), this, true);
    accessible::markHeading(title);
    column->addWidget(title);
    if (subtitle)
        column->addWidget(UI::label(*subtitle, UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), this, true));
}

SectionHeader::SectionHeader(const QString& title, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 0, 0, 0);
    QLabel* text = UI::label(title, UI::Text::section(), UI::ink(chrome, &Theme::textPrimary), this);
    accessible::markHeading(text);
    row->addWidget(text, 1);
}

DividedRow::DividedRow(bool divider, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_divider(divider)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
}

QWidget* DividedRow::labelColumn(const QString& title, const std::optional<QString>& subtitle)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(UI::label(title, UI::Text::row(), UI::ink(m_chrome, &Theme::textPrimary), box, true));
    if (subtitle)
        column->addWidget(UI::label(*subtitle, UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), box, true));
    return box;
}

void DividedRow::paintEvent(QPaintEvent*)
{
    if (!m_divider)
        return;
    QPainter p(this);
    // The line starts at the text's indent and stops one pixel short of the right edge, so it does
    // not run over the card's border. In a row 400 wide it covers 16 to 399.
    p.fillRect(QRectF(16, height() - 1, width() - 17, 1), UI::color(m_chrome.separator));
}

namespace {

// The label column beside the control: the title's first line and the
// control's text share a baseline when there is no subtitle (a switch
// centres on the title's small letters), else both are centred. When the
// label would keep less than a readable width, the control goes under it
// at the trailing edge.
class SettingsRowLayout : public QLayout {
public:
    static constexpr qreal readableWidth = 160;
    static constexpr int spacing = 12;
    static constexpr int stackedGap = 7;

    SettingsRowLayout(QWidget* row, QWidget* label, QWidget* control, bool baselined, qreal labelNatural)
        : QLayout(row)
        , m_baselined(baselined)
        , m_labelNatural(labelNatural)
    {
        // The items only wrap the widgets, which belong to the row. The layout deletes the items
        // itself, since takeAt() never gives them away.
        m_label = new QWidgetItemV2(label);
        if (control)
            m_control = new QWidgetItemV2(control);
    }
    ~SettingsRowLayout() override
    {
        delete m_label;
        delete m_control;
    }

    // A control that shares the width with the label (a slider) instead of
    // keeping its natural width.
    void setControl(QWidget* control, bool shares)
    {
        // Removes the wrapper only; the earlier control's widget stays alive under its parent.
        delete m_control;
        m_control = control ? new QWidgetItemV2(control) : nullptr;
        m_shares = shares;
        invalidate();
    }

    // Compares what the label would keep beside the control with the smaller of its natural width
    // and 160. At width 300 with side margins of 16 the inside is 268; a control 120 wide leaves
    // 136, so a label 200 wide is stacked, while one 100 wide still fits beside it. A control that
    // shares the width is never stacked.
    bool stacked(int width) const
    {
        if (!showsControl() || m_shares)
            return false;
        const QRect inner = QRect(0, 0, width, 0).marginsRemoved(contentsMargins());
        return inner.width() - spacing - m_control->sizeHint().width() < std::min(m_labelNatural, readableWidth);
    }

    // The two items come from the constructor and setControl(), so the general add and take calls
    // do nothing.
    void addItem(QLayoutItem*) override {}
    int count() const override { return m_control ? 2 : 1; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_label : index == 1 ? m_control : nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same arrangement without moving anything, so measuring cannot drift from placing.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int control = showsControl() ? spacing + m_control->sizeHint().width() : 0;
        // A long label asks for at most 420 and wraps beyond that; the height is then worked out
        // for the width that results.
        const int w = m.left() + m.right() + int(std::ceil(std::min<qreal>(m_labelNatural, 420))) + control;
        return {w, heightForWidth(w)};
    }
    QSize minimumSize() const override
    {
        const QMargins m = contentsMargins();
        // A control of natural width can drop under the label, so the row need only be as wide as
        // that control. A sharing control cannot, so the gap and 40 pixels of label are added to
        // its minimum.
        const int control = !showsControl() ? 0
                            : m_shares        ? spacing + 40 + m_control->minimumSize().width()
                                              : m_control->sizeHint().width();
        return {m.left() + m.right() + std::max(control, 40), 32};
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    void invalidate() override
    {
        // These items cache their size hints, so both caches must be dropped along with the
        // layout's own, or a changed label or control would be placed at its old size.
        m_label->invalidate();
        if (m_control)
            m_control->invalidate();
        QLayout::invalidate();
    }

private:
    // A control that was hidden counts as absent, and the label then gets the whole width.
    bool showsControl() const { return m_control && !m_control->isEmpty(); }

    static int heightAt(QLayoutItem* item, int width)
    {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }

    // Works out both positions relative to the content's top, then adds the padding and the
    // 32-pixel floor, and returns the full height. Geometry is set only when apply is true; the
    // height of the given rectangle is not used, so surplus height stays below the content.
    int arrange(const QRect& rect, bool apply) const
    {
        const QMargins m = contentsMargins();
        const QRect inner = rect.marginsRemoved(m);
        const int w = inner.width();
        int labelY = 0, controlY = 0, height = 0, labelW = w;
        QSize control;
        QPoint controlAt;
        if (!showsControl()) {
            height = heightAt(m_label, w);
        } else {
            control = m_control->sizeHint();
            // A sharing control takes half of what the gap leaves, but not less than its minimum.
            // Inside 612 pixels it gets 300 and the label 300; inside 268 a control with minimum
            // 200 keeps 200 and the label gets 56.
            if (m_shares)
                control.setWidth(std::max(m_control->minimumSize().width(), (w - spacing) / 2));
            if (stacked(rect.width())) {
                const int lh = heightAt(m_label, w);
                controlY = lh + stackedGap;
                height = controlY + control.height();
                // QRect::right() is the last pixel inside, hence the added 1 to end flush with the
                // inner edge.
                controlAt = QPoint(inner.right() + 1 - control.width(), 0);
            } else {
                labelW = std::max(0, w - spacing - control.width());
                const int lh = heightAt(m_label, labelW);
                if (m_baselined) {
                    const QFontMetricsF title(UI::Text::row());
                    const std::optional<qreal> baseline = SettingsRow::firstBaseline(m_control->widget());
                    // The control's top, from the title's top.
                    const qreal top = baseline ? title.ascent() - *baseline
                                               : title.ascent() - title.xHeight() / 2 - control.height() / 2.0;
                    labelY = std::max(0, int(std::lround(-top)));
                    controlY = std::max(0, int(std::lround(top)));
                    height = std::max(labelY + lh, controlY + control.height());
                } else {
                    height = std::max(lh, control.height());
                    labelY = (height - lh) / 2;
                    controlY = (height - control.height()) / 2;
                }
                controlAt = QPoint(inner.right() + 1 - control.width(), 0);
            }
        }
        // At least 32 high with its padding, the content centred in it.
        const int total = std::max(height + m.top() + m.bottom(), 32);
        // The shift is zero unless the floor took effect: content 4 high with padding 12 and 12
        // makes 28, is raised to 32, and moves down 2.
        const int shift = (total - height - m.top() - m.bottom()) / 2;
        if (apply) {
            const int top = inner.top() + shift;
            m_label->setGeometry(QRect(inner.left(), top + labelY, labelW, heightAt(m_label, labelW)));
            if (showsControl())
                m_control->setGeometry(QRect(QPoint(controlAt.x(), top + controlY), control));
        }
        return total;
    }

    QWidgetItemV2* m_label = nullptr;
    QWidgetItemV2* m_control = nullptr;
    bool m_shares = false;
    bool m_baselined;
    qreal m_labelNatural;
};

// The widest line the label column would take unwrapped.
qreal naturalWidth(const QWidget* column)
{
    qreal widest = 0;
    // Each label is measured in its own font, so a long subtitle can decide the width even though
    // its text is smaller or lighter than the title.
    for (const QLabel* label : column->findChildren<QLabel*>())
        widest = std::max(widest, QFontMetricsF(label->font()).horizontalAdvance(label->text()));
    return std::ceil(widest);
}

} // namespace

SettingsRow::SettingsRow(const QString& title, const std::optional<QString>& subtitle, bool divider, QWidget* control,
                         const Theme& chrome, QWidget* parent)
    : DividedRow(divider, chrome, parent)
    , m_control(control)
{
    m_label = labelColumn(title, subtitle);
    if (control)
        control->setParent(this);
    // The missing subtitle is what selects baseline alignment. The label's width is measured once
    // here, so it does not follow later changes to the label's text or font.
    auto* row = new SettingsRowLayout(this, m_label, control, !subtitle.has_value(), naturalWidth(m_label));
    row->setContentsMargins(16, 12, 16, 12 + (divider ? 1 : 0));
    setMinimumHeight(32);
}

void SettingsRow::setSharingControl(QWidget* control)
{
    m_control = control;
    control->setParent(this);
    // The cast relies on the constructor having installed a SettingsRowLayout; giving the row
    // another layout would break this and isStacked().
    static_cast<SettingsRowLayout*>(layout())->setControl(control, true);
}

bool SettingsRow::isStacked() const { return static_cast<const SettingsRowLayout*>(layout())->stacked(width()); }

std::optional<qreal> SettingsRow::firstBaseline(const QWidget* control)
{
    auto textFont = [](const QWidget* w) -> std::optional<QFont> {
        if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
            return b->font();
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w))
            return w->font();
        if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
            return l->font();
        return std::nullopt;
    };
    std::optional<QFont> font = textFont(control);
    if (!font) {
        // A compound control (a segmented choice, a menu's face): its first text.
        for (const QWidget* child : control->findChildren<QWidget*>())
            if ((font = textFont(child)))
                break;
    }
    if (!font)
        return std::nullopt;
    // For a control 28 high with a font 16 high and an ascent of 13, the text starts at 6 and its
    // baseline lies at 19.
    const QFontMetricsF metrics(*font);
    const qreal height = control->sizeHint().height();
    return (height - metrics.height()) / 2 + metrics.ascent();
}

SettingsBlock::SettingsBlock(const QString& title, const std::optional<QString>& subtitle, bool divider,
                             QWidget* content, const Theme& chrome, QWidget* parent)
    : DividedRow(divider, chrome, parent)
{
    auto* column = new QVBoxLayout(this);
    // A row with a divider gets one more pixel below, so its content keeps the same distance from
    // the line as it would from the row's end.
    column->setContentsMargins(16, 12, 16, 12 + (divider ? 1 : 0));
    column->setSpacing(7);
    column->addWidget(labelColumn(title, subtitle));
    if (content) {
        content->setParent(this);
        column->addWidget(content);
    }
}

SettingsGroup::SettingsGroup(const std::optional<QString>& title, const std::optional<QString>& footer,
                             const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    if (title)
        column->addWidget(new SectionHeader(*title, chrome, this));
    m_card = new SettingsCard(chrome, this);
    m_rows = new QVBoxLayout(m_card);
    // Rows span the card's full width and stand 2 pixels clear of its top and bottom, off the
    // border and the start of its corners.
    m_rows->setContentsMargins(0, 2, 0, 2);
    m_rows->setSpacing(0);
    column->addWidget(m_card);
    if (footer) {
        QLabel* text = UI::label(*footer, UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), this, true);
        text->setContentsMargins(7, 0, 7, 0);
        column->addWidget(text);
    }
}

void SettingsGroup::addRow(QWidget* row)
{
    row->setParent(m_card);
    m_rows->addWidget(row);
}

PageWidth::PageWidth(QWidget* page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    page->setParent(this);
    // A scroll area asks the policy, not heightForWidth(), whether the page's
    // height follows its width; without it the area sizes the page by its
    // minimum and wrapped text pushes the last rows out of reach.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect PageWidth::pageRect(const QRect& room)
{
    // Room 1400 wide gives a page of 1120 starting 140 from the left; narrower room is filled
    // completely.
    const int w = std::min(room.width(), maximum);
    return QRect(room.left() + (room.width() - w) / 2, room.top(), w, room.height());
}

QSize PageWidth::sizeHint() const
{
    const QSize hint = m_page->sizeHint();
    return QSize(std::min(hint.width(), maximum), hint.height());
}

// Only the width is capped; the second bound is Qt's largest widget size and leaves the height as
// it is.
QSize PageWidth::minimumSizeHint() const { return m_page->minimumSizeHint().boundedTo(QSize(maximum, QWIDGETSIZE_MAX)); }

int PageWidth::heightForWidth(int width) const
{
    const int w = std::min(width, maximum);
    return m_page->hasHeightForWidth() ? m_page->heightForWidth(w) : m_page->sizeHint().height();
}

// The page has a layout and this has none: a page that grew or shrank (a row
// shown or hidden) asks here, and the scroll area around learns it from this.
bool PageWidth::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The geometry update tells the surroundings that the hints changed. The page is also
        // placed again here, because no resize event comes when this widget's own size stays the
        // same; resizeEvent() does not read its argument, so null is fine.
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::event(event);
}

void PageWidth::resizeEvent(QResizeEvent*)
{
    const QRect r = pageRect(rect());
    // The page gets at least the height of the room and more if its wrapped text needs it. The
    // lower bound of 0 covers a negative answer, which Qt uses for no preference.
    const int h = m_page->hasHeightForWidth() ? std::max(m_page->heightForWidth(r.width()), 0) : r.height();
    m_page->setGeometry(r.left(), r.top(), r.width(), std::max(h, r.height()));
}

} // namespace qv
