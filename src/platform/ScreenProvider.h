#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

namespace qv {

// One display in global points, origin at the bottom-left of the primary
// display, y growing upward.
struct ScreenInfo {
    QString name; // the connector, e.g. "DP-1"
    QRectF frame;
    QRectF visibleFrame; // without panels and docks
    QString id = {};     // stable identity of the physical display (idFor)
    QString model = {};  // the EDID model name; may be empty
    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;

    // A display's id: an upper-case name-based UUID of the EDID maker, model
    // and serial (the connector joins in when there is no serial); without
    // EDID "display-" and the connector; without a connector either, the
    // name and the frame origin ("Monitor--1920.0-0.0"). An id already in
    // `taken` falls back to "display-" and the connector.
    static QString idFor(const QString& manufacturer, const QString& model, const QString& serial,
                         const QString& connector, const QRectF& frame = {}, const QList<QString>& taken = {});
};

// The displays as the model sees them. The Qt implementation converts at the
// boundary; tests install fake screens.
class ScreenProvider {
public:
    virtual ~ScreenProvider() = default;
    // The primary display (the one with the menu bar) first.
    virtual QList<ScreenInfo> screens() const = 0;
    // The display with the active window, else the primary one.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;

    // The provider of this process: the Qt one unless another was installed.
    static ScreenProvider& current();
    // Installs a provider (not owned); null goes back to the Qt one.
    static void setCurrent(ScreenProvider* provider);
};

class QtScreenProvider : public ScreenProvider {
public:
    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    // Turns a Qt rectangle (y down, in the coordinates of the whole virtual
    // desktop, whose origin need not be the primary's corner) into y-up global
    // points measured from the bottom-left of the primary display's frame.
    static QRectF toGlobalPoints(const QRectF& qtRect, const QRectF& primaryFrame);
    // The reverse: global y-up points into a Qt rectangle.
    static QRectF toQtRect(const QRectF& globalRect, const QRectF& primaryFrame);
};

// Fixed screens for tests.
class FakeScreenProvider : public ScreenProvider {
public:
    QList<ScreenInfo> list;
    int mainIndex = 0; // -1: no main screen

    QList<ScreenInfo> screens() const override { return list; }
    std::optional<ScreenInfo> mainScreen() const override
    {
        if (mainIndex < 0 || mainIndex >= list.size())
            return std::nullopt;
        return list[mainIndex];
    }
};

} // namespace qv
