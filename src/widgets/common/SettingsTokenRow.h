#pragma once

#include "look/Theme.h"

#include <QStackedWidget>
#include <QString>

class QLineEdit;
class QPushButton;

namespace qv {

// The row of a secret token on a settings page: a password field with Save
// while none is saved, then a check, a note and Remove. The page stores and
// removes the token (from the field's Return, Save and Remove); the row never
// shows a saved one back.
class SettingsTokenRow : public QStackedWidget {
public:
    struct Texts {
        QString names;       // object names: "<names>.token", "<names>.save", "<names>.remove"
        QString placeholder;
        double points = 11;  // the field's text size
        QString savedNote;
    };

    SettingsTokenRow(const Texts& texts, const Theme& chrome, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* removeButton() const { return m_remove; }
    bool showsSaved() const { return currentIndex() == 1; }
    void showSaved(bool saved) { setCurrentIndex(saved ? 1 : 0); }

private:
    QLineEdit* m_field = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
};

} // namespace qv
