#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/common/SettingsBinding.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qv {

// Unit Converter settings: the quick-reference lines and the own units, each
// with how much of it the converter reads and an example while it is empty.
// It never writes the tile's remembered category, units or amount.
class UnitConverterSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit UnitConverterSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                       QWidget* parent = nullptr);

    QPlainTextEdit* referencesEditor() const { return m_refsEditor; }
    QPlainTextEdit* unitsEditor() const { return m_unitsEditor; }
    QLabel* referencesCount() const { return m_refsCount; }
    QLabel* unitsCount() const { return m_unitsCount; }
    QPushButton* referencesExample() const { return m_refsExample; }
    QPushButton* unitsExample() const { return m_unitsExample; }

    static QString referencesExampleText();
    static QString unitsExampleText();

private:
    void refresh();
    QPlainTextEdit* editor(const SettingsBinding& binding, int height, const Theme& chrome);

    SettingsBinding m_refs;
    SettingsBinding m_units;
    QPlainTextEdit* m_refsEditor = nullptr;
    QPlainTextEdit* m_unitsEditor = nullptr;
    QLabel* m_refsCount = nullptr;
    QLabel* m_unitsCount = nullptr;
    QPushButton* m_refsExample = nullptr;
    QPushButton* m_unitsExample = nullptr;
};

} // namespace qv
