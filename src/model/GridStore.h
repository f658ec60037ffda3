#pragma once

#include "DesktopPreset.h"
#include "GridCell.h"
#include "GridLayout.h"
#include "WidgetSize.h"
#include "platform/ScreenProvider.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

class ProcessBridge;

// The one store of the arrangement and of grid.json: it loads and repairs the
// layout, changes, places, stacks and removes instances, undoes and redoes,
// saves atomically and follows the other process's writes. Main thread only.
class GridStore : public QObject {
    Q_OBJECT
public:
    // The standard file (grid.json in the data folder) when no path is given;
    // only that store shares state with the other process and its helpers. The
    // shared process bridge is used for the standard file outside the single role.
    explicit GridStore(std::optional<QString> filePath = std::nullopt, ProcessBridge* bridge = nullptr,
                       QObject* parent = nullptr);
    ~GridStore() override;

    // Published state.
    const GridLayout& layout() const { return m_layout; }
    std::optional<QUuid> highlightedID() const { return m_highlightedID; }
    const QSet<QUuid>& starterIDs() const { return m_starterIDs; }
    int historyRevision() const { return m_historyRevision; }
    std::optional<QDateTime> lastSavedAt() const { return m_lastSavedAt; }
    // When the file was last written, by anyone; none when there is no file or
    // the one there could not be read.
    std::optional<QDateTime> fileTime() const;
    // Why the last save did not reach the file; empty after a good save.
    QString lastSaveError() const { return m_lastSaveError; }
    // The most grid.json may hold: a change that would make it larger is
    // undone (unless it shrinks a file an older version let grow).
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
    QString filePath() const { return m_filePath; }
    bool ownsSharedState() const { return m_ownsSharedState; }

    double historyBurstWindow = 1.0; // seconds
    static constexpr int historyLimit = 40;

    // History.
    bool undo();
    bool redo();
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    // While one lives, changes are placement and repairs, not the user's: they
    // join the state undo goes back to instead of becoming a step.
    class Repairs {
    public:
        explicit Repairs(GridStore& store) : m_store(store) { ++m_store.m_repairing; }
        ~Repairs() { --m_store.m_repairing; }
        Repairs(const Repairs&) = delete;
        Repairs& operator=(const Repairs&) = delete;

    private:
        GridStore& m_store;
    };
    void reloadFromOtherProcess();

    // Adding, updating, replacing.
    std::optional<WidgetInstance> addFree(const QString& kind, std::optional<WidgetSize> size = std::nullopt,
                                          std::optional<WidgetSettings> settings = std::nullopt,
                                          std::optional<QPointF> origin = std::nullopt);
    // The one way to change an instance from outside; the closure must not call back into the store.
    // False when the change was refused (grid.json would grow past what its
    // reader takes); the instance and the file then stay as they were.
    bool updateInstance(const QUuid& id, const std::function<void(WidgetInstance&)>& change);
    void replaceLayout(const GridLayout& layout);
    QList<WidgetInstance> instances(int onPage) const;
    int displayRows(int onPage) const;

    // Desktop placement.
    std::optional<QPointF> freeSpot(const QString& kind, WidgetSize size,
                                    const std::optional<WidgetSettings>& settings = std::nullopt,
                                    const std::optional<ScreenInfo>& screen = std::nullopt) const;
    void updatePosition(const QUuid& id, double x, double y);
    // Many tiles moved at once (an overlap sweep): one change, one save.
    void updatePositions(const QList<std::pair<QUuid, QPointF>>& moves);
    bool resizeDesktopWidget(const QUuid& id, WidgetSize target);
    void highlight(const QUuid& id);
    int highlightMilliseconds = 2200;
    // The tile's rectangle at its free position (origin at its bottom-left, y up).
    static QRectF tileRect(const WidgetInstance& instance);

