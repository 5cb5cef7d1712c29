#pragma once
// The return request ("退货申请") for one order line: the mode (refund only, or refund with
// the goods sent back), a reason of that mode, the refund, the freight refunded, a remark and up
// to three evidence pictures, sent as one upload.
#include "core/PickerSView.h"
#include "core/ScreenHud.h"
#include "orders/CameraView.h"
#include "core/Reason.h"
#include "platform/uikit/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>

class CropQueue;
class QLineEdit;
class QScrollArea;
class TextView;

class TuiHuoViewController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_product_id MEMBER m_orderProductId)
    Q_PROPERTY(QString returnMoney MEMBER m_returnMoney)
    Q_PROPERTY(QString returnYunfei MEMBER m_returnYunfei)
public:
    explicit TuiHuoViewController(QWidget* parent = nullptr);

    // The submit's checks in order; the first failing one's text, "" when all pass.
    static QString check(const QString& typeId, const QString& causeId, const QString& price,
                         const QString& yunfei, const QString& orderYunfei);
    // Reasons of get_reason_list's "data": every one, and those of one mode ("1" refund only).
    static QList<Reason> reasons(const QJsonValue& data);
    static QList<Reason> reasonsOfMode(const QJsonValue& data, bool refundOnly);

    void viewDidLoad() override;

    void qufenArray(const QJsonValue& data);
    void refreshType();
    void refreshImage();
    void tijiao();
    // The add button of the picture row: the photo picker for what is still allowed.
    void addPictures();

    QString returntypeid() const { return m_returntypeid; }
    QString returncauseid() const { return m_returncauseid; }
    QLineEdit* tuihuoType() const { return m_tuihuoType; }
    QLineEdit* returnCause() const { return m_returnCause; }
    QLineEdit* returnPrice() const { return m_returnPrice; }
    QLineEdit* return_yunfei() const { return m_returnYunfeiField; }
    TextView* beizhu() const { return m_beizhu; }
    PickerSView* typePicker() const { return m_typePicker; }
    PickerSView* causePicker() const { return m_causePicker; }
    CameraView* cameraView() const { return m_camera; }
    const QList<QImage>& imageArray() const { return m_imageArray; }
    CropQueue* cropQueue() const { return m_queue; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadReasons();
    void reasonsFailed(const QString& message, int tag);
    void chooseMode(int row);

    QString m_orderProductId;
    QString m_returnMoney;
    QString m_returnYunfei;
    QString m_returntypeid = QStringLiteral("0");
    QString m_returncauseid = QStringLiteral("0");
    QList<Reason> m_returntypeArray;
    QList<Reason> m_typeOneArray;
    QList<Reason> m_typeTwoArray;
    QList<QImage> m_imageArray;
    bool m_sending = false;
    ScreenHud m_hud{this};

    QScrollArea* m_scroll = nullptr;
    QLineEdit* m_tuihuoType = nullptr;
    QLineEdit* m_returnCause = nullptr;
    QLineEdit* m_returnPrice = nullptr;
    QLineEdit* m_returnYunfeiField = nullptr;
    TextView* m_beizhu = nullptr;
    QWidget* m_imageBack = nullptr;
    QPointer<CameraView> m_camera;
    QPointer<PickerSView> m_typePicker;
    QPointer<PickerSView> m_causePicker;
    CropQueue* m_queue = nullptr;
};
