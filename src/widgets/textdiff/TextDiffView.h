#pragma once

#include "services/textdiff/TextDiffSession.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/stickynote/StickyTextEditor.h"
#include "widgets/textdiff/TextDiffList.h"

#include <QPointer>
#include <array>
#include <memory>
#include <optional>

namespace qv {

class DrawnButtonArea;

// The Text Compare tile: a title row, the two input panes (typed into on
// the desktop, pasted into from the clipboard, or filled with the Clipboard
// widget's last two copies) and the result panel with its notice, the state
// messages and the list of lines with the changed words marked. A placed
// tile works on its instance's session; previews, pictures, films and a tile
// without an instance show the samples and their buttons change nothing.
class TextDiffView : public LaidOutTileView {
    Q_OBJECT
public:
    using Side = TextDiff::Side;
    using Phase = TextDiffSession::Phase;

    TextDiffView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~TextDiffView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // A placed tile with its own session; anything else is a preview.
    bool isPreview() const;
    // Shows the session: not a preview and no film plays.
    bool showsSession() const;
    TextDiffSession& session() const { return *m_session; }
    bool clipboardWidgetPlaced() const;
    // The texts and the phase on show (the samples or a film's seeds outside the session).
    QString shownText(Side side) const;
    Phase shownPhase() const;
    // The layout in use: wide on extraLarge at 500 points or more.
    bool isWide() const;
    // The panel takes typing for this tile now.
    bool takesTyping() const;

    // The result list's first row asked for, and where it stands after clamping.
    int offset() const { return m_offset; }
    const TextDiffList::Window& listWindow() const { return m_window; }
    const QList<TextDiff::Row>& listRows() const { return m_rows; }

    // What the controls do.
    void pasteInto(Side side);
    void clearSide(Side side);
    void compareLastTwo();
    void copyResult();
    void closeNotice();
    void stepToPrevious();
    void stepToNext();
    void scrollRows(int steps);
    void beginEditing(Side side, const QPointF& point);
    void pressEscape();

    StickyTextEditor* editor(Side side) const { return m_editors[index(side)]; }
    QWidget* clickCatcher(Side side) const { return m_catchers[index(side)]; }
    QWidget* rowArea() const { return m_rowArea; }
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList partLines(const QString& id) const { return m_layout.textLines(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static int index(Side side) { return side == Side::original ? 0 : 1; }
    void attach();
    void keepOptionsInStep();
    void relayout();
    void placeChildren();
    void placeEditor(Side side);
    void edited(Side side, const QString& text);
    void logState();

    std::unique_ptr<TextDiffSession> m_inert;
    QPointer<TextDiffSession> m_session;
    QMetaObject::Connection m_watch;
    int m_offset = 0;
    std::array<StickyTextEditor::FocusRequest, 2> m_focus{};
    int m_blur = 0;
    bool m_escaped = false;
    std::array<StickyTextEditor*, 2> m_editors{};
    std::array<QWidget*, 2> m_catchers{};
    QWidget* m_rowArea = nullptr;
    QList<DrawnButtonArea*> m_buttons;
    // The rows of the result on show, made again only when it or "show" changes.
    std::shared_ptr<const TextDiff::Result> m_rowsOf;
    bool m_rowsOnlyChanges = false;
    QList<TextDiff::Row> m_rows;
    QList<int> m_starts;
    TextDiffList::Window m_window;
    kit::Layout m_probe;
    QString m_logged;
};

} // namespace qv
