#pragma once
// "房源匹配": one listing on offer against the customers whose wishes it fits.
#include "ui/matching/MatchWindow.h"

#include "records/matching/Matching.h"

class ListingMatchWindow : public MatchWindow
{
    Q_OBJECT
public:
    explicit ListingMatchWindow(QWidget* parent = nullptr);
    bool TakeListing(const QString& id);

protected:
    void taken() override;
    void released() override;
    std::optional<QString> matchQuery(bool near) const override;
    QString noChoiceText() const override { return MatchText::NoListing; }

private:
    ListingCriteria criteria_;
};
