#pragma once

#include <QIcon>
#include <QRectF>
#include <QWidget>

namespace qv {

// The drawn mark that stands in for the application's icon: four rounded
// tiles in a 2 × 2 grid from the top-leading corner of the smaller side,
// blue, teal, coral and violet (bottom right), each in its own gradient.
class LogoMark : public QWidget {
    Q_OBJECT
public:
    explicit LogoMark(QWidget* parent = nullptr);

    struct Geometry {
        double gap = 0;  // side × 0.07
        double tile = 0; // (side − gap) × 0.5
        QRectF rect(int index) const;
    };
    static Geometry geometry(QSizeF size);
    static void paint(QPainter& painter, QSizeF size);

    // The icon the panes show: the desktop theme's io.quorvane.Quorvane, or
    // none (the mark is drawn instead).
    static QIcon themeIcon();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The application's icon in a square of `side`, with the panes' soft shadow:
// the theme icon when there is one, else the mark.
class PaneAppIcon : public QWidget {
    Q_OBJECT
public:
    PaneAppIcon(int side, qreal shadowOpacity, qreal shadowRadius, qreal shadowDrop, QWidget* parent = nullptr);
    bool drawsMark() const { return m_icon.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_side;
    qreal m_opacity;
    qreal m_radius;
    qreal m_drop;
    QIcon m_icon;
};

} // namespace qv
