#pragma once

#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <memory>

namespace qv {

class GridStore;

// The view of the live capture's window: it looks its instance up in the grid
// store on every change and draws it through the tile host with its top-left
// corner at the view's, so that a resize grows or shrinks the tile from there.
// A live scale other than 1 draws the tile that much larger about its centre
// within a frame as much larger: the tile then runs in a hidden holder and is
// painted here scaled.
class LiveWidgetRoot : public QWidget {
    Q_OBJECT
public:
    LiveWidgetRoot(GridStore& grid, const QUuid& id, const ViewEnvironment& environment, double liveScale,
                   QWidget* parent = nullptr);
    ~LiveWidgetRoot() override;

    WidgetHostView* host() const { return m_host; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    bool scaled() const;

    GridStore& m_grid;
    QUuid m_id;
    ViewEnvironment m_environment;
    double m_liveScale = 1;
    std::unique_ptr<QWidget> m_holder;
    QPointer<WidgetHostView> m_host;
};

} // namespace qv
