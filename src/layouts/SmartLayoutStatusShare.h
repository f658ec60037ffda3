#pragma once

#include "layouts/SmartLayoutCoordinator.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace qv {

class FileSync;
class ProcessBridge;

// The automation's state where the other process of the pair can read it:
// the agent runs the rules and writes what they did ("smart-layout-status.json"
// of the data folder) on every change; the settings process reads it and hears
// of changes on the rules' channel, so its Layouts page shows what the agent
// applied or that the rules wait, not its own idle coordinator.
class SmartLayoutStatusShare : public QObject {
    Q_OBJECT
public:
    using Status = SmartLayoutCoordinator::Status;

    static QString defaultPath();
    // Compact JSON of a status, and its strict reading (none with `why` set).
    static QByteArray encoded(const Status& status);
    static std::optional<Status> decoded(const QByteArray& json, QString* why = nullptr);

    // Over the standard file and bridge; `bridge` and `path` for tests.
    explicit SmartLayoutStatusShare(QObject* parent = nullptr);
    SmartLayoutStatusShare(QString path, ProcessBridge& bridge, QObject* parent = nullptr);
    ~SmartLayoutStatusShare() override;

    // Writer side: every change of the coordinator's status is written.
    void follow(SmartLayoutCoordinator& coordinator);
    void publish(const Status& status);

    // Reader side: the status last read (idle when the file is missing or
    // unreadable).
    const Status& status() const { return m_status; }
    void reload();

signals:
    void statusChanged();

private:
    void init(ProcessBridge* bridge);

    QString m_path;
    Status m_status;
    std::unique_ptr<FileSync> m_sync;
};

} // namespace qv
