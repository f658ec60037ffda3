#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace qv {

// A 22-point round button with a white symbol on a dark raised disc.
class CompanionRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    CompanionRoundButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const QString& label);
    const QString& symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_symbol;
};

// The row the pointer brings up: a treat, a ball and bedtime.
class CompanionButtons : public QWidget {
    Q_OBJECT
public:
    explicit CompanionButtons(QWidget* parent = nullptr);
    CompanionRoundButton* treat() const { return m_treat; }
    CompanionRoundButton* ball() const { return m_ball; }
    CompanionRoundButton* bedtime() const { return m_bedtime; }
    // Moon to put to bed, sun to wake.
    void showAsleep(bool asleep);
    // Centred, 4 points above the bottom of `tile`.
    void place(const QSize& tile);
    // Fades the row in or out over 0.2 s (at once without `fades`); hidden once faded out.
    void setShown(bool shown, bool fades);
    bool isShown() const { return m_shown; }
    double opacity() const { return m_opacity; }
    bool isFading() const;

private:
    void setOpacity(double opacity);

    bool m_shown = false;
    double m_opacity = 0;
    QVariantAnimation* m_fade = nullptr;
    CompanionRoundButton* m_treat = nullptr;
    CompanionRoundButton* m_ball = nullptr;
    CompanionRoundButton* m_bedtime = nullptr;
};

} // namespace qv
