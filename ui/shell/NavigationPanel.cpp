/*
 * Builds the left navigation panel from the groups of NavigationLayout: one box per group holding
 * a header button, a divider and that group's item buttons, all placed by hand inside a content
 * widget that slides up and down within a viewport, with a vertical scroll bar on the right.
 * m_layout holds which groups are open and the scroll position. Toggling, expanding, collapsing,
 * scrolling and resizing each change m_layout first and then call applyLayout, which moves every
 * widget and pushes the range and value to the bar. Item buttons are made per group by makeItems,
 * and m_items keeps a nullptr slot for each button not yet made.
 */
#include "ui/shell/NavigationPanel.h"

#include <QFrame>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

#include "ui/shell/NavigationPictures.h"

namespace {
// The rules match the dynamic properties navHeader, navItem and navDivider set below and the
// object name navigationViewport; a widget given none of them gets none of this styling.
const char* const kPanelStyle =
    "#navigationViewport { background: #eef2f7; }"
    "QToolButton[navHeader=\"true\"] {"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfe, stop:1 #d7e0ec);"
    "  border: 1px solid #a9b8cc; border-radius: 3px; color: #22324a; font-weight: bold;"
    "  text-align: left; padding-left: 4px; }"
    "QToolButton[navHeader=\"true\"]:hover { background: #e4ecf7; }"
    "QToolButton[navItem=\"true\"] { border: 1px solid transparent; border-radius: 4px;"
    "  color: #1d2b3f; text-align: left; padding-left: 6px; }"
    "QToolButton[navItem=\"true\"]:hover { background: #dbe6f5; border-color: #a9bfdf; }"
    "QToolButton[navItem=\"true\"]:pressed { background: #c6d7ef; }"
    "QToolButton[navItem=\"true\"]:disabled { color: #98a2b0; }"
    "QFrame[navDivider=\"true\"] { background: #a9b8cc; border: none; }";
} // namespace

NavigationPanel::NavigationPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationPanel"));
    setAccessibleName(QStringLiteral("导航"));
    // The width is fixed, and itemLeft and applyLayout centre the items within it.
    setFixedWidth(NavigationLayout::kPanelWidth);
    setStyleSheet(QString::fromLatin1(kPanelStyle));

    // Both pictures are fetched once here; applyLayout swaps them onto the headers as groups open
    // and close.
    m_expandedPicture = NavigationPictures::GroupExpanded();
    m_collapsedPicture = NavigationPictures::GroupCollapsed();

    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("navigationViewport"));
    // A plain QWidget paints a style-sheet background only with this attribute set.
    m_viewport->setAttribute(Qt::WA_StyledBackground);
    // The content is a child of the viewport, so moving it to a negative top when scrolled clips
    // it at the viewport's edges.
    m_content = new QWidget(m_viewport);

    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setAccessibleName(QStringLiteral("导航滚动条"));
    m_bar->setSingleStep(NavigationLayout::kScrollStep);
    // The filter routes a wheel turn over the bar through wheel(), so it moves in the same whole
    // steps as a turn over the panel.
    m_bar->installEventFilter(this);
    connect(m_bar, &QScrollBar::actionTriggered, this, &NavigationPanel::onScrollAction);
    // This handles a drag of the handle. applyLayout's own setRange and setValue also emit
    // valueChanged; m_applying makes those calls return, because the layout already holds that
    // position.
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_applying)
            return;
        m_layout.ScrollTo(value);
        m_content->move(0, m_layout.ContentTop());
    });

    const QList<NavigationLayout::Group>& groups = NavigationLayout::Groups();
    // Each group gets its box, header and divider now. Its items get only nullptr slots, so
    // positions in m_items match NavigationLayout::Items() from the start: groups of 6 and 7 items
    // reserve 13 slots.
    for (int g = 0; g < groups.size(); ++g) {
        auto* box = new QWidget(m_content);
        auto* header = new QToolButton(box);
        header->setText(groups[g].title);
        header->setAccessibleName(groups[g].title);
        header->setProperty("navHeader", true);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setIconSize(QSize(16, 16));
        header->setCursor(Qt::PointingHandCursor);
        // g is captured by value, so each header toggles its own group.
        connect(header, &QToolButton::clicked, this, [this, g] { ToggleGroup(g); });

        auto* divider = new QFrame(box);
        divider->setProperty("navDivider", true);
        // applyLayout finds the divider again by this object name.
        divider->setObjectName(QStringLiteral("divider"));

        for (int i = 0; i < groups[g].items.size(); ++i)
            m_items << nullptr;
        m_groups << box;
        m_headers << header;
    }
    applyLayout();
}

