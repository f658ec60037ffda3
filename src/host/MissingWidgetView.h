#pragma once

#include "host/ViewEnvironment.h"

#include <QWidget>

namespace qv {

// Stands in for a kind that has no view here: a dashed question mark and the
// kind's id, in the theme's secondary text colour.
class MissingWidgetView : public QWidget {
    Q_OBJECT
public:
    explicit MissingWidgetView(const QString& kind, const ViewEnvironment& environment = {}, QWidget* parent = nullptr);

    const QString& kind() const { return m_kind; }
    QSize sizeHint() const override { return {96, 96}; }

public slots:
    void setEnvironment(const qv::ViewEnvironment& environment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_kind;
    ViewEnvironment m_environment;
};

} // namespace qv
