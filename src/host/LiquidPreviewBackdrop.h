#pragma once

#include "liquid/LiquidBackdropSource.h"

#include <QWidget>
#include <optional>

namespace qv {

// A preview area whose tiles refract the application's painted wallpaper:
// it names its coordinate space, keeps the wallpaper picture for its size
// and hands it to every tile host inside as their liquid backdrop.
class LiquidPreviewBackdrop : public QWidget {
    Q_OBJECT
public:
    LiquidPreviewBackdrop(const QString& space, const QSizeF& knownSize, QWidget* parent = nullptr);

    const QString& space() const { return m_space; }
    const std::optional<LiquidBackdropSource>& source() const { return m_source; }
    // Keeps the last picture of the space while preview motion is held.
    void setHeld(bool held);
    // Hands the current source to the tile hosts inside.
    void applyToHosts();

signals:
    void sourceChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void refreshSource(const QSizeF& size);
    // Whether `host` takes this area's picture: not when it (or a widget
    // between it and this area) names a coordinate space of its own.
    bool refractsHere(const QWidget* host) const;

    QString m_space;
    bool m_held = false;
    std::optional<LiquidBackdropSource> m_source;
};

} // namespace qv
