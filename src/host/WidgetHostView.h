#pragma once

#include "host/ViewEnvironment.h"
#include "model/WidgetInstance.h"

#include <QPointer>
#include <QWidget>

namespace qv {

// Draws one widget instance as a tile on any surface: it asks the kind's
// definition for its view, hands it the environment, wraps it in the tile
// glass and gives it its frame and scale. A kind that has no view draws
// MissingWidgetView in the same glass.
//
// A widget view that wants later environment changes declares the slot
//     void setEnvironment(const qv::ViewEnvironment& environment);
// the host connects it to environmentChanged when it makes the view.
class WidgetHostView : public QWidget {
    Q_OBJECT
public:
    explicit WidgetHostView(const WidgetInstance& instance, bool focused = false,
                            const ViewEnvironment& environment = {}, QWidget* parent = nullptr);
    ~WidgetHostView() override;

    const WidgetInstance& instance() const { return m_instance; }
    void setInstance(const WidgetInstance& instance);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);

    // What the host set.
    const ViewEnvironment& environment() const { return m_environment; }
    void setEnvironment(const ViewEnvironment& environment);
    // What the widget's own view reads (instance, tile theme, pace, tint, font...).
    const ViewEnvironment& widgetEnvironment() const { return m_widgetEnvironment; }

    // The widget's view (or the missing view); owned by this host.
    QWidget* contentView() const { return m_content; }

    // The tile's size in points: the scaled nominal span, or the fixed
    // extra-large frame of the kinds that lay themselves out larger.
    QSize sizeHint() const override;
    QSizeF tileSize() const;

signals:
    void environmentChanged(const qv::ViewEnvironment& widgetEnvironment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void refresh();

    WidgetInstance m_instance;
    bool m_focused = false;
    ViewEnvironment m_environment;
    ViewEnvironment m_widgetEnvironment;
    QPointer<QWidget> m_content;
};

} // namespace qv
