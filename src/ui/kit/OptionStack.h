#pragma once

#include "look/Theme.h"

#include "ui/kit/ItemLayout.h"

#include <QLayout>
#include <QList>
#include <QWidget>

class QLabel;

namespace qv {

// The column widget settings views lay their options out in: a child marked
// as a hint sits `hintGap` under what precedes it, any other child `rowGap`;
// every child gets the full width. Hidden children take no place.
class OptionStack : public ItemLayout {
    Q_OBJECT
public:
    static constexpr int rowGap = 16;
    static constexpr int hintGap = 4;
    // The widget property that marks a hint.
    static constexpr const char* hintProperty = "qvOptionHint";

    explicit OptionStack(QWidget* parent = nullptr);

    static bool isHint(const QWidget* widget);
    // The children's tops for a width; the last entry is the total height.
    QList<int> arrange(int width) const;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
};

// An option's title on the leading side, its control on the trailing side.
class OptionRow : public QWidget {
    Q_OBJECT
public:
    OptionRow(const QString& title, QWidget* control, const Theme& chrome, QWidget* parent = nullptr);
    QWidget* control() const { return m_control; }

private:
    QWidget* m_control;
};

// A short note under an option: 11.5 points, the secondary ink, wrapping,
// marked as a hint for the stack.
QLabel* optionHint(const QString& text, const Theme& chrome, QWidget* parent = nullptr);

} // namespace qv
