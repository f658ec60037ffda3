#pragma once

#include "look/Theme.h"
#include "model/WidgetInteractionGuide.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace qv {

// A kind's how-to steps on its page, each with its gesture's chip, and the
// Show me button that plays the kind's film in the preview; the step the film
// demonstrates lights up. Empty (and hidden) for a kind without steps; the
// button only with an action and a film.
class WidgetInteractionCard : public QWidget {
    Q_OBJECT
public:
    static const QColor violet;
    static const QColor teal;

    WidgetInteractionCard(const QString& kind, const Theme& chrome, std::function<void()> onPlay,
                          QWidget* parent = nullptr);

    void setState(std::optional<int> activeStep, bool playing);

    bool hasSteps() const { return !m_steps.isEmpty(); }
    // The button; none when the card offers none.
    QPushButton* playButton() const { return m_play; }
    int stepCount() const { return int(m_steps.size()); }
    // Which row is lit: only while a film plays.
    std::optional<int> litStep() const;
    QLabel* stepText(int index) const { return m_texts.value(index); }
    QWidget* chip(int index) const { return m_chips.value(index); }

    // A chip's size: symbol and title in 11-point bold, padded 8 by 3.
    static QSizeF chipSize(WidgetInteractionGuide::Gesture gesture);
    static QString chipSymbol(WidgetInteractionGuide::Gesture gesture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QString m_kind;
    Theme m_chrome;
    QList<WidgetInteractionGuide::Step> m_steps;
    QList<QLabel*> m_texts;
    QList<QWidget*> m_chips;
    QPushButton* m_play = nullptr;
    std::optional<int> m_active;
    bool m_playing = false;
};

} // namespace qv
