/*
 * Builds the spec sheet for one goods item and keeps its figures consistent. viewDidLoad lays out
 * the widgets, starts on retail with nothing chosen, and asks the back-end for the item's stock
 * rows, which createUI hands to the SkuView grid. Each choice in the grid comes back through
 * rowChosen, which stores the row in m_addStock. The type buttons, steppers and edited fields then
 * end in recompute, which turns m_priceType, the quantity text and the custom price into total and
 * income. goshop checks the line against the back-end's price format and the cart's rules, adds
 * it, then closes the sheet before telling the delegate.
 */
#include "orders/XianShiController.h"

#include "core/AppDelegate.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "goods/GoodsCellLook.h"
#include "goods/XianShiDelegate.h"
#include "orders/SkuView.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>

namespace {

// Colour of every unchosen option and of the secondary texts; chosen ones use Style::pink().
const QColor kOptionGrey(102, 102, 102);
// Shown, with touches blocked, when a quantity step or the add is tried while nothing buyable is
// chosen.
const QString kChooseSize = QStringLiteral("请选择尺寸");

// Every amount the sheet shows or builds is formatted with two decimals, so 7.5 becomes "7.50".
QString money(double v) { return QString::asprintf("%.2f", v); }

// The colour as "#rrggbb", the form the style sheets below take.
QString css(const QColor& c) { return c.name(); }

Label* makeLabel(QWidget* parent, int px, const QColor& color = Qt::black) {
    auto* l = new Label(parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(css(color)).arg(px));
    return l;
}

QPushButton* typeButton(const QString& title, QWidget* parent) {
    auto* b = new Button(title, parent);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Chosen and unchosen buttons differ only in colour: border and title are pink for the chosen
// price type and grey otherwise, so switching type only needs a new style sheet.
void paintType(QPushButton* b, bool chosen) {
    b->setStyleSheet(QStringLiteral("QPushButton { border: 0.5px solid %1; border-radius: 3px;"
                                    " background: white; color: %1; font-size: 14px; }")
                         .arg(css(chosen ? ::Style::pink() : kOptionGrey)));
}

void paintText(QWidget* w, bool chosen, int px) {
    // The same pink-or-grey choice, applied to the price displays under the buttons.
    w->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(css(chosen ? ::Style::pink() : kOptionGrey)).arg(px));
}

} // namespace

XianShiController::XianShiController(QWidget* parent) : ViewController(parent) {
    // Without this attribute a QWidget subclass does not paint its style-sheet background, and the
    // sheet would not be white.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("XianShiController { background: white; }"));
}

// --- pure rules --------------------------------------------------------------------------------

XianShiController::Totals XianShiController::jisuanPrice(const QString& priceType, const AddStock& row,
                                                         const QString& qty, const QString& customPrice) {
    // The type picks the unit price charged and what the seller keeps of it over the agent price:
    // "0" charges the agent price and earns nothing, "2" the custom price, and any other type, "1"
    // included, the retail price. With retail 12.5, agent 10 and qty "3", type "1" gives total
    // "37.50" and income "7.50"; type "0" gives "30.00" and "0.00".
    const int q = ns::intValue(qty);
    const double retail = ns::doubleValue(row.price);
    const double agent = ns::doubleValue(row.selling_price);
    if (priceType == QLatin1String("0"))
        return {money(agent * q), money(0.0 * q)};
    if (priceType == QLatin1String("2")) {
        const double custom = ns::doubleValue(customPrice);
        return {money(custom * q), money((custom - agent) * q)};
    }
    return {money(retail * q), money((retail - agent) * q)};
}

QString XianShiController::clampQuantity(const QString& typed, const QJsonValue& usableQty) {
    const qint64 usable = ns::integerValue(usableQty);
    // With nothing usable the quantity is "0"; otherwise, with 5 usable, a value read as 9 gives
    // "5" and one read as 0 gives "1".
    if (usable <= 0)
        return QStringLiteral("0");
    // A negative or empty quantity would lower the cart's sum; one above the stock is not there.
    return QString::number(qBound<qint64>(1, ns::integerValue(typed), usable));
}

