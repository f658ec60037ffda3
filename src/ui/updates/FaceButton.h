#pragma once

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLayout>

namespace qv {

// A plain button whose face is a widget of its own (a tile, a row, a link
// text): the whole face takes clicks, and nothing is drawn over it.
class FaceButton : public QAbstractButton {
public:
    FaceButton(QWidget* face, QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // A button's children would take the button's text role and lose their own colours.
        setBackgroundRole(QPalette::Window);
        setForegroundRole(QPalette::WindowText);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(face);
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace qv
