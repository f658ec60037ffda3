#pragma once

#include "model/PlacementPort.h"

#include <QObject>

namespace qv {

class GridStore;
class ThemeStore;

// The desktop's side of a placement: the ghost and its commit, adding the tile
// at the chosen corner and highlighting it, and the one answer. A placement
// that cannot finish says why over the window it began in.
class DesktopPlacementPort : public QObject, public PlacementPort {
    Q_OBJECT
public:
    DesktopPlacementPort(GridStore& grid, ThemeStore& theme, QObject* parent = nullptr);
    ~DesktopPlacementPort() override;

    bool begin(const WidgetInstance& instance, const QPoint& pointer, bool dragging, Answer answer) override;
    void dragMoved(const QPoint& pointer) override;
    void endDrag(const QPoint& pointer) override;
    void cancel() override;
    bool isRunning() const override;

private:
    void reply(const PlacementAnswer& answer);

    GridStore& m_grid;
    ThemeStore& m_theme;
    Answer m_answer;
};

} // namespace qv
