#pragma once

#include "look/Theme.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QAbstractButton;

namespace qv {

class InlineMenu;
class ModelServerProbe;

// What the Custom Widgets page's "Model server" row sets, without a view:
// the address ("quorvane.ai.server"), the model ("quorvane.ai.model", empty
// for the server's first) and the key in the Secret Service. Each change is
// applied at once: the probe asks the server again and the wish bar follows.
class CustomModelServerSettings : public QObject {
    Q_OBJECT
public:
    // Null: the program's probe. The values live in the standard preferences,
    // where the probe reads them.
    explicit CustomModelServerSettings(ModelServerProbe* probe = nullptr, QObject* parent = nullptr);

    // The address in use: the stored one when it is accepted, else the default.
    QString address() const;
    // Checks the text: an accepted address is stored (in its clean form) and
    // asked at once; a refused one changes nothing and `problem` says why.
    // True when stored or already in use.
    bool submitAddress(const QString& text);
    std::optional<QString> problem() const { return m_problem; }

    // The model chosen ("" for the server's first) and the choices: the
    // models the server listed last, as plain one-line text, and the chosen
    // one when the list lacks it.
    QString model() const;
    QStringList modelChoices() const;
    void chooseModel(const QString& model);

    // The key: stored (or removed, when empty) in the Secret Service; the
    // probe uses it from its next question, asked at once.
    void submitKey(const QString& key);
    bool keyStored() const { return m_keyStored; }

    // A model id as shown: control and format characters become spaces,
    // runs of space one.
    static QString shownModel(const QString& id);

signals:
    void changed();

private:
    ModelServerProbe& probe() const;

    ModelServerProbe* m_probe;
    std::optional<QString> m_problem;
    bool m_keyStored = false;
};

// The "Model server" row under the wish bar: the address in an editable
// field (checked on Return or when the field is left), the model menu and
// the hidden key, with a line that says why an address was refused.
class CustomModelServerRow : public QWidget {
    Q_OBJECT
public:
    CustomModelServerRow(const Theme& chrome, CustomModelServerSettings* settings = nullptr, QWidget* parent = nullptr);

    CustomModelServerSettings& settings() { return *m_settings; }
    QLineEdit* addressField() const { return m_address; }
    QLineEdit* keyField() const { return m_key; }
    InlineMenu* modelMenu() const { return m_model; }
    QLabel* problemLine() const { return m_problem; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void sync();
    void logPlaces() const;

    Theme m_chrome;
    CustomModelServerSettings* m_settings;
    QPointer<QWidget> m_content;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_key = nullptr;
    InlineMenu* m_model = nullptr;
    QLabel* m_modelLabel = nullptr;
    QAbstractButton* m_forget = nullptr;
    QLabel* m_problem = nullptr;
};

} // namespace qv
