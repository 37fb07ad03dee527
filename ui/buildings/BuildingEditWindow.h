#pragma once
// "修改楼盘": changes one building, found by its number.
#include <QWidget>

#include "records/buildings/BuildingRecord.h"

class BuildingForm;
class QLineEdit;
class QPushButton;

class BuildingEditWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 400;

    explicit BuildingEditWindow(const QString& id, QWidget* parent = nullptr);

    BuildingForm* Form() const { return form_; }
    QLineEdit* NumberBox() const { return number_; }
    QPushButton* SaveButton() const { return save_; }
    // The building as loaded when the window opened (empty when it was not found).
    const BuildingRecord& Loaded() const { return loaded_; }

    // "修改": on success the window closes, then "修改成功！" is shown. True when saved.
    bool Save();

signals:
    void buildingChanged(const QString& id);

private:
    QString id_;
    BuildingRecord loaded_;
    QLineEdit* number_;
    BuildingForm* form_;
    QPushButton* save_;
};
