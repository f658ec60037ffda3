#pragma once

#include "kit/Motion.h"
#include "look/Theme.h"
#include "ui/kit/SymbolMark.h"
#include "ui/notices/Notice.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace qv {

class NoticeService;

// What every presentation of a notice draws alike.
namespace NoticeLook {
// The notice's accent, else the default blue-violet.
QColor accent(const Notice& notice);
QColor defaultAccent();
// The notice's symbol when the library draws it, else "megaphone.fill".
QString icon(const Notice& notice);
QString title(const Notice& notice);
QString body(const Notice& notice);
} // namespace NoticeLook

// A symbol at a point size centred in a fixed frame, on no background of its own.
SymbolMark* noticeSymbol(const QString& name, const QColor& color, QSize frame, qreal points, QWidget* parent);

// A chrome-less button: a capsule (filled, or tinted), or a text link.
class NoticeCapsule : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { filled, tinted, link };
    NoticeCapsule(const QString& text, Look look, QColor accent, QFont font, QWidget* parent = nullptr);
    Look look() const { return m_look; }
    // The caption's colour of a filled capsule (white unless set).
    void setLabelColor(QColor color) { m_label = color; update(); }
    // A symbol before the caption, 6 points apart; while `busy` a wheel takes
    // its place, turning unless the desktop asks for less motion.
    void setSymbol(const QString& symbol);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    bool wheelTurns() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal markSide() const;

    Look m_look;
    QColor m_accent;
    QColor m_label = Qt::white;
    QString m_symbol;
    bool m_busy = false;
    kit::Motion* m_motion = nullptr;
};

// The row of a notice's action buttons, without its "dismiss" actions: the
// first filled with the accent, the others tinted. A click runs the action
// through the service, then `onDone` unless the action copies.
class NoticeButtons : public QWidget {
    Q_OBJECT
public:
    NoticeButtons(const Notice& notice, NoticeService* service, std::function<void()> onDone = {},
                  QWidget* parent = nullptr);
    static QList<Notice::Action> actions(const Notice& notice);
    QList<NoticeCapsule*> buttons() const { return m_buttons; }

private:
    QList<NoticeCapsule*> m_buttons;
};

// The notice's code with a copy button; the copy button turns into a check
// mark after its first click.
class NoticeCode : public QWidget {
    Q_OBJECT
public:
    NoticeCode(const QString& code, QColor accent, const Theme& chrome, QWidget* parent = nullptr);
    bool copied() const { return m_copied; }
    QAbstractButton* copyButton() const { return m_copy; }
    QString copyButtonSymbol() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_code;
    QColor m_accent;
    bool m_copied = false;
    QAbstractButton* m_copy;
    SymbolMark* m_symbol;
};

} // namespace qv
