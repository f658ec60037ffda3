#pragma once

#include "kit/Motion.h"
#include "services/clipboard/ClipboardHistory.h"
#include "widgets/common/LaidOutTileView.h"

#include <QList>
#include <QPointer>
#include <optional>

namespace qv {

class DrawnButtonArea;

// The clipboard tile: a header and the last copied texts as rows, or the
// empty state. A placed tile asks the history to look at the clipboard on
// every tick of the clock and puts a row's text back on a click; anywhere
// else it draws the four samples and its rows are pictures.
class ClipboardView : public LaidOutTileView {
    Q_OBJECT
public:
    ClipboardView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~ClipboardView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool interactive() const;
    // The entries drawn, newest first.
    QList<ClipboardEntry> shownEntries() const;
    std::optional<int> hoveredRow() const { return m_hovered; }
    void hoverRow(std::optional<int> row);
    // What a click on a row does.
    void copyBack(int row);
    // "row.<i>", "text.<i>", "link.<i>", "copied.<i>", "empty", "emptySub", "title".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    // The copied mark's fade and the rows' plates.
    kit::Motion& motion() { return m_motion; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ClipboardHistory* history() const { return m_history; }
    void follow();
    void relayout();
    void placeRows();

    QPointer<ClipboardHistory> m_history;
    std::optional<int> m_hovered;
    QList<ClipboardEntry> m_shown;
    QList<DrawnButtonArea*> m_rows;
    QMetaObject::Connection m_tick;
    QMetaObject::Connection m_changes;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
