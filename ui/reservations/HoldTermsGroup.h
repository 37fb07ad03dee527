#pragma once
// The display-only group "其他信息" of the hold entry and view windows: the listing's rent and
// sale terms in thirteen disabled boxes, named after their labels.
#include <QGroupBox>
#include <QHash>

class QLineEdit;

class HoldTermsGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit HoldTermsGroup(QWidget* parent = nullptr);

    QLineEdit* Box(const QString& label) const { return boxes_.value(label); }
    // Label → text (HoldTerms); labels not given are emptied.
    void Show(const QHash<QString, QString>& terms);
    void Clear() { Show({}); }

private:
    QHash<QString, QLineEdit*> boxes_;
};
