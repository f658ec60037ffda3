#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::platform {

class DesktopWindowSystem;

// The application of the window the window manager calls active
// (_NET_ACTIVE_WINDOW), by desktop-file id. This program's own windows read
// as `ownID`. Without X11 it is unavailable: no application, logged once.
class ActiveApplication : public QObject {
    Q_OBJECT
public:
    static inline const QString ownID = QStringLiteral("quorvane");

    explicit ActiveApplication(DesktopWindowSystem& windows, QStringList entryFolders = {},
                               QObject* parent = nullptr);

    bool isAvailable() const { return m_connection != nullptr; }
    std::optional<QString> current() const;
    // The application a window belongs to, by desktop-file id; none without X11.
    std::optional<QString> applicationOf(quint32 window) const;

signals:
    void activated(const std::optional<QString>& applicationID);

private:
    DesktopWindowSystem& m_windows;
    QStringList m_folders;
    void* m_connection = nullptr;
};

} // namespace qv::platform
