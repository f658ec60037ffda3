/*
 * Reports edits through queryEdited and offers a few unmodified keys to onMove and onOpen before
 * QLineEdit sees them. inputMethodEvent keeps m_composing current; setQuery and keyPressEvent both
 * read it, so text being composed is neither replaced nor robbed of its keys.
 */
#include "SidebarSearchField.h"

#include "settings/Localization.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QShortcut>

namespace qv {

Q_LOGGING_CATEGORY(lcSidebarSearch, "quorvane.sidebar")

SidebarSearchField::SidebarSearchField(QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("sidebarSearch"));
    setClearButtonEnabled(true);
    setAccessibleName(L(QStringLiteral("gallery.search"), QStringLiteral("Search widgets")));
    setNarrow(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Every change counts, the clear button's included; the sidebar ignores repeats.
    connect(this, &QLineEdit::textChanged, this, &SidebarSearchField::queryEdited);
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &SidebarSearchField::focusAndSelect);
}

void SidebarSearchField::focusAndSelect()
{
    if (QApplication::activeModalWidget())
        return;
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
    // In a window that is not active, setFocus takes effect later, so the log waits for proof that
    // the focus is here now.
    if (hasFocus())
        qCInfo(lcSidebarSearch, "sidebar search has the keyboard");
}

void SidebarSearchField::setQuery(const QString& query)
{
    // Even an equal text would make setText move the caret to the end and drop the selection.
    if (m_composing || query == text())
        return;
    setText(query);
}

void SidebarSearchField::setNarrow(bool narrow)
{
    const QString wanted = narrow ? L(QStringLiteral("sidebar.search"), QStringLiteral("Search"))
                                  : L(QStringLiteral("gallery.search"), QStringLiteral("Search widgets"));
    if (placeholderText() != wanted)
        setPlaceholderText(wanted);
}

void SidebarSearchField::inputMethodEvent(QInputMethodEvent* event)
{
    // Updated before the base call, which may emit textChanged; a listener answering with setQuery
    // must already meet the new state.
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

void SidebarSearchField::keyPressEvent(QKeyEvent* event)
{
    // The keypad bit is masked out so that keypad Enter and arrows count as plain keys, while
    // Shift+Up or Ctrl+Return go straight to QLineEdit.
    if (!m_composing && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (onMove && onMove(event->key() == Qt::Key_Up ? -1 : 1)) {
                event->accept();
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (onOpen && onOpen()) {
                event->accept();
                return;
            }
            break;
        case Qt::Key_Escape:
            if (text().isEmpty()) {
                event->ignore(); // passed on to the window
                return;
            }
            clear();
            event->accept();
            return;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace qv
