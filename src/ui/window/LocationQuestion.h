#pragma once

#include <functional>

class QMessageBox;
class QWidget;

namespace qv {

// The question whether the weather may use this computer's location: a box
// with Allow and Don't Allow that stays open without blocking the caller.
// Escape or closing the window answers Don't Allow.
class LocationQuestion {
public:
    static QMessageBox* ask(std::function<void(bool allowed)> answer, QWidget* parent = nullptr);
};

} // namespace qv
