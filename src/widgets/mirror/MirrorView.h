#pragma once

#include "services/camera/MirrorCamera.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/mirror/MirrorWidget.h"

#include <memory>
#include <optional>

namespace qv {

// The Mirror tile: the camera's picture, filled into a circle or a rounded
// card and flipped unless the setting says otherwise, or a message panel
// when there is no picture to show. The camera runs only while the tile is
// on screen: on the desktop whenever it is shown, in galleries and previews
// only when the camera is already open to this user, never in pictures.
class MirrorView : public LaidOutTileView {
    Q_OBJECT
public:
    MirrorView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~MirrorView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // What the tile shows instead of a picture; none while it shows one.
    struct Message {
        QString symbol;
        QString text;
        std::optional<QString> shortText = {};
        // Why there is no picture, under a text that names no reason.
        std::optional<QString> reason = {};
        std::optional<QString> shortReason = {};
        friend bool operator==(const Message&, const Message&) = default;
    };
    std::optional<Message> message() const;
    // The camera, once the tile first asked for it.
    MirrorCamera* camera() const { return m_camera.get(); }
    MirrorWidget::Shape shape() const { return MirrorWidget::shape(instance()); }
    bool mirrored() const { return MirrorWidget::mirrored(instance()); }
    // The panel's text as laid out, and its measures.
    QStringList panelLines() const { return m_layout.textLines(QStringLiteral("panel.text")); }
    QStringList reasonLines() const { return m_layout.textLines(QStringLiteral("panel.reason")); }
    MirrorWidget::Panel panelMeasures() const { return MirrorWidget::panel(size(), shape()); }
    int framesPainted() const { return m_framesPainted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    MirrorCamera* ensureCamera();
    void appear();
    bool onDesktop() const;
    void relayout();

    std::unique_ptr<MirrorCamera> m_camera;
    bool m_onScreen = false;
    bool m_asked = false;          // the camera was asked for since the tile came on screen
    bool m_askedOnDesktop = false; // and it was a desktop tile then
    int m_framesPainted = 0;
};

} // namespace qv
