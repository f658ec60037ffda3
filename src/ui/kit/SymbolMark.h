#pragma once

#include <QBrush>
#include <QSize>
#include <QString>
#include <QWidget>

namespace qv {

// A symbol of the library in one colour (or a gradient) in a fixed box: the
// one symbol widget of the settings window.
class SymbolMark : public QWidget {
public:
    // Fills a square of `side`.
    SymbolMark(QString name, QBrush ink, int side, QWidget* parent = nullptr);
    // At a font size of `points` (a square of kBoxPerPoint × points) centred
    // in `box`; without points, the largest square centred in `box`.
    SymbolMark(QString name, QBrush ink, QSize box, qreal points = 0, QWidget* parent = nullptr);
    // The smallest whole square that holds a symbol at `points`.
    static int sideFor(qreal points);
    // A square just large enough for the symbol at `points`, which it fills.
    static SymbolMark* atPoints(QString name, QBrush ink, qreal points, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    void setInk(const QBrush& ink);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_name;
    QBrush m_ink;
    qreal m_points = 0;
};

} // namespace qv
