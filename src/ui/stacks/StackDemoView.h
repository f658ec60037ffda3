#pragma once

#include "StackDemoPhase.h"
#include "host/ViewEnvironment.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace qv {

class StackControls;
class ThemeStore;
class TickCoordinator;
class WidgetHostView;

// One frame of the stacking demonstration: a pointer drags a weather tile
// onto a clock tile, they merge, the stack controls appear and the next arrow
// is pressed twice. A pure function of its time; the tiles are real widget
// views of made-up instances drawing sample content.
class StackDemoView : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        double scale = 1;
        double period = StackDemoPhase::loopPeriod;
        bool reduceMotion = false;
        bool snapshot = false; // a picture: the tiles settle at once
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
    };

    // The demo stack's cards, as the kinds in it declare them.
    static QStringList memberKinds();

    explicit StackDemoView(const Setup& setup, QWidget* parent = nullptr);

    void setTime(double t);
    void setReduceMotion(bool reduce);
    double time() const { return m_t; }
    StackDemoPhase phase() const { return StackDemoPhase::at(m_t, m_setup.period, m_setup.reduceMotion); }
    // The demo's instance of a member kind: one fixed id per kind for the process.
    static WidgetInstance mockInstance(const QString& kind);
    // Paints drawn since the process started (benchmarks).
    static long long paintCount();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WidgetHostView* host(const QString& kind);
    void paintTile(QPainter& painter, const QString& kind, QPointF centre, double scale, double opacity);
    void paintControls(QPainter& painter, QPointF centre, int index, double opacity);

    Setup m_setup;
    double m_t = 0;
    ViewEnvironment m_environment;
    QHash<QString, QPointer<WidgetHostView>> m_hosts;
    QWidget* m_controlsStage = nullptr;
    StackControls* m_controls = nullptr;
};

} // namespace qv
