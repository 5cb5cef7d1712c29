/*
 * Runs the home dashboard in three stacked panels: income on a red gradient, counts of goods on
 * sale and today's orders, and a grid of six shortcut buttons. Every time the screen appears it
 * asks for both counts and the account income, keeping only the latest reply of each kind through
 * separate generation counters. When the session changes in between, it clears the old seller's
 * figures first. Layout is split into static helpers, distancesFor, gridGeometry and incomeText,
 * and layoutPanels, which applies them. TapCatcher makes the labels tappable, and the buttons
 * route through BtnAction by their tag.
 */
#include "finance/HmoeViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/SessionHooks.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QMouseEvent>
#include <QPointer>

namespace {

// The storyboard's distances were drawn for a 320 × 568 screen; these scale them.
constexpr double kRuleX = 106.0 / 320;
// The horizontal ratios multiply the screen width and the vertical ones the screen height, so the
// grid keeps its proportions on any screen.
constexpr double kButtonInset = 23.0 / 320;
constexpr double kAboveRule = 23.0 / 568;
constexpr double kBelowRule = 10.0 / 568;
// Buttons are a fixed 60 high, and the vertical rules stop 30 short of the grid's top and bottom
// edges.
constexpr double kButtonHeight = 60;
constexpr double kRuleInset = 30;
// The income label shows this text before the first reply and after a session change.
const QString kIncomeBaseText = QStringLiteral("0.00");

// Calls back when the widget it watches is tapped (pressed and released with the left button).
class TapCatcher : public QObject {
public:
    // The catcher is a child of the watched widget, so it is deleted with that widget and needs no
    // owner.
    TapCatcher(QWidget* watched, std::function<void()> tapped)
        : QObject(watched), m_tapped(std::move(tapped)) {
        watched->installEventFilter(this);
    }

protected:
    // A left-button release counts as a tap and is consumed. The press itself passes through, and
    // where the release happens is not checked.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_tapped();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_tapped;
};

// The grid and middle rules are plain labels with a faint translucent grey background.
Label* rule(QWidget* parent) {
    auto* l = new Label(parent);
    l->setStyleSheet(QStringLiteral("background: rgba(170,170,170,0.2);"));
    return l;
}

} // namespace

// ---- pure layout --------------------------------------------------------------------------

HmoeViewController::Distances HmoeViewController::distancesFor(double screenHeight) {
    // Only a height of exactly 667 or anything taller changes the defaults. Shorter screens keep
    // the Distances defaults. labelTolabel and midFenGeLabH change only above 667.
    Distances d;
    if (screenHeight == 667) {
        d.shouyitoTop = 80;
        d.topBackHeight = 200;
        d.midBackHeight = 84;
    } else if (screenHeight > 667) {
        d.shouyitoTop = 85;
        d.labelTolabel = 15;
        d.topBackHeight = 220;
        d.midBackHeight = 94;
        d.midFenGeLabH = 80;
    }
    return d;
}

HmoeViewController::Grid HmoeViewController::gridGeometry(const QSizeF& panel, const QSizeF& screen) {
    const double pw = panel.width();
    const double ph = panel.height();
    const double w = screen.width();
    const double h = screen.height();
    Grid g;
    g.henglb = QRectF(10, ph / 2 - 0.5, pw - 20, 1);
    g.shuLeftLb = QRectF(kRuleX * w, kRuleInset, 1, ph - 2 * kRuleInset);
    g.shuRightLb = QRectF(pw - kRuleX * w - 1, kRuleInset, 1, ph - 2 * kRuleInset);
    const double inset = kButtonInset * w;
    // Each column runs from one rule plus the inset to the next rule minus the inset. The outer
    // columns use the panel edges instead of rules.
    const double columns[3][2] = {
        {inset, g.shuLeftLb.right() - inset},
        {g.shuLeftLb.left() + inset, g.shuRightLb.right() - inset},
        {g.shuRightLb.right() + inset, pw - inset},
    };
    const double upperTop = g.henglb.top() - kAboveRule * h - kButtonHeight;
    const double lowerTop = g.henglb.bottom() + kBelowRule * h;
    // Buttons fill column by column, even indices above the rule and odd ones below. The shortcut
    // order therefore reads down the left column first.
    for (int i = 0; i < 6; ++i) {
        const int column = i / 2;
        const bool upper = i % 2 == 0;
        const QRectF b(columns[column][0], upper ? upperTop : lowerTop,
                       columns[column][1] - columns[column][0], kButtonHeight);
        g.buttons[i] = b;
        // Each caption is 60 wide, centred under its button and touching its bottom edge.
        g.captions[i] = QRectF(b.center().x() - 30, b.bottom(), 60, 20);
    }
    return g;
}

