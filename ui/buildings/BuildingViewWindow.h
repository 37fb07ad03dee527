#pragma once
// "查看楼盘": one building, read only, with "F" copying its number.
#include <QHash>
#include <QWidget>

class QLineEdit;
class QPushButton;

class BuildingViewWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 330;

    explicit BuildingViewWindow(const QString& id, QWidget* parent = nullptr);

    // The box of a field by its label without the colon ("楼盘编号", "楼盘名称", "建造日期", ...).
    QLineEdit* Box(const QString& label) const { return boxes_.value(label); }
    QPushButton* CopyButton() const { return copy_; }

    // "F": copies a non-empty number to the clipboard and says so.
    void CopyNumber();

private:
    QHash<QString, QLineEdit*> boxes_;
    QPushButton* copy_;
};