    // Stacks.
    QList<WidgetInstance> stackMembers(const QUuid& stackID) const;
    qint64 stackSeconds(const QUuid& stackID) const;
    void setStackSeconds(const QUuid& stackID, qint64 seconds);
    bool stackIsSmart(const QUuid& stackID) const;
    void setStackSmart(const QUuid& stackID, bool smart);
    void groupIntoStack(const QUuid& dragged, const QUuid& onto);
    void removeFromStack(const QUuid& id);

    // Removal, batches, desktop setup and presets.
    void remove(const QUuid& id);
    int removeAll(const QString& kind);
    struct AppendResult {
        int placed = 0;
        int refused = 0;
        friend bool operator==(const AppendResult&, const AppendResult&) = default;
    };
    AppendResult append(const QList<WidgetInstance>& instances, bool replacing);
    int setUpDesktop(const QRectF& frame, const QList<QRectF>& reserving);
    int setUpMainDesktop();
    void undoDesktopSetup();
    int apply(const DesktopPreset& preset, bool replacing);
    // What apply would place, and leave out, on the current desktop.
    DesktopPreset::Placement presetPlacement(const DesktopPreset& preset, bool replacing) const;

    // The one home of the instance limit: a known kind with room for another copy.
    bool canAdd(const QString& kind) const;

    // Repairs.
    int instanceCount(const QString& kind) const;
    void snapRetiredSizes();
    void normalizePlacements();
    static WidgetSize nearest(WidgetSize to, const QList<WidgetSize>& in);
    static QSet<GridCell> cellsCovered(int col, int row, WidgetSize size);
    static std::optional<GridCell> freeSlot(const QSet<GridCell>& taken, WidgetSize size);

    // Wiring by higher layers and tests.
    void setScreenProvider(ScreenProvider* provider) { m_screens = provider; }
    // Told of every save of the standard file (the display-topology memory).
    static void setSharedSaveObserver(std::function<void(const GridLayout&)> observer);
    // Sends a highlight to the agent when this process is the settings process.
    static void setHighlightForwarder(std::function<void(const QUuid&)> forwarder);
    // Seconds on a monotonic clock; tests step it by hand.
    void setClockForTesting(std::function<double()> now) { m_now = std::move(now); }

signals:
    void layoutChanged();
    void highlightedIDChanged();
    void starterIDsChanged();
    void historyRevisionChanged();
    void saveStateChanged();

private:
    void load();
    std::optional<GridLayout> readFile(QString* why) const;
    // False when the change was refused for its size and undone.
    bool save();
    void recordHistory();
    void applyHistory(const GridLayout& layout);
    void resetHistory();
    void bumpRevision();
    void setLayout(GridLayout layout);
    void setSaveError(const QString& error);
    bool sortHeldWidgets();
    bool pruneUnknownKinds();
    bool normalizePlacementsNoSave();
    void raisePageCount();
    QList<int> stackIndexes(const QUuid& stackID) const;
    int nextOrder() const;
    ScreenProvider& screens() const;

    struct FileStamp {
        qint64 mtimeNs = 0;
        qint64 size = 0;
        quint64 inode = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    std::optional<FileStamp> fileStamp() const;

    GridLayout m_layout;
    std::optional<QUuid> m_highlightedID;
    QSet<QUuid> m_starterIDs;
    int m_historyRevision = 0;
    std::optional<QDateTime> m_lastSavedAt;
    QString m_lastSaveError;
    QString m_filePath;
    bool m_ownsSharedState = false;
    bool m_writeBlocked = false; // an unreadable file could not be moved aside
    ProcessBridge* m_bridge = nullptr;
    ScreenProvider* m_screens = nullptr;
    std::optional<FileStamp> m_lastWrittenStamp;
    std::optional<GridLayout> m_committed;
    // The arrangement as last read or taken for writing; a refused change goes back to it.
    std::optional<GridLayout> m_stored;
    qint64 m_storedBytes = 0;
    QList<GridLayout> m_undoStack;
    QList<GridLayout> m_redoStack;
    double m_lastChangeAt = -1e300;
    bool m_applyingHistory = false;
    int m_repairing = 0;
    std::function<double()> m_now;
};

} // namespace qv
