#pragma once

#include "look/Theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace qv::LayoutPaneParts {

// The painted parts the Layouts page is made of.

// One plain line, elided at the end when it does not fit: outside text
// (a profile's name) never wraps, grows the row or reads as markup.
class ElidedLine : public QWidget {
public:
    ElidedLine(QString text, QFont font, QColor color, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QColor m_color;
};

// A painted rounded background (and border) behind a widget's own layout.
class Plate : public QWidget {
public:
    struct Look {
        qreal radius = 10;
        QColor fill;
        QColor border;
        qreal borderWidth = 1;
        bool shadow = false;
    };
    explicit Plate(Look look, QWidget* parent = nullptr);
    void setLook(const Look& look);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look m_look;
};

// A button whose label is a layout of child widgets; clicks anywhere on it,
// gaps included, press it.
class AreaButton : public QAbstractButton {
public:
    explicit AreaButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override { }
};

// The idea tile: a tinted card that opens the editor on a ready rule.
class IdeaTile : public AreaButton {
public:
    explicit IdeaTile(QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

// A chip of the header: symbol and title on a translucent white capsule.
class TriggerChip : public QWidget {
public:
    TriggerChip(QString symbol, QString title, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QString m_title;
};

// The banner: a gradient with its own shadow and a faint border; fixed colours.
class Banner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A still look-alike of an empty text field, for pictures.
QWidget* fauxTextField(const QString& placeholder, const Theme& chrome, QWidget* parent);

// A card of the page: its badge and title over a rule, then `content`.
QWidget* layoutCard(const QString& title, const QString& icon, const QColor& accent, QWidget* content, const Theme& chrome,
                    QWidget* parent);

} // namespace qv::LayoutPaneParts
