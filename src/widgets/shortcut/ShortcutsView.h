#pragma once

#include "kit/Motion.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/shortcut/ShortcutsWidget.h"

#include <QHash>
#include <functional>
#include <optional>

namespace qv {

// The Shortcuts tile: one big button for the main shortcut, or a grid of
// buttons once there are further ones; unconfigured it invites to set up.
// Pictures and sample hosts show six sample buttons that run nothing. A
// click on a placed tile runs the shortcut and marks its button for 1.4 s:
// a checkmark when it started, a warning when it could not.
class ShortcutsView : public LaidOutTileView {
    Q_OBJECT
public:
    // Starts the shortcut of that exact name; false when it cannot.
    using Runner = std::function<bool(const QString& name)>;
    static constexpr int markMilliseconds = 1400;

    enum class Layout { demoGrid, grid, single, unconfigured };
    enum class Mark { none, ran, failed };

    ShortcutsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr, Runner runner = {});
    // The plates' change between marks.
    kit::Motion& motion() { return m_motion; }
    ~ShortcutsView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    Layout layoutKind() const;
    // The buttons the grid shows (demo or the instance's), capacity applied.
    QList<ShortcutsWidget::Item> gridItems() const;
    // Clicks do something: a placed tile that shows the user's own buttons.
    bool acts() const;
    // The main button's mark, and the grid button that carries one.
    Mark singleMark() const { return m_single; }
    std::optional<int> markedIndex() const { return m_index; }
    Mark gridMark() const { return m_indexMark; }

    void run();
    void runItem(int index);

    // "button", "plate", "label", "caption", "item.<i>", "plate.<i>", "text.<i>".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void placeAreas();
    bool pictureOrSample() const { return m_env.snapshotMode || m_env.showsDemoContent; }

    Runner m_runner;
    Mark m_single = Mark::none;
    std::optional<int> m_index;
    Mark m_indexMark = Mark::none;
    quint64 m_indexToken = 0;
    DrawnButtonAreas m_areas{this};
    QString m_reportedPlaces;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
