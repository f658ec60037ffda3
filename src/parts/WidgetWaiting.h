#pragma once

#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "look/Theme.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace qv {

// The common loading view: a symbol that pulses softly for the first twenty
// clock ticks, with an optional caption. The pulse eases only at the smooth
// pace; otherwise each tick sets the new opacity at once.
class WidgetWaiting : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxSteps = 20;
    static constexpr int pulseMs = 950;
    static constexpr double dimOpacity = 0.45;

    struct Content {
        QString symbol;
        std::optional<QString> text;
        Theme theme;
        double size = 22;
        bool onPicture = false;
        std::optional<QColor> ink;
    };

    WidgetWaiting(Content content, const ViewEnvironment& environment = {}, QWidget* parent = nullptr);

    static double spacing(double s) { return std::max(s * 0.22, 3.0); }
    static double captionSize(double s) { return std::max(std::min(s * 0.42, 11.0), 8.5); }

    QColor baseColor() const;
    bool isDim() const { return m_dim; }
    int steps() const { return m_steps; }
    double opacity() const { return m_opacity; }
    // An eased pulse is under way.
    bool isPulsing() const;
    QString accessibleLabel() const;

    // One clock tick.
    void tick();

    QSize sizeHint() const override { return {96, 64}; }

public slots:
    void setEnvironment(const qv::ViewEnvironment& environment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(TickCoordinator* ticker);
    // Stops any pulse at the opacity `dim` asks for.
    void settle();
    // Repaints the symbol's area alone.
    void updateSymbol();

    Content m_content;
    ViewEnvironment m_environment;
    bool m_dim = false;
    int m_steps = 0;
    double m_opacity = 1;
    QVariantAnimation* m_pulse = nullptr;
    kit::Layout m_layout;
    QMetaObject::Connection m_tickConnection;
    TickCoordinator* m_followed = nullptr;
};

} // namespace qv
