/*
 * Shows one deal read-only in three groups built from the Field tables. Every box is stored in
 * boxes_ by name, and the three numbers in kCopied get a copy button. After building,
 * LoadDealView's result fills the boxes by name; when it yields nothing the window keeps empty
 * boxes and the plain title.
 */
#include "ui/deals/DealViewWindow.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "records/deals/DealRules.h"
#include "records/deals/DealStore.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

// The boxes of each group in rows of three: the shown label (before "：") and the box's name.
struct Field
{
    const char* label;
    // boxes_ is keyed by name, so names must be unique even when labels repeat: both "付款方式" rows
    // and both "金额" boxes use distinct names.
    const char* name;
};

const QList<QList<Field>> kListing{{{"房源编号", "房源编号"}, {"房源名称", "房源名称"}, {"楼盘名称", "楼盘名称"}},
                                   {{"所在楼栋", "所在楼栋"}, {"门牌号码", "门牌号码"}}};
const QList<QList<Field>> kCustomer{{{"客户编号", "客户编号"}, {"客户姓名", "客户姓名"}, {"联系电话", "联系电话"}},
                                    {{"客户性别", "客户性别"}, {"客户需求", "客户需求"}}};
const QList<QList<Field>> kTerms{
    {{"交易面积", "交易面积"}, {"租赁价格", "租赁价格"}, {"付款方式", "出租付款方式"}},
    {{"起租时间", "起租时间"}, {"租赁时间", "租赁时间"}, {"免租期", "免租期"}},
    {{"合同编号", "合同编号"}, {"甲方佣金", "甲方佣金"}, {"金额", "甲方佣金金额"}},
    {{"交付日期", "交付日期"}, {"乙方佣金", "乙方佣金"}, {"金额", "乙方佣金金额"}},
    {{"定金", "定金"}},
    {{"建筑面积", "建筑面积"}, {"挂牌单价", "挂牌单价"}, {"挂牌总价", "挂牌总价"}},
    {{"折扣", "折扣"}, {"折扣内容", "折扣内容"}, {"实际单价", "实际单价"}},
    {{"付款方式", "出售付款方式"}, {"首付比率", "首付比率"}, {"实际总价", "实际总价"}},
    {{"首付金额", "首付金额"}},
};
// Only these boxes get a copy button, and Copy shows the name in its message.
const QStringList kCopied{QStringLiteral("房源编号"), QStringLiteral("客户编号"), QStringLiteral("合同编号")};

}  // namespace

DealViewWindow::DealViewWindow(const QString& number, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(DealText::ViewTitle);
    setAccessibleName(DealText::ViewTitle);
    auto* layout = new QVBoxLayout(this);
    const auto addGroup = [&](const QString& caption, const QList<QList<Field>>& rows) {
        auto* group = new QGroupBox(caption, this);
        auto* grid = new QGridLayout(group);
        // Each field takes two grid columns; example: row 2, field 2 puts its label in column 4
        // and its box in column 5.
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                const QString name = QString::fromUtf8(rows[r][c].name);
                auto* box = new QLineEdit(group);
                box->setReadOnly(true);
                box->setAccessibleName(name);
                SetBoxColour(box, SelfNumberBox::kShade);
                boxes_.insert(name, box);
                auto* label = new QLabel(QString::fromUtf8(rows[r][c].label) + QStringLiteral("："), group);
                label->setBuddy(box);
                grid->addWidget(label, r, c * 2, Qt::AlignRight);
                // Fields without a copy button go straight into the grid; copied ones share a cell
                // with their button.
                if (!kCopied.contains(name)) {
                    grid->addWidget(box, r, c * 2 + 1);
                    continue;
                }
                auto* cell = new QWidget(group);
                auto* pair = new QHBoxLayout(cell);
                pair->setContentsMargins(0, 0, 0, 0);
                auto* copy = new QPushButton(QStringLiteral("F"), cell);
                copy->setFixedWidth(24);
                // The button is named after its box, e.g. "复制合同编号".
                copy->setAccessibleName(QStringLiteral("复制") + name);
                pair->addWidget(box, 1);
                pair->addWidget(copy);
                copies_.insert(name, copy);
                // The name is captured by value, so each button copies its own box.
                connect(copy, &QPushButton::clicked, this, [this, name] { Copy(name); });
                grid->addWidget(cell, r, c * 2 + 1);
            }
        }
        layout->addWidget(group);
    };
    addGroup(QStringLiteral("房源信息（甲方）"), kListing);
    addGroup(QStringLiteral("客户信息（乙方）"), kCustomer);
    addGroup(QStringLiteral("交易信息"), kTerms);
    auto* close = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    SetClientSize(this, kWidth, kHeight);

    const auto view = LoadDealView(number);
    // Without a view the boxes stay empty and the title has no deal type.
    if (!view)
        return;
    const DealRecord& d = view->deal;
    setWindowTitle(DealText::ViewTitle + QStringLiteral(" - ") + d.dealType);
    const QList<std::pair<const char*, QString>> texts{
        {"房源编号", d.listingId},        {"房源名称", d.listingName},   {"楼盘名称", view->buildingName},
        {"所在楼栋", view->block},         {"门牌号码", view->door},       {"客户编号", d.customerId},
        {"客户姓名", d.customerName},      {"联系电话", view->customerPhone}, {"客户性别", view->customerSex},
        {"客户需求", view->customerPurpose}, {"交易面积", d.area},         {"租赁价格", d.rent},
        {"出租付款方式", d.rentPayment},   {"起租时间", d.minimumTerm},   {"租赁时间", d.term},
        {"免租期", d.rentFree},            {"合同编号", d.number},        {"甲方佣金", d.rateA},
        {"甲方佣金金额", d.amountA},
        {"交付日期", d.handover.isValid() ? d.handover.toString(QStringLiteral("yyyy年MM月dd日")) : QString()},
        {"乙方佣金", d.rateB},             {"乙方佣金金额", d.amountB},   {"定金", d.deposit},
        {"建筑面积", d.floorArea},         {"挂牌单价", d.askUnit},       {"挂牌总价", d.askTotal},
        {"折扣", d.discountMethod},
        {"折扣内容", d.discount.isEmpty() ? QString() : d.discount + d.discountUnit},
        {"实际单价", d.actualUnit},        {"实际总价", d.actualTotal},   {"出售付款方式", d.salePayment},
        {"首付比率", d.downRate},          {"首付金额", d.downPayment},
    };
    for (const auto& [name, text] : texts) {
        // Every name in the texts list must match a field in the tables, or Box returns no box.
        QLineEdit* box = Box(QString::fromUtf8(name));
        box->setText(text);
        // The cursor is put back to the start, so long values show their beginning.
        box->setCursorPosition(0);
    }
}

void DealViewWindow::Copy(const QString& name)
{
    const QString number = Box(name)->text();
    // An empty box copies nothing and shows no message.
    if (number.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(number);
    Messages::Show(this, Messages::InfoTitle(), QStringLiteral("成功复制") + name);
}
