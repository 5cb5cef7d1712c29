/*
 * Drives the publish-or-edit goods screen as a grouped table with four sections: pictures, product
 * info, spec rows and an add-spec row. Cells report edits through callbacks that write straight
 * into the controller's fields. endEditing makes the visible cells hand over their typed text
 * before the rows change or a submit runs. viewDidLoad loads the categories and, when editing, the
 * product's detail, which replaces the fields. Picked pictures pass through a crop queue before
 * joining the list. done checks the form with FaBuForm and uploads it behind a progress view; on
 * success the screen pops after half a second and posts "image_resh".
 */
#include "goods/FaBuTableViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "goods/GoodsGuiGeTableViewCell.h"
#include "goods/GoodsInfoTableViewCell.h"
#include "goods/ImageTableViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/AssetPickerController.h"
#include "platform/uikit/CircleProgressView.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/CropQueue.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QJsonArray>

namespace {


// A fresh Reason has an undefined id and an empty name, and check treats that empty name as
// nothing chosen yet.
Reason freshReason() { return Reason(QJsonValue(QJsonValue::Undefined), QStringLiteral("")); }

// These are the section numbers the table callbacks switch on; any section past Specs is treated
// as the add-spec row.
enum Section { Pictures, Info, Specs, AddSpec };

} // namespace

// The form starts with one empty spec row, and deleteSpecRow never lets the count fall below one.
// Each image the crop queue finishes is added as a picked picture, and when the queue ends the
// table reloads.
FaBuTableViewController::FaBuTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent),
      m_fenLei(freshReason()), m_pinPai(freshReason()) {
    tableView()->registerClass<ImageTableViewCell>(QLatin1String(ImageTableViewCell::kReuseIdentifier));
    tableView()->registerClass<GoodsInfoTableViewCell>(QLatin1String(GoodsInfoTableViewCell::kReuseIdentifier));
    tableView()->registerClass<GoodsGuiGeTableViewCell>(QLatin1String(GoodsGuiGeTableViewCell::kReuseIdentifier));
    tableView()->registerCell(QStringLiteral("normal"), [](const QString& id) {
        auto* cell = new TableViewCell(id);
        cell->textLabel()->setText(QStringLiteral("添加商品规格"));
        cell->imageView()->setPixmap(QPixmap(QStringLiteral(":/images/addguige.png")));
        return cell;
    });
    m_guigeArray.append(AddStock());
    m_crops = new CropQueue(this, &CropQueue::squareFrame, 3,
                            [this](const QImage& picture) { m_imageArray.append(FaBuForm::Picture{picture, QString()}); },
                            [this] { updatasource(); });
}

FaBuTableViewController::~FaBuTableViewController() {
    // The progress view sits on the window, not in the form: it goes with the form.
    delete m_progress;
}

