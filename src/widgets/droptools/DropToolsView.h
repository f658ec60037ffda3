#pragma once

#include "services/droptools/LocalDropTools.h"
#include "widgets/common/LaidOutTileView.h"

#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

class DrawnButtonArea;
class DropWorkflowStore;

// The Drop Tools tile: the current tool (or the selected workflow), a status
// line and, on large, a choose button. On the desktop it takes dropped files,
// links and texts, runs one job at a time on the thread pool and shows its
// outcome until the next run or menu choice. Elsewhere it draws the idle tile.
class DropToolsView : public LaidOutTileView {
    Q_OBJECT
public:
    DropToolsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~DropToolsView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool live() const;
    std::optional<DropWorkflow> activeWorkflow() const;
    LocalDropTool tool() const { return m_tool; }
    bool working() const;
    bool over() const;
    std::optional<QString> status() const;
    std::optional<QString> result() const { return m_result; }
    std::optional<LocalDropTools::BatchResult> batchResult() const { return m_batch; }
    QString displayedTitle() const;
    QString hintText() const; // the status row's line; empty when there is none

    // The menu's actions.
    void chooseTool(LocalDropTool tool);
    void select(const std::optional<QUuid>& workflow);
    // A click on the tile or its button.
    void choose();
    // What a drop hands over; false when the tile refuses it.
    bool acceptUrls(const QList<QUrl>& urls);
    bool acceptTexts(const QStringList& texts);
    void copyResult();
    void showFiles();

    // The runs.
    void run(const QString& source);
    void writeQR(const QString& text);
    void runBatch(const QStringList& files, const DropWorkflow& workflow);

    // "menu", "status", "copy", "show", "choose", "layer", "outline".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }

signals:
    void runFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    using Job = std::function<LocalDropTools::Outcome()>;
    void perform(Job job);
    void finish(const LocalDropTools::Outcome& outcome);
    void clearOutcome();
    DropWorkflowStore* store() const;
    bool seeded() const;
    void showMenu();
    void relayout();

    LocalDropTool m_tool = LocalDropTool::convert;
    std::optional<LocalDropTools::BatchResult> m_batch;
    bool m_working = false;
    bool m_target = false;
    int m_loggedMode = -1;
    std::optional<QString> m_status;
    std::optional<QString> m_result;
    QMetaObject::Connection m_storeChanged;
    DrawnButtonArea* m_menu = nullptr;
    DrawnButtonArea* m_copy = nullptr;
    DrawnButtonArea* m_show = nullptr;
    DrawnButtonArea* m_choose = nullptr;
    DrawnButtonArea* m_layer = nullptr;
};

} // namespace qv
