#pragma once
// What the quick order and the order for a customer share: the form (the cart's product strip,
// the pasted text and its analysis, consignee, area, address and delivery type, the place
// button), the area and delivery pickers, the strip's delete and add, and the one submit that
// places the order. Each screen loads its own delivery types and sends its own order.
//
// Placing is one submit: from the tap until the last reply the button and the strip take no
// input, and every request carries the cart as it stood at the tap.
#include "core/ScreenHud.h"
#include "core/ShopCarProduct.h"
#include "orders/DeliveryTypeState.h"
#include "platform/uikit/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <optional>

class PickCustomView;
class ProductView;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TextView;

class XiaDanController : public ViewController {
    Q_OBJECT
public:
    static constexpr const char* kPickerSegue = "selectShop";
    static constexpr const char* kPlacedSegue = "xiadanscuess";

    explicit XiaDanController(bool customerButton, QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // --- what the user does --------------------------------------------------------------
    void zhinengfenxi(); // analyse the pasted text
    void kuaisuxiadan(); // place the order
    void endEditing();

    // --- state -----------------------------------------------------------------------------
    const DeliveryTypeState& delivery() const { return m_delivery; }
    QString peisongId() const { return m_delivery.peisongId(); }
    bool isPlacing() const { return m_placing; }
    PickCustomView* picker() const { return m_deliveryPicker; }
    PickCustomView* areaPicker() const { return m_areaPicker; }
    ProductView* headview() const { return m_headview; }
    int headview_h() const;
    TextView* inComeText() const { return m_inComeText; }
    TextView* address_text() const { return m_addressText; }
    QPushButton* fenxiButton() const { return m_fenxiButton; }
    QPushButton* addressButton() const { return m_addressButton; } // none on the customer's order
    QLineEdit* nameText() const { return m_nameText; }
    QLineEdit* moblieText() const { return m_moblieText; }
    QLineEdit* sheng_label() const { return m_sheng; }
    QLineEdit* shi_label() const { return m_shi; }
    QLineEdit* qu_label() const { return m_qu; }
    QLineEdit* kuaidi_label() const { return m_kuaidi; }
    QPushButton* xiadanButton() const { return m_xiadanButton; }
    QScrollArea* scrollview() const { return m_scroll; }

    // Rebuilds the strip from the cart.
    void setproductView();

protected:
    void resizeEvent(QResizeEvent* event) override;

    // The screen's own part of placing: send its requests for the lines of the tap and end in
    // placed() or placeFailed().
    virtual void submit(const QList<ShopCarProduct>& lines) = 0;
    // Whether a delivery type fit for these lines is chosen.
    virtual bool hasDeliveryFor(const QList<ShopCarProduct>& lines) const {
        Q_UNUSED(lines)
        return m_delivery.hasType();
    }
    // The working text shown while placing.
    virtual QString workingText() const = 0;
    // After an order was placed and the cart emptied: what the screen clears of its form.
    virtual void clearAfterPlaced() {}
    // The customer button (only where there is one).
    virtual void tongxunlu() {}

    // Fills the six consignee fields; the address placeholder follows its text.
    void fillConsignee(const QString& name, const QString& mobile, const QString& province, const QString& city,
                       const QString& district, const QString& street);
    // Shows the delivery state in the field and builds a new delivery picker over its list.
    void applyDelivery();
    // The reply of a submit request: false (error shown, placing over) unless it succeeded.
    bool acceptSubmitReply(bool ok, const QJsonObject& reply, int envelope);
    // The order went through: success message, the placed lines leave the cart, the strip is
    // rebuilt, the screen clears its form, and the placed-order screen opens with the number.
    void placed(const QList<ShopCarProduct>& lines, const QString& orderNumber);
    void placeFailed();

    DeliveryTypeState m_delivery;
    ScreenHud m_hud{this};
    ScreenHud m_deliveryHud{this}; // the delivery types' refusal, beside a running submit

private:
    void buildForm(bool customerButton);
    void loadAreaPicker();
    void stripAction(int index, int kind);
    void setPlacing(bool placing);
    void layoutStrip();

    bool m_customerButton;
    bool m_placing = false;
    quint64 m_session = 0;
    PickCustomView* m_areaPicker = nullptr;
    PickCustomView* m_deliveryPicker = nullptr;
    QScrollArea* m_scroll = nullptr;
    ProductView* m_headview = nullptr;
    TextView* m_inComeText = nullptr;
    QPushButton* m_fenxiButton = nullptr;
    QPushButton* m_addressButton = nullptr;
    QLineEdit* m_nameText = nullptr;
    QLineEdit* m_moblieText = nullptr;
    QLineEdit* m_sheng = nullptr;
    QLineEdit* m_shi = nullptr;
    QLineEdit* m_qu = nullptr;
    TextView* m_addressText = nullptr;
    QLineEdit* m_kuaidi = nullptr;
    QPushButton* m_xiadanButton = nullptr;
};
