#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QWidget>
#include <functional>

namespace qv {

// A symbol of the library in a fixed box, filled with a brush (a colour or a
// gradient in the box's coordinates).
class SymbolBox : public QWidget {
    Q_OBJECT
public:
    SymbolBox(QString symbol, QBrush brush, QSize box, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QBrush m_brush;
};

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