// Every reply holds a guarded pointer, so a reply that arrives after the form is gone does
// nothing. A failed reply shows its error on m_noteHud and changes nothing.
void FaBuTableViewController::viewDidLoad() {
    setTitle(isEditing() ? QStringLiteral("编辑商品") : QStringLiteral("发布商品"));
    m_submit = new BarButtonItem(isEditing() ? QStringLiteral("修改") : QStringLiteral("发布"), this);
    setRightBarButtonItem(m_submit);
    connect(m_submit, &BarButtonItem::triggered, this, &FaBuTableViewController::done);
    tableView()->setBackgroundColor(QColor(240, 240, 243));

    QPointer<FaBuTableViewController> self(this);
    NetApi::defaultNetApi().postGetcats({}, [self](bool ok, const QJsonObject& reply) {
        if (!self || !self->m_noteHud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        self->m_leimuArray = Reason::setDataSourceLeiMu(reply);
        self->updatasource();
    });
    if (isEditing())
        NetApi::defaultNetApi().postProductdetail(
            {{QStringLiteral("product_id"), m_productId}}, [self](bool ok, const QJsonObject& reply) {
                if (!self || !self->m_noteHud.acceptOrShowError(ok, reply, Envelope::networkError()))
                    return;
                self->loadDetail(Envelope::data(reply).toObject());
            });
}

// The detail replaces the category, brand, texts, pictures and spec rows all at once. Only
// non-empty strings in "thumb_pic" become stored pictures; other entries are dropped.
void FaBuTableViewController::loadDetail(const QJsonObject& data) {
    m_fenLei = Reason(data.value(QLatin1String("cid")), data.value(QLatin1String("category")));
    m_pinPai = Reason(data.value(QLatin1String("brand_id")), data.value(QLatin1String("brand_name")));
    m_proName = ns::labelText(data.value(QLatin1String("name")));
    m_price = ns::labelText(data.value(QLatin1String("price")));
    m_info = ns::labelText(data.value(QLatin1String("detail")));
    m_imageArray.clear();
    for (const QJsonValue& pic : data.value(QLatin1String("thumb_pic")).toArray())
        if (pic.isString() && !pic.toString().isEmpty())
            m_imageArray.append(FaBuForm::Picture{QImage(), pic.toString()});
    m_guigeArray = AddStock::setDataSourcestock(data.value(QLatin1String("stocks")));
    updatasource();
}

// Every change redraws by reloading the whole table, which reconfigures every visible cell.
void FaBuTableViewController::updatasource() { tableView()->reloadData(); }

// --- table -----------------------------------------------------------------------------------

int FaBuTableViewController::numberOfRows(TableView*, int section) {
    // Only the spec section has one row per spec row; each other section has a single row.
    return section == Specs ? int(m_guigeArray.size()) : 1;
}

double FaBuTableViewController::heightForRow(TableView*, const IndexPath& ip) {
    switch (ip.section) {
    case Pictures: return 120;
    case Info: return 260;
    case Specs: return 137;
    default: return 40;
    }
}

// Each cell callback captures a guarded pointer and does nothing once the form is gone.
TableViewCell* FaBuTableViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    QPointer<FaBuTableViewController> self(this);
    switch (ip.section) {
    case Pictures: {
        auto* cell = static_cast<ImageTableViewCell*>(
            tv->dequeueReusableCell(QLatin1String(ImageTableViewCell::kReuseIdentifier)));
        // Action 0 opens the picker; any other action deletes the picture at the given index.
        cell->setData(m_imageArray, [self](int action, int index) {
            if (!self)
                return;
            if (action == 0)
                self->addPictures();
            else
                self->deletePicture(index);
        }, m_deleting);
        return cell;
    }
    case Info: {
        auto* cell = static_cast<GoodsInfoTableViewCell*>(
            tv->dequeueReusableCell(QLatin1String(GoodsInfoTableViewCell::kReuseIdentifier)));
        cell->setHud(m_noteHud);
        cell->setDataName(m_proName, m_price, m_fenLei, m_pinPai, m_info, m_leimuArray, m_pinPaiArray,
                          !isEditing(),
                          [self](const QString& name, const QString& price, const Reason& fenLei,
                                 const Reason& pinPai, const QString& info, const QList<Reason>& brands) {
                              if (!self)
                                  return;
                              // Stored only: the cell already shows them, and configuring it
                              // again would run its pickers' choices once more.
                              self->m_proName = name;
                              self->m_price = price;
                              self->m_fenLei = fenLei;
                              self->m_pinPai = pinPai;
                              self->m_info = info;
                              self->m_pinPaiArray = brands;
                          });
        return cell;
    }
    case Specs: {
        auto* cell = static_cast<GoodsGuiGeTableViewCell*>(
            tv->dequeueReusableCell(QLatin1String(GoodsGuiGeTableViewCell::kReuseIdentifier)));
        // value() returns an empty AddStock for a row past the end. The callback re-checks its
        // captured index, because rows may have been deleted before the cell calls back.
        const AddStock row = m_guigeArray.value(ip.row);
        const int index = ip.row;
        cell->setDataSource(row, !FaBuForm::isLocked(row),
                            [self, index](int action, const QString& spec, const QString& price,
                                          const QString& stock) {
                                if (!self || index >= self->m_guigeArray.size())
                                    return;
                                // Action 1 deletes this row; any other action stores the typed
                                // spec, price and stock.
                                if (action == 1) {
                                    self->deleteSpecRow(index);
                                    return;
                                }
                                AddStock& r = self->m_guigeArray[index];
                                // A locked row's spec text is fixed: only price and stock change.
                                if (!FaBuForm::isLocked(r))
                                    r.style1_value = spec;
                                r.price = price;
                                r.usable_qty = stock;
                            });
        return cell;
    }
    default:
        return tv->dequeueReusableCell(QStringLiteral("normal"));
    }
}

