#pragma once
// PartyPicker: the listing group (party A) and the customer group (party B) at the top of the
// deal, reservation and viewing windows.
//
// Each group has a number box with a "+" button, a name box and three read-only labels:
//   listing:  "房源编号" [+], "房源名称", "楼盘名称", "所在楼栋", "门牌号码"
//   customer: "客户编号" [+], "客户姓名", "联系电话", "客户性别", "客户需求"
// Under each box lies a suggestion list (SuggestionBox): typing more than one byte (two
// letters or digits, or one Chinese character) offers the numbers, or the names whose text or
// pinyin key contains the text. Leaving a box (but not for its own list) runs its exact
// lookup: found, the party is chosen and filled; not found, or a listing whose status the host
// excludes, clears that party. Double-clicking a suggestion chooses by it.
//
// How a host uses it:
//
//     picker_ = new PartyPicker(PickerHost::Deal, this);   // exclusions and captions of the host
//     layout->addWidget(picker_);                          // or take ListingGroup()/CustomerGroup()
//     connect(picker_, &PartyPicker::listingChosen, this, [this](const ListingParty& l) {
//         // the host's own listing fields, from l.Field("fy_zljg"), l.Field("fy_lx"), ...
//     });
//     connect(picker_, &PartyPicker::listingCleared, this, [this] { /* empty them */ });
//     connect(picker_, &PartyPicker::customerChosen, this, [this](const CustomerParty& c) {
//         // the host hook, run after every customer fill (the deal sets its deal type here)
//     });
//     ... on save: picker_->ListingId(), picker_->CustomerId() (empty = none chosen),
//         picker_->Listing().Name(), picker_->Customer().name
//
// Exclusions per host (ExcludedStatuses): deals refuse listings "已租", "已售", "预留";
// reservations and viewings also "预售". Captions: "房源信息（甲方）"/"客户信息（乙方）" for
// deals and reservations, "房源信息"/"客户信息" for viewings.
//
// What a chosen listing fills: the other listing box, 楼盘名称 (lp_name), 所在楼栋 (fy_szld),
// 门牌号码 (fy_mphm) and ListingId(); the whole fyxx row is in Listing().fields for the host.
// What a chosen customer fills: the other customer box, CustomerId(), 联系电话 (kh_xldh, or
// "查看超次" when the operator's daily contact-view limit refuses; every fill counts one
// view), 客户性别 (kh_xb), 客户需求 (kh_md).
//
// Callers may drive it by typing: setting a number into a box and moving the focus on runs the
// box's lookup as if the operator had typed it (or call ChooseListingByNumber & co directly).
// The "+" buttons open "新增房源" / "新增客户" under the permissions of the same names through
// the opener the program installs (SetWindowOpener); the picker is not refreshed afterwards.
#include <QWidget>
#include <functional>

#include "records/PartyLookup.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SuggestionBox;

class PartyPicker : public QWidget
{
    Q_OBJECT
public:
    explicit PartyPicker(PickerHost host, QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    ~PartyPicker() override;

    // Opens a task window by its navigation name ("新增房源", "新增客户"); installed by the
    // program's start-up wiring. Without one the "+" buttons do nothing after the permission test.
    using WindowOpener = std::function<QWidget*(const QString& name)>;
    static void SetWindowOpener(WindowOpener opener);

    PickerHost Host() const { return host_; }
    const QStringList& Excluded() const { return excluded_; }

    // ---- Operations (the same as typing and leaving the box)
    bool ChooseListingByNumber(const QString& number);
    bool ChooseListingByName(const QString& name);
    void ClearListing();
    bool ChooseCustomerByNumber(const QString& number);
    bool ChooseCustomerByName(const QString& name);
    void ClearCustomer();
    // Empties both boxes of a party as well as its fill (a host's reset).
    void ResetListing();
    void ResetCustomer();

    // The reservation's "预留": the customer boxes and "+" disabled and shaded, or enabled again.
    void SetCustomerEnabled(bool enabled);

    // ---- State
    QString ListingId() const { return listing_.Id(); }
    QString CustomerId() const { return customer_.id; }
    const ListingParty& Listing() const { return listing_; }
    const CustomerParty& Customer() const { return customer_; }

    // ---- Controls (tests, hosts placing the groups themselves)
    QGroupBox* ListingGroup() const { return listingGroup_; }
    QGroupBox* CustomerGroup() const { return customerGroup_; }
    QLineEdit* Box(PartyBox box) const;
    SuggestionBox* List(PartyBox box) const;
    QPushButton* ListingPlus() const { return listingPlus_; }
    QPushButton* CustomerPlus() const { return customerPlus_; }
    // The value label of a read-only field by its name ("楼盘名称", "联系电话", ...).
    QLabel* Value(const QString& name) const;
    // "+": opens the window or says "提示：未经授权无法执行！"; returns the window.
    QWidget* OpenNewListing();
    QWidget* OpenNewCustomer();

signals:
    void listingChosen(const ListingParty& listing);
    void listingCleared();
    void customerChosen(const CustomerParty& customer);
    void customerCleared();

private:
    QLineEdit* makeBox(PartyBox which, const QString& name, QWidget* group);
    QLabel* makeValue(const QString& name, QWidget* group);
    void chooseListing(PartyBox by, const QString& text);
    void chooseCustomer(PartyBox by, const QString& text);
    void choose(PartyBox by, const QString& text);
    QWidget* openGuarded(const QString& name);

    PickerHost host_;
    QStringList excluded_;
    ListingParty listing_;
    CustomerParty customer_;
    QGroupBox* listingGroup_ = nullptr;
    QGroupBox* customerGroup_ = nullptr;
    QLineEdit* boxes_[4] = {};
    SuggestionBox* lists_[4] = {};
    QPushButton* listingPlus_ = nullptr;
    QPushButton* customerPlus_ = nullptr;
    QHash<QString, QLabel*> values_;
};
