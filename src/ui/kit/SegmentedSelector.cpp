/*
 * Shows options side by side with a pill that slides behind the chosen one. The binding holds the
 * value: choose() writes it, and refresh() reads it back to set the checks and move the pill. The
 * pill takes its target from a button's geometry, so place() has to run before movePill(). The
 * buttons are children and so paint their titles over the track and pill drawn here.
 */
#include "ui/kit/SegmentedSelector.h"

#include "host/AccessibleControls.h"
#include "kit/Drawing.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace qv {

// One option: a plain button that draws only its title; the selector draws
// the track and the pill behind it. Screen readers meet it as a radio
// button, checked and selected while it is the chosen option.
class SegmentButton : public QAbstractButton, public accessible::PressSource {
public:
    SegmentButton(SegmentedSelector* owner, int index)
        : QAbstractButton(owner)
        , m_owner(owner)
        , m_index(index)
    {
        accessible::install();
        setCheckable(true);
        // The keyboard can reach a segment with Tab, while a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
    }

    void accessiblePress() override { click(); }
    std::optional<bool> accessibleChosen() const override { return isChecked(); }
    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const bool selected = isChecked();
        const Theme& t = m_owner->m_theme;
        // A prominent pill is filled with the theme's prominent colour, so its title needs the
        // label colour made for that fill.
        QColor ink = selected ? (m_owner->m_style.prominent ? t.prominentLabel().toQColor() : UI::color(t.textPrimary))
                              : UI::color(t.textPrimary, 0.8);
        QFont f = m_owner->titleFont(selected);
        const QRectF room = QRectF(rect()).adjusted(m_owner->padX(), 0, -m_owner->padX(), 0);
        QString title = text();
        // Shrink to 80 % before cutting the title short.
        const qreal natural = QFontMetricsF(f).horizontalAdvance(title);
        if (natural > room.width() && natural > 0) {
            // In a room of 80, a title 90 wide is scaled by 0.89 and fits. One of 120 would need
            // 0.67, stays at 0.8, is still about 96 wide and gets elided.
            const qreal scale = std::max(0.8, room.width() / natural);
            f.setPointSizeF(f.pointSizeF() * scale);
            title = QFontMetricsF(f).elidedText(title, Qt::ElideRight, room.width() + 0.5);
        }
        p.setFont(f);
        p.setPen(ink);
        p.drawText(room, Qt::AlignCenter | Qt::TextSingleLine, title);
    }

private:
    SegmentedSelector* m_owner;
    int m_index;
};

