#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "settings/AnimationPace.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace qv {

class AppSettings;

// A custom widget's tile at its natural size, scaled down to fit a framed box
// of a fixed height on the preview wallpaper. Off screen, its tile is paused.
class CustomWidgetPreviewBox : public QWidget {
    Q_OBJECT
public:
    struct Spec {
        CustomWidgetDefinition widget;
        WidgetSize size = WidgetSize::large;
        qreal height = 122;
        std::optional<CustomWidgetDefinition> draft;
        bool sample = false;
        bool animated = true;
    };
    CustomWidgetPreviewBox(Spec spec, AppSettings* settings, QWidget* parent = nullptr);

    void setSpec(Spec spec);
    const Spec& spec() const { return m_spec; }
    const CustomWidgetDefinition& shown() const { return m_spec.draft ? *m_spec.draft : m_spec.widget; }
    qreal fitFactor() const;
    // The tile's pace now: by the energy mode while the window shows, and
    // paused while the box is scrolled out of view.
    AnimationPace pace() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Spec m_spec;
    QPointer<AppSettings> m_settings;
};

} // namespace qv
