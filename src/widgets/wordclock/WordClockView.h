#pragma once

#include "widgets/common/LaidOutTileView.h"
#include "widgets/wordclock/WordClockWidget.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>

class QVariantAnimation;

namespace qv {

class TimeSource;

// The word clock tile: its wall of letters, laid out again when its sentence
// changes; the letters whose state changes fade over 0.45 s unless motion is
// held. Options are read as the settings change.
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

private:
    void showTime(const QDateTime& now);
    void relayout();
    void readOptions();

    QDateTime m_now;
    QSet<int> m_lit;
    QSet<int> m_wasLit;
    double m_fade = 1; // 0 shows m_wasLit, 1 shows m_lit
    QPointer<TimeSource> m_source;
    QPointer<QVariantAnimation> m_animation;
    WordClockWidget::Language m_language{};
    double m_restOpacity = 0;
};

} // namespace qv
