#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFocusEvent>

class QPainter;

namespace qv {

// Whether a control of the What's New window shows its focus ring: focus the
// keyboard moved there (Tab, Backtab, a shortcut) shows it; the window's own
// first focus and a click do not, and the window losing and regaining the
// focus keeps it as it was.
class WhatsNewFocusRing {
public:
    void focusIn(Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);
    bool shown(const QWidget* control) const { return m_keyboard && control->hasFocus(); }

    // The ring: two points of `color` inside `rect`, rounded by `radius`.
    static void paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);

private:
    bool m_keyboard = false;
};

// A plain button of the window that takes Tab focus and presses with Space;
// its painting draws the ring while showsFocusRing().
class WhatsNewFocusButton : public QAbstractButton {
public:
    explicit WhatsNewFocusButton(QWidget* parent);
    bool showsFocusRing() const { return m_ring.shown(this); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    WhatsNewFocusRing m_ring;
};

} // namespace qv
