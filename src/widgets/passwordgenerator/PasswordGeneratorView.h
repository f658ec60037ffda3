#pragma once

#include "kit/Motion.h"
#include "services/password/PasswordEngine.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"

#include <QHash>
#include <functional>
#include <optional>

namespace qv {

// The Password Generator tile: a fresh password, its strength, the length
// and the sets it is made from, Generate and Copy; the small tile makes and
// copies a fresh one on a click. Length and sets changed here last as long
// as the tile; the stored defaults are applied again whenever the settings
// change. The password lives only in this view and on the clipboard.
class PasswordGeneratorView : public LaidOutTileView {
    Q_OBJECT
public:
    using Copier = std::function<bool(const QString&)>;
    static constexpr int copiedMilliseconds = 1800;

    PasswordGeneratorView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~PasswordGeneratorView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // A film's sample, else the tile's own password.
    QString password() const;
    bool copied() const;
    const PasswordEngine::Choice& choice() const { return m_choice; }
    PasswordEngine::Strength strength() const;
    int poolSize() const { return PasswordEngine::poolSize(m_choice.sets); }

    void regenerate();
    // Generate's click: a new password, and the arrows turn a full turn.
    void regenerateTapped();
    double spinAngle() const { return m_spin; }
    void copy();
    // The small tile's click: a fresh password, copied.
    void copyFresh();
    void setLength(int length);
    // Set chips in set order: capitals, small letters, digits, symbols.
    void toggleSet(int index);
    bool chipEnabled(int index) const;

    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }
    QWidget* track() const { return m_track; }
    // The strength meter's ripple.
    kit::Motion& motion() { return m_motion; }

    // Passwords go through this from now on (tests); empty restores the clipboard.
    static void setCopierForTesting(Copier copier);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void placeControls();
    bool filmPlays() const { return m_env.interactionDemo; }

    static Copier s_copier;
    PasswordEngine::Choice m_choice;
    QString m_password;
    bool m_copied = false;
    bool m_loggedCopied = false;
    std::optional<WidgetSettings> m_seededFrom;
    DrawnButtonAreas m_areas{this};
    QWidget* m_track = nullptr;
    double m_spin = 0; // degrees, only ever growing
    // What the last layout showed: a change from it fades or springs in.
    struct Shown {
        bool laid = false;
        QString password;
        PasswordEngine::Level level = PasswordEngine::Level::weak;
        bool copied = false;
    } m_shown;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
