#pragma once

#include "model/WidgetOption.h"
#include "services/readinglist/ReadingList.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"

#include <QHash>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

// The Reading List tile: the next link to read with a way to open it and a
// check button that marks it read, on the larger sizes the two after it and
// an invitation to drop more. Links dropped on a live tile join the queue;
// the outcome shows in the header for 4 s. The gallery shows three samples
// its check button works through; nothing else ever opens, stores or drops.
class ReadingListView : public LaidOutTileView {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl&)>;
    static constexpr int feedbackMilliseconds = 4000;

    ReadingListView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;

    // The links shown: a film's samples, the gallery's, or the instance's queue.
    QList<ReadingLink> links() const;
    bool mayAct() const;          // live, placed, not a picture, not samples
    bool acceptsDrops() const;
    std::optional<QString> feedback() const { return m_feedback; }
    bool targeted() const { return m_targeted; }

    void open(const ReadingLink& link);
    void finish(const ReadingLink& link);
    // What a drop hands over, as the drop target does.
    void dropItems(const QList<ReadingList::DroppedItem>& items);
    void showFeedback(const std::optional<QString>& text);

    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    // The lines of a laid-out text ("title", "host", "count", "header", "empty", "row.1"...).
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }

    // Links open through this from now on (tests); empty restores the desktop's opener.
    static void setOpenerForTesting(Opener opener);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void relayout();
    void placeButtons(const QList<ReadingLink>& shown);
    bool filmPlays() const { return m_env.interactionDemo; }
    bool seeded(const WidgetOption& seed) const;

    static Opener s_opener;
    DrawnButtonAreas m_areas{this}; // by part, each standing for a link's address
    std::optional<QString> m_feedback;
    QTimer m_feedbackTimer;
    bool m_targeted = false;
    int m_exampleIndex = 0;
    QString m_logged;
};

} // namespace qv
