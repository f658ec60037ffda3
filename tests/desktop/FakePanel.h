/*
 * Stands in for a real panel window in controller tests: it keeps the last requested state in
 * public fields and tallies the calls made, so a test presets the fields, lets the controller act
 * and reads them back.
 */
#pragma once

#include "desktop/PanelWindow.h"

#include <cmath>

namespace qv::test {

// An in-memory panel that counts what the controller asks of it.
class FakePanel : public PanelWindow {
public:
    QRectF rect;
    bool shown = false;
    double opacity = 1;
    bool disposed = false;
    // Goes up on frame, origin and ordering calls even if nothing changes; alpha, fades and
    // magnification leave it alone.
    int windowCalls = 0;
    double magnification = 1;

    QRectF frame() const override { return rect; }
    void setFrame(const QRectF& f) override
    {
        ++windowCalls;
        rect = f;
    }
    void setFrameOrigin(const QPointF& origin) override
    {
        ++windowCalls;
        // Rounds to half points, one device pixel at the backing scale of 2 below: an x of 10.3
        // becomes 10.5.
        rect.moveTopLeft({std::round(origin.x() * 2) / 2, std::round(origin.y() * 2) / 2});
    }
    bool isOnScreen() const override { return shown; }
    void orderFront() override
    {
        ++windowCalls;
        shown = true;
    }
    void orderOut() override
    {
        ++windowCalls;
        shown = false;
    }
    double alpha() const override { return opacity; }
    void setAlpha(double a) override { opacity = a; }
    int fades = 0; // fades asked for (the fake lands at once)
    void fadeTo(double a) override
    {
        ++fades;
        opacity = a;
    }
    void setMagnification(double m) override { magnification = m; }
    double backingScale() const override { return 2; }
    std::optional<QRectF> screenVisibleFrame() const override { return QRectF(0, 0, 1440, 900); }
    void dispose() override { disposed = true; }
};

} // namespace qv::test
