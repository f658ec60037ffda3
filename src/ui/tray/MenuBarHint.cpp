/*
 * Builds a small hint window from a symbol, a headline and a wrapped text, then places it beside
 * the given rectangle and shows it without taking the focus.
 */
#include "MenuBarHint.h"

#include "SymbolIcon.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

// The window has no parent and deletes itself on close, so a caller that keeps the pointer needs a
// guarded one.
QWidget* MenuBarHint::show(const QString& title, const QString& body, const QRect& anchor)
{
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowTitle(title);
    window->setObjectName(QStringLiteral("MenuBarHint"));
    window->setFixedWidth(250);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* symbol = new QLabel(window);
    symbol->setPixmap(SymbolIcon::make(QStringLiteral("square.grid.2x2.fill")).pixmap(16, 16));
    auto* headline = new QLabel(title, window);
    QFont bold = headline->font();
    bold.setPointSizeF(13);
    bold.setWeight(QFont::DemiBold);
    headline->setFont(bold);
    row->addWidget(symbol);
    row->addWidget(headline, 1);
    column->addLayout(row);
    auto* text = new QLabel(body, window);
    text->setWordWrap(true);
    QFont small = text->font();
    small.setPointSizeF(11.5);
    text->setFont(small);
    text->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(text);
    // The placement below needs the final size: the width is fixed, but the height depends on how
    // the text wraps.
    window->adjustSize();

    // Below the item when there is room, else above it; kept on its screen.
    QRect frame(QPoint(anchor.center().x() - window->width() / 2, anchor.bottom() + 4), window->size());
    if (const QScreen* screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect area = screen->availableGeometry();
        // With a usable area ending at 1039 and an anchor from 1040 to 1079, the frame would start
        // at 1083, so its bottom moves to 1036.
        if (frame.bottom() > area.bottom())
            frame.moveBottom(anchor.top() - 4);
        // std::clamp needs its lower bound not above the upper one; std::max ensures that, and a
        // window too large for the area is pinned to its left or top edge.
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    }
    window->move(frame.topLeft());
    window->show();
    return window;
}

} // namespace qv
