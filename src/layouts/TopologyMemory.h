#pragma once

#include "layouts/ArrangementMemory.h"
#include "layouts/LayoutProfileSnapshot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>

namespace qv {

// Remembers the desktop across display changes: the last arrangement of each
// display set (by signature, at most 12) and each widget's home placement.
// A settled new display set gets every widget placed from its home; a widget
// whose home display is absent visits another one and keeps its home.
class TopologyMemory : public ArrangementMemory {
public:
    static constexpr int maxConfigurations = 12;

    // No `fileURL`: topology.json in the data folder. `isSettling` tells
    // whether the displays are still changing (the topology watcher's flag).
    explicit TopologyMemory(std::optional<QString> fileURL = std::nullopt,
                            std::function<bool()> isSettling = {});
    static TopologyMemory& shared();
    // Makes the shared memory the desktop's and has every save of the grid
    // store remembered with the current displays.
    static void install();

    void remember(const GridLayout& layout, const QList<LayoutDisplay>& displays);
    std::optional<GridLayout> layout(const QList<LayoutDisplay>& forSettled, const GridLayout& current) override;
    bool isVisitor(const QUuid& id, const QList<LayoutDisplay>& displays) const override;
    int configurationCount() const { return int(m_snapshots.size()); }

    const std::map<QString, LayoutProfileSnapshot>& snapshots() const { return m_snapshots; }
    const QHash<QUuid, LayoutWidgetPlacement>& homes() const { return m_homes; }
    std::optional<QString> currentSignature() const { return m_currentSignature; }
    QString fileURL() const { return m_fileURL; }
    QString homesURL() const { return m_homesURL; }

private:
    void load();
    void loadHomes();
    void save();
    void saveHomes();
    void adoptHomesFromSnapshotsIfNeeded();
    void keepBackupOfOriginalFile();
    // Forgets the oldest display sets whose arrangements would take the file past its cap.
    void dropOldestPastCap();
    const LayoutProfileSnapshot* latest() const;

    void store(const QString& signature, LayoutProfileSnapshot snapshot);

    std::map<QString, LayoutProfileSnapshot> m_snapshots;
    // The compact JSON text of each remembered snapshot, so that a save
    // encodes only the snapshots that changed.
    std::map<QString, std::string> m_encoded;
    QHash<QUuid, LayoutWidgetPlacement> m_homes;
    std::optional<QString> m_currentSignature;
    QString m_fileURL;
    QString m_homesURL;
    std::function<bool()> m_isSettling;
};

} // namespace qv
