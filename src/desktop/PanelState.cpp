#include "desktop/PanelState.h"

namespace qv {

void PanelState::setOccluded(bool value)
{
    if (m_occluded == value)
        return;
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

} // namespace qv