QString XianShiController::customPriceFor(const QString& typed, const AddStock& row) {
    const double agent = ns::doubleValue(row.selling_price);
    const double v = ns::doubleValue(typed);
    // The custom price never goes under the agent price: with agent 10, a typed 8 gives "10.00"
    // and 12.3 gives "12.30".
    return money(v < agent ? agent : v);
}

QString XianShiController::priceRefusal(const QString& price) {
    // Compiled once and matched against the trimmed price: "12.5" and "123456789.99" pass, while
    // "12.", "0.123", a ten-digit yuan part and an empty text are refused.
    static const QRegularExpression taken(QStringLiteral("^\\d{1,9}(?:\\.\\d{1,2})?$"));
    return taken.match(price.trimmed()).hasMatch() ? QString() : QStringLiteral("价格格式错误");
}

QString XianShiController::guigeText(const AddStock& row, const QString& priceName) {
    return QStringLiteral("已选择:\"%1\",\"%2\"").arg(ShopCarProduct::sizeText(row), priceName);
}

ShopCarProduct XianShiController::lineFor(const GoodManager& goods, const AddStock& row,
                                          const QString& qty, const QString& priceType,
                                          const QString& customPrice) {
    ShopCarProduct line;
    line.supplier_id = ns::labelText(goods.merchant_id);
    line.brand_id = ns::labelText(goods.brand_id);
    line.product_pic = ns::labelText(goods.product_pic);
    line.product_id = ns::labelText(goods.product_id);
    line.sku_id = ns::labelText(row.sku_id);
    line.num = qty;
    line.size = ShopCarProduct::sizeText(row);
    // A price type for which sellingPriceFor gives no price leaves the line's price empty, which
    // priceRefusal in goshop then refuses, so such a line never reaches the cart.
    line.selling_price = ShopCarProduct::sellingPriceFor(priceType, row, customPrice).value_or(QString());
    return line;
}

// --- screen ------------------------------------------------------------------------------------