QString HmoeViewController::incomeText(const QJsonValue& allMoney) {
    // An amount that is zero or below shows "暂无收益" instead of a figure.
    return ns::floatValue(allMoney) > 0 ? ns::text(allMoney) : QStringLiteral("暂无收益");
}

const std::array<HmoeViewController::Shortcut, 6>& HmoeViewController::shortcuts() {
    // The first entry has no segue name. BtnAction opens the order list for it instead.
    static const std::array<Shortcut, 6> all{{
        {"xiadan", "全部订单", ""},
        {"shouyi2", "使用邀请码", "yaoqingma"},
        {"fabu", "发布商品", "fabu"},
        {"tongji", "销售统计", "baobiao"},
        {"shenqing", "微商邀请", "wsshenqing"},
        {"message2", "消息中心", "xiaoxi"},
    }};
    return all;
}

// ---- screen -------------------------------------------------------------------------------

HmoeViewController::HmoeViewController(QWidget* parent) : ViewController(parent) {}

void HmoeViewController::viewDidLoad() {
    setTitle(QStringLiteral("Merivo"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 244));
    setPalette(pal);
    // The session generation is recorded at load, so viewWillAppear can tell when another seller
    // has signed in since.
    m_session = SessionHooks::sessionGeneration();

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("homeIncome"));
    m_top->setStyleSheet(QStringLiteral(
        "#homeIncome { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
        " stop:0 rgb(255,96,84), stop:1 rgb(238,64,86)); }"));
    m_incomeCaption = new Label(QStringLiteral("账户收益(元)"), m_top);
    m_incomeCaption->setFont(::Style::pixelFont(14));
    m_incomeCaption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85);"));
    m_incomeCaption->setAlignment(Qt::AlignCenter);
    auto* income = new Label(m_top);
    income->setShrinks(true);
    income->setFont(::Style::pixelFont(40, QFont::Light));
    income->setStyleSheet(QStringLiteral("color: white;"));
    income->setAlignment(Qt::AlignCenter);
    income->setText(kIncomeBaseText);
    income->setCursor(Qt::PointingHandCursor);
    m_shouyi = income;
    // A tap on the income figure opens the income screen through the "shouyi" segue.
    onTap(income, &HmoeViewController::incomeTapped);

    m_mid = new QWidget(this);
    m_mid->setObjectName(QStringLiteral("homeFigures"));
    m_mid->setStyleSheet(QStringLiteral("#homeFigures { background: white; }"));
    auto figure = [this](const QString& caption, Label** number, Label** captionLabel) {
        auto* n = new Label(m_mid);
        n->setShrinks(true);
        n->setFont(::Style::pixelFont(24));
        n->setStyleSheet(QStringLiteral("color: rgb(43,47,69);"));
        n->setAlignment(Qt::AlignCenter);
        n->setText(QString());
        auto* c = new Label(caption, m_mid);
        c->setFont(::Style::pixelFont(13));
        c->setStyleSheet(QStringLiteral("color: rgb(130,130,130);"));
        c->setAlignment(Qt::AlignCenter);
        for (Label* l : {static_cast<Label*>(n), c})
            l->setCursor(Qt::PointingHandCursor);
        *number = n;
        *captionLabel = c;
    };
    figure(QStringLiteral("在售商品"), &m_zaishou, &m_zaishouCaption);
    figure(QStringLiteral("今日订单"), &m_dingdan, &m_dingdanCaption);
    // The number and its caption both respond, so either half of a figure opens the same place.
    for (Label* l : {m_zaishou, m_zaishouCaption})
        onTap(l, &HmoeViewController::clickzaishounum);
    for (Label* l : {m_dingdan, m_dingdanCaption})
        onTap(l, &HmoeViewController::clickdingdannum);
    m_midFenGe = rule(m_mid);

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("homeGrid"));
    m_bottom->setStyleSheet(QStringLiteral("#homeGrid { background: white; }"));
    m_henglb = rule(m_bottom);
    m_shuLeftLb = rule(m_bottom);
    m_shuRightLb = rule(m_bottom);
    for (int i = 0; i < 6; ++i) {
        const Shortcut& s = shortcuts()[i];
        const int tag = kFirstTag + i;
        auto* b = new Button(m_bottom);
        b->setFlat(true);
        b->setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(s.image))));
        b->setIconSize(QSize(40, 40));
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        // The tag is stored on the button and also captured in its click handler. BtnAction
        // subtracts kFirstTag to find the shortcut.
        b->setProperty("tag", tag);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, tag] { BtnAction(tag); });
        auto* c = new Label(QString::fromUtf8(s.caption), m_bottom);
        c->setAlignment(Qt::AlignCenter);
        c->setFont(::Style::pixelFont(12, QFont::Light));
        c->setStyleSheet(QStringLiteral("color: rgb(85,85,85);"));
        m_buttons.append(b);
        m_captions.append(c);
    }
    // The view may already be on screen when it loads (a tab's first screen): show the panels.
    for (QWidget* panel : {m_top, m_mid, m_bottom})
        panel->show();
    // The layout here uses m_distances as they stand. viewWillAppear recomputes them for the
    // screen and lays out again.
    layoutPanels();
}

void HmoeViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    const quint64 session = SessionHooks::sessionGeneration();
    // Only a changed session clears the figures. Otherwise the last values stay visible while the
    // new requests run.
    if (session != m_session) {
        // Another seller's figures must not show while this one's load.
        m_session = session;
        m_zaishou->setText(QString());
        m_dingdan->setText(QString());
        m_shouyi->setText(kIncomeBaseText);
    }
    requestStat();
    requestAccountpool();
    // The distances are taken from the screen height on every appearance, not just once at load.
    m_distances = distancesFor(screenSize().height());
    layoutPanels();
}

QSizeF HmoeViewController::screenSize() const { return Window::screenSizeOf(this); }

void HmoeViewController::requestStat() {
    // Each call takes a new generation, so a reply to an earlier request cannot overwrite a newer
    // one.
    const quint64 generation = m_statGeneration.next();
    QPointer<HmoeViewController> self(this);
    NetApi::defaultNetApi().postStat({}, [self, generation](bool ok, const QJsonObject& reply) {
        // Every failure is silent; the counts keep their text.
        if (!self || !ok || !Envelope::isSuccess(reply) || !self->m_statGeneration.apply(generation))
            return;
        // The counts are read from "sale_product" and "today_order" inside the reply's data.
        const QJsonObject data = Envelope::data(reply).toObject();
        self->m_zaishou->setText(ns::text(data.value(QStringLiteral("sale_product"))));
        self->m_dingdan->setText(ns::text(data.value(QStringLiteral("today_order"))));
    });
}

void HmoeViewController::requestAccountpool() {
    // This counter is separate from the stat one, so the two requests never overtake each other.
    const quint64 generation = m_poolGeneration.next();
    QPointer<HmoeViewController> self(this);
    NetApi::defaultNetApi().postAccountpool({}, [self, generation](bool ok, const QJsonObject& reply) {
        // Overtaken replies are dropped before the HUD is asked, so a stale failure shows no
        // error.
        if (!self || self->m_poolGeneration.isOvertaken(generation))
            return;
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        // The generation is applied only once the reply is accepted. A failed newer reply
        // therefore does not lock out an older one still pending.
        self->m_poolGeneration.apply(generation);
        self->m_shouyi->setText(
            incomeText(Envelope::data(reply).toObject().value(QStringLiteral("all_money"))));
    });
}

// ---- actions ------------------------------------------------------------------------------

QPushButton* HmoeViewController::button(int tag) const {
    // value returns nullptr for a tag outside the six buttons instead of failing.
    return m_buttons.value(tag - kFirstTag, nullptr);
}

Label* HmoeViewController::caption(int tag) const {
    return m_captions.value(tag - kFirstTag, nullptr);
}

