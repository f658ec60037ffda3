#pragma once

#include "host/ViewEnvironment.h"
#include "look/Theme.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace qv {

// A capsule button on a glass pane; it shrinks to 95% while pressed unless
// motion is reduced.
class GlassButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double pressedScale = 0.95;

    GlassButton(const QString& title, const Theme& theme, double strength = 0.5, bool prominent = false,
                const ViewEnvironment& environment = {}, QWidget* parent = nullptr);

    double currentScale() const { return m_scale; }
    QSize sizeHint() const override;

public slots:
    void setEnvironment(const qv::ViewEnvironment& environment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pressedChanged(bool pressed);

    Theme m_theme;
    double m_strength;
    bool m_prominent;
    ViewEnvironment m_environment;
    double m_scale = 1;
    QVariantAnimation* m_spring = nullptr;
};

} // namespace qv