void XianShiController::viewDidLoad() {
    // Widths below derive from the screen's width w; the vertical positions are fixed.
    const int w = Window::screenSizeOf(this).width();
    m_picture = new Label(this);
    m_picture->setGeometry(15, 15, 80, 80);
    m_picture->setScaledContents(true);
    m_picture->setStyleSheet(QStringLiteral("border: 1px solid rgb(224,225,225); background: rgb(245,245,245);"));
    m_name = GoodsCellLook::goodsName(this);
    m_name->setGeometry(105, 15, w - 120, 40);
    // The chosen spec shrinks to show its values and price type whole.
    auto* guige = GoodsCellLook::fittingLabel(this, 13, kOptionGrey);
    guige->setGeometry(105, 60, w - 120, 20);
    m_guige = guige;

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The grid is as wide as the area beside its vertical scroll bar and only scrolls up and
    // down; its height is the one it reports (rowChosen).
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setGeometry(0, 100, w, 150);
    m_skuView = new SkuView;
    // A placeholder height until rowChosen applies the height the grid reports.
    m_skuView->resize(w, 50);
    m_scroll->setWidget(m_skuView);

    // Three equal columns with 10 px margins and gaps: on a 375-wide screen col is 111, putting
    // the buttons and their displays at x 10, 131 and 252.
    const int col = (w - 40) / 3;
    m_retailButton = typeButton(QStringLiteral("零售价"), this);
    m_agentButton = typeButton(QStringLiteral("代理价"), this);
    m_customButton = typeButton(QStringLiteral("自定义"), this);
    m_retail = new Label(this); // shrinking to fit; coloured by choosePriceType
    m_retail->setShrinks(true);
    m_agent = new Label(this);
    m_agent->setShrinks(true);
    m_customPrice = new TextField(this);
    // Typing keeps at most two decimals; customPriceFor applies the agent-price floor once editing
    // ends.
    m_customPrice->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d{0,2}")), m_customPrice));
    QPushButton* buttons[] = {m_retailButton, m_agentButton, m_customButton};
    QWidget* displays[] = {m_retail, m_agent, m_customPrice};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setGeometry(10 + i * (col + 10), 260, col, 28);
        displays[i]->setGeometry(10 + i * (col + 10), 292, col, 24);
        // The cast leaves the custom price field out of this; it is aligned after the loop.
        if (auto* l = qobject_cast<Label*>(displays[i]))
            l->setAlignment(Qt::AlignCenter);
    }
    m_customPrice->setAlignment(Qt::AlignCenter);
    connect(m_retailButton, &QPushButton::clicked, this, &XianShiController::lingshou);
    connect(m_agentButton, &QPushButton::clicked, this, &XianShiController::daili);
    connect(m_customButton, &QPushButton::clicked, this, &XianShiController::custom);
    connect(m_customPrice, &QLineEdit::editingFinished, this, [this] { customPriceEdited(m_customPrice->text()); });

    auto* qtyCaption = makeLabel(this, 14);
    qtyCaption->setText(QStringLiteral("购买数量"));
    qtyCaption->setGeometry(15, 330, 70, 30);
    auto* minus = typeButton(QStringLiteral("－"), this);
    minus->setGeometry(90, 330, 34, 30);
    paintType(minus, false);
    m_num = new TextField(this);
    m_num->setGeometry(126, 330, 56, 30);
    m_num->setAlignment(Qt::AlignCenter);
    // At most six digits, so a typed quantity is never negative and stays within the int that
    // quantity() reads; clampQuantity then bounds it to the stock.
    m_num->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_num));
    m_num->setStyleSheet(QStringLiteral("border: 1px solid lightgray; border-radius: 1px;"));
    auto* plus = typeButton(QStringLiteral("＋"), this);
    plus->setGeometry(184, 330, 34, 30);
    paintType(plus, false);
    connect(minus, &QPushButton::clicked, this, &XianShiController::jian);
    connect(plus, &QPushButton::clicked, this, &XianShiController::jia);
    connect(m_num, &QLineEdit::editingFinished, this, [this] { quantityEdited(m_num->text()); });
    m_remaining = makeLabel(this, 13, kOptionGrey);
    m_remaining->setGeometry(230, 330, w - 245, 30);
    m_remaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* totalCaption = makeLabel(this, 14);
    totalCaption->setText(QStringLiteral("合计:"));
    totalCaption->setGeometry(15, 372, 40, 26);
    m_total = makeLabel(this, 16, ::Style::pink());
    m_total->setGeometry(55, 372, 120, 26);
    auto* incomeCaption = makeLabel(this, 14);
    incomeCaption->setText(QStringLiteral("收益:"));
    incomeCaption->setGeometry(w / 2 + 10, 372, 40, 26);
    m_income = makeLabel(this, 16, QColor(0, 122, 255));
    m_income->setGeometry(w / 2 + 50, 372, w / 2 - 65, 26);

    m_addButton = new Button(QStringLiteral("加入购物车"), this);
    m_addButton->setGeometry(15, 420, w - 30, 44);
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { background: rgb(255,41,104); color: white;"
                                              " font-size: 16px; border: none; border-radius: 4px; }"));
    connect(m_addButton, &QPushButton::clicked, this, &XianShiController::goshop);

    // Opening state: quantity "0" makes the steppers and the add refuse until a row with stock
    // arrives. Retail is chosen here, and choosePriceType paints all six option widgets, so it
    // must run after they exist.
    m_num->setText(QStringLiteral("0"));
    m_total->setText(QStringLiteral("0.00"));
    choosePriceType(QStringLiteral("1"));
    ImageLoader::shared().setImage(m_picture, ns::labelText(m_goods.product_pic));
    m_name->setText(ns::labelText(m_goods.name));

    QPointer<XianShiController> self(this);
    // The controller may be gone when the reply arrives, so the callback holds only a QPointer;
    // when it is gone or acceptOrShowError refuses the reply, nothing is parsed and the grid stays
    // empty.
    NetApi::defaultNetApi().postProductdetail(
        {{QStringLiteral("product_id"), ns::labelText(m_goods.product_id)},
         {QStringLiteral("stock_type"), QStringLiteral("1")}},
        [self](bool ok, const QJsonObject& reply) {
            if (!self || !self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            // The stock rows sit under data.stocks of the reply; setDataSourcestock turns them
            // into the list the grid shows.
            const QJsonValue stocks = Envelope::data(reply).toObject().value(QLatin1String("stocks"));
            self->m_skuArray = AddStock::setDataSourcestock(stocks);
            self->createUI();
        });
}

