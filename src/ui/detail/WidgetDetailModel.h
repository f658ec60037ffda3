#pragma once

#include "model/PlacementPort.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetInstance.h"

#include <QObject>
#include <QPointF>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

class GridStore;

// The state and rules of a widget kind's page in the settings window: which
// copy it edits (or the draft while none is placed), how edits are written,
// the size change, removal and the guards of a placement. It holds no copy of
// a placed instance: every read goes to the grid store. Main thread only.
class WidgetDetailModel : public QObject {
    Q_OBJECT
public:
    WidgetDetailModel(GridStore& grid, QString kind, std::optional<QUuid> focusID = std::nullopt,
                      QObject* parent = nullptr);
    ~WidgetDetailModel() override;

    // The size a kind is first previewed and placed in.
    static WidgetSize previewSize(const QString& kind);
    // How far a drag of the preview must go before it starts a placement.
    static constexpr double dragThreshold = 12;
    static bool beyondDragThreshold(const QPointF& from, const QPointF& to);

    // How the stage fits a tile: the tile's size in points, the stage's
    // height and the factor the tile is drawn at.
    struct StageFit {
        double width = 0;
        double height = 0;
        double stageHeight = 0;
        double factor = 1;
    };
    static constexpr double mockBarHeight = 19;
    static constexpr double stageAir = 44;
    static StageFit stageFit(const WidgetInstance& preview, double stageWidth, double viewportHeight);
    // The instance the stage draws: at its nominal scale, except a kind laid
    // out in a fixed frame at its size, which shows its free scale as on the desktop.
    static WidgetInstance previewInstance(const WidgetInstance& edited);
    // What the stage draws now: the edited instance, and on a draft the
    // stage's own look for every key the user has not set.
    WidgetInstance stageInstance() const;

    GridStore& grid() const { return m_grid; }
    const QString& kind() const { return m_kind; }
    bool knowsKind() const;
    // The kind's allowed sizes; small alone for an unknown kind.
    QList<WidgetSize> sizeOptions() const;

    // The copies of the kind by ascending order (ties keep arrangement order).
    QList<WidgetInstance> siblings() const;
    // The copy being edited; none while the page works on its draft.
    std::optional<WidgetInstance> placed() const;
    WidgetSize size() const;
    // What the page shows and edits: the placed copy (with a settings map) or the draft.
    WidgetInstance instance() const;
    // Reads `instance`, writes through `write`.
    WidgetInstanceBinding binding();
    // Takes the settings (and a changed size) of the written instance when it
    // is the edited one; anything else is dropped.
    void write(const WidgetInstance& written);

    std::optional<QUuid> editingID() const { return m_editingID; }
    void setEditingID(const std::optional<QUuid>& id);
    // Edits the copy of that id when it is one of this kind's.
    void applyFocus(const std::optional<QUuid>& focusID);
    // Shows the weather draft's stage in its snow scene when nothing is placed;
    // the draft itself, and so what placing stores, stays as the user left it.
    void appear();

    const QUuid& draftID() const { return m_draftID; }
    WidgetSize draftSize() const { return m_draftSize; }
    const WidgetSettings& draftSettings() const { return m_draftSettings; }
    const WidgetSettings& stageSeed() const { return m_stageSeed; }

    void selectSize(WidgetSize size);
    // Takes the edited copy off the desktop and keeps it as the draft.
    void remove();

    int count() const;
    int limit() const;
    bool canPlace() const;

    // One settings key of the edited instance, or `fallback`.
    QString setting(const QString& key, const QString& fallback = {}) const;
    void setSetting(const QString& key, const QString& value);
    bool isLocked() const { return setting(QStringLiteral("locked")) == QLatin1String("1"); }
    void setLocked(bool locked);
    // The free scale as the slider and summary read it.
    double scaleReading() const;
    void setScale(double scale);
    // A scale as stored: two decimals, always with a point.
    static QString scaleText(double scale);
    QString tintTitle() const;
    static QString fontTitle(const QString& font);
    QString appearanceSummary() const;

    // Asks the desktop to place a copy of the edited instance from a pointer
    // position (Qt's global coordinates); nothing for an unknown kind, at the
    // limit or without a desktop. Its answer goes to `takeAnswer`.
    bool startPlacement(const QPoint& pointer, bool dragging);
    // The desktop's answer: a placed copy becomes the edited one and `onPlaced` runs.
    void takeAnswer(const PlacementAnswer& answer);
    std::function<void(const WidgetInstance&)> onPlaced;

    // The drag of the preview out of the window.
    bool dragging() const { return m_dragging; }
    void dragMoved(const QPoint& pointer);
    void dragEnded(const QPoint& pointer);

signals:
    // The edited instance, the draft, the copies or the drag changed.
    void changed();

private:
    void setDragging(bool dragging);

    GridStore& m_grid;
    QString m_kind;
    QUuid m_draftID = QUuid::createUuid();
    WidgetSize m_draftSize;
    WidgetSettings m_draftSettings;
    WidgetSettings m_stageSeed; // drawn on the stage, never stored
    std::optional<QUuid> m_editingID;
    bool m_dragging = false;
};

} // namespace qv