// The flat index selects the group, and makeItems makes the whole group, so asking for one item
// also makes its siblings. value(i) answers nullptr if the slot is still empty.
QToolButton* NavigationPanel::Item(const QString& name)
{
    const int i = NavigationLayout::Items().indexOf(name);
    if (i < 0)
        return nullptr;
    makeItems(NavigationLayout::GroupOfItem(i));
    return m_items.value(i);
}

// Every group is made first, so the list returned holds no nullptr.
const QList<QToolButton*>& NavigationPanel::Items()
{
    for (int g = 0; g < m_groups.size(); ++g)
        makeItems(g);
    return m_items;
}

// The rule is kept for makeItems, so buttons made later get the same state. Slots still empty are
// skipped here, and an empty function disables every button.
void NavigationPanel::SetItemsEnabled(const std::function<bool(const QString&)>& enabled)
{
    m_enabled = enabled;
    for (QToolButton* item : std::as_const(m_items))
        if (item)
            item->setEnabled(m_enabled && m_enabled(item->text()));
}

// A group counts as made when its first slot is filled, so repeated calls do nothing. A negative
// first index means there is no such group.
void NavigationPanel::makeItems(int group)
{
    const int first = NavigationLayout::FirstItemOfGroup(group);
    if (first < 0 || m_items.value(first))
        return;
    const QStringList& names = NavigationLayout::Groups()[group].items;
    QWidget* box = m_groups[group];
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        auto* item = new QToolButton(box);
        item->setText(name);
        item->setAccessibleName(name);
        item->setProperty("navItem", true);
        // The icon is a deferred one from NavigationPictures and is painted when first shown.
        item->setIcon(NavigationPictures::Item(name));
        item->setIconSize(QSize(32, 32));
        item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        item->setFixedSize(NavigationLayout::kItemWidth, NavigationLayout::kItemHeight);
        item->setEnabled(m_enabled && m_enabled(name));
        // The button is placed at once, because a group made by Item or Items outside applyLayout
        // would otherwise sit at 0,0 until the next layout.
        item->move(itemLeft(), NavigationLayout::ItemTop(i));
        connect(item, &QToolButton::clicked, this, [this, name] { emit itemClicked(name); });
        // Made after the panel was shown, it is shown by itself.
        item->setVisible(true);
        m_items[first + i] = item;
    }
}

// This centres an item in the width left of the scroll bar. A 200-pixel panel, 16-pixel bar and
// 160-pixel item give (200 - 16 - 160) / 2 = 12.
int NavigationPanel::itemLeft() const
{
    return (width() - m_bar->sizeHint().width() - NavigationLayout::kItemWidth) / 2;
}

// This and the three methods below follow one pattern: change m_layout, then call applyLayout to
// move the widgets to match.
void NavigationPanel::ToggleGroup(int group)
{
    m_layout.Toggle(group);
    applyLayout();
}

void NavigationPanel::SetGroupExpanded(int group, bool expanded)
{
    m_layout.SetExpanded(group, expanded);
    applyLayout();
}

void NavigationPanel::CollapseAll()
{
    m_layout.CollapseAll();
    applyLayout();
}

void NavigationPanel::ScrollBySteps(int steps)
{
    m_layout.ScrollBy(steps);
    applyLayout();
}

void NavigationPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new height changes the visible height, and with it whether and how far the content
    // scrolls.
    applyLayout();
}

