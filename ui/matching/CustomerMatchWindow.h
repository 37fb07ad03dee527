#pragma once
// "客户匹配": one customer against the listings on offer that fit his purpose, layout and
// ranges.
#include "ui/matching/MatchWindow.h"

#include "records/matching/Matching.h"

class CustomerMatchWindow : public MatchWindow
{
    Q_OBJECT
public:
    explicit CustomerMatchWindow(QWidget* parent = nullptr);
    // Takes the customer as if his number had been typed (the customer list's double-click).
    bool TakeCustomer(const QString& id);

protected:
    void taken() override;
    void released() override;
    std::optional<QString> matchQuery(bool near) const override;
    QString noChoiceText() const override { return MatchText::NoCustomer; }

private:
    // Empty when the taken customer could not be read (deleted meanwhile): nothing matches.
    std::optional<CustomerCriteria> criteria_;
    QString criteriaFailure_;
    QString criteriaFailure() const override { return criteriaFailure_; }
};
