/*
 * Shows a listing's pictures one page at a time in two variants: a stored listing whose pictures
 * are read and written by row id through a picture database connection, or a pending list of bytes
 * shared with the caller (or the window's own list when none is given). pictures_ holds the bytes
 * shown, pager_ the count and current index, and ids_ the stored row ids in the same order as
 * pictures_; each add or delete updates these in step and then calls showPicture and refresh.
 * Pending windows resync from the shared list before acting when it no longer matches.
 * countChanged reports the count, which ShowListingPictures mirrors into a box.
 */
#include "ui/listings/ListingPictureWindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PictureArea.h"
#include "ui/widgets/RecordWindowParts.h"

namespace {

// Space under the picture area: the separator line and the row of buttons and label.
constexpr int kBottomBand = 55;
constexpr int kRowFromBottom = 37;
constexpr int kRowHeight = 25;
constexpr int kButtonWidth = 66;
constexpr int kGap = 8;

// The folder of the last picture opened, for the next "打开" of this run.
QString& lastFolder()
{
    // Static, so every picture window of this run shares it; it starts at the home folder.
    static QString folder = QDir::homePath();
    return folder;
}

}  // namespace

QString ListingPictureWindow::FileFilter()
{
    return QStringLiteral("图片文件 (*.bmp *.gif *.jpg *.jpeg);;所有文件 (*)");
}

// pending_ is null in the stored variant and listingId_ empty in the pending one, so each window
// works on one source only.
ListingPictureWindow::ListingPictureWindow(PictureVariant variant, QList<QByteArray>* pending,
                                           const QString& listingId, QWidget* parent)
    : QWidget(parent, Qt::Window),
      variant_(variant),
      pending_(variant == PictureVariant::Pending ? (pending ? pending : &ownPending_) : nullptr),
      listingId_(variant == PictureVariant::Pending ? QString() : listingId)
{
    setWindowTitle(QStringLiteral("查看图片"));
    setAccessibleName(windowTitle());
    // A closed window is deleted later; ShowListingPictures skips it meanwhile by its visibility.
    setAttribute(Qt::WA_DeleteOnClose);

    area_ = new PictureArea(this);
    line_ = new QFrame(this);
    line_->setFrameShape(QFrame::HLine);
    line_->setFrameShadow(QFrame::Sunken);
    // 打开 and 删除 exist only when editable(); the null pointers otherwise are skipped by the
    // connections and by placeControls.
    if (editable())
        open_ = button(QStringLiteral("打开"));
    previous_ = button(QStringLiteral("上一页"));
    next_ = button(QStringLiteral("下一页"));
    if (editable())
        delete_ = button(QStringLiteral("删除"));
    label_ = new QLabel(this);
    label_->setAccessibleName(QStringLiteral("图片位置"));

    if (open_)
        connect(open_, &QPushButton::clicked, this, &ListingPictureWindow::Open);
    connect(previous_, &QPushButton::clicked, this, &ListingPictureWindow::PreviousPage);
    connect(next_, &QPushButton::clicked, this, &ListingPictureWindow::NextPage);
    if (delete_)
        connect(delete_, &QPushButton::clicked, this, &ListingPictureWindow::Delete);

    SetClientSize(this, kWidth, kHeight);
    placeControls();
    // Stored pictures are read once here; ids_ and the bytes are filled in the same loop so index
    // i means the same picture in both.
    if (stored()) {
        // A picture database that cannot be read shows no pictures, like any failed read.
        OpenPictureDatabase(connection_);
        QList<QByteArray> bytes;
        for (const ListingPicture& p : LoadListingPictures(connection_, listingId_)) {
            ids_ << p.id;
            bytes << p.bytes;
        }
        pictures_.SetPictures(bytes);
        pager_.Open(int(bytes.size()));
        showPicture(pager_.Index());
        refresh();
    } else {
        Reload();
    }
}

ListingPictureWindow::~ListingPictureWindow() = default;

QPushButton* ListingPictureWindow::button(const QString& text)
{
    auto* b = new QPushButton(text, this);
    b->setAccessibleName(text);
    return b;
}

// Does nothing in the stored variant. countChanged fires only when the count differs from before,
// so a resync with the same count stays silent.
void ListingPictureWindow::Reload()
{
    if (!pending_)
        return;
    const int before = pager_.Count();
    pictures_.SetPictures(*pending_);
    pager_.Open(int(pending_->size()));
    showPicture(pager_.Index());
    refresh();
    if (pager_.Count() != before)
        emit countChanged(pager_.Count());
}

bool ListingPictureWindow::pendingMatches() const
{
    // Items are compared by their data pointers, not their contents, so equal bytes held in a
    // different buffer count as a change and lead to a reload.
    if (pending_->size() != pictures_.Count())
        return false;
    for (int i = 0; i < pictures_.Count(); ++i)
        if (pending_->at(i).constData() != pictures_.Bytes(i).constData())
            return false;
    return true;
}

void ListingPictureWindow::syncPending()
{
    if (pending_ && !pendingMatches())
        Reload();
}

