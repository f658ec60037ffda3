#pragma once

#include "custom/document/CustomCondition.h"
#include "look/Theme.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;

namespace qv {

class CustomWidgetEditorModel;
class EditorField;
class FileChooser;
class InlineMenu;

// What every card of the design form shares.
struct CustomEditorContext {
    CustomWidgetEditorModel* model = nullptr;
    Theme chrome;
    QWidget* dialog = nullptr; // the file chooser's parent
    FileChooser* chooser = nullptr; // none: the installed one
    int cardsMade = 0; // row and element cards made so far
    QByteArray state; // what the cards show besides their row: sizes, open looks, selection
    // A colour word's colour, or textPrimary when it names none.
    QColor colorOf(const std::optional<QString>& word) const;
    QString colorLabel(const QString& word) const;
    QColor ink(const ThemeColor& c, qreal alpha = 1) const;
};

QFont editorFont(qreal points, QFont::Weight weight = QFont::Normal, bool mono = false);
QLabel* editorCaption(const QString& text, qreal points, QFont::Weight weight, const QColor& color, QWidget* parent,
                      bool wrap = false);

// A symbol drawn at a point size.
class EditorGlyph : public QWidget {
public:
    EditorGlyph(const QString& symbol, qreal points, const QColor& color, QWidget* parent);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_color;
};

// A plain button of an optional symbol and a text in one colour.
class EditorTextButton : public QAbstractButton {
public:
    EditorTextButton(const QString& symbol, const QString& text, qreal points, QFont::Weight weight, const QColor& color,
                     QWidget* parent);
    void setColor(const QColor& color);
    void setLabel(const QString& text);
    void setSymbol(const QString& symbol);
    QSize sizeHint() const override;
    QColor fill = Qt::transparent;
    QColor symbolInk; // invalid: the text's colour
    qreal radius = 5;
    QSize box; // a fixed box, the content centred; empty: natural

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    qreal m_points;
    QFont::Weight m_weight;
    QColor m_color;
};

// The small capsule toggle of the row card and its lines.
class EditorChip : public QAbstractButton {
public:
    EditorChip(const QString& title, const Theme& chrome, QWidget* parent);
    void setOn(bool on);
    bool isOn() const { return m_on; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Theme m_chrome;
    bool m_on = false;
};

// A menu's label: an optional symbol, a text and a small chevron.
class EditorMenuLabel : public QWidget {
public:
    EditorMenuLabel(qreal points, QFont::Weight weight, QWidget* parent);
    void setContent(const QString& symbol, const QString& text, const QColor& color);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    bool chevron = true;
    qreal symbolPoints = 0; // 0: the text's size

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_points;
    QFont::Weight m_weight;
    QString m_symbol;
    QString m_text;
    QColor m_color;
};

// A 13-point colour dot with a separator border.
class EditorDot : public QWidget {
public:
    EditorDot(const QColor& border, QWidget* parent);
    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    QColor m_border;
};

// A part of a card that is built anew only when its shape (which controls
// it holds) changes; otherwise its controls re-read their values in place.
class EditorSlot : public QWidget {
public:
    using Build = std::function<void(EditorSlot*, QBoxLayout*)>;
    EditorSlot(std::function<QByteArray()> shape, Build build, Qt::Orientation orientation, int spacing, QWidget* parent);
    void addSync(std::function<void()> sync) { m_syncs << std::move(sync); }
    void sync();
    int rebuilds() const { return m_rebuilds; }

private:
    void rebuild();
    std::function<QByteArray()> m_shape;
    Build m_build;
    QBoxLayout* m_layout;
    QList<std::function<void()>> m_syncs;
    QByteArray m_last;
    bool m_built = false;
    int m_rebuilds = 0;
};

// One condition line, shared by a row's show-if, an element's show-if and a
// list's filter: an add button while there is none, else the value, the
// comparison, the comparison text while it needs one, and remove.
class CustomConditionLine : public QWidget {
public:
    struct Spec {
        QString symbol;
        QString valuePlaceholder;
        QString thanPlaceholder;
        int thanWidth = 58;
        QString addTitle;
        QString addSymbol;
        bool addAsChip = false;
        std::function<std::optional<CustomCondition>()> read;
        std::function<void(const std::function<void(std::optional<CustomCondition>&)>&)> edit;
        std::function<CustomCondition()> start;
    };
    CustomConditionLine(Spec spec, const Theme& chrome, QWidget* parent);
    void sync();
    EditorField* valueField() const { return m_value; }
    EditorField* thanField() const { return m_than; }
    QAbstractButton* addButton() const { return m_add; }
    InlineMenu* menu() const { return m_menu; }

private:
    Spec m_spec;
    Theme m_chrome;
    EditorSlot* m_slot = nullptr;
    EditorField* m_value = nullptr;
    EditorField* m_than = nullptr;
    QAbstractButton* m_add = nullptr;
    InlineMenu* m_menu = nullptr;
};

} // namespace qv
