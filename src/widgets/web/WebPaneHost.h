#pragma once

#include <QUrl>
#include <QWidget>
#include <cstddef>
#include <optional>

namespace qv {

// What a tile hands its page pane; the pane loads only when the page changes.
struct WebPaneInputs {
    QUrl url;
    double zoom = 1.0;
    std::optional<int> reloadMs = {}; // none: no automatic reload
    bool interactive = false;
    friend bool operator==(const WebPaneInputs&, const WebPaneInputs&) = default;
};

// The live page inside a Web Page tile. The web engine stays behind this
// interface: only the program (and the engine's own tests) link it, so the
// tile's folder compiles and links without it.
class WebPaneView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void update(const WebPaneInputs& inputs) = 0;
    // Reloads the timer made so far (tests, figures).
    virtual int reloads() const = 0;
    // Loads the page again (after its renderer stopped).
    virtual void reload() {}

signals:
    // The page's renderer ended unasked (true: the page shows nothing live),
    // or a load began again (false).
    void stoppedChanged(bool stopped);
};

namespace WebPanes {
using Factory = WebPaneView* (*)(QWidget* parent);
// None with `missing` set to the package to install when the engine is not
// available here.
using TellingFactory = WebPaneView* (*)(QWidget* parent, QString* missing);
// The program installs the engine's pane once at start-up; none removes it.
void install(TellingFactory factory);
void install(Factory factory);
void install(std::nullptr_t);
// A new pane, or none: in a program without the engine (`missing` stays
// empty), or where the engine's package is missing.
WebPaneView* make(QWidget* parent, QString* missing = nullptr);
} // namespace WebPanes

} // namespace qv
