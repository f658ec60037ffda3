#pragma once

#include "platform/FileChooser.h"

namespace qv {

// The open and save panels over Qt's own file dialog (never the desktop's
// native one, whose portal may be absent).
class DialogFileChooser : public FileChooser {
public:
    std::optional<QString> openFile(QWidget* parent, const Request& request) override;
    std::optional<QString> saveFile(QWidget* parent, const Request& request) override;
    // The installed chooser, or this one when none is installed.
    static FileChooser& current();
};

} // namespace qv
