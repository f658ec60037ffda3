#pragma once

#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/dropzone/DropZoneWidget.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

namespace qv {

class DrawnButtonArea;

// The Drop Zone tile: a header with the count, then the parked files as
// cells, or an invitation to drop. On the desktop it takes file drops, a
// cell drags its file out, a double click shows it in the file manager and
// the button over a hovered cell removes it. Anywhere else it draws the
// samples and touches no file.
class DropZoneView : public LaidOutTileView {
    Q_OBJECT
public:
    using Reveal = std::function<void(const QString& path)>;

    DropZoneView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~DropZoneView() override;

    void setEnvironment(const ViewEnvironment& environment) override;
    void setReveal(Reveal reveal) { m_reveal = std::move(reveal); }

    bool live() const;
    QList<DropZoneItem> stored() const;
    // The list the tile counts; the cells show its newest `maxVisible`.
    QList<DropZoneItem> items() const;
    QList<DropZoneItem> shownItems() const;
    QString headerText() const;
    bool targeted() const;
    std::optional<int> hoveredCell() const { return m_hovered; }

    // What a drop hands over; false when the tile takes none.
    bool accept(const QList<QUrl>& urls);
    void remove(const DropZoneItem& item);
    void reveal(int cell);
    void hoverCell(std::optional<int> cell);
    // The drag data of a cell: its file's address; none for a sample or a missing file.
    std::optional<QUrl> dragURL(int cell) const;

    // The cells' fades in the interaction demo, by "fade.<bookmark>".
    kit::Motion& motion() { return m_motion; }
    // "header", "empty", "cell.<i>", "remove".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void relayout();
    void placeAreas();

    Reveal m_reveal;
    bool m_targeted = false;
    std::optional<int> m_hovered;
    QList<DropZoneItem> m_shown;
    QList<QWidget*> m_cells;
    DrawnButtonArea* m_remove = nullptr;
    bool m_laidOnce = false;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
