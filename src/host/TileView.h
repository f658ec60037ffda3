#pragma once

#include <QWidget>

namespace qv {

class ViewEnvironment;

// The view a widget kind draws its tile with, as its host knows it. The
// factory makes it with the first environment; the host calls
// setEnvironment with every later change, and only with a change.
class TileView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~TileView() override;

    virtual void setEnvironment(const ViewEnvironment& environment) = 0;
};

} // namespace qv
