// What the program sets up before its first window, as the tests' main sets it up too: the
// program font, Qt's own texts in Chinese and the accessible role of windows.
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ui/shell/DesktopSetup.h"

TEST(DesktopSetupTest, QtsOwnButtonsMenusAndDialogsSpeakChinese)
{
    EXPECT_TRUE(LoadQtChineseTranslations());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));

    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_TRUE(items.join(QLatin1Char(' ')).contains(QStringLiteral("复制"))) << items.join(' ').toStdString();
    EXPECT_TRUE(items.join(QLatin1Char(' ')).contains(QStringLiteral("粘贴"))) << items.join(' ').toStdString();

    // The file dialog Qt draws itself (there is no desktop's own here): its labels and buttons.
    QFileDialog dialog(nullptr, QStringLiteral("背景图路径"), QString(), QStringLiteral("图片文件 (*.jpg *.png);;所有文件 (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        texts << l->text();
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        texts << b->text();
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("取消"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("文件名"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Cancel"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Look in"))) << all.toStdString();
    EXPECT_TRUE(dialog.nameFilters().contains(QStringLiteral("所有文件 (*)")));
    // The type of a folder in its list, and the calendar's names.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("文件夹"));
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("三月"));
}

TEST(DesktopSetupTest, TheProgramFontIsWenQuanYiMicroHeiAtNinePoints)
{
    const QFontInfo shown(QApplication::font());
    EXPECT_EQ(shown.family(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    QLabel label(QStringLiteral("楼盘列表"));
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    // Its Debian package's font configuration turns hinting off; Qt alone would hint it.
    EXPECT_FALSE(FontConfigurationHints(QStringLiteral("WenQuanYi Micro Hei")));
    EXPECT_EQ(label.font().hintingPreference(), QFont::PreferNoHinting);
}

TEST(DesktopSetupTest, PlainWindowsAreWindowsAndQtsOwnRolesStay)
{
    QWidget window;
    QWidget part(&window);
    QDialog dialog;
    QLineEdit box(&window);
    struct Case { QWidget* widget; QAccessible::Role role; const char* what; };
    const Case cases[] = {
        {&window, QAccessible::Window, "plain window"},
        {&part, QAccessible::Client, "plain part of a window"},
        {&dialog, QAccessible::Dialog, "dialog"},
        {&box, QAccessible::EditableText, "text box"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(iface, nullptr) << c.what;
        EXPECT_EQ(iface->role(), c.role) << c.what;
    }
}

// The overflow button's picture is the desktop style's own, loaded when asked for.
TEST(DesktopSetupTest, TheToolbarOverflowPictureIsTheStylesOwn)
{
    UseProgramStyle();
    QStyle* style = QApplication::style();
    ASSERT_NE(qobject_cast<QProxyStyle*>(style), nullptr);
    QStyle* base = qobject_cast<QProxyStyle*>(style)->baseStyle();
    for (QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon deferred = style->standardIcon(which);
        const QIcon own = base->standardIcon(which);
        ASSERT_FALSE(deferred.isNull());
        EXPECT_EQ(deferred.actualSize(QSize(16, 16)), own.actualSize(QSize(16, 16)));
        EXPECT_EQ(deferred.pixmap(QSize(16, 16)).toImage(), own.pixmap(QSize(16, 16)).toImage());
    }
    EXPECT_FALSE(style->standardIcon(QStyle::SP_DialogOkButton).isNull()) << "other pictures come from the style as before";
}
