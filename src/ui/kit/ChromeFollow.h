#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QEvent>
#include <functional>

class QWidget;

namespace qv::UI {

// The settings window's chrome changed from one theme to another (the
// desktop turned dark or light, or asked for more contrast). Sent to every
// widget of the window, its open sheets and questions included, so that each
// takes the new colours where it stands: nothing is rebuilt.
class ChromeChangeEvent : public QEvent {
public:
    ChromeChangeEvent(const Theme& from, const Theme& to);
    static QEvent::Type eventType();
    const Theme& from() const { return m_from; }
    const Theme& to() const { return m_to; }
    // `theme` as it is after the change: the new chrome when it was the old
    // one, else unchanged (a sheet's own palette, a widget's own theme).
    const Theme& follow(const Theme& theme) const { return theme == m_from ? m_to : theme; }

private:
    Theme m_from;
    Theme m_to;
};

// Marks a top-level window (a sheet, a question, a popup) that draws with
// the chrome of the window it belongs to: the change reaches it too. Other
// windows parented to the settings window keep their own colours.
inline constexpr const char* followsChromeProperty = "qvFollowsChrome";

// Sends the change to `top` and every widget under it, depth first, leaving
// out windows that are not marked as following; returns how many widgets it reached.
int spreadChrome(QWidget* top, const Theme& from, const Theme& to);

// Runs `apply` with each change that reaches `widget`, then repaints it.
// The follower lives as long as the widget.
void followChrome(QWidget* widget, std::function<void(const ChromeChangeEvent&)> apply);
// Keeps `theme` (a member of `widget`) current: it takes the new chrome when
// it held the old one; `then` runs after, e.g. to recompute what was made of it.
void followChrome(QWidget* widget, Theme& theme, std::function<void()> then = {});

// Keeps `color` (a member of `widget`) one field of the chrome at an opacity.
void followField(QWidget* widget, QColor& color, ThemeColor Theme::*field, qreal opacity = 1);

// A colour of the chrome: one of its fields at an opacity.
struct Ink {
    Theme chrome;
    ThemeColor Theme::*field = &Theme::textPrimary;
    qreal opacity = 1;
    QColor color() const;
};
inline Ink ink(const Theme& chrome, ThemeColor Theme::*field, qreal opacity = 1) { return {chrome, field, opacity}; }

// Keeps `ink` current on `widget` and hands its new colour to `take` after each change.
void followInk(QWidget* widget, Ink ink, std::function<void(const QColor&)> take);

// Fills the widget's background with one field of the chrome (a hairline, a
// plate), now and after each change.
void fillWithChrome(QWidget* widget, const Theme& chrome, ThemeColor Theme::*field, qreal opacity = 1);

// Sets the widget's style sheet from the chrome now and again after each change.
void styleWithChrome(QWidget* widget, const Theme& chrome, std::function<QString(const Theme&)> sheet);

} // namespace qv::UI
