#pragma once
// The four boxes of the landlord windows: "房东姓名", "联系电话", "信息备注" and "房东编号"
// (the number row holds the window's own widget: the self-number box, a read-only box, or the
// read-only box with its copy button).
#include <QHash>
#include <QWidget>

#include "records/landlords/LandlordRecord.h"

class QLineEdit;

class LandlordForm : public QWidget
{
    Q_OBJECT
public:
    // `numberWidget` is shown in the "房东编号：" row; the form takes it over.
    explicit LandlordForm(QWidget* numberWidget, QWidget* parent = nullptr);

    // Name, telephone and remarks as typed (the number is the window's business).
    LandlordRecord Record() const;
    // Shows name, telephone and remarks of a stored landlord.
    void Load(const LandlordRecord& record);
    // Empties name, telephone and remarks.
    void Clear();
    // Makes name, telephone and remarks read-only and shaded (the view window).
    void SetReadOnly();

    // The box of a field by its label without the colon: "房东姓名", "联系电话", "信息备注".
    QLineEdit* Box(const QString& label) const { return boxes_.value(label); }

private:
    QHash<QString, QLineEdit*> boxes_;
};