void XianShiController::createUI() {
    QPointer<XianShiController> self(this);
    // The grid calls back on each choice with the row, or none, and the height it needs; the
    // QPointer guard drops calls made after the controller is destroyed.
    m_skuView->setButtonWithData(m_skuArray, [self](const std::optional<AddStock>& row, int height) {
        if (self)
            self->rowChosen(row, height);
    });
}

void XianShiController::rowChosen(const std::optional<AddStock>& row, int height) {
    // A resizable scroll area stretches its widget to the viewport but not below the widget's
    // minimum height, so a grid taller than the 150 px area scrolls.
    m_skuView->setMinimumHeight(height);
    m_skuView->resize(m_skuView->width(), height);
    // Without a row every figure reads zero and the spec line keeps only its caption.
    if (!row) {
        m_remaining->setText(QStringLiteral("剩余0"));
        m_guige->setText(QStringLiteral("已选择:"));
        m_num->setText(QStringLiteral("0"));
        m_total->setText(QStringLiteral("￥0.00"));
        m_income->setText(QStringLiteral("0.00"));
        m_agent->setText(QStringLiteral("￥0.00"));
        m_retail->setText(QStringLiteral("0.00"));
        m_customPrice->setText(QStringLiteral("0.00"));
        return;
    }
    // Stored before usable() and refreshGuige below, which both read m_addStock.
    m_addStock = row;
    m_remaining->setText(QStringLiteral("剩余%1").arg(ns::text(row->usable_qty)));
    refreshGuige();
    if (usable() != 0) {
        m_agent->setText(QStringLiteral("￥") + money(ns::doubleValue(row->selling_price)));
        m_retail->setText(QStringLiteral("￥%1").arg(ns::text(row->price)));
        m_customPrice->setText(money(ns::doubleValue(row->selling_price)));
        // A row with stock starts at one piece, with the agent price in the custom field, so the
        // custom type earns nothing until a higher price is typed.
        m_num->setText(QStringLiteral("1"));
        recompute();
    } else {
        // Nothing of this row can be bought: it shows no prices, as on opening, not those of the
        // row chosen before it.
        m_agent->clear();
        m_retail->clear();
        m_customPrice->clear();
        m_num->setText(QStringLiteral("0"));
        m_total->setText(QStringLiteral("￥0.00"));
        m_income->setText(QStringLiteral("￥0.00"));
    }
}

int XianShiController::quantity() const { return ns::intValue(m_num->text()); }

int XianShiController::usable() const {
    // Zero when no row is chosen, so callers can test usable() alone.
    return m_addStock ? ns::intValue(m_addStock->usable_qty) : 0;
}

void XianShiController::refreshGuige() {
    if (m_addStock)
        m_guige->setText(guigeText(*m_addStock, m_price));
}

void XianShiController::recompute() {
    // Before any row is chosen this prices a default-constructed AddStock.
    const Totals t = jisuanPrice(m_priceType, m_addStock.value_or(AddStock()), m_num->text(),
                                 m_customPrice->text());
    m_total->setText(t.total);
    m_income->setText(t.income);
}

void XianShiController::choosePriceType(const QString& type) {
    m_priceType = type;
    // Any type other than "0" and "2" is named retail, matching how jisuanPrice charges it.
    m_price = type == QLatin1String("0")   ? QStringLiteral("代理价")
              : type == QLatin1String("2") ? QStringLiteral("自定义")
                                           : QStringLiteral("零售价");
    paintType(m_retailButton, type == QLatin1String("1"));
    paintType(m_agentButton, type == QLatin1String("0"));
    paintType(m_customButton, type == QLatin1String("2"));
    paintText(m_retail, type == QLatin1String("1"), 14);
    paintText(m_agent, type == QLatin1String("0"), 14);
    paintText(m_customPrice, type == QLatin1String("2"), 14);
}

