#pragma once

#include "host/ViewEnvironment.h"
#include "look/Theme.h"
#include "ui/appearance/AppearanceModel.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace qv {

class ThemeStore;
class WidgetHostView;

// A live strip of three real tiles over the painted preview wallpaper. The
// tiles run in a hidden holder laid out once at the row's natural width and
// are painted here through one transform (min(width / natural, 1)); the
// strip takes no input. Liquid tiles refract the very wallpaper behind them.
class GlassPreviewStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* space = "glassPreviewStrip";
    // Lines of the device a band of the strip is painted in at most.
    static constexpr int bandRows = 24;

    // `base` carries the store, the chrome, snapshot mode and the system's settings.
    GlassPreviewStrip(const ViewEnvironment& base, bool night, QWidget* parent = nullptr);
    ~GlassPreviewStrip() override;

    const AppearanceModel::StripGeometry& geometry() const { return m_geometry; }
    double rowScale() const;
    // The row's scale times the tiles' own (cell / 96): the one transform they are painted through.
    double paintScale() const;
    double tileFactor() const;
    // The row's natural frame in this view (after the scale).
    QRectF rowRect() const;
    QList<WidgetHostView*> hosts() const;
    void setNight(bool night);
    void setHeld(bool held);
    bool held() const { return m_held; }
    void setReduceTransparency(bool reduce);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void layoutHolder();
    ViewEnvironment environment() const;

    ViewEnvironment m_base;
    bool m_night;
    bool m_held = false;
    AppearanceModel::StripGeometry m_geometry;
    QList<AppearanceModel::DemoTile> m_tiles;
    std::unique_ptr<QWidget> m_holder;
    QList<QPointer<WidgetHostView>> m_hosts;
    std::optional<LiquidBackdropSource> m_source;
    QTimer m_frames;
};

// The orange notice shown while the desktop asks for solid surfaces; its
// button opens the desktop's accessibility settings where it can.
class ReduceTransparencyNote : public QWidget {
    Q_OBJECT
public:
    explicit ReduceTransparencyNote(const Theme& theme, QWidget* parent = nullptr);
    // The fixed program and arguments the button runs; none hides the button.
    static std::optional<QStringList> settingsCommand();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qv
