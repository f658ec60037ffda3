#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"

namespace qv {

// Stands in for a kind that has no view here: a dashed question mark and the
// kind's id, in the theme's secondary text colour.
class MissingWidgetView : public TileView {
    Q_OBJECT
public:
    explicit MissingWidgetView(const QString& kind, const ViewEnvironment& environment = {}, QWidget* parent = nullptr);

    const QString& kind() const { return m_kind; }
    QSize sizeHint() const override { return {96, 96}; }

    void setEnvironment(const ViewEnvironment& environment) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_kind;
    ViewEnvironment m_environment;
};

} // namespace qv
