#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// The guide's steps, buttons and finishing rules, without any view.
class GuideFlow {
public:
    static constexpr int stepCount = 6;
    enum class Button { back, next, moreOptions, startFrosted };

    struct StepText {
        QString title, body;
    };
    static StepText text(int step);
    static int clampStep(long long step) { return int(step < 0 ? 0 : (step >= stepCount ? stepCount - 1 : step)); }

    // What finishing touches outside the guide; unset hooks do nothing.
    struct Hooks {
        std::function<bool()> loginEnabled;
        std::function<void()> enableLogin; // failures are dropped
        std::function<void()> glassSeen;   // the intro is forced off and stored as seen
        std::function<void()> onClose;
        std::function<void()> onTryLooks; // none: finishing calls onClose
        // After a finishing button's callback: the host's own end of the
        // guide on the desktop (the settings window places the starter
        // desktop when none is placed, and shows it). Not run by closing.
        std::function<void()> onSetUpDesktop;
    };

    explicit GuideFlow(int initialStep = 0, Hooks hooks = {}) : m_step(clampStep(initialStep)), m_hooks(std::move(hooks)) {}

    int step() const { return m_step; }
    int direction() const { return m_direction; }
    bool isLast() const { return m_step == stepCount - 1; }
    bool showsOptions() const { return m_showsOptions; }
    void setShowsOptions(bool shown) { m_showsOptions = shown; }
    bool startAtLogin() const { return m_startAtLogin; }
    void toggleStartAtLogin() { m_startAtLogin = !m_startAtLogin; }
    // The tick row shows on the last step while the entry is not enabled.
    bool showsLoginChoice() const;
    QList<Button> buttons() const;

    void go(int change);
    // Return: forward, or the primary finishing button on the last step.
    void pressReturn();
    // Escape and the close button: the host's close action only.
    void close();
    void startWithFrosted() { finish(false); }
    void tryLooks() { finish(true); }

private:
    void finish(bool tryLooks);

    int m_step;
    int m_direction = 1;
    bool m_showsOptions = false;
    bool m_startAtLogin = true;
    Hooks m_hooks;
};

// The stage time pinned by QVN_GUIDE_T for pictures: only a finite number,
// clamped to a day; none otherwise.
std::optional<double> guidePinnedTime(const QByteArray& raw);
std::optional<double> guidePinnedTime();

} // namespace qv
