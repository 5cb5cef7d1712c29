#pragma once
// The exchange request of one order line, in three steps: apply (the quantity, a reason, the
// contact, a remark and up to three pictures), waiting (the request as sent and how long it has
// waited) and handled (the answer, with the express number of the goods sent back, which the
// seller may change). Opened with type "1" it applies; otherwise it shows the record
// `exchange_id`.
#include "core/PickerSView.h"
#include "core/Reason.h"
#include "core/ScreenHud.h"
#include "orders/ReturnInfo.h"
#include "orders/SporderProduct.h"
#include "core/ViewBaseController.h"
#include "platform/uikit/Label.h"

#include <QImage>
#include <QList>
#include <QPointer>

class CameraView;
class Label;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TextView;

class RejectedViewController : public ViewBaseController {
    Q_OBJECT
    Q_PROPERTY(QString type MEMBER m_type)
    Q_PROPERTY(SporderProduct product READ product WRITE setProduct)
    Q_PROPERTY(QString order_id MEMBER m_orderId)
    Q_PROPERTY(QString userName MEMBER m_userName)
    Q_PROPERTY(QString mob_Tele MEMBER m_mobTele)
    Q_PROPERTY(QString exchange_id MEMBER m_exchangeId)
public:
    explicit RejectedViewController(QWidget* parent = nullptr);

    enum class Step { Apply, Waiting, Handled };

    // No loaded record waits ("申请") and at least one is loaded.
    static bool isDone(const QList<ReturnInfo>& records);
    // "%d天%d小时%d分" of the time since createTime ("yyyy-MM-dd HH:mm:ss"); never negative;
    // "" when the time does not parse.
    static QString waitingText(const QString& createTime, qint64 nowSecs);
    // The apply's checks in order; the first failing one's text, "" when all pass.
    static QString check(const QString& num, const QJsonValue& lineNum, const QJsonValue& reasonId,
                         const QString& name, const QString& mobile);

    SporderProduct product() const { return m_product; }
    void setProduct(const SporderProduct& product) { m_product = product; }

    void viewDidLoad() override;

    void createUI();
    void createImageS();
    void createUIWithD();
    void clickButton();
    void clickFixkuaidi();
    void addPicture();

    Step step() const { return m_step; }
    bool done() const { return m_done; }
    const QList<ReturnInfo>& returnArray() const { return m_returnArray; }
    const QList<Reason>& reasonArray() const { return m_reasonArray; }
    const Reason& reason() const { return m_reason; }
    QList<QImage>& imageArray() { return m_imageArray; }
    QString exchangeId() const { return m_exchangeId; }
    QList<Label*> marked() const; // the step labels marked now
    PickerSView* picker1() const { return m_picker1; }

    // Apply view
    QLineEdit* num = nullptr;
    QLineEdit* because = nullptr;
    QLineEdit* user = nullptr;
    QLineEdit* moblie = nullptr;
    TextView* remark = nullptr;
    QPushButton* button_shen = nullptr;
    // Waiting view
    Label* shenqingTime = nullptr;
    Label* dengdaiTime = nullptr;
    Label* because_d = nullptr;
    Label* user_d = nullptr;
    Label* mobile_d = nullptr;
    Label* remark_d = nullptr;
    Label* num_d = nullptr;
    // Handled view
    Label* back_message = nullptr;
    QLineEdit* kuaidi_g = nullptr;

    CameraView* picView() const { return m_picView; }
    // The product header of each step: picture, name and price.
    const QList<Label*>& productImages() const { return m_productImages; }
    const QList<Label*>& productNames() const { return m_productNames; }
    const QList<Label*>& productPrices() const { return m_productPrices; }
    CameraView* picViewD() const { return m_picViewD; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSteps();
    QWidget* buildApply();
    QWidget* buildWaiting();
    QWidget* buildHandled();
    void showStep(Step step);
    void mark(Label* label);
    void loadReasons(bool forApply);
    void loadRecord();
    QString reasonName(const QJsonValue& id) const;
    bool hasProduct() const;
    // The header from the record (or empty while it loads) when no order line was handed over.
    void showRecordHeader(const ReturnInfo* record);

    QString m_type;
    SporderProduct m_product;
    QString m_orderId;
    QString m_userName;
    QString m_mobTele;
    QString m_exchangeId;

    QList<Reason> m_reasonArray;
    Reason m_reason;
    QList<QImage> m_imageArray;
    QList<ReturnInfo> m_returnArray;
    bool m_done = false;
    bool m_sending = false;
    bool m_fixing = false;
    Step m_step = Step::Apply;
    ScreenHud m_hud{this};

    Label* state_1 = nullptr;
    Label* state_con1 = nullptr;
    Label* state_2 = nullptr;
    Label* state_con2 = nullptr;
    Label* state_3 = nullptr;
    QWidget* m_stepBar = nullptr;
    QScrollArea* scrollview = nullptr;
    QWidget* NO1View = nullptr;
    QWidget* NO2View = nullptr;
    QWidget* NO3View = nullptr;
    QList<Label*> m_productNames; // the three views' product headers
    QList<Label*> m_productPrices;
    QList<Label*> m_productImages;
    Label* m_handledState = nullptr;
    Label* m_handledNum = nullptr;
    CameraView* m_picView = nullptr;
    CameraView* m_picViewD = nullptr;
    QPointer<PickerSView> m_picker1;
};
