#pragma once
// What the listing form computes while the operator types. Each function takes the form's
// texts after the change it reacts to and rewrites the boxes that follow from it. Figures are
// the numbers the boxes' texts begin with (a text without one reads as 0) and are computed in
// decimal. A result without a finite value (a division by a 建筑面积 of 0) leaves its box as it
// was.
#include <QString>

struct ListingRecord;

// 楼栋类型 for a 总层 text: above 13 floors "高层", above 7 "小高层", otherwise (an empty box
// too) "多层".
QString BlockTypeForFloors(const QString& floors);

// 套内面积 changed: 公摊面积 := plain(建筑面积 − 套内面积), 得房比率 := fixed 2 (套内面积 /
// 建筑面积 × 100).
void InnerAreaChanged(ListingRecord& record);

// The operator typed into 租赁面积 / 建筑面积: while the type is 租售 the other box receives the
// same text (one area for rent and sale); for other types the boxes are independent.
void RentAreaTyped(ListingRecord& record);
void FloorAreaTyped(ListingRecord& record);

// The operator typed into 挂牌单价 (nothing while 建筑面积 is empty): 挂牌总价 := fixed 4
// (建筑面积 × 挂牌单价 / 10000); without a discount 实际单价 and 实际总价 are copies of the asking
// prices, with one the actual prices follow from the discount.
void AskUnitTyped(ListingRecord& record);
// The operator typed into 挂牌总价 (nothing while 建筑面积 is empty): 挂牌单价 := plain(挂牌总价 ×
// 10000 / 建筑面积), then the actual prices as for 挂牌单价.
void AskTotalTyped(ListingRecord& record);
// 挂牌总价 lost the focus (nothing while it is empty): it is rewritten with four decimals and
// copied into 实际总价, whatever the discount method.
void AskTotalLeft(ListingRecord& record);
// The discount box changed (nothing while 挂牌总价 is empty or without a discount method):
// 实际总价 := fixed 4 (挂牌总价 × (100 − 折扣) / 100) for 百分比, fixed 4 (挂牌总价 − 折扣 / 10000)
// for 金额; then 实际单价 := fixed 0 (实际总价 × 10000 / 建筑面积).
void DiscountChanged(ListingRecord& record);
// A method was chosen in 折扣方法 (record.discountMethod holds it): the discount box is
// emptied (which runs DiscountChanged), then 实际总价 := 挂牌总价 and 实际单价 := 挂牌单价.
void DiscountMethodChosen(ListingRecord& record);
