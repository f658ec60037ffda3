#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

// io.quorvane.Quorvane.Instance: how a later launch hands its links and board
// files (as absolute file URIs) to the running instance, asks it to come
// forward or to show What's New. Calls from another user are refused.
class InstanceService : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.quorvane.Quorvane.Instance")
public:
    static constexpr int maxItems = 64;
    static constexpr qsizetype maxItemBytes = 64 * 1024;

    InstanceService(std::function<void(const QStringList&)> open, std::function<void()> reopen,
                    std::function<void()> showWhatsNew, QObject* parent);

public slots:
    void Open(const QStringList& items);
    void Reopen();
    // "--whats-new" of a later launch: What's New over the settings window.
    void ShowWhatsNew();

private:
    // The call being answered, kept by the object on the bus.
    QDBusContext& context() const;
    // Refuses another user's call; true when the call may go on.
    bool admit();

    std::function<void(const QStringList&)> m_open;
    std::function<void()> m_reopen;
    std::function<void()> m_showWhatsNew;
};

} // namespace qv
