#pragma once
// The spec sheet: one goods item into the cart. Shows the picture and name, loads the spec
// rows into the grid, lets the seller choose a price type (retail "1", agent "0", custom "2")
// and a quantity, shows the total and the seller's income, and adds a cart line by the cart's
// rules; then it closes itself and tells its delegate (tongZhi).
//
// Shown semi-modally; callers set "sp_productid" (the goods row) and "delegate" (a QObject
// implementing XianShiDelegate).
#include "core/ScreenHud.h"
#include "core/AddStock.h"
#include "core/ShopCarProduct.h"
#include "goods/GoodManager.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QPointer>
#include <optional>

class Label;
class QLineEdit;
class QPushButton;
class QScrollArea;
class SkuView;

class XianShiController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(GoodManager sp_productid READ sp_productid WRITE setSp_productid)
    Q_PROPERTY(QObject* delegate READ delegate WRITE setDelegate)
public:
    static constexpr const char* kScene = "xianshi123";

    explicit XianShiController(QWidget* parent = nullptr);

    GoodManager sp_productid() const { return m_goods; }
    void setSp_productid(const GoodManager& goods) { m_goods = goods; }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    QSize sizeHint() const override { return {375, 500}; }

    // --- what the user does --------------------------------------------------------------
    void lingshou(); // retail
    void daili();    // agent
    void custom();   // custom price
    void jian();     // minus
    void jia();      // plus
    void quantityEdited(const QString& typed);
    void customPriceEdited(const QString& typed);
    void goshop();   // add to the cart

    // --- pure rules ------------------------------------------------------------------------
    struct Totals {
        QString total;  // "%.2f"
        QString income; // "%.2f"
    };
    // Money in double; qty read as an integer.
    static Totals jisuanPrice(const QString& priceType, const AddStock& row, const QString& qty,
                              const QString& customPrice);
    // A typed quantity: digits only, clamped to 1…usable ("0" when nothing is usable).
    static QString clampQuantity(const QString& typed, const QJsonValue& usableQty);
    // A typed custom price: below the agent price it becomes the agent price; "%.2f" either way.
    static QString customPriceFor(const QString& typed, const AddStock& row);
    // What the order's back-end answers to the price of a line it cannot take ("价格格式错误"),
    // or empty: it takes one to nine digits of yuan and up to two of cents, nothing else.
    static QString priceRefusal(const QString& price);
    // "已选择:"size","price name"".
    static QString guigeText(const AddStock& row, const QString& priceName);
    static ShopCarProduct lineFor(const GoodManager& goods, const AddStock& row, const QString& qty,
                                  const QString& priceType, const QString& customPrice);

    // --- state -----------------------------------------------------------------------------
    QString priceType() const { return m_priceType; }
    QString price() const { return m_price; }
    QList<AddStock> skuArray() const { return m_skuArray; }
    std::optional<AddStock> addStock() const { return m_addStock; }
    bool isExist() const { return m_isExist; }
    SkuView* size_view() const { return m_skuView; }
    Label* productName() const { return m_name; }
    Label* scale_orice() const { return m_retail; }
    Label* sku_num() const { return m_agent; }
    Label* income_price() const { return m_income; }
    Label* shengyu_label() const { return m_remaining; }
    QLineEdit* num_text() const { return m_num; }
    Label* price_zong() const { return m_total; }
    QLineEdit* custom_price() const { return m_customPrice; }
    Label* guige() const { return m_guige; }
    QPushButton* shoujia_button() const { return m_retailButton; }
    QPushButton* yuanjia_button() const { return m_agentButton; }
    QPushButton* customButton() const { return m_customButton; }
    QPushButton* addButton() const { return m_addButton; }

private:
    void createUI();
    void rowChosen(const std::optional<AddStock>& row, int height);
    void choosePriceType(const QString& type);
    void recompute();
    void refreshGuige();
    int quantity() const;
    int usable() const;

    GoodManager m_goods;
    QPointer<QObject> m_delegate;
    QList<AddStock> m_skuArray;
    std::optional<AddStock> m_addStock;
    QString m_priceType = QStringLiteral("1");
    QString m_price = QStringLiteral("零售价");
    bool m_isExist = false;
    bool m_added = false;
    ScreenHud m_hud{this};

    Label* m_picture = nullptr;
    Label* m_name = nullptr;
    Label* m_retail = nullptr;
    Label* m_agent = nullptr;
    Label* m_income = nullptr;
    QScrollArea* m_scroll = nullptr;
    SkuView* m_skuView = nullptr;
    QPushButton* m_retailButton = nullptr;
    QPushButton* m_agentButton = nullptr;
    QPushButton* m_customButton = nullptr;
    Label* m_remaining = nullptr;
    QLineEdit* m_num = nullptr;
    Label* m_total = nullptr;
    QLineEdit* m_customPrice = nullptr;
    Label* m_guige = nullptr;
    QPushButton* m_addButton = nullptr;
};
