#pragma once

#include <QDBusContext>
#include <QObject>

namespace qv {

// The object the application puts on the session bus. Calls reach its
// adaptors, but QtDBus hands the call's context to this object, so the
// adaptors read their caller and answer through it.
class BusObject : public QObject, public QDBusContext {
    Q_OBJECT
public:
    using QObject::QObject;

    static QDBusContext& context(QObject* adaptor) { return *static_cast<BusObject*>(adaptor->parent()); }
};

} // namespace qv