// Deselects at once so the add-spec row does not stay highlighted.
void FaBuTableViewController::didSelectRow(TableView* tv, const IndexPath& ip) {
    tv->deselectRow(ip);
    if (ip.section == AddSpec)
        addSpecRow();
}

void FaBuTableViewController::addSpecRow() {
    // With no rows, or with a first row that has a second dimension, adding is refused. Typed text
    // is handed over before the append, because the reload would otherwise redraw the cells
    // without it.
    if (m_guigeArray.isEmpty() || FaBuForm::isLocked(m_guigeArray.first())) {
        m_noteHud.showError(QStringLiteral("操作错误!"));
        return;
    }
    endEditing();
    m_guigeArray.append(AddStock());
    updatasource();
}

void FaBuTableViewController::deleteSpecRow(int index) {
    // Deletion keeps at least one row. When editing, a row with a second dimension cannot be
    // removed.
    if (index < 0 || index >= m_guigeArray.size())
        return;
    if (m_guigeArray.size() == 1) {
        m_noteHud.showError(QStringLiteral("规格不能少于一个"));
        return;
    }
    if (isEditing() && FaBuForm::isLocked(m_guigeArray.at(index))) {
        m_noteHud.showError(QStringLiteral("暂不支持"));
        return;
    }
    endEditing();
    m_guigeArray.removeAt(index);
    updatasource();
}

// --- pictures --------------------------------------------------------------------------------

void FaBuTableViewController::addPictures() {
    // allowed caps the picker so the total stays within ten; for example, 7 pictures allow 3 more,
    // and at 10 nothing opens.
    const int allowed = FaBuForm::kMaxPictures - int(m_imageArray.size());
    if (allowed <= 0)
        return;
    endEditing();
    auto* picker = new AssetPickerController;
    picker->setMaximumNumberOfSelection(allowed);
    QPointer<FaBuTableViewController> self(this);
    // The picked images go to the crop queue only after the picker has finished dismissing.
    picker->setFinishHandler([self](AssetPickerController* p, const QList<QImage>& images) {
        p->dismissViewController(true, [self, images] {
            if (self)
                self->pickerFinished(images);
        });
    });
    picker->setCancelHandler([](AssetPickerController* p) { p->dismissViewController(true); });
    presentViewController(picker, true);
}

void FaBuTableViewController::pickerFinished(const QList<QImage>& images) {
    m_crops->start(images);
}

// A picked picture, or any picture while publishing, is only removed locally. A stored picture
// while editing is first deleted on the server by its address. m_deleting blocks a second request
// for the same address while one runs, and the reload lets the cell see it.
void FaBuTableViewController::deletePicture(int index) {
    if (index < 0 || index >= m_imageArray.size())
        return;
    endEditing();
    const FaBuForm::Picture picture = m_imageArray.at(index);
    if (!isEditing() || !picture.isStored()) {
        m_imageArray.removeAt(index);
        updatasource();
        return;
    }
    const QString address = picture.address;
    if (m_deleting.contains(address))
        return;
    m_deleting.insert(address);
    updatasource();
    QPointer<FaBuTableViewController> self(this);
    NetApi::defaultNetApi().postProductpicdel(
        {{QStringLiteral("path"), address}}, [self, address](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            self->m_deleting.remove(address);
            // On failure the picture stays. Either way the table reloads, now without the address
            // in m_deleting.
            if (self->m_noteHud.acceptOrShowError(ok, reply, Envelope::networkError())) {
                // By address: the pictures may have moved since the tap.
                for (int i = 0; i < self->m_imageArray.size(); ++i)
                    if (self->m_imageArray[i].isStored() && self->m_imageArray[i].address == address) {
                        self->m_imageArray.removeAt(i);
                        break;
                    }
            }
            self->updatasource();
        });
}

