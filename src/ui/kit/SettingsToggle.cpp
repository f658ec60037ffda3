/*
 * Keeps a two-state switch in step with a binding that holds the real value; the button's checked
 * flag is a copy of it. A click writes the opposite state through the binding and then reloads the
 * flag, and painting goes by the flag alone. The row class hands such a switch to its base as the
 * row's control.
 */
#include "ui/kit/SettingsToggle.h"

#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

SettingsToggle::SettingsToggle(Binding<bool> isOn, const QString& title, std::optional<QColor> tint,
                               const Theme& chrome, QWidget* parent)
    : QAbstractButton(parent)
    , m_isOn(std::move(isOn))
    , m_tint(tint)
    , m_chrome(chrome)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    setFixedSize(32, 20);
    UI::followChrome(this, m_chrome);
    refresh();
}

void SettingsToggle::refresh()
{
    // A binding without a getter reads as off.
    setChecked(m_isOn.get && m_isOn.get());
}

// Replaces the base class's own flip of the flag. The setter runs first and refresh() takes what
// the getter then returns, so a setter that declines the change leaves the switch as it was.
void SettingsToggle::nextCheckState()
{
    const bool on = !isChecked();
    if (m_isOn.set)
        m_isOn.set(on);
    refresh();
}

void SettingsToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const QRectF capsule(0, 0, 32, 20);
    QColor fill = on ? m_tint.value_or(UI::color(m_chrome.accent)) : UI::color(m_chrome.textSecondary, 0.32);
    if (!isEnabled())
        fill = UI::withAlpha(fill, 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(capsule, 10, 10);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(UI::color(m_chrome.accent, 0.5), 1));
        // Inset by half the pen's width, so that the 1-pixel ring stays inside the widget.
        p.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
        p.setPen(Qt::NoPen);
    }
    // The 16-pixel knob spans 2 to 18 when off and 14 to 30 when on, 2 pixels from the capsule's
    // end either way.
    const QRectF knob(on ? 14 : 2, 2, 16, 16);
    QPainterPath circle;
    circle.addEllipse(knob);
    UI::shadow(p, circle, QColor::fromRgbF(0, 0, 0, 0.16f), 1, QPointF(0, 1));
    p.setBrush(isDown() ? QColor(236, 236, 236) : QColor(Qt::white));
    p.drawPath(circle);
}

SettingsToggleRow::SettingsToggleRow(const QString& title, const std::optional<QString>& subtitle, Binding<bool> isOn,
                                     bool divider, const Theme& chrome, QWidget* parent)
    : SettingsRow(title, subtitle, divider, new SettingsToggle(std::move(isOn), title, std::nullopt, chrome), chrome,
                  parent)
{
}

SettingsToggle* SettingsToggleRow::toggle() const { return static_cast<SettingsToggle*>(control()); }

} // namespace qv
