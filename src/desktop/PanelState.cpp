/*
 * Holds one panel's state and emits a signal when a setter receives a value that differs from the
 * stored one.
 */
#include "desktop/PanelState.h"

namespace qv {

void PanelState::present(const WidgetInstance& instance, StackPlace place)
{
    // Instance and stack place are compared together, so a change of both emits a single signal.
    if (m_instance == instance && m_stackPlace == place)
        return;
    m_instance = instance;
    m_stackPlace = place;
    emit presented();
}

void PanelState::setOccluded(bool value)
{
    if (m_occluded == value)
        return;
    // Stored before the signal, so a directly connected slot already reads the new value.
    m_occluded = value;
    emit occludedChanged(value);
}

void PanelState::setHovering(bool value)
{
    if (m_hovering == value)
        return;
    m_hovering = value;
    emit hoveringChanged(value);
}

void PanelState::setKey(bool value)
{
    if (m_isKey == value)
        return;
    m_isKey = value;
    emit isKeyChanged(value);
}

void PanelState::setHighlighted(bool value)
{
    if (m_highlighted == value)
        return;
    m_highlighted = value;
    emit highlightedChanged(value);
}

} // namespace qv