void XianShiController::lingshou() {
    choosePriceType(QStringLiteral("1"));
    recompute();
    // The spec line names the price type, so it is rewritten after each type change.
    refreshGuige();
}

void XianShiController::daili() {
    choosePriceType(QStringLiteral("0"));
    recompute();
    refreshGuige();
}

void XianShiController::custom() {
    choosePriceType(QStringLiteral("2"));
    recompute();
    // Focus moves to the custom field so a price can be typed at once; recompute has already used
    // whatever price it holds.
    m_customPrice->setFocus();
    refreshGuige();
}

void XianShiController::jian() {
    const int q = quantity();
    // A quantity of 0 means no row with stock is chosen, since rowChosen sets 1 for any row that
    // has some and clampQuantity never gives 0 while stock remains.
    if (q == 0) {
        m_hud.showError(kChooseSize, Hud::Touches::Block);
        return;
    }
    // Never below one: from 1 it stays 1.
    m_num->setText(QString::number(q > 1 ? q - 1 : 1));
    recompute();
}

void XianShiController::jia() {
    const int q = quantity();
    if (q == 0) {
        m_hud.showError(kChooseSize, Hud::Touches::Block);
        return;
    }
    // Only while below the stock: with 3 usable, 3 stays 3; the totals are recomputed either way.
    if (usable() > q)
        m_num->setText(QString::number(q + 1));
    recompute();
}

void XianShiController::quantityEdited(const QString& typed) {
    // A non-zero usable() implies a chosen row, which the dereference of m_addStock below relies
    // on.
    if (usable() == 0) {
        m_num->setText(QStringLiteral("0"));
        m_total->setText(QStringLiteral("0.00"));
        m_income->setText(QStringLiteral("￥0.00"));
        return;
    }
    m_num->setText(clampQuantity(typed, m_addStock->usable_qty));
    recompute();
}

void XianShiController::customPriceEdited(const QString& typed) {
    // With no row chosen, the floor comes from a default-constructed AddStock.
    m_customPrice->setText(customPriceFor(typed, m_addStock.value_or(AddStock())));
    recompute();
}

void XianShiController::goshop() {
    if (m_added)
        return; // the sheet is closing; a second tap adds nothing
    if (quantity() == 0 || !m_addStock) {
        m_hud.showError(kChooseSize, Hud::Touches::Block);
        return;
    }
    // Reset first, so a refused add never reports a merge.
    m_isExist = false;
    const ShopCarProduct line = lineFor(m_goods, *m_addStock, m_num->text(), m_priceType,
                                        m_customPrice->text());
    // A price the order cannot carry would stay in the cart and fail every order placed with it.
    if (const QString refusal = priceRefusal(line.selling_price); !refusal.isEmpty()) {
        m_hud.showError(refusal);
        return;
    }
    // The cart decides whether the line is new, merged into one already there, or refused; a
    // refusal shows its error, leaves m_added false and keeps the sheet open for another try.
    const CartAddResult result = ShopCar::defaultShopCar().addProduct(line);
    if (!result.accepted()) {
        m_hud.showError(result.error);
        return;
    }
    // isExist() then tells whether the line joined one already in the cart.
    m_isExist = result.outcome == CartAddResult::Merged;
    m_added = true;
    if (AppDelegate* app = AppDelegate::shared())
        app->applyCartBadge();
    // A QPointer copy, so a delegate destroyed before the sheet finishes closing reads as null and
    // is not told; one that does not implement XianShiDelegate is not told either.
    QPointer<QObject> delegate = m_delegate;
    auto notify = [delegate] {
        if (auto* d = dynamic_cast<XianShiDelegate*>(delegate.data()))
            d->tongZhi();
    };
    // Shown as a semi-modal sheet, the delegate hears only once the dismissal ends; otherwise it
    // hears at once.
    if (SemiModalSheet* sheet = SemiModalSheet::sheetShowing(this))
        sheet->dismiss(notify);
    else
        notify();
}
