#pragma once

#include "look/Theme.h"
#include "time/PacedClock.h"
#include "ui/kit/Binding.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QLabel;
class QPainterPath;

namespace qv {

class AppSettings;
class SettingsToggle;

// The card a widget's settings turn its live animation on and off with: a
// header with a switch, the chosen energy mode with a way to its settings,
// and optional extras. Prominent on a detail page, compact in a list.
class LiveAnimationCard : public QWidget {
    Q_OBJECT
public:
    static QColor violet() { return QColor::fromRgbF(0.55f, 0.40f, 0.98f); }
    static QColor gold() { return QColor::fromRgbF(0.96f, 0.66f, 0.14f); }
    // The border's rest position, in turns, when it may not move.
    static constexpr qreal stillTurn = 0.1;
    // One turn of the border takes this long; it steps at `turnFrameMs` (the
    // pace a tile keeps in the balanced energy mode), a few degrees a step,
    // and only the border is drawn again. Its paced clock runs only while the
    // card shows: not hidden, not under a sheet of its window, not in a
    // minimized window, not while the desktop asks for less motion.
    static constexpr int turnPeriodMs = 6000;
    static constexpr int turnFrameMs = 125;
    // The border's positions in a turn: it stands at one of them in each step.
    static constexpr int turnSteps = turnPeriodMs / turnFrameMs;

    LiveAnimationCard(Binding<bool> isOn, const QString& detail, bool prominent, AppSettings& settings,
                      const Theme& chrome, QWidget* extras = nullptr, QWidget* parent = nullptr);

    bool prominent() const { return m_prominent; }
    SettingsToggle* toggle() const { return m_toggle; }
    QAbstractButton* energyButton() const { return m_energyButton; }
    QLabel* energyText() const { return m_energyText; }
    // The turning border's position, in turns.
    qreal turn() const { return m_turn; }
    bool isTurning() const { return m_spin.isRunning(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEnergy();
    bool isOn() const;
    void stepTurn();
    // Starts or stops the turning as the card's showing asks.
    void updateTurning();
    void paintCard(QPainter& painter, const QRectF& r, const QPainterPath& card) const;
    void paintEdge(QPainter& painter, const QRectF& r, const QPainterPath& edge) const;
    // The card under a step's ring: its picture kept here, copied in the ring's bands.
    void paintKeptCard(QPainter& painter, const QString& key, const QRectF& r, const QPainterPath& card);
    QBrush turningBorder(const QRectF& r) const;
    // The turning border: its coverage kept, coloured with the turned gradient.
    void paintTurningEdge(QPainter& painter, const QRectF& r, const QPainterPath& edge);

    Binding<bool> m_isOn;
    bool m_prominent;
    AppSettings& m_settings;
    Theme m_chrome;
    SettingsToggle* m_toggle = nullptr;
    QAbstractButton* m_energyButton = nullptr;
    QLabel* m_energyText = nullptr;
    QWidget* m_icon = nullptr;
    QWidget* m_energyIcon = nullptr;
    qreal m_turn = stillTurn;
    PacedClock m_spin;
    QPointer<QWidget> m_sheet; // the sheet the turning waits under, watched for its closing
    QElapsedTimer m_turning;
    // The border stroked in white at the device's pixels (its coverage), and
    // the picture a step colours from it.
    QImage m_keptCard;
    QString m_keptCardKey;
    QTransform m_keptCardTransform;
    QImage m_edgeCoverage;
    QImage m_edgeColoured;
    QRegion m_edgePixels; // where the coverage is not empty, in device pixels
    QList<QRegion> m_edgeBands; // the same cut into bands of lines
    // The border's pixels coloured at each position it stood at, in the
    // order of m_edgePixels' runs: a turn repeats them every six seconds.
    struct ColouredRing {
        qreal turn;
        std::vector<QRgb> pixels;
    };
    std::vector<ColouredRing> m_rings;
};

} // namespace qv
