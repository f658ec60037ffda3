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

    // Entries open with their default application and folders in the file
    // manager by default; tests record instead (one opener for both).
    void setOpener(Opener opener)
    {
        m_open = opener;
        m_openFolder = std::move(opener);
    }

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
    // The count the title bar and the summary show: the folder's entries of
    // the kind shown, not only those drawn.
    QString countText() const;
    // The pins drawn.
    QStringList shownPins() const;
    // What the tile says instead of entries or pins; empty when it shows them.
    QString message() const;
    QString title() const;

    // What a click does.
    void openEntry(int index);
    void openPin(int index);
    void openFolder();

    // Asks for the widget's settings, where its folder is chosen.
    void chooseFolder();

    // "header", "title", "count", "summary", "pin.<i>", "row.<i>", "cell.<i>", "name.<i>", "message",
    // "choose", "scroll", "list".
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
    // The height of the rows the list box shows whole, when it would cut one; else 0.
    double wholeRowsHeight() const;
    std::optional<int> entryAt(const QPointF& point) const;

    FolderWatcher m_watcher;
    bool missing() const;

    Opener m_open;
    Opener m_openFolder;
    QList<FolderEntry> m_shown;
    qsizetype m_count = 0;
    bool m_cut = false;
    DrawnButtonArea* m_choose = nullptr;
    double m_scroll = 0;
    DrawnButtonArea* m_header = nullptr;
    QWidget* m_entries = nullptr;
    QList<DrawnButtonArea*> m_pins;
};

} // namespace qv
