#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// The clickable parts of one custom tile's layout: each element view that
// has a control marks it with an id here and says what a click on it does;
// the tile puts an own-click area over every marked part it laid out.
struct CustomTaps {
    struct Tap {
        std::function<void()> action; // none: drawn disabled, ignores clicks
        QString label;                // accessible name
        QString tooltip;
        QString value;                // accessible value
        std::optional<bool> chosen;   // a segment of a choice
        std::function<void(int)> scroll; // a line of a list: wheel steps over it scroll the list
    };
    static QString prefix() { return QStringLiteral("custom.tap."); }

    // The id to give the part's view.
    QString add(const QString& key, Tap tap)
    {
        const QString id = prefix() + key;
        taps.insert(id, std::move(tap));
        return id;
    }
    QHash<QString, Tap> taps;

    // A part that takes wheel steps (a list), by the id its view is given.
    static QString scrollPrefix() { return QStringLiteral("custom.scroll."); }
    QString addScroll(const QString& key, std::function<void(int)> onStep)
    {
        const QString id = scrollPrefix() + key;
        scrolls.insert(id, std::move(onStep));
        return id;
    }
    QHash<QString, std::function<void(int)>> scrolls;
};

} // namespace qv
