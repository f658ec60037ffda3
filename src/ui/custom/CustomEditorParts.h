#pragma once

#include "look/Theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QTimer>
#include <QWidget>
#include <optional>

class QLabel;

// Small drawn pieces of the editor's right-hand column and footer.
namespace qv::CustomEditorParts {

// A text editor on a rounded plate (radius 9, textPrimary at 5 %) with a
// 1-point border inside its edge: the error colour while one is set, else
// the separator. 8 points of inner padding.
class TextFrame : public QWidget {
    Q_OBJECT

public:
    TextFrame(QWidget* content, const Theme& chrome, QWidget* parent = nullptr);
    void setError(const std::optional<QColor>& color);
    const std::optional<QColor>& error() const { return m_error; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme m_chrome;
    std::optional<QColor> m_error;
};

// A plain button: an optional symbol and a text in one colour, optionally
// on a capsule; the whole capsule takes clicks.
class TextButton : public QAbstractButton {
    Q_OBJECT

public:
    TextButton(const QString& symbol, const QString& text, qreal points, QFont::Weight weight, const QColor& ink,
               QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    const QString& symbol() const { return m_symbol; }
    void setCapsule(const QColor& fill, const QMarginsF& padding);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    QString m_symbol;
    qreal m_points;
    QFont::Weight m_weight;
    QColor m_ink;
    QColor m_fill = Qt::transparent;
    QMarginsF m_padding;
};

// The kit's small busy indicator: an arc turning while shown.
class Spinner : public QWidget {
    Q_OBJECT

public:
    Spinner(const QColor& color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    QTimer m_turn;
    int m_step = 0;
};

// A symbol beside a wrapping, selectable plain-text label, aligned on the
// first line: the check card's lines and the issues list's.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    StatusLine(const QString& text, const QString& symbol, const QColor& symbolColor, qreal symbolPoints, const QColor& textColor,
               qreal textPoints, QWidget* parent = nullptr);
    QLabel* label() const { return m_label; }
    const QString& symbol() const { return m_symbol; }
    const QColor& color() const { return m_color; }

private:
    QLabel* m_label;
    QString m_symbol;
    QColor m_color;
};

} // namespace qv::CustomEditorParts
