#pragma once
// The goods publishing form, and the editor of an own product when product_id is set before
// it loads: pictures (picked from the album, scaled, optionally cropped square), name, price,
// category, brand, description and spec rows, sent in one "addproduct" upload with a round
// progress view. A success posts "image_resh" and closes the form half a second later.
//
// The submit stays disabled from the moment the checks pass until the reply, so two taps
// never publish twice; any reply takes the progress view away and, unless it succeeded,
// gives the form back as it was.
#include "core/AddStock.h"
#include "core/Reason.h"
#include "core/ScreenHud.h"
#include "goods/FaBuForm.h"
#include "platform/uikit/CropQueue.h"
#include "platform/uikit/TableViewController.h"

#include <QPointer>
#include <QSet>

#include "platform/uikit/CircleProgressView.h"

class FaBuTableViewController : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(QString product_id READ product_id WRITE setProduct_id)
public:
    static constexpr const char* kScene = "fabupro";

    explicit FaBuTableViewController(QWidget* parent = nullptr);
    ~FaBuTableViewController() override;

    QString product_id() const { return m_productId; }
    void setProduct_id(const QString& id) { m_productId = id; }
    bool isEditing() const { return !m_productId.isEmpty(); }

    void viewDidLoad() override;

    // --- what the seller does ----------------------------------------------------------------
    void done();                       // the right bar button
    void addPictures();                // the add tile: the album picker
    void deletePicture(int index);     // a picture's delete button
    void addSpecRow();                 // the "添加商品规格" row
    void deleteSpecRow(int index);
    void updatasource();

    // --- state -------------------------------------------------------------------------------
    QList<FaBuForm::Picture> imageArray() const { return m_imageArray; }
    QList<AddStock> guigeArray() const { return m_guigeArray; }
    QList<Reason> leimuArray() const { return m_leimuArray; }
    QList<Reason> pinPaiArray() const { return m_pinPaiArray; }
    QList<QImage> caiJianArray() const { return m_crops->waiting(); }
    int num() const { return m_crops->handedOut(); }
    QString proName() const { return m_proName; }
    Reason fenLei() const { return m_fenLei; }
    Reason pinPai() const { return m_pinPai; }
    QString info() const { return m_info; }
    QString price() const { return m_price; }
    BarButtonItem* submitButton() const { return m_submit; }
    CircleProgressView* progressView() const { return m_progress; }
    bool isUploading() const { return m_uploading; }
    QSet<QString> deletingPictures() const { return m_deleting; }

    // --- table -------------------------------------------------------------------------------
    int numberOfSections(TableView*) override { return 4; }
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath& indexPath) override;
    double heightForHeader(TableView*, int) override { return 10; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

private:
    void loadDetail(const QJsonObject& data);
    void pickerFinished(const QList<QImage>& images);
    void finishUpload(bool ok, const QJsonObject& reply);
    void popView();
    void endEditing();

    QString m_productId;
    QList<FaBuForm::Picture> m_imageArray;
    QList<AddStock> m_guigeArray;
    QList<Reason> m_leimuArray;
    QList<Reason> m_pinPaiArray;
    QString m_proName;
    Reason m_fenLei;
    Reason m_pinPai;
    QString m_info;
    QString m_price;
    CropQueue* m_crops = nullptr; // picked pictures waiting to be cropped square
    QSet<QString> m_deleting; // stored pictures whose "productpicdel" runs
    bool m_uploading = false;
    ScreenHud m_hud{this}; // the upload's
    // The loads', the picture deletes' and the form's own messages, apart from the upload's.
    ScreenHud m_noteHud{this};
    BarButtonItem* m_submit = nullptr;
    QPointer<CircleProgressView> m_progress;
};
