/*
 * Builds the modal about dialog: the application picture beside a welcome line, a motto and the
 * version, with a default 确定 button that accepts the dialog.
 */
#include "ui/shell/AboutWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/ClientSize.h"
#include "ui/shell/NavigationPictures.h"

QString AboutWindow::VersionText()
{
    // A fixed literal, so the version shown changes only when this text does.
    return QStringLiteral("版本 1.0");
}

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于"));
    setAccessibleName(windowTitle());
    // Removes the context-help button from the dialog's title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetClientSize(this, 372, 225);

    auto* group = new QGroupBox(QStringLiteral("关于"), this);
    group->setAccessibleName(group->title());

    auto* picture = new QLabel(group);
    // The 64 by 64 pixmap is centred in a 72 by 72 label, leaving four pixels on each side.
    picture->setPixmap(NavigationPictures::Application().pixmap(64, 64));
    picture->setFixedSize(72, 72);
    picture->setAlignment(Qt::AlignCenter);

    auto* welcome = new QLabel(QStringLiteral("QM58软件欢迎您使用"), group);
    QFont big = welcome->font();
    // 1.35 times the inherited size: a 9-point font becomes 12.15 points.
    big.setPointSizeF(big.pointSizeF() * 1.35);
    big.setBold(true);
    welcome->setFont(big);
    auto* motto = new QLabel(QStringLiteral("管理创造财富"), group);
    auto* version = new QLabel(VersionText(), group);
    version->setStyleSheet(QStringLiteral("color: #606a76;"));

    auto* texts = new QVBoxLayout;
    // The stretches above and below centre the text block vertically beside the picture.
    texts->addStretch();
    texts->addWidget(welcome);
    texts->addWidget(motto);
    texts->addSpacing(8);
    texts->addWidget(version);
    texts->addStretch();

    auto* inner = new QHBoxLayout(group);
    inner->addWidget(picture, 0, Qt::AlignVCenter);
    inner->addSpacing(8);
    inner->addLayout(texts, 1);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setAccessibleName(ok->text());
    // As the default button, it accepts the dialog on Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(group, 1);
    outer->addLayout(buttons);
}
