#pragma once

#include "parts/KeptFrame.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/wordclock/WordClockWidget.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>

class QVariantAnimation;

namespace qv {

class TimeSource;

// The word clock tile: its wall of letters, laid out again each minute; the
// letters whose state changes fade over 0.45 s unless motion is held, each
// frame repainting only the letters it changes. Options are read as the
// settings change.
class WordClockView : public LaidOutTileView {
    Q_OBJECT
public:
    WordClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;
    const QSet<int>& litCells() const { return m_lit; }

    // The letter grid's cell height and column width in a W x H tile.
    static QSizeF cellSize(const QSizeF& tile);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showTime(const QDateTime& now);
    // Only the letters of the running change (and of one it cut short) are
    // drawn again where a frame is kept: `lettersOnly`.
    void relayout(bool lettersOnly = false);
    void readOptions();
    // The cell of the letter at `index` (row * columns + column), in points.
    QRectF cellRect(int index) const;

    QDateTime m_now;
    QSet<int> m_lit;
    QSet<int> m_wasLit;
    double m_fade = 1; // 0 shows m_wasLit, 1 shows m_lit
    QSet<int> m_moving; // the cells m_wasLit and m_lit differ in
    QSet<int> m_stale;  // cells a cut-short fade left to draw again
    QPointer<TimeSource> m_source;
    QPointer<QVariantAnimation> m_animation;
    WordClockWidget::Language m_language{};
    double m_restOpacity = 0;
    KeptFrame m_kept;
};

} // namespace qv
