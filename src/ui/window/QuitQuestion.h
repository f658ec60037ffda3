#pragma once

class QWidget;

namespace qv {

// The one-time question on quitting with widgets on the desktop: a modal box
// titled with the question; Return keeps the widgets, Escape cancels.
class QuitQuestion {
public:
    enum class Answer { keep, quit, cancel };
    static Answer ask(QWidget* parent);
};

} // namespace qv
