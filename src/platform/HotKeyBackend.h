#pragma once

#include <QObject>

namespace qv::platform {

// Where a system-wide key combination is registered. A registration answers
// with registered(); a press of the registered combination with pressed().
class HotKeyBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers one combination (an X11 keysym and X11 modifier mask) in
    // place of any earlier one.
    virtual void grab(quint32 keysym, quint16 modifiers) = 0;
    virtual void release() = 0;

    // The backend of this session: the desktop portal's global shortcuts on
    // Wayland, a key grab on X11; null when there is none.
    static HotKeyBackend* create(QObject* parent);

signals:
    void registered(bool accepted);
    void pressed();
};

} // namespace qv::platform
