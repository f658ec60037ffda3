#pragma once

#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/stickynote/StickyNoteWidget.h"
#include "widgets/stickynote/StickyTextEditor.h"

#include <QList>
#include <optional>

namespace qv {

class DrawnButtonArea;

// The Sticky Note tile: the active note on paper (with tape), on frosted
// glass or bare, tabs when it holds several notes, and on a live desktop
// tile an editor the user clicks into and types in; every keystroke is
// stored at once. Previews, pictures and films never write: their tabs only
// flip what is shown, and an empty note shows the sample text.
class StickyNoteView : public LaidOutTileView {
    Q_OBJECT
public:
    StickyNoteView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;

    // Only a live tile writes: on a live surface, not a picture, not sample content.
    bool isLive() const;
    bool editsInPlace() const;
    bool showsTabs() const;
    // The note shown: a preview's tab choice, else the stored active note.
    int shownIndex() const;
    // What the static note shows (the sample on an empty preview, a film's seed).
    QString effectiveText() const;
    // The panel takes typing for this tile now.
    bool takesTyping() const;
    // The focus ring shows: typing is taken, or a film shows typing.
    bool focused() const;
    QColor ink() const;
    QPair<QColor, QColor> paperColors() const;
    bool hintShown() const;
    QString hintText() const;

    void selectTab(int index);
    // A click on the editor while the tile does not take typing, at a point of the editor.
    void clickEditor(const QPointF& point);
    void pressEscape();

    StickyTextEditor* editor() const { return m_editor; }
    QWidget* clickCatcher() const { return m_catcher; }
    const StickyTextEditor::FocusRequest& focusRequest() const { return m_focus; }
    int blurToken() const { return m_blur; }
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void relayout();
    void placeChildren();
    void persist(const QString& text);
    void addTileItems(QMenu& menu);
    bool filmPlays() const { return m_env.interactionDemo; }
    std::optional<WidgetSettings> settings() const;

    StickyTextEditor* m_editor = nullptr;
    QWidget* m_catcher = nullptr;
    QList<DrawnButtonArea*> m_tabs;
    StickyTextEditor::FocusRequest m_focus;
    int m_blur = 0;
    bool m_hovering = false;
    bool m_escaped = false; // Escape gave typing back while the panel may still be key
    std::optional<int> m_previewIndex;
    std::optional<QUuid> m_shownID;
    int m_storedActive = 0;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
