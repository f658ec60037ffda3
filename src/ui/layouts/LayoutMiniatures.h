#pragma once

#include "model/WidgetInstance.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace qv {

// A profile's saved arrangement as coloured tiles in a small rounded frame,
// drawn in one painter pass; the border marks the active profile.
class LayoutThumbnail : public QWidget {
    Q_OBJECT
public:
    struct Tile {
        QString kind;
        QRectF rect;
    };

    LayoutThumbnail(QList<WidgetInstance> instances, bool active, QColor accent, QWidget* parent = nullptr);

    // Every instance, in order, in desktop points: the free origin (posX,
    // −posY) when both are set, else the cell × 108; the span's size × scale.
    static QList<Tile> rects(const QList<WidgetInstance>& instances);
    // The tiles fitted into a canvas: centred, 5 points free on the tighter
    // side, each at least 2 points each way.
    static QList<Tile> fitted(const QList<WidgetInstance>& instances, const QSizeF& canvas);
    static void paint(QPainter& painter, const QRectF& frame, const QList<WidgetInstance>& instances, bool active,
                      const QColor& accent);

    QSize sizeHint() const override { return {58, 38}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<WidgetInstance> m_instances;
    bool m_active;
    QColor m_accent;
    QPixmap m_picture;
};

// An example desktop (a scene of 10 × 6 units) with a title and a short text
// under it; as wide as offered, its picture 1.5625 times as wide as high.
class LayoutSceneCard : public QWidget {
    Q_OBJECT
public:
    struct SceneTile {
        QRectF rect;
        QColor color;
    };
    static const QList<SceneTile>& work();
    static const QList<SceneTile>& evening();
    static const QList<SceneTile>& travel();

    LayoutSceneCard(QString title, QString time, QList<SceneTile> tiles, bool active, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {120, heightForWidth(120)}; }
    QSize minimumSizeHint() const override { return {60, heightForWidth(60)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_time;
    QList<SceneTile> m_tiles;
    bool m_active;
};

} // namespace qv
