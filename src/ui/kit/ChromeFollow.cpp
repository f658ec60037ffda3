/*
 * Carries a theme change through a widget tree as a custom event and lets widgets react through
 * event filters. spreadChrome sends one event synchronously, parent before children, and each
 * follower on a widget runs its callback when the event arrives. Followers that hold a theme
 * compare it with the change's old theme first, so a widget drawn in a palette of its own is left
 * alone.
 */
#include "ui/kit/ChromeFollow.h"

#include "ui/kit/UIStyle.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace qv::UI {

namespace {

// Watches one widget for the change; one per call of followChrome.
class ChromeFollower : public QObject {
public:
    // Parenting the follower to the widget ties their lifetimes, so callbacks may hold references
    // to the widget's members.
    ChromeFollower(QWidget* widget, std::function<void(const ChromeChangeEvent&)> apply)
        : QObject(widget)
        , m_widget(widget)
        , m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type check is what justifies the cast in the next line.
        if (watched == m_widget && event->type() == ChromeChangeEvent::eventType()) {
            m_apply(static_cast<const ChromeChangeEvent&>(*event));
            m_widget->update();
        }
        // Returning false lets the event go on to the widget itself and to its other followers.
        return false;
    }

private:
    QWidget* m_widget;
    std::function<void(const ChromeChangeEvent&)> m_apply;
};

int spread(QWidget* widget, ChromeChangeEvent& event)
{
    QCoreApplication::sendEvent(widget, &event);
    int reached = 1;
    // A child may be taken away while its parent or a sibling restyles.
    QList<QPointer<QWidget>> children;
    // Children are listed only after the parent has handled the event, so widgets it has just
    // created are included. A skipped window takes its whole subtree out of the count.
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && (!w->isWindow() || w->property(followsChromeProperty).toBool()))
            children << w;
    for (const QPointer<QWidget>& w : children)
        if (w)
            reached += spread(w, event);
    return reached;
}

} // namespace

ChromeChangeEvent::ChromeChangeEvent(const Theme& from, const Theme& to)
    : QEvent(eventType())
    , m_from(from)
    , m_to(to)
{
}

QEvent::Type ChromeChangeEvent::eventType()
{
    // The number is registered once per run; sender and filters must all get it from here to
    // match.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

int spreadChrome(QWidget* top, const Theme& from, const Theme& to)
{
    if (!top || from == to)
        return 0;
    ChromeChangeEvent event(from, to);
    return spread(top, event);
}

void followChrome(QWidget* widget, std::function<void(const ChromeChangeEvent&)> apply)
{
    // An empty callback would throw when called, so no follower is made for one.
    if (widget && apply)
        new ChromeFollower(widget, std::move(apply));
}

void followChrome(QWidget* widget, Theme& theme, std::function<void()> then)
{
    // `theme` is held by reference and must stay valid as long as the widget receives events. It
    // is updated before `then` runs, so `then` can compute from the new value.
    followChrome(widget, [&theme, then = std::move(then)](const ChromeChangeEvent& change) {
        if (theme != change.from())
            return;
        theme = change.to();
        if (then)
            then();
    });
}

void followInk(QWidget* widget, Ink ink, std::function<void(const QColor&)> take)
{
    // The follower keeps its own copy of the ink, hence `mutable`: moving its chrome forward lets
    // the next change match again.
    followChrome(widget, [ink = std::move(ink), take = std::move(take)](const ChromeChangeEvent& change) mutable {
        if (ink.chrome != change.from())
            return;
        ink.chrome = change.to();
        take(ink.color());
    });
}

void followField(QWidget* widget, QColor& color, ThemeColor Theme::*field, qreal opacity)
{
    // No comparison with the old theme here: the colour is replaced at every change.
    followChrome(widget, [&color, field, opacity](const ChromeChangeEvent& change) { color = UI::color(change.to().*field, opacity); });
}

QColor Ink::color() const { return UI::color(chrome.*field, opacity); }

void fillWithChrome(QWidget* widget, const Theme& chrome, ThemeColor Theme::*field, qreal opacity)
{
    const auto paint = [widget, field, opacity](const Theme& c) {
        QPalette p = widget->palette();
        p.setColor(QPalette::Window, UI::color(c.*field, opacity));
        widget->setPalette(p);
    };
    // Without this Qt would not paint the palette's Window colour behind a plain child widget.
    widget->setAutoFillBackground(true);
    paint(chrome);
    followChrome(widget, [paint](const ChromeChangeEvent& change) { paint(change.to()); });
}

void styleWithChrome(QWidget* widget, const Theme& chrome, std::function<QString(const Theme&)> sheet)
{
    // The sheet function is used here before it is moved into the follower.
    widget->setStyleSheet(sheet(chrome));
    followChrome(widget, [widget, shown = chrome, sheet = std::move(sheet)](const ChromeChangeEvent& change) mutable {
        if (shown != change.from())
            return;
        shown = change.to();
        widget->setStyleSheet(sheet(shown));
    });
}

} // namespace qv::UI
