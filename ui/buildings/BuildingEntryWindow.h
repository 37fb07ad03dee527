#pragma once
// "新增楼盘": records new buildings one after another.
#include <QWidget>

class BuildingForm;
class QPushButton;
class SelfNumberBox;

class BuildingEntryWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 400;

    explicit BuildingEntryWindow(QWidget* parent = nullptr);

    BuildingForm* Form() const { return form_; }
    SelfNumberBox* NumberBox() const { return number_; }
    QPushButton* AddButton() const { return add_; }

    // "添加": checks, duplicate test, the row and its log entry; on success the window is reset
    // and shows "添加成功！". True when the building was added.
    bool Add();
    // "重置".
    void Reset();

signals:
    void buildingAdded(const QString& id, const QString& name);

private:
    SelfNumberBox* number_;
    BuildingForm* form_;
    QPushButton* add_;
};
