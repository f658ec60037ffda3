#pragma once

#include "CustomAIWishBarModel.h"
#include "CustomWidgetPreviewBox.h"
#include "look/Theme.h"
#include "parts/TurningGradientEdge.h"
#include "scene/TypedExamples.h"

#include <QPointer>
#include <QWidget>

class QTimer;

class QLabel;
class QLineEdit;
class QAbstractButton;

namespace qv {

class CustomAIWishResultPanel;
class TypedExamplesLayerView;
class TurningGradientView;
class WishChip;

// The wish bar of the Custom Widgets page's hero: header, wish field with its
// main and Paste answer buttons, the three build steps, the idea chips or the
// result panel, and the message line. Built once and updated in place, so
// the field keeps its text and focus while the state changes.
class CustomAIWishBar : public QWidget {
    Q_OBJECT
public:
    CustomAIWishBar(CustomAIWishBarModel::Options options, const Theme& chrome, CustomWidgetPreviewBox::Host preview,
                    QWidget* parent = nullptr);
    ~CustomAIWishBar() override;

    CustomAIWishBarModel& model() { return *m_model; }
    QLineEdit* wishField() const { return m_field; }
    WishChip* mainButton() const { return m_main; }
    WishChip* pasteButton() const { return m_paste; }
    CustomAIWishResultPanel* resultPanel() const { return m_panel; }
    QWidget* ideasRow() const { return m_ideas; }
    QLabel* messageLabel() const { return m_message; }
    QStringList stepTitles() const;
    // Whether the turning edge and the typed placeholder play now (else they
    // show their still forms): by the energy mode in force, and in balanced
    // only while the field has focus, the pointer is over the bar or a build runs.
    bool decorationsPlay() const { return m_decorationsPlay; }

    static QStringList examples();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void sync();
    void syncPace();
    void syncNames();
    // Names where its controls stand once laid out (what a session test
    // presses) and what it shows; never the wish or an answer.
    void logPlaces();

    Theme m_chrome;
    CustomAIWishBarModel* m_model;
    QWidget* m_names = nullptr;
    QString m_namesFrom;
    QWidget* m_shell = nullptr;
    TurningGradientView* m_edge = nullptr;
    TypedExamplesLayerView* m_typed = nullptr;
    TurningGradientEdge m_edgeLook;
    TypedExamplesView m_typedLook;
    QPointer<AppSettings> m_settings;
    bool m_hovered = false;
    bool m_decorationsPlay = false;
    QLineEdit* m_field = nullptr;
    WishChip* m_main = nullptr;
    WishChip* m_paste = nullptr;
    QList<QWidget*> m_steps;
    QWidget* m_ideas = nullptr;
    CustomAIWishResultPanel* m_panel = nullptr;
    QWidget* m_problemMark = nullptr;
    QLabel* m_message = nullptr;
    bool m_fieldFocused = false;
    bool m_watching = false;
    QTimer* m_placeTimer = nullptr;
    int m_loggedStep = -1;
};

} // namespace qv
