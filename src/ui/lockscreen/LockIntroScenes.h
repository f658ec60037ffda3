#pragma once

#include "host/ViewEnvironment.h"
#include "model/WidgetSize.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace qv {

class ThemeStore;
class TickCoordinator;
class WidgetHostView;

// The intro's 316-point stage: its wallpaper and the scene of one page at a
// scene time. The demo tiles are real widget views of made-up instances that
// draw sample content; they take no input.
class LockIntroStage : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 316;

    struct Setup {
        QColor accent;
        bool still = false;
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
    };

    explicit LockIntroStage(const Setup& setup, QWidget* parent = nullptr);

    void setPage(int page);
    void setTime(double t);
    int page() const { return m_page; }
    double time() const { return m_t; }
    // A page change: the new scene grows from 1.02 and fades in over `progress` 0…1.
    void setTransition(double progress);
    static long long paintCount();

    QSize sizeHint() const override { return {580, height}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintWallpaper(QPainter& p);
    void paintScene(QPainter& p, int page);
    void paintFurniture(QPainter& p, double top, bool highlight, double pulse);
    void paintRing(QPainter& p, const QRectF& rect, double radius, bool on, double pulse);
    // Draws a demo tile with its top-left at `at`, scaled; returns its size.
    QSizeF paintTile(QPainter& p, const QString& kind, WidgetSize size, double scale, QPointF at, double opacity = 1,
                     double blur = 0);
    void paintLabel(QPainter& p, const QString& symbol, const QString& text, QPointF centreTop, QColor ink);

    Setup m_setup;
    int m_page = 0;
    double m_t = 0;
    double m_transition = 1;
    ViewEnvironment m_environment;
    QHash<QString, QPointer<WidgetHostView>> m_tiles;
};

} // namespace qv