SegmentedSelector::SegmentedSelector(QStringList options, Label label, Binding<QString> selection, const Theme& theme,
                                     Style style, Label optionDescription, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_label(std::move(label))
    , m_selection(std::move(selection))
    , m_theme(theme)
    , m_style(style)
    , m_motion(new QVariantAnimation(this))
{
    // The two styles exclude each other, and prominent wins.
    if (m_style.prominent)
        m_style.compact = false;
    // Its segments read the owner's theme as they paint.
    UI::followChrome(this, m_theme, [this] {
        for (QWidget* child : findChildren<QWidget*>())
            child->update();
    });
    for (int i = 0; i < m_options.size(); ++i) {
        auto* b = new SegmentButton(this, i);
        // Without a label function the option itself is the title, and without a description the
        // title also serves as tooltip and accessible name.
        const QString title = m_label ? m_label(m_options[i]) : m_options[i];
        b->setText(title);
        const QString about = optionDescription ? optionDescription(m_options[i]) : title;
        b->setToolTip(about);
        b->setAccessibleName(about);
        connect(b, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        m_buttons << b;
    }
    m_motion->setDuration(150);
    m_motion->setEasingCurve(QEasingCurve::OutCubic);
    // The slide moves only the painted rectangle; the buttons stay where place() put them.
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pill = v.toRectF();
        update();
    });
    setSizePolicy(keepsIdealWidth() ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The order matters: the pill can only be put in place once the buttons have their geometry.
    // It appears there directly, without a slide.
    place();
    refresh();
    movePill(false);
}

// From six options on, the row may become narrower than its titles ask for; five or fewer keep
// their full width unless the style fills or is prominent.
bool SegmentedSelector::keepsIdealWidth() const
{
    return !m_style.fills && !m_style.prominent && m_options.size() < 6;
}

qreal SegmentedSelector::inset() const { return m_style.prominent ? 4 : 2; }
qreal SegmentedSelector::padX() const { return m_style.prominent ? 20 : (m_style.compact ? 8 : 12); }
qreal SegmentedSelector::padY() const { return m_style.prominent ? 9 : 5.5; }

QFont SegmentedSelector::titleFont(bool selected) const
{
    return UI::font(m_style.prominent ? 15.5 : 13.5, selected ? QFont::DemiBold : QFont::Normal);
}

qreal SegmentedSelector::naturalWidth(int index) const
{
    // Measured in the selected weight, so a choice never makes a title wider.
    return std::ceil(QFontMetricsF(titleFont(true)).horizontalAdvance(m_buttons[index]->text())) + 2 * padX();
}

// Segments touch, so only their widths and the two insets count: 60 and 70 with an inset of 2 give
// 134.
QSize SegmentedSelector::sizeHint() const
{
    qreal w = 0;
    for (int i = 0; i < m_buttons.size(); ++i)
        w += naturalWidth(i);
    const qreal h = QFontMetricsF(titleFont(true)).height() + 2 * padY();
    return QSize(int(std::ceil(w + 2 * inset())), int(std::ceil(h + 2 * inset())));
}

// A selector that may shrink asks for no more than its insets in width, and place() then divides
// whatever it gets.
QSize SegmentedSelector::minimumSizeHint() const
{
    return keepsIdealWidth() ? sizeHint() : QSize(int(2 * inset()), sizeHint().height());
}

void SegmentedSelector::resizeEvent(QResizeEvent*)
{
    // The old pill rectangle no longer matches any button after a resize, so the pill jumps rather
    // than slides.
    place();
    movePill(false);
}

// Filling and prominent styles split the width evenly. Otherwise segments take their natural
// widths, reduced in proportion if they do not fit: 200, 100 and 100 in an inner width of 300
// become 150, 75 and 75.
void SegmentedSelector::place()
{
    const QRectF inner = QRectF(rect()).adjusted(inset(), inset(), -inset(), -inset());
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    QList<qreal> widths;
    qreal total = 0;
    for (int i = 0; i < n; ++i) {
        widths << naturalWidth(i);
        total += widths.last();
    }
    const bool share = m_style.fills || m_style.prominent;
    qreal x = inner.left();
    for (int i = 0; i < n; ++i) {
        qreal w = share ? inner.width() / n : widths[i];
        if (!share && total > inner.width() && total > 0)
            w = widths[i] * inner.width() / total;
        const QRectF r(x, inner.top(), w, inner.height());
        // Aligning to whole pixels rounds outwards and can add one: x 52.5 with width 50 becomes
        // 52 to 103. The intersection caps the width at 50, so the segment ends at 102.
        m_buttons[i]->setGeometry(r.toAlignedRect().intersected(QRect(QPoint(int(std::floor(x)), int(inner.top())),
                                                                      QSize(int(std::ceil(w)), int(inner.height())))));
        x += w;
    }
}

// A value that is not among the options leaves every button unchecked. The pill slides only when
// the selector is visible; otherwise it is set directly.
void SegmentedSelector::refresh()
{
    const QString value = m_selection.get ? m_selection.get() : QString();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(m_options[i] == value);
    movePill(isVisible() && UI::animates());
}

QString SegmentedSelector::selectedValue() const
{
    const QString value = m_selection.get ? m_selection.get() : QString();
    return m_options.contains(value) ? value : QString();
}

// Buttons stand in the order of the options, so one index serves both lists; an unknown value
// gives null.
QAbstractButton* SegmentedSelector::button(const QString& value) const
{
    const qsizetype i = m_options.indexOf(value);
    return i < 0 ? nullptr : m_buttons[i];
}

// With no chosen option the target is empty and the pill disappears. A slide starts from where the
// pill is now, so a second choice midway continues from there; an empty pill has no place to start
// from and jumps.
void SegmentedSelector::movePill(bool animate)
{
    QRectF target;
    const qsizetype i = m_options.indexOf(selectedValue());
    if (i >= 0)
        target = QRectF(m_buttons[i]->geometry());
    m_motion->stop();
    if (animate && !m_pill.isEmpty() && !target.isEmpty() && m_pill != target) {
        m_motion->setStartValue(m_pill);
        m_motion->setEndValue(target);
        m_motion->start();
    } else {
        m_pill = target;
        update();
    }
}

// The click has already flipped the button's check, so both paths end in refresh(), which restores
// exactly one checked option. It reads the binding again, so a setter that keeps another value is
// shown with that value, while chosen() carries the option clicked.
void SegmentedSelector::choose(int index)
{
    const QString value = m_options.value(index);
    if (value == (m_selection.get ? m_selection.get() : QString())) {
        refresh(); // a click toggled the button; the bound value is untouched
        return;
    }
    if (m_selection.set)
        m_selection.set(value);
    refresh();
    emit chosen(value);
}

void SegmentedSelector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect());
    const qreal trackRadius = m_style.prominent ? 13 : 8;
    p.setPen(Qt::NoPen);
    p.setBrush(UI::color(m_theme.textSecondary, m_style.prominent ? 0.18 : 0.14));
    p.drawPath(kit::continuousRoundedRect(track, trackRadius));
    if (m_style.prominent) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(UI::color(m_theme.accent, 0.35), 1));
        // A stroke of 1 is centred on its path, so moving the path in by 0.5 keeps it whole inside
        // the edge. The radius shrinks by the same 0.5 to stay parallel to the track's corners.
        p.drawPath(kit::continuousRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), trackRadius - 0.5));
    }
    // Without a chosen option only the track is drawn.
    if (m_pill.isEmpty())
        return;
    const QPainterPath pill = kit::continuousRoundedRect(m_pill, m_style.prominent ? 10 : 6);
    UI::shadow(p, pill, QColor::fromRgbF(0, 0, 0, 0.14f), 1.5, QPointF(0, 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(m_style.prominent ? m_theme.prominentFill(false, false).toQColor() : UI::color(m_theme.surfaceElevated));
    p.drawPath(pill);
}

// Leaves the description empty, so the titles double as tooltips; only fills is left to the
// caller.
SettingsSegmented::SettingsSegmented(QStringList options, Label label, Binding<QString> selection, const Theme& chrome,
                                     bool fills, QWidget* parent)
    : SegmentedSelector(std::move(options), std::move(label), std::move(selection), chrome, Style{fills, false, false},
                        {}, parent)
{
}

} // namespace qv
