#pragma once

#include "scene/CASceneController.h"
#include "scene/LayerView.h"

#include "settings/AnimationPace.h"

#include <QVariant>

#include <optional>

namespace qv {

// Hosts a scene controller's root layer: follows the view's size, the
// screen's scale and the widget's magnification, and rebuilds the scene
// through the controller when any of them (or the content key) changes.
class CASceneHostView : public LayerView {
    Q_OBJECT
public:
    explicit CASceneHostView(std::shared_ptr<CASceneController> controller, QWidget* parent = nullptr);
    ~CASceneHostView() override;

    CASceneController& controller() const { return *m_controller; }

    QVariant key = 0;
    CASceneController::Build build;
    double magnification = 1;
    double sceneFrameRate = 0;

    // Quarter steps of backing scale x magnification (magnification clamped to 1...2.5).
    static double contentsScale(double backingScale, double magnification);
    // The window's device pixel ratio, else the primary screen's, else 2.
    double backingScale() const;
    // Pins the backing scale (captures draw at a fixed scale).
    void setBackingScaleOverride(std::optional<double> scale);

    void refresh();

    // What the declarative wrapper hands over on every update.
    void configure(const QVariant& key, CASceneController::Build build, std::optional<double> instanceScale,
        const AnimationPace& pace, bool playing, bool clips);

protected:
    void layoutLayers() override;
    void windowChanged() override;

private:
    std::shared_ptr<CASceneController> m_controller;
    std::optional<double> m_backingOverride;
    QMetaObject::Connection m_screenConnection;
};

// The ready-made scene view most widgets use: its own controller, started at 137 s.
class LayerScene : public CASceneHostView {
    Q_OBJECT
public:
    explicit LayerScene(QWidget* parent = nullptr);
    static constexpr double startTime = 137;
};

} // namespace qv
