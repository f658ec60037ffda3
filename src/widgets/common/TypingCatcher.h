#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>

namespace qv {

// The layer over a tile's text editor while the tile does not take typing:
// it takes the click that should start typing (the panel then becomes the
// key window) and hands on where it landed, in its own coordinates.
class TypingCatcher : public QWidget {
public:
    TypingCatcher(QWidget* parent, const QString& name, std::function<void(const QPointF&)> onClick);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(const QPointF&)> m_onClick;
};

} // namespace qv
