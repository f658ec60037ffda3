#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QWidget>
#include <functional>

namespace qv {

class SymbolMark;

// A symbol of the library filling a square, with a brush (a colour or a
// gradient in the square's coordinates); clicks go to what lies below.
SymbolMark* symbolBox(const QString& symbol, const QBrush& brush, int side, QWidget* parent);

// A text on a capsule, always its ideal size: the fill is made for the
// capsule's rectangle (a plain colour or a gradient across it).
class TextCapsule : public QWidget {
    Q_OBJECT
public:
    using Fill = std::function<QBrush(const QRectF&)>;
    TextCapsule(QString text, QFont font, QColor textColor, Fill fill, QMarginsF padding, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_textColor;
    Fill m_fill;
    QMarginsF m_padding;
};

} // namespace qv
