#pragma once

#include <QObject>

namespace qv {

// The target of the main menu's "Save Layout…" and "Load Layout…" items.
class LayoutBackupMenu : public QObject {
    Q_OBJECT
public:
    static LayoutBackupMenu& shared();

public slots:
    void exportLayout();
    void importLayout();
};

} // namespace qv
