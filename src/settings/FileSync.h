#pragma once

#include "ProcessBridge.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// Ties one store's JSON file to its channel. The owner calls didWrite() after
// each successful write; when the other process has written the file, the
// owner's reload runs once. The process's own notices are skipped by comparing
// modification dates.
class FileSync : public QObject {
    Q_OBJECT
public:
    // `active` only for the store's standard file; it takes effect only outside
    // the single role.
    FileSync(QString path, ProcessBridge::Channel channel, bool active, std::function<void()> reload,
             QObject* parent = nullptr);
    // The same over a bridge of the caller's (tests and helper processes).
    FileSync(QString path, ProcessBridge::Channel channel, bool active, std::function<void()> reload,
             ProcessBridge& bridge, QObject* parent = nullptr);

    void didWrite();
    bool isActive() const { return m_active; }
    QString path() const { return m_path; }
    ProcessBridge::Channel channel() const { return m_channel; }

private:
    std::optional<QDateTime> modDate() const;
    void handleNotice();

    QString m_path;
    ProcessBridge::Channel m_channel;
    bool m_active = false;
    std::optional<QDateTime> m_lastWritten;
    std::function<void()> m_reload;
    ProcessBridge* m_bridge = nullptr;
};

} // namespace qv
