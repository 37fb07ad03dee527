#pragma once
// The navigation panel on the left of the main window: four collapsible groups of item
// buttons, scrolled in steps of 50 pixels when they do not fit. The buttons of a folded group
// are made when the group first opens (or when asked for by name), not with the window.
#include <QIcon>
#include <functional>
#include <QList>
#include <QWidget>

#include "admin/NavigationLayout.h"

class QFrame;
class QScrollBar;
class QToolButton;

class NavigationPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationPanel(QWidget* parent = nullptr);

    const NavigationLayout& Layout() const { return m_layout; }
    QScrollBar* ScrollBar() const { return m_bar; }
    QToolButton* Header(int group) const { return m_headers.value(group); }
    // The item button of this name (made now if its group has not been opened); nullptr for
    // an unknown name.
    QToolButton* Item(const QString& name);
    // Every item button, in the order of NavigationLayout::Items() (all made now).
    const QList<QToolButton*>& Items();
    // Which items can be clicked, now and when made later; none when `enabled` is empty.
    void SetItemsEnabled(const std::function<bool(const QString&)>& enabled);

    // Clicking a group header.
    void ToggleGroup(int group);
    void SetGroupExpanded(int group, bool expanded);
    void CollapseAll();
    // Moves the content by `steps` steps of 50 pixels (negative: up).
    void ScrollBySteps(int steps);

signals:
    void itemClicked(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLayout();
    void makeItems(int group);
    int itemLeft() const;
    void onScrollAction(int action);
    void wheel(QWheelEvent* event);

    NavigationLayout m_layout;
    QWidget* m_viewport = nullptr;
    QWidget* m_content = nullptr;
    QScrollBar* m_bar = nullptr;
    QList<QWidget*> m_groups;
    QList<QToolButton*> m_headers;
    QList<QToolButton*> m_items;   // nullptr where not made yet
    std::function<bool(const QString&)> m_enabled;
    QIcon m_expandedPicture;
    QIcon m_collapsedPicture;
    int m_wheelRemainder = 0;
    bool m_applying = false;
};
