#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPushButton>
#include <functional>

class QVariantAnimation;

namespace qv {

// How a drawn button looks in one state.
struct ButtonLook {
    QColor label;
    QColor fill;
    QColor border; // transparent: none
    qreal borderWidth = 1;
    friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};

struct ButtonState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
};

// The kit's push-button style: plain or prominent, no hover look.
struct SettingsButtonStyle {
    bool prominent = false;
    ButtonLook look(const Theme& chrome, ButtonState state) const;
};

// The settings window's main-action style: an accent fill, or a quiet glass
// fill with an accent label. Pressing changes colours only.
struct AccentButtonStyle {
    enum class Kind { prominent, glass };
    Kind kind = Kind::prominent;
    ButtonLook look(const Theme& theme, ButtonState state) const;
};

// A push button drawn in one of the two styles, its colours easing between
// states unless the desktop asks for less motion.
class KitButton : public QPushButton {
    Q_OBJECT
public:
    KitButton(const QString& text, SettingsButtonStyle style, const Theme& chrome, QWidget* parent = nullptr);
    KitButton(const QString& text, AccentButtonStyle style, const Theme& theme, QWidget* parent = nullptr);

    ButtonState state() const;
    // A symbol before the title (the design's label with an icon), drawn in
    // the label's colour at the title's size; empty takes it away.
    void setSymbol(const QString& symbol);
    const QString& symbol() const { return m_symbol; }
    // The look drawn now (the target once an easing ends).
    ButtonLook currentLook() const { return m_shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Look = std::function<ButtonLook(const Theme&, ButtonState)>;
    KitButton(const QString& text, Look look, const Theme& theme, QFont font, QMarginsF padding, int pressMs,
              int hoverMs, QWidget* parent);
    void restyle();
    ButtonLook lookOf(ButtonState state) const { return m_look(m_theme, state); }

    Look m_look;
    Theme m_theme;
    QFont m_font;
    QMarginsF m_padding;
    QString m_symbol;
    int m_pressMs;
    int m_hoverMs;
    ButtonState m_last;
    ButtonLook m_from;
    ButtonLook m_shown;
    QVariantAnimation* m_motion;
};

} // namespace qv
