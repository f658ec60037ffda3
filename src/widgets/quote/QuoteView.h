#pragma once

#include "widgets/common/LaidOutTileView.h"
#include "widgets/quote/QuoteWidget.h"

#include <QDateTime>
#include <QPointer>

class QVariantAnimation;

namespace qv {

class DrawnButtonArea;

// The quote tile: the line its cadence picks at the minute's time, plus one
// for each click since the view was made. The whole tile is the button that
// steps on; a new line fades in over 0.28 s unless motion is held. Own lines
// are parsed once per change of their text.
class QuoteView : public LaidOutTileView {
    Q_OBJECT
public:
    QuoteView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;

    const QuoteWidget::Line& shownLine() const { return m_line; }
    qint64 nudge() const { return m_nudge; }
    // Steps to the next line, as a click on the tile does.
    void stepOn();
    DrawnButtonArea* button() const { return m_button; }
    // How many times the own text was parsed (tests).
    int ownParses() const { return m_ownParses; }
    // The texts drawn under `id` ("quote.text", "quote.author").
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }

    // What a line looks like drawn: control characters as spaces, bidirectional
    // controls dropped, cut, isolated from the text around it.
    static QString shownText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void readOptions();
    void choose();
    void relayout();

    QDateTime m_now;
    qint64 m_nudge = 0;
    QuoteWidget::Collection m_collection = QuoteWidget::Collection::stoic;
    QuoteWidget::Cadence m_cadence = QuoteWidget::Cadence::daily;
    QString m_ownText;
    QList<QuoteWidget::Line> m_own;
    bool m_ownRead = false;
    int m_ownParses = 0;
    QuoteWidget::Line m_line;
    QuoteWidget::Line m_leaving;
    double m_fade = 1; // 0 shows m_leaving, 1 shows m_line
    QPointer<QVariantAnimation> m_animation;
    DrawnButtonArea* m_button = nullptr;
};

} // namespace qv
