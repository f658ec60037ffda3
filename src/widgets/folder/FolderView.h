#pragma once

#include "services/files/FolderWatcher.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/folder/FolderWidget.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

class DrawnButtonArea;

// The folder tile: pinned folders as icons, or the live contents of one
// folder (a title bar over a list or a grid, a summary at the small size),
// kept current by the tile's own watcher while the tile is shown. A click
// opens the item through `openURL`; pictures and sample tiles open nothing.
class FolderView : public LaidOutTileView {
    Q_OBJECT
public:
    using Opener = std::function<void(const QUrl&)>;

    FolderView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~FolderView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // Opens through the desktop by default (tests record instead).
    void setOpener(Opener opener) { m_open = std::move(opener); }

    FolderWatcher& watcher() { return m_watcher; }
    bool folderMode() const;
    QString watchedPath() const;
    bool usesDemo() const;
    bool pinsUseDemo() const;
    FolderSort sort() const;
    FolderWidget::Style style() const;
    std::optional<FolderKind> filter() const;
    bool showsHeader() const;
    // The entries drawn, in order (at most 240).
    const QList<FolderEntry>& shownEntries() const { return m_shown; }
    // The pins drawn.
    QStringList shownPins() const;
    // What the tile says instead of entries or pins; empty when it shows them.
    QString message() const;
    QString title() const;

    // What a click does.
    void openEntry(int index);
    void openPin(int index);
    void openFolder();

    // "header", "summary", "pin.<i>", "row.<i>", "cell.<i>", "message", "scroll", "list".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    double scrollOffset() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool live() const;
    void follow();
    void refilter();
    void relayout();
    void placeAreas();
    std::optional<int> entryAt(const QPointF& point) const;

    FolderWatcher m_watcher;
    Opener m_open;
    QList<FolderEntry> m_shown;
    double m_scroll = 0;
    DrawnButtonArea* m_header = nullptr;
    QWidget* m_entries = nullptr;
    QList<DrawnButtonArea*> m_pins;
};

} // namespace qv
