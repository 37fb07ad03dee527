#pragma once
// A text box with a small button that drops down a tick list ("选择全部" first, then lookup
// values): ticking appends a value to the box with "、", unticking removes it (rules in
// records/buildings/CheckListText.h). Serves 周边环境 of buildings and 周边环境 / 室内设施 of
// listings. The box stays freely editable; only its text is saved.
#include <QWidget>

#include "records/buildings/CheckListText.h"

class QLineEdit;
class QListWidget;
class QItemSelection;
class QListWidgetItem;
class QToolButton;

class CheckListPicker : public QWidget
{
    Q_OBJECT
public:
    // `label` is the box's accessible name ("周边环境").
    explicit CheckListPicker(const QString& label, QWidget* parent = nullptr);

    // The lookup values; the list shows "选择全部" before them. Ticks are cleared.
    void SetValues(const QStringList& values);

    QString Text() const;
    // Replaces the box text as if typed (ticks stay).
    void SetText(const QString& text);
    // A stored text: shown in the box, its values ticked.
    void Load(const QString& stored);

    // Ticks or unticks an item (0 = "选择全部") as the operator would.
    void SetItemTicked(int item, bool ticked);
    bool IsItemTicked(int item) const;
    int ItemCount() const;

    // Drops the list down under the box and gives it the focus; it hides when it loses it.
    // From the keyboard: Alt+Down or F4 in the box (or Tab to the button and the space bar);
    // in the list the arrows move, the space bar ticks, Enter or Escape closes it.
    void ShowList();
    // Closes the list and gives the focus back to the box.
    void HideList();
    bool IsListShown() const;

    QLineEdit* Box() const { return box_; }
    QToolButton* DropButton() const { return button_; }
    QListWidget* List() const { return list_; }

signals:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void itemChanged(QListWidgetItem* item);
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void syncFromState();

    QLineEdit* box_;
    QToolButton* button_;
    QListWidget* list_;
    CheckListText state_;
    bool syncing_ = false;
};
