#pragma once

#include <functional>

namespace qv {

// What the settings window's menus reach outside the window. An empty
// function leaves its item disabled (Save and Load Layout until they exist).
struct MainMenuHandler {
    std::function<void()> requestQuit;
    std::function<bool()> canUndo;
    std::function<bool()> canRedo;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> exportLayout;
    std::function<void()> importLayout;
};

} // namespace qv
