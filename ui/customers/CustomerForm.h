#pragma once
// The fields of the customer entry, edit and view windows: group "客户信息" (name, purpose,
// telephone, sex, number) and group "其他信息" (layout, use, the floor, area, price and total
// ranges, remarks). Choosing 求租 relabels the price "租金" and empties and disables the total
// boxes; choosing 求购 relabels it "单价" and enables them again.
#include <QHash>
#include <QWidget>

#include "records/customers/CustomerRecord.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class CustomerForm : public QWidget
{
    Q_OBJECT
public:
    // `numberWidget` is shown in the "客户编号：" row (the entry window's self-number box, a
    // read-only box); the form takes it over.
    explicit CustomerForm(QWidget* numberWidget, QWidget* parent = nullptr);

    // Fills 户型要求 from h_hxyq's list h_hxjg and 租购用途 from h_gwyt, in list order (loading
    // the lookup lists first when they are still empty); neither has an item selected.
    void FillLookups();

    // The boxes as typed (the number is the window's business); range boxes read as numbers
    // typed (full-width digits as digits).
    CustomerRecord Record() const;
    // Shows a stored customer: the purpose switch runs first, so the disabled total boxes of a
    // 求租 customer still show the stored totals.
    void Load(const CustomerRecord& record);

    // The purpose switch, as when the operator clicks 求购 or 求租.
    void ChoosePurpose(const QString& purpose);
    QString Purpose() const;

    // Empties name, telephone, the ranges and the remarks, ticks 求购 and 先生 and clears both
    // drop-downs; the price label and the total boxes keep their state (the edit window's 重置).
    void Clear();
    // Clear and the switch to 求购 (the entry window's 重置).
    void Reset();
    // Nothing can be changed (the view window): boxes read-only and shaded, choices disabled.
    void SetReadOnly();

    // A text box by its accessible name: "客户姓名", "联系电话", "楼层下限", "楼层上限",
    // "面积下限", ..., "总价上限" (the price boxes are named after the label: "单价下限" or
    // "租金下限").
    QLineEdit* Box(const QString& name) const;
    QRadioButton* Choice(const QString& text) const { return choices_.value(text); }
    QComboBox* LayoutBox() const { return layout_; }
    QComboBox* UseBox() const { return use_; }
    QLabel* PriceLabel() const { return priceLabel_; }
    QPlainTextEdit* RemarksBox() const { return remarks_; }

private:
    QLineEdit* addBox(const QString& name, const QString& column);
    QRadioButton* addChoice(QButtonGroup* group, const QString& text);
    void showPriceLabel(const QString& label);
    void tick(const QString& purpose, const QString& sex);

    QHash<QString, QLineEdit*> boxes_;   // by column
    QHash<QString, QRadioButton*> choices_;
    QComboBox* layout_;
    QComboBox* use_;
    QLabel* priceLabel_;
    QPlainTextEdit* remarks_;
    bool readOnly_ = false;
};
