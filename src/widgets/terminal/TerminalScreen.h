#pragma once

#include "kit/Motion.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"
#include "services/terminal/TerminalSession.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace qv {

class DrawnButtonArea;

// The transcript of a Terminal tile: each entry's folder, "% " and command
// (not in monitor mode) and its selectable output, in a plain-text view
// without scroll bars. A change rewrites only what changed: new output of
// the running entry is appended, the oldest entries are cut from the top.
class TerminalTranscript : public QPlainTextEdit {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        QColor folder, sign, command, output, failed, welcome;
        bool monitor = false;
        QString welcomeText;
        friend bool operator==(const Look&, const Look&) = default;
    };

    explicit TerminalTranscript(QWidget* parent = nullptr);
    // Shows the entries; `follow` keeps the newest output at the bottom.
    void show(const QList<TerminalSession::Entry>& entries, const Look& look, bool follow);
    // Scrolls by whole lines (a wheel step is three).
    void scrollLines(int lines);
    // How many times the document was built from nothing (tests and benchmarks).
    int rebuilds() const { return m_rebuilds; }
    // The bottom of the last line the view shows whole (its height when
    // every line it reaches fits).
    int wholeLinesBottom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows whole lines only: a line cut at the view's foot reads as a fault.
    void keepWholeLines();
    struct Rendered {
        TerminalSession::Entry entry;
        int firstBlock = 0; // its gap before it, or its first line for the first entry
    };
    void rebuild(const QList<TerminalSession::Entry>& entries);
    void append(const TerminalSession::Entry& entry);
    void removeFrom(int index);
    void dropFront(int count);
    QTextCharFormat outputFormat(bool failed) const;

    Look m_look;
    QList<Rendered> m_rendered;
    bool m_welcome = false;
    bool m_built = false;
    int m_rebuilds = 0;
    bool m_wholeLinesDue = false;
};

// The prompt's text field: Return runs, ↑/↓ step the history without moving
// the cursor, Escape hands the keyboard back.
class TerminalPrompt : public QLineEdit {
    Q_OBJECT
public:
    explicit TerminalPrompt(QWidget* parent = nullptr);
    std::function<void(int)> onHistory;
    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The face of a Terminal tile: a header with the folder (or the monitored
// command) and the Stop or Clear control, the transcript, and the prompt
// pill with its field. It keeps no state of its own: its controller hands
// it the session, the look and the mode, and gets the prompt's actions back.
// Pictures, previews and films show the sample entries and a still prompt.
class TerminalScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Theme theme;
        QColor accentInk, promptInk, errorInk;
        WidgetSize size = WidgetSize::large;
        bool demo = false;    // sample entries in place of the session's
        bool still = false;   // no live field, nothing scrolls
        bool film = false;    // an interaction demo plays: seeds are read
        bool monitor = false;
        QString monitorCommand;
        bool needsCatcher = false; // the tile could take typing but does not yet
        bool selectable = false;   // the transcript takes drags (typing is taken)
        QString ranSeed, typedSeed;
        bool focusSeed = false;
        bool pressed = false;
        // A monitor command that came from outside waits for the user's approval.
        bool held = false;
        // Whether changes may move (the progress wheel turns), and at how many frames a second.
        bool animates = false;
        double frameRate = 60;
    };
    enum class Control { none, stop, clear };

    explicit TerminalScreen(QWidget* parent = nullptr);

    void setSession(TerminalSession* session);
    void setState(const State& state);
    const State& state() const { return m_state; }

    std::function<void()> onBegin;
    std::function<void()> onSubmit;
    std::function<void(int)> onHistory;
    std::function<void()> onEscape;

    // The entries drawn: the session's, or the samples.
    QList<TerminalSession::Entry> shown() const;
    QString title() const;
    Control control() const;
    TerminalPrompt* field() const { return m_field; }
    TerminalTranscript* transcript() const { return m_transcript; }
    QWidget* catcher() const { return m_catcher; }
    DrawnButtonArea* controlButton() const { return m_button; }
    // Where the prompt pill lies.
    QRectF promptRect() const { return m_prompt; }
    // The progress wheel beside Stop, by "wheel".
    kit::Motion& motion() { return m_motion; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sessionChanged();
    void report(const QList<TerminalSession::Entry>& entries);
    void relayout();
    void pressControl();
    QFont textFont(QFont::Weight weight = QFont::Normal) const;
    bool filmOrDemo() const { return m_state.demo || m_state.film; }

    State m_state;
    QPointer<TerminalSession> m_session;
    QMetaObject::Connection m_sessionConnection;
    TerminalTranscript* m_transcript = nullptr;
    TerminalPrompt* m_field = nullptr;
    QWidget* m_catcher = nullptr;
    DrawnButtonArea* m_button = nullptr;
    QRectF m_header, m_prompt, m_control;
    QString m_lastOutput; // the last entry's output when the transcript last followed
    // The last reported line, and how often the newest output changed.
    QString m_reported, m_reportedOutput;
    int m_reportedEntries = -1;
    int m_outputs = 0;
    QRectF wheelRect() const;
    kit::Motion m_motion{[this] { update(wheelRect().toAlignedRect().adjusted(-2, -2, 2, 2)); }};
};

} // namespace qv
