/*
 * Shows one building read only. Two lambdas create shaded, read-only boxes stored by label and
 * place each one with its caption in a grid, optionally next to an extra widget. The record is
 * loaded once in the constructor and written into the boxes as text. The "F" button copies the
 * shown number to the clipboard and reports it. When no building is found every box stays empty.
 */
#include "ui/buildings/BuildingViewWindow.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/buildings/BuildingStore.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SelfNumberBox.h"

BuildingViewWindow::BuildingViewWindow(const QString& id, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("查看楼盘"));
    setAccessibleName(windowTitle());
    EnsureConnected();

    // Each box is read-only, shaded like the self-number box, and registered in boxes_ under its
    // label.
    auto box = [this](const QString& label) {
        auto* edit = new QLineEdit(this);
        edit->setAccessibleName(label);
        edit->setReadOnly(true);
        SetBoxColour(edit, SelfNumberBox::kShade);
        boxes_.insert(label, edit);
        return edit;
    };
    // The caption goes in `column` and the box in column + 1, spanning `span` columns. With
    // `extra`, the box and the extra widget share a horizontal layout in which the box takes all
    // the stretch.
    auto place = [this, &box](QGridLayout* grid, const QString& label, int row, int column, int span = 1,
                              QWidget* extra = nullptr) {
        auto* caption = new QLabel(label + QStringLiteral("："), this);
        QLineEdit* edit = box(label);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, column);
        if (extra) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(edit, 1);
            pair->addWidget(extra);
            grid->addLayout(pair, row, column + 1, 1, span);
        } else {
            grid->addWidget(edit, row, column + 1, 1, span);
        }
    };

    // Sits beside the number box; the fixed width keeps it to one narrow character.
    copy_ = new QPushButton(QStringLiteral("F"), this);
    copy_->setAccessibleName(QStringLiteral("复制楼盘编号"));
    copy_->setFixedWidth(24);

    auto* info = new QGroupBox(QStringLiteral("楼盘信息"), this);
    auto* infoGrid = new QGridLayout(info);
    place(infoGrid, QStringLiteral("楼盘名称"), 0, 0);
    place(infoGrid, QStringLiteral("建造日期"), 0, 2);
    place(infoGrid, QStringLiteral("楼盘地址"), 1, 0);
    place(infoGrid, QStringLiteral("楼盘编号"), 1, 2, 1, copy_);

    auto* details = new QGroupBox(QStringLiteral("详细信息"), this);
    auto* grid = new QGridLayout(details);
    // Each row pairs a left field and a right field. The loop puts the first in columns 0–1 and
    // the second in columns 2–3, for five rows.
    const char* pairs[][2] = {{"宗地面积", "所属地段"}, {"占地面积", "建筑密度"}, {"建筑面积", "容积率"},
                              {"绿地面积", "绿化比率"}, {"车库个数", "车位个数"}};
    for (int row = 0; row < 5; ++row) {
        place(grid, QString::fromUtf8(pairs[row][0]), row, 0);
        place(grid, QString::fromUtf8(pairs[row][1]), row, 2);
    }
    // Span 3 stretches the surroundings box across columns 1 to 3, under both halves of the rows
    // above.
    place(grid, QStringLiteral("周边环境"), 5, 0, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(details);
    connect(copy_, &QPushButton::clicked, this, &BuildingViewWindow::CopyNumber);

    // The number box gets the id only when the building exists. A missing building leaves the box
    // empty, and CopyNumber then does nothing.
    if (const auto r = LoadBuilding(id)) {
        Box(QStringLiteral("楼盘编号"))->setText(id);
        Box(QStringLiteral("楼盘名称"))->setText(r->name);
        // Uses the same year-month-day pattern as BuildingForm::DateFormat. An invalid stored date
        // shows as an empty box.
        Box(QStringLiteral("建造日期"))->setText(r->date.isValid() ? r->date.toString(QStringLiteral("yyyy年MM月dd日")) : QString());
        Box(QStringLiteral("楼盘地址"))->setText(r->address);
        Box(QStringLiteral("所属地段"))->setText(r->district);
        Box(QStringLiteral("宗地面积"))->setText(r->landArea);
        Box(QStringLiteral("占地面积"))->setText(r->coverArea);
        Box(QStringLiteral("建筑面积"))->setText(r->floorArea);
        Box(QStringLiteral("绿地面积"))->setText(r->greenArea);
        Box(QStringLiteral("建筑密度"))->setText(r->density);
        Box(QStringLiteral("容积率"))->setText(r->plotRatio);
        Box(QStringLiteral("绿化比率"))->setText(r->greenRatio);
        Box(QStringLiteral("车库个数"))->setText(r->garages);
        Box(QStringLiteral("车位个数"))->setText(r->parkingSpaces);
        Box(QStringLiteral("周边环境"))->setText(r->surroundings);
    }
    SetClientSize(this, kWidth, kHeight);
}

void BuildingViewWindow::CopyNumber()
{
    const QString number = Box(QStringLiteral("楼盘编号"))->text();
    // An empty number copies nothing and shows no message.
    if (number.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(number);
    Messages::Show(this, Messages::InfoTitle(), BuildingText::NumberCopied);
}
