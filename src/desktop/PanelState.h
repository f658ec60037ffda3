#pragma once

#include "liquid/LiquidPlacement.h"

#include <QObject>
#include <functional>

namespace qv {

// The observable state of one desktop panel, shared by the controller and the
// tile's root view. Only the three flags publish changes.
class PanelState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool occluded() const { return m_occluded; }
    bool hovering() const { return m_hovering; }
    bool isKey() const { return m_isKey; }
    // Each setter announces only a real change.
    void setOccluded(bool value);
    void setHovering(bool value);
    void setKey(bool value);

    LiquidPlacement& liquid() { return m_liquid; }
    const LiquidPlacement& liquid() const { return m_liquid; }

    // Set once when the panel is made.
    std::function<void(int)> onStackStep;
    std::function<void()> onBeginEditing;
    std::function<void()> onEndEditing;

signals:
    void occludedChanged(bool occluded);
    void hoveringChanged(bool hovering);
    void isKeyChanged(bool isKey);

private:
    bool m_occluded = false;
    bool m_hovering = false;
    bool m_isKey = false;
    LiquidPlacement m_liquid;
};

} // namespace qv