void HmoeViewController::BtnAction(int tag) {
    // Tags outside the table of shortcuts are ignored, for example kFirstTag + 6.
    if (tag < kFirstTag || tag >= kFirstTag + int(shortcuts().size()))
        return;
    const Shortcut& s = shortcuts()[tag - kFirstTag];
    // A non-empty segue name is followed. The entry without one opens the order list.
    if (*s.segue)
        performSegue(QLatin1String(s.segue));
    else
        clickdingdannum();
}

void HmoeViewController::incomeTapped() { performSegue(QStringLiteral("shouyi")); }

void HmoeViewController::clickdingdannum() {
    NavigationController* nav = navigationController();
    // When the screen has no storyboard, the order list comes from "Main".
    Storyboard* sb = storyboard() ? storyboard() : Storyboard::storyboardWithName(QStringLiteral("Main"));
    if (!nav)
        return;
    // Nothing happens without a navigation controller or when "orderList" yields no screen.
    if (ViewController* list = sb->instantiateViewControllerWithIdentifier(QStringLiteral("orderList")))
        nav->pushViewController(list, true);
}

void HmoeViewController::clickzaishounum() {
    // Without a tab bar, for example when pushed alone, the tap does nothing.
    if (TabBarController* tabs = tabBarController())
        tabs->setSelectedIndex(kGoodsTab);
}

void HmoeViewController::onTap(QWidget* widget, void (HmoeViewController::*action)()) {
    // The catcher is owned by the widget, so the raw new needs no matching delete here.
    new TapCatcher(widget, [this, action] { (this->*action)(); });
}

// ---- layout -------------------------------------------------------------------------------

void HmoeViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutPanels();
}

void HmoeViewController::layoutPanels() {
    // Before viewDidLoad the panels do not exist, and an early resize has nothing to lay out.
    if (!m_top)
        return;
    const int w = width();
    const Distances& d = m_distances;
    m_top->setGeometry(0, 0, w, int(d.topBackHeight));
    m_incomeCaption->setGeometry(0, int(d.shouyitoTop) - 40, w, 20);
    m_shouyi->setGeometry(20, int(d.shouyitoTop) - 20 + int(d.labelTolabel), w - 40, 56);

    const int midTop = int(d.topBackHeight);
    const int midHeight = int(d.midBackHeight);
    m_mid->setGeometry(0, midTop, w, midHeight);
    // The dividers sit a quarter of the width in from each side, whatever the screen.
    m_leftFenGe = w / 4.0;
    m_rightFenGe = w / 4.0;
    const double quarter = m_leftFenGe;
    const double fromRight = m_rightFenGe;
    // Each figure block is at most 150 wide and never wider than half the width minus 10. At 375
    // wide the number labels start at x 18 and 206.
    const int block = std::min(w / 2 - 10, 150);
    // The number starts 26 above the panel's middle and its caption 32 below that. With a panel 84
    // high that puts them at y 16 and 48.
    const int numberTop = midHeight / 2 - 26;
    m_zaishou->setGeometry(int(quarter) - block / 2, numberTop, block, 30);
    m_zaishouCaption->setGeometry(int(quarter) - block / 2, numberTop + 32, block, 18);
    m_dingdan->setGeometry(int(w - fromRight) - block / 2, numberTop, block, 30);
    m_dingdanCaption->setGeometry(int(w - fromRight) - block / 2, numberTop + 32, block, 18);
    // The middle divider sits at half the width, midFenGeLabH high and centred vertically in the
    // panel.
    m_midFenGe->setGeometry(w / 2, int((midHeight - d.midFenGeLabH) / 2), 1, int(d.midFenGeLabH));

    const int bottomTop = midTop + midHeight + 10;
    // The grid starts 10 below the figures and takes the rest of the height. The max keeps its
    // height from going negative on a short screen.
    m_bottom->setGeometry(0, bottomTop, w, std::max(0, height() - bottomTop));
    layoutGrid();
}

void HmoeViewController::layoutGrid() {
    // The grid uses the panel's size for its lines but the screen's size for the scaled distances,
    // so a resize of the screen alone can move the buttons.
    const Grid g = gridGeometry(m_bottom->size(), screenSize());
    m_henglb->setGeometry(g.henglb.toRect());
    m_shuLeftLb->setGeometry(g.shuLeftLb.toRect());
    m_shuRightLb->setGeometry(g.shuRightLb.toRect());
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setGeometry(g.buttons[i].toRect());
        m_captions[i]->setGeometry(g.captions[i].toRect());
    }
}