// m_applying is set for the whole pass, so the bar's valueChanged emitted by setRange and setValue
// below does not feed back into m_layout.
void NavigationPanel::applyLayout()
{
    m_applying = true;
    const int barWidth = m_bar->sizeHint().width();
    const int contentWidth = width() - barWidth;
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_viewport->setGeometry(0, 0, contentWidth, height());
    m_layout.SetVisibleHeight(height());

    // Headers sit at x = 1, so capping at contentWidth - 2 leaves one pixel clear on each side.
    const int headerWidth = std::min(NavigationLayout::kHeaderWidth, contentWidth - 2);
    const int left = itemLeft();
    // itemIndex walks the flat m_items list group by group, in the same order the constructor
    // filled it.
    int itemIndex = 0;
    for (int g = 0; g < m_groups.size(); ++g) {
        // The items of a folded group are made when it first opens.
        if (m_layout.IsExpanded(g))
            makeItems(g);
        QWidget* box = m_groups[g];
        // Whatever part of the box lies below GroupHeight is clipped by the box, including made
        // items of a group that is now folded.
        box->setGeometry(0, m_layout.GroupTop(g), contentWidth, m_layout.GroupHeight(g));
        m_headers[g]->setGeometry(1, 0, headerWidth, NavigationLayout::kHeaderHeight);
        m_headers[g]->setIcon(m_layout.IsExpanded(g) ? m_expandedPicture : m_collapsedPicture);
        m_headers[g]->setAccessibleDescription(m_layout.IsExpanded(g) ? QStringLiteral("已展开")
                                                                       : QStringLiteral("已折叠"));
        if (auto* divider = box->findChild<QFrame*>(QStringLiteral("divider")))
            divider->setGeometry(1, NavigationLayout::kHeaderHeight, headerWidth, NavigationLayout::kDividerHeight);
        const int count = static_cast<int>(NavigationLayout::Groups()[g].items.size());
        for (int i = 0; i < count; ++i, ++itemIndex)
            if (QToolButton* item = m_items[itemIndex])
                item->move(left, NavigationLayout::ItemTop(i));
    }
    // ContentTop is the layout's offset for the current scroll position; the content moves, not
    // the viewport.
    m_content->setGeometry(0, m_layout.ContentTop(), contentWidth, m_layout.ContentHeight());

    if (m_layout.ScrollEnabled()) {
        m_bar->setEnabled(true);
        m_bar->setRange(0, m_layout.ScrollMaximum());
        // The page step only sizes the handle; onScrollAction keeps clicks on the bar to single
        // steps. max(1, ...) keeps a zero height from giving a zero page step.
        m_bar->setPageStep(std::max(1, height()));
        m_bar->setValue(m_layout.ScrollPosition());
    } else {
        // When everything fits, a 0..0 range and a disabled bar leave nothing to drag.
        m_bar->setRange(0, 0);
        m_bar->setEnabled(false);
    }
    m_applying = false;
}

// actionTriggered arrives after the slider position has moved by a page but before the value has.
// Setting the slider position here replaces that move with one step from the old value: value 100
// and a 50-pixel step give 150, clamped to the maximum.
void NavigationPanel::onScrollAction(int action)
{
    // A click on the bar moves one step, like a click on an arrow; the page step only sizes
    // the handle.
    int delta = 0;
    if (action == QAbstractSlider::SliderPageStepAdd)
        delta = NavigationLayout::kScrollStep;
    else if (action == QAbstractSlider::SliderPageStepSub)
        delta = -NavigationLayout::kScrollStep;
    if (delta != 0)
        m_bar->setSliderPosition(std::clamp(m_bar->value() + delta, m_bar->minimum(), m_bar->maximum()));
}

void NavigationPanel::wheelEvent(QWheelEvent* event)
{
    wheel(event);
}

bool NavigationPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar && event->type() == QEvent::Wheel) {
        wheel(static_cast<QWheelEvent*>(event));
        // The event is consumed, so the scroll bar does not also scroll by its own rules.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Each fraction left over is kept for the next event. Three events of 40 add up to one notch with
// nothing left over. 200 gives one notch with 80 left over. -130 gives -1 notch (integer division
// truncates) with -10 left over. The sign is flipped, so a positive turn gives a negative step
// count.
void NavigationPanel::wheel(QWheelEvent* event)
{
    // One notch (120) is one step; smooth-scrolling devices add up to whole notches.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches != 0)
        ScrollBySteps(-notches);
    // Accepting stops the wheel event from going on to the parent widget.
    event->accept();
}
