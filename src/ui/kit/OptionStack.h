#pragma once

#include "look/Theme.h"

#include <QLayout>
#include <QList>
#include <QWidget>

class QLabel;

namespace qv {

// The column widget settings views lay their options out in: a child marked
// as a hint sits `hintGap` under what precedes it, any other child `rowGap`;
// every child gets the full width. Hidden children take no place.
class OptionStack : public QLayout {
    Q_OBJECT
public:
    static constexpr int rowGap = 16;
    static constexpr int hintGap = 4;
    // The widget property that marks a hint.
    static constexpr const char* hintProperty = "qvOptionHint";

    explicit OptionStack(QWidget* parent = nullptr);
    ~OptionStack() override;

    static bool isHint(const QWidget* widget);
    // The children's tops for a width; the last entry is the total height.
    QList<int> arrange(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> m_items;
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
