#pragma once

#include "look/Theme.h"
#include "ui/kit/ChromeFollow.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <optional>

namespace qv {

class SymbolMark;
namespace UI {
class Tween;
struct Curve;
}

// Small pieces shared by the Custom Widgets page's views.
namespace CustomPageParts {

// The violet of the custom widget UI and the warning orange.
QColor violet();
QColor warning();

// A plain-text label (names come from outside) at a point size and weight.
QLabel* label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wrap,
              QWidget* parent = nullptr);
// The same in a colour of the chrome, kept when the chrome changes.
QLabel* label(const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink, bool wrap, QWidget* parent = nullptr);
// A painted capsule button: a symbol and a text, optionally on a vertical
// gradient, optionally with a small trailing symbol inside that turns.
class Capsule : public QAbstractButton {
public:
    Capsule(QString symbol, const QString& text, qreal points, QFont::Weight weight, QColor ink, QColor fill,
            QWidget* parent = nullptr);
    ~Capsule() override;
    void setColors(QColor ink, QColor fill);
    void setWeight(QFont::Weight weight);
    // The fill runs from `top` down to the fill colour.
    void setGradientTop(std::optional<QColor> top);
    void setTrailing(const QString& symbol, qreal points);
    // Half turns of the trailing symbol, eased along `curve` unless `animate` is false.
    void turnTrailing(qreal halfTurns, const UI::Curve& curve, bool animate);
    qreal trailingTurn() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_ink;
    QColor m_fill;
    std::optional<QColor> m_top;
    QString m_trailing;
    qreal m_trailingPoints = 8;
    UI::Tween* m_turn = nullptr;
};

// Holds one content widget and shows it unfolded from the top, its height
// easing between none and the content's own; hidden while folded.
class FoldBox : public QWidget {
public:
    explicit FoldBox(QWidget* parent = nullptr);
    ~FoldBox() override;
    // The widget shown when open; the old one goes. None leaves the box empty.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    void setOpen(bool open, const UI::Curve& curve, bool animate = true);
    bool isOpen() const { return m_open; }
    // 0 folded to 1 open.
    qreal unfolded() const;
    bool isMoving() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int naturalHeight(int width) const;
    void place();

    QPointer<QWidget> m_content;
    UI::Tween* m_fold;
    bool m_open = false;
};

// A painted capsule button with a symbol and a text.
Capsule* capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                         const QColor& ink, const QColor& fill, QWidget* parent = nullptr);
// The same in colours of the chrome, kept when the chrome changes.
Capsule* capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink,
                         const UI::Ink& fill, QWidget* parent = nullptr);
// A symbol at `points` in a colour of the chrome, kept when the chrome changes.
SymbolMark* mark(const QString& symbol, const UI::Ink& ink, qreal points, QWidget* parent = nullptr);
// A widget's own accent, else the chrome's; unreadable hex is black.
QColor accentOf(const std::optional<QString>& hex, const Theme& chrome);

} // namespace CustomPageParts
} // namespace qv
