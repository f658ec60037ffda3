#pragma once

#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "ui/stacks/StacksModel.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace qv {

class GridStore;
class StackDemoLoop;
class ThemeStore;
class TickCoordinator;

// The Widget Stacks page: a looping demonstration of stacking, four steps and
// the two rules; when the window was sent to a stack, that stack's members as
// buttons that open each member's page. It only presents and writes nothing.
class StacksPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int heroHeight = 270;
    static constexpr double demoScale = 0.9;

    struct Setup {
        bool embedInScroll = true;
        std::optional<QUuid> focusedStack;
        std::function<void(const WidgetInstance&)> onOpenMember;
        GridStore* grid = nullptr;
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
        Theme chrome;
        bool still = false; // a picture: the demonstration holds its still frame
    };

    using Step = StacksModel::Step;
    // Built afresh, texts looked up on each call.
    static QList<Step> steps() { return StacksModel::steps(); }
    static QList<Step> rules() { return StacksModel::rules(); }

    explicit StacksPane(Setup setup, QWidget* parent = nullptr);

    // The member buttons shown now, in stack order.
    QList<QAbstractButton*> memberButtons() const;
    StackDemoLoop* demo() const { return m_demo; }
    QWidget* hero() const { return m_hero; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildMembers();
    QWidget* card(QWidget* content);
    QWidget* stepCard(const Step& step, bool numbered);

    Setup m_setup;
    StacksModel* m_model; // child
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_memberCard;
    QList<QAbstractButton*> m_memberButtons;
    QWidget* m_hero = nullptr;
    StackDemoLoop* m_demo = nullptr;
};

} // namespace qv
