#pragma once
// "查看图片": the pictures of one listing, one at a time, with the page buttons and the
// position label. Three variants:
//
// - Pending: the pictures collected in the new-listing window before its listing exists. The
//   list is that window's (`pending`); nothing reaches the database. The new-listing window
//   owns the list and must be this window's parent: the picture window is then closed and
//   deleted with it and never outlives the list. When the new-listing window changes the list
//   itself (重置, after a successful add) it calls Reload(); the window also notices a changed
//   list by itself before every action.
// - StoredEditable: the listing's stored pictures; "打开" and "删除" write to the picture
//   database at once, so they stay even when the edit window is cancelled.
// - StoredReadOnly: the listing's stored pictures, paging only.
//
// The stored variants hold their own connection to the picture database. The window deletes
// itself when closed.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "db/DbConnection.h"
#include "records/listings/ListingPictures.h"
#include "records/listings/PicturePager.h"
#include "ui/widgets/FittedPictures.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class PictureArea;

enum class PictureVariant { Pending, StoredEditable, StoredReadOnly };

class ListingPictureWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 494;
    static constexpr int kHeight = 325;
    // The file dialog's filter of "打开".
    static QString FileFilter();

    // `pending` is used by the Pending variant only, `listingId` by the stored ones.
    ListingPictureWindow(PictureVariant variant, QList<QByteArray>* pending, const QString& listingId,
                         QWidget* parent = nullptr);
    ~ListingPictureWindow() override;

    PictureVariant Variant() const { return variant_; }
    QString ListingId() const { return listingId_; }

    // "打开": asks for a picture file, then adds it (AddFile).
    void Open();
    // Adds the picture in the file and shows it: appended to the pending list, or stored at once
    // (a picture whose store failed is not added: "保存失败：…"). A file that cannot be read or is
    // no picture is refused with a message. True when the picture was added.
    bool AddFile(const QString& path);
    // "删除": removes the picture shown ("没有图片" when there is none); the stored variant
    // deletes its row first and keeps the picture when that failed ("删除失败：…").
    void Delete();
    // "下一页" / "上一页".
    void NextPage();
    void PreviousPage();
    // Pending variant: shows the owner's list anew, from its first picture.
    void Reload();

    const PicturePager& Pager() const { return pager_; }
    int Count() const { return pager_.Count(); }
    // The stored pictures' numbers in the order shown (empty in the Pending variant).
    QStringList PictureIds() const { return ids_; }
    FittedPictures& Pictures() { return pictures_; }
    PictureArea* Area() const { return area_; }
    QLabel* PositionLabel() const { return label_; }
    // The buttons; "打开" and "删除" are null in the read-only variant.
    QPushButton* OpenButton() const { return open_; }
    QPushButton* PreviousButton() const { return previous_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* DeleteButton() const { return delete_; }

signals:
    // The number of pictures changed: after "打开" or "删除", or when the pending list was found
    // changed by its owner.
    void countChanged(int n);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool editable() const { return variant_ != PictureVariant::StoredReadOnly; }
    bool stored() const { return variant_ != PictureVariant::Pending; }
    // Pending variant: whether the owner's list is still the one shown.
    bool pendingMatches() const;
    void syncPending();
    void showPicture(int index);
    void refresh();
    void placeControls();
    QPushButton* button(const QString& text);

    PictureVariant variant_;
    QList<QByteArray>* pending_;
    QList<QByteArray> ownPending_;   // when no list was given
    QString listingId_;
    DbConnection connection_;
    QStringList ids_;
    FittedPictures pictures_;
    PicturePager pager_;

    PictureArea* area_;
    QFrame* line_;
    QPushButton* open_ = nullptr;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* delete_ = nullptr;
    QLabel* label_;
};

// The picture window of a listing window: one per `owner` (one already open is raised), made as
// a child window of `owner`, so that it closes with it. When given, `countBox` shows the number
// of pictures after every change.
ListingPictureWindow* ShowListingPictures(QWidget* owner, PictureVariant variant, QList<QByteArray>* pending,
                                          const QString& listingId, QLineEdit* countBox = nullptr);
