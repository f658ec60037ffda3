#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace qv {

// The open and save panels, behind an interface so tests give paths of their
// own. The settings window installs the one over Qt's file dialog.
class FileChooser {
public:
    struct Request {
        QString title;
        QString acceptLabel;
        QStringList nameFilters; // "Widget files (*.qvnidget *.json)"
        QString directory;
        QString proposedName; // save panels
        QString message;      // a line shown inside the panel, under its fields
    };

    virtual ~FileChooser() = default;
    // The chosen path, or none when the user cancels. Modal.
    virtual std::optional<QString> openFile(QWidget* parent, const Request& request) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const Request& request) = 0;

    // The installed chooser; null before one is installed. Not owned.
    static FileChooser* shared();
    static void setShared(FileChooser* chooser);
};

} // namespace qv
