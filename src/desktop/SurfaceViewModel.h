#pragma once

#include <QObject>
#include <QUuid>
#include <optional>

namespace qv {

// Surface state shared by the places that show tiles; the application makes
// one and hands it to the desktop and the settings window.
class SurfaceViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<QUuid> flippedWidgetID() const { return m_flippedWidgetID; }
    bool isDragging() const { return m_isDragging; }
    bool optionsOpen() const { return m_optionsOpen; }
    void setFlippedWidgetID(std::optional<QUuid> id)
    {
        if (m_flippedWidgetID != id) {
            m_flippedWidgetID = id;
            emit changed();
        }
    }
    void setDragging(bool on)
    {
        if (m_isDragging != on) {
            m_isDragging = on;
            emit changed();
        }
    }
    void setOptionsOpen(bool on)
    {
        if (m_optionsOpen != on) {
            m_optionsOpen = on;
            emit changed();
        }
    }

signals:
    void changed();

private:
    std::optional<QUuid> m_flippedWidgetID;
    bool m_isDragging = false;
    bool m_optionsOpen = false;
};

} // namespace qv
