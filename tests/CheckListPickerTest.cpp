// The surroundings picker's drop-down tick list, from the keyboard and from an assistive
// technology, offscreen.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ui/widgets/CheckListPicker.h"

namespace {

// Builds a 300×60 window holding the picker with three values and shows it, then waits until the
// window is active. Key clicks and accessibility actions in the tests need an active window. A
// failed wait is reported, but the fixture is still built.
struct ShownPicker
{
    ShownPicker()
    {
        picker = new CheckListPicker(QStringLiteral("周边环境"), &window);
        picker->SetValues({QStringLiteral("学校"), QStringLiteral("医院"), QStringLiteral("商场")});
        window.resize(300, 60);
        picker->setGeometry(8, 8, 280, 24);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    CheckListPicker* picker;
};

}  // namespace

// The list's row 0 is "选择全部" and the values follow it, so row 1 is 学校, row 2 is 医院 and row 3 is
// 商场. That one-row shift explains the item numbers below.
TEST(CheckListPickerTest, TheKeyboardOpensTicksAndClosesTheList)
{
    ShownPicker p;
    CheckListPicker* picker = p.picker;
    // The drop button must accept Tab focus, or a keyboard user could not reach it except through
    // the box's shortcuts.
    EXPECT_TRUE(picker->DropButton()->focusPolicy() & Qt::TabFocus);
    picker->Box()->setFocus();
    QTest::keyClick(picker->Box(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(picker->IsListShown());
    QListWidget* list = picker->List();
    // Opening puts the current row on the select-all entry, so the first Down lands on 学校 and the
    // second on 医院.
    EXPECT_EQ(list->currentRow(), 0);

    // Down twice to "医院", space ticks it; down, space ticks "商场"; space again unticks it.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(picker->Text(), QStringLiteral("医院"));
    // Item 2 is 医院, because the select-all row shifts every value down by one.
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(picker->Text(), QStringLiteral("医院、商场"));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(picker->Text(), QStringLiteral("医院"));
    // Item 3 is 商场. The second Space on the same row unticked it and took it back out of the text.
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);

    // Escape closes the list and gives the box the focus; F4 opens it again, Enter closes it.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(picker->IsListShown());
    // Escape must hand the focus back to the box, so that F4 on the box can reopen the list.
    EXPECT_TRUE(picker->Box()->hasFocus());
    QTest::keyClick(picker->Box(), Qt::Key_F4);
    ASSERT_TRUE(picker->IsListShown());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(picker->IsListShown());
    // Enter closes the list but keeps the ticks: the text is still the one from before.
    EXPECT_EQ(picker->Text(), QStringLiteral("医院"));

    // "选择全部" from the keyboard ticks every value.
    QTest::keyClick(picker->Box(), Qt::Key_F4);
    // Home goes back to row 0, the select-all entry. Ticking it appends only the values not yet
    // ticked, in list order after the existing 医院, which gives "医院、学校、商场".
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(picker->Text(), QStringLiteral("医院、学校、商场"));
    QTest::keyClick(list, Qt::Key_Escape);
}

// The accessible names are the picker's label with "选择" added for the button and "列表" added for
// the list.
TEST(CheckListPickerTest, AnAssistiveTechnologyOpensAndTicksTheList)
{
    ShownPicker p;
    CheckListPicker* picker = p.picker;
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(picker->DropButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("周边环境选择"));
    ASSERT_NE(button->actionInterface(), nullptr);
    // Pressing the button through its action interface must open the list the same way a mouse
    // click does.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(picker->IsListShown());

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker->List());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("周边环境列表"));
    ASSERT_NE(list->tableInterface(), nullptr);
    // An ASSERT inside this void lambda returns only from the lambda, so a null cell stops that
    // toggle but not the test.
    const auto toggle = [&](int row) {
        QAccessibleInterface* item = list->tableInterface()->cellAt(row, 0);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->actionInterface(), nullptr);
        item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    // Reads the tick as the assistive technology sees it. The cell is not null-checked here;
    // toggle has already asserted it for the same rows.
    const auto ticked = [&](int row) { return list->tableInterface()->cellAt(row, 0)->state().checked; };
    // Row 1 is 学校 and row 3 is 商场. Unticking row 1 removes only 学校 and leaves 商场 ticked.
    toggle(1);
    EXPECT_EQ(picker->Text(), QStringLiteral("学校"));
    EXPECT_TRUE(ticked(1));
    toggle(3);
    EXPECT_EQ(picker->Text(), QStringLiteral("学校、商场"));
    toggle(1);
    EXPECT_EQ(picker->Text(), QStringLiteral("商场"));
    EXPECT_FALSE(ticked(1));
    EXPECT_TRUE(ticked(3));
    // A stored text loaded into the picker shows as ticks to the assistive technology too.
    picker->Load(QStringLiteral("医院"));
    EXPECT_TRUE(ticked(2));
    EXPECT_FALSE(ticked(3));
}
