#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"

namespace qv {

// Stands in for a kind that has no view here: a dashed question mark and the
// kind's name in the interface language (its id when the registry does not
// know it), in the theme's secondary text colour.
class MissingWidgetView : public TileView {
    Q_OBJECT
public:
    MissingWidgetView(const QString& kind, const QString& name, const ViewEnvironment& environment = {},
                      QWidget* parent = nullptr);

    const QString& kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    QSize sizeHint() const override { return {96, 96}; }
    // The lines the name was drawn in, as last painted.
    QStringList shownName() const { return m_layout.textLines(QStringLiteral("name")); }

    void setEnvironment(const ViewEnvironment& environment) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_kind;
    QString m_name;
    ViewEnvironment m_environment;
    kit::Layout m_layout;
};

} // namespace qv