// --- submit ----------------------------------------------------------------------------------

void FaBuTableViewController::endEditing() {
    // The cells hand over what is typed in them, as the phone's endEditing makes them do.
    for (TableViewCell* cell : tableView()->visibleCells()) {
        if (auto* info = qobject_cast<GoodsInfoTableViewCell*>(cell))
            info->handOver();
        else if (auto* spec = qobject_cast<GoodsGuiGeTableViewCell*>(cell))
            spec->handOver();
    }
    // Focus is cleared only when it sits inside this form, so other windows keep theirs.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

void FaBuTableViewController::done() {
    // m_uploading drops taps while an upload runs. Typed text is handed over before the check, so
    // the check sees what is on screen.
    if (m_uploading)
        return;
    endEditing();
    if (const auto failed = FaBuForm::check(m_imageArray, m_proName, m_fenLei, m_pinPai, m_guigeArray)) {
        m_noteHud.showError(*failed);
        return;
    }
    const QVariantMap params = FaBuForm::textParts(m_productId, m_fenLei, m_pinPai, m_proName, m_price,
                                                   m_info, FaBuForm::stockList(m_guigeArray, isEditing()));
    const QVariantList files = FaBuForm::fileParts(m_imageArray);
    m_uploading = true;
    m_submit->setEnabled(false);

    // Any earlier progress view is removed first. The new one goes on the key window when there is
    // one, and mapTo centres it over the form.
    delete m_progress;
    Window* key = Application::sharedApplication().keyWindow();
    m_progress = new CircleProgressView(key ? static_cast<QWidget*>(key) : this);
    const QPoint centre = mapTo(m_progress->parentWidget(), rect().center());
    m_progress->move(centre - QPoint(CircleProgressView::kSize / 2, CircleProgressView::kSize / 2));
    m_progress->show();
    m_progress->raise();

    QPointer<FaBuTableViewController> self(this);
    const bool editing = isEditing();
    NetApi::defaultNetApi().postAddproduct(
        params, files,
        [self, editing](qint64 sent, qint64 total) {
            if (!self || !self->m_progress || total <= 0)
                return;
            // Progress is rounded down to whole percent, so 512 of 1024 gives 50 and then 0.5. At
            // 1.0 the working hud shows while the server processes the upload; when editing, that
            // hud also blocks touches.
            const double progress = double(sent * 100 / total) / 100.0;
            self->m_progress->setProgress(progress);
            if (progress >= 1.0) {
                if (editing)
                    self->m_hud.showWorking(QStringLiteral("处理中..."), Hud::Touches::Block);
                else
                    self->m_hud.showWorking(QStringLiteral("处理中"));
            }
        },
        [self](bool ok, const QJsonObject& reply) {
            if (self)
                self->finishUpload(ok, reply);
        });
}

void FaBuTableViewController::finishUpload(bool ok, const QJsonObject& reply) {
    delete m_progress;
    // On failure the submit is re-enabled and m_uploading cleared, so the seller can retry.
    if (!m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
        m_uploading = false;
        m_submit->setEnabled(true);
        return;
    }
    // The form closes; the submit stays off so the product is not sent again meanwhile.
    m_hud.showSuccess(isEditing() ? QStringLiteral("完成") : QStringLiteral("发布成功"));
    QPointer<FaBuTableViewController> self(this);
    Clock::instance().after(500, this, [self] {
        if (self)
            self->popView();
    });
}

void FaBuTableViewController::popView() {
    // The notification goes out before the pop, while this form still exists.
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("image_resh"));
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}
