#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

// The small glossy tile that stands for a widget kind (or any other item) in
// the settings window: the kind's 3D picture when it has one and is shown in
// its own colour, else a drawn tile carrying the kind's miniature art or a
// white symbol. The same in light and dark and under every theme.
//
// The badge is `size` points square; its shadows reach `margin(size)` beyond
// that square on every side. Each badge is flattened into one cached picture
// at the screen's pixel ratio; badges that show the time are redrawn by one
// shared 30-second timer.
class IconBadge : public QWidget {
    Q_OBJECT
public:
    struct Spec {
        QString symbol;              // shown when neither art nor the kind's own symbol applies
        QColor color;                // the tile; normally BadgePalette::color(kind)
        qreal size = 0;              // side of the tile in points
        std::optional<QString> kind; // the widget kind, absent for badges of no kind
        bool operator==(const Spec&) const = default;
    };

    IconBadge(const Spec& spec, QWidget* parent = nullptr);
    ~IconBadge() override;

    const Spec& spec() const { return m_spec; }
    void setSpec(const Spec& spec);
    // The badge's square inside the widget, which also holds its shadows.
    QRectF badgeRect() const;
    QSize sizeHint() const override;

    // Geometry of the drawn tile.
    static qreal glyphSize(qreal size); // 0.56 size, to the nearest half point
    static qreal rimWidth(qreal size);  // 0.03 size, never under 0.6
    static qreal margin(qreal size);    // room the shadows take around the tile

    enum class Form { none, drawn, rendered };
    // Which form a badge takes given the kind's 3D picture (null when none).
    static Form form(const Spec& spec, const QImage& picture);
    // The symbol a drawn tile shows; empty when it shows art instead.
    static QString glyphSymbol(const Spec& spec);

    // The badge with its shadows as a picture (size + 2 margin points square)
    // at `ratio`, taken from a bounded cache. Null for a size that is not a
    // positive number or a picture too large to keep.
    static QImage picture(const Spec& spec, qreal ratio, const QDateTime& now);
    // Draws the badge with its tile filling `square`; shadows spill out of it.
    static void paint(QPainter& painter, const QRectF& square, const Spec& spec, const QDateTime& now);
    // The glyph layer alone (the kind's art, else its symbol), no tile and no
    // shadows, with the tile's top-left at the painter's origin: the flat
    // glyph the 3D pictures are made from.
    static void drawGlyph(QPainter& painter, const Spec& spec, const QDateTime& now);
    static void clearCache();
    static int cachedPictures();

    // Where the kinds' 3D pictures come from (a null image: none). Until one
    // is set every badge is drawn.
    using PictureSource = std::function<QImage(const QString& kind)>;
    static void setPictureSource(PictureSource source);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followClock();
    Spec m_spec;
};

} // namespace qv
