#pragma once
// "查看租售信息": one stored deal, read only, laid out as the deal entry window, with the
// listing's and the customer's current details. "F" copies the listing, customer or contract
// number.
#include <QHash>
#include <QWidget>

class QLineEdit;
class QPushButton;

class DealViewWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 520;

    explicit DealViewWindow(const QString& number, QWidget* parent = nullptr);

    // A box by its name: "房源编号", "房源名称", "楼盘名称", "所在楼栋", "门牌号码", "客户编号",
    // "客户姓名", "联系电话", "客户性别", "客户需求", and the boxes of 交易信息 as in the entry
    // window ("出租付款方式", "甲方佣金", "甲方佣金金额", "交付日期", ...).
    QLineEdit* Box(const QString& name) const { return boxes_.value(name); }
    // The copy button beside "房源编号", "客户编号" or "合同编号".
    QPushButton* CopyButton(const QString& name) const { return copies_.value(name); }
    // Copies the box's number to the clipboard and says so (nothing for an empty box).
    void Copy(const QString& name);

private:
    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QPushButton*> copies_;
};
