#pragma once

#include "liquid/LiquidPlacement.h"
#include "model/WidgetInstance.h"

#include <QObject>
#include <functional>

namespace qv {

// The observable state of one desktop panel, shared by the controller and the
// tile's root view. The controller hands the panel its instance here, so the
// root never looks it up in the store; only real changes are announced.
class PanelState : public QObject {
    Q_OBJECT
public:
    // Where the panel sits in its stack; a count of 0 outside a stack.
    struct StackPlace {
        int count = 0;
        int index = 0;
        friend bool operator==(const StackPlace&, const StackPlace&) = default;
    };

    using QObject::QObject;

    const WidgetInstance& instance() const { return m_instance; }
    StackPlace stackPlace() const { return m_stackPlace; }
    // The instance as the arrangement has it now and its place in its stack.
    void present(const WidgetInstance& instance, StackPlace place);

    bool occluded() const { return m_occluded; }
    bool hovering() const { return m_hovering; }
    bool isKey() const { return m_isKey; }
    bool highlighted() const { return m_highlighted; }
    // Each setter announces only a real change.
    void setOccluded(bool value);
    void setHovering(bool value);
    void setKey(bool value);
    void setHighlighted(bool value);

    LiquidPlacement& liquid() { return m_liquid; }
    const LiquidPlacement& liquid() const { return m_liquid; }

    // Set once when the panel is made.
    std::function<void(int)> onStackStep;
    std::function<void()> onBeginEditing;
    std::function<void()> onEndEditing;

signals:
    void presented();
    void occludedChanged(bool occluded);
    void hoveringChanged(bool hovering);
    void isKeyChanged(bool isKey);
    void highlightedChanged(bool highlighted);

private:
    WidgetInstance m_instance;
    StackPlace m_stackPlace;
    bool m_occluded = false;
    bool m_hovering = false;
    bool m_isKey = false;
    bool m_highlighted = false;
    LiquidPlacement m_liquid;
};

} // namespace qv