void ListingPictureWindow::Open()
{
    if (!editable())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("打开"), lastFolder(), FileFilter());
    // A cancelled dialog returns an empty path: nothing changes and the folder is not remembered.
    if (path.isEmpty())
        return;
    lastFolder() = QFileInfo(path).absolutePath();
    AddFile(path);
}

// True only when the picture was added; an unreadable file, bytes that are not a picture, or a
// failed insert warn and return false with nothing shown.
bool ListingPictureWindow::AddFile(const QString& path)
{
    if (!editable())
        return false;
    // Resync first so the new picture is appended to the pending list as it is now.
    syncPending();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::Show(this, Messages::HintTitle(), QStringLiteral("无法读取文件：") + path, MessageIcon::Warning);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!FittedPictures::IsPicture(bytes)) {
        Messages::Show(this, Messages::HintTitle(),
                       QStringLiteral("不是可以显示的图片文件：") + QFileInfo(path).fileName(), MessageIcon::Warning);
        return false;
    }
    if (stored()) {
        // Shown only once its row is stored, so the window never shows a picture that is not there.
        const RecordOutcome outcome = AddListingPicture(connection_, listingId_, bytes);
        if (!outcome.Done()) {
            ShowOutcome(this, outcome);
            return false;
        }
        ids_ << outcome.id;
    } else {
        pending_->append(bytes);
    }
    pictures_.Append(bytes);
    pager_.Added();
    showPicture(pager_.Index());
    refresh();
    emit countChanged(pager_.Count());
    return true;
}

void ListingPictureWindow::Delete()
{
    if (!editable())
        return;
    syncPending();
    if (pager_.Count() == 0) {
        Messages::Show(this, Messages::InfoTitle(), PicturePager::NoPictureText());
        return;
    }
    // The pager's index picks the picture in ids_ or pending_ as well as in pictures_, which is
    // why those lists are kept in the same order.
    const int index = pager_.Index();
    if (stored()) {
        const RecordOutcome outcome = DeleteListingPicture(connection_, listingId_, ids_.at(index));
        // A failed delete removes nothing, so the window still matches the stored rows.
        if (!outcome.Done()) {
            ShowOutcome(this, outcome);
            return;
        }
        ids_.removeAt(index);
    } else {
        pending_->removeAt(index);
    }
    pictures_.RemoveAt(index);
    pager_.Removed();
    showPicture(pager_.Index());
    refresh();
    emit countChanged(pager_.Count());
}

void ListingPictureWindow::NextPage()
{
    // Resync first so the move applies to the current list; when the pager refuses to move,
    // nothing is redrawn.
    syncPending();
    if (pager_.Next()) {
        showPicture(pager_.Index());
        refresh();
    }
}

void ListingPictureWindow::PreviousPage()
{
    syncPending();
    if (pager_.Previous()) {
        showPicture(pager_.Index());
        refresh();
    }
}

void ListingPictureWindow::showPicture(int index)
{
    area_->ShowPicture(&pictures_, index);
    // A negative index (no picture) shows the empty area and prefetches nothing.
    if (index < 0)
        return;
    // The picture shown first, then the two that the page buttons lead to, in the background.
    area_->Current();
    pictures_.Prefetch(index + 1);
    pictures_.Prefetch(index - 1);
}

void ListingPictureWindow::refresh()
{
    label_->setText(pager_.Label());
    previous_->setEnabled(pager_.CanPrevious());
    next_->setEnabled(pager_.CanNext());
}

void ListingPictureWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void ListingPictureWindow::placeControls()
{
    const int w = width();
    const int h = height();
    // The picture area takes everything above the bottom band, never a negative height.
    area_->setGeometry(0, 0, w, qMax(0, h - kBottomBand));
    line_->setGeometry(0, h - kBottomBand + 2, w, 4);
    int x = kGap;
    // Buttons go left to right, skipping missing ones: with four, at x 8, 82, 156 and 230, and the
    // label starts at 312 with width w − 320; with only the page buttons it starts at 164.
    for (QPushButton* b : {open_, previous_, next_, delete_}) {
        if (!b)
            continue;
        b->setGeometry(x, h - kRowFromBottom, kButtonWidth, kRowHeight);
        x += kButtonWidth + kGap;
    }
    label_->setGeometry(x + kGap, h - kRowFromBottom, qMax(0, w - x - 2 * kGap), kRowHeight);
}

// One picture window per owner: a visible direct child is raised and returned as it is, and the
// arguments given now are then ignored, including countBox.
ListingPictureWindow* ShowListingPictures(QWidget* owner, PictureVariant variant, QList<QByteArray>* pending,
                                          const QString& listingId, QLineEdit* countBox)
{
    const auto open = owner->findChildren<ListingPictureWindow*>(QString(), Qt::FindDirectChildrenOnly);
    for (ListingPictureWindow* window : open) {
        // A closed one is only waiting to be deleted.
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    auto* window = new ListingPictureWindow(variant, pending, listingId, owner);
    if (countBox)
        QObject::connect(window, &ListingPictureWindow::countChanged, countBox,
                         [countBox](int n) { countBox->setText(QString::number(n)); });
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
