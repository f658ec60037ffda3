#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <functional>
#include <optional>

namespace qv {

// The object the application puts on the session bus. Calls reach its
// adaptors, but QtDBus hands the call's context to this object, so the
// adaptors read their caller and answer through it.
class BusObject : public QObject, public QDBusContext {
    Q_OBJECT
public:
    explicit BusObject(QObject* parent = nullptr);

    // The object an adaptor belongs to.
    static BusObject& of(const QObject* adaptor);

    // The user id of a call's sender (tests replace it).
    std::function<std::optional<uint>(const QDBusMessage&)> callerUid;

    // True for a call over the bus from this user; any other caller is
    // answered AccessDenied with `refusal`.
    bool admit(const QString& refusal);
};

} // namespace qv
