#pragma once

#include "model/TileServices.h"
#include "model/WidgetInstance.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QScreen;

namespace qv {

class GridStore;
class ThemeStore;
class TickCoordinator;

// Shows the lock-screen arrangement full screen, with the imitated system
// interface and a hint, until the next click or key press anywhere in the
// application; that press closes it and goes nowhere else.
class LockScreenPreviewWindow : public QObject {
    Q_OBJECT
public:
    static LockScreenPreviewWindow& shared();
    LockScreenPreviewWindow();
    ~LockScreenPreviewWindow() override;

    // Replaces an open preview. `screen` none: the primary screen; without
    // any screen nothing happens.
    void show(const QList<WidgetInstance>& instances, double dim, ThemeStore* theme, TickCoordinator* ticker,
              GridStore* grid, QScreen* screen = nullptr);
    void close();
    // What the preview's tiles are handed; the application sets it once.
    void setTileServices(const TileServices& services) { m_services = services; }

    QWidget* window() const { return m_window; }
    bool isOpen() const { return m_window != nullptr; }
    // The largest tile scale of the whole arrangement, previewed or not.
    double magnification() const { return m_magnification; }

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    TileServices m_services;
    bool m_monitoring = false;
    double m_magnification = 1;
};

} // namespace qv
