#pragma once
// The home tab ("Merivo"): the account income, the goods on sale and today's orders, fetched
// on every appearance, over a grid of six shortcuts. The panels' distances follow the
// screen's height.
#include "core/ScreenHud.h"
#include "finance/ReplyGeneration.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QJsonValue>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRectF>
#include <QSizeF>
#include <array>

class HmoeViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kFirstTag = 100;
    static constexpr int kGoodsTab = 2;

    // The panels' distances; a 480- or 568-point screen keeps these base values.
    struct Distances {
        double shouyitoTop = 60;   // income caption from the panel's top
        double labelTolabel = 10;  // caption to figure
        double topBackHeight = 170;
        double midBackHeight = 74;
        double midFenGeLabH = 60;  // the figures panel's middle rule
        friend bool operator==(const Distances&, const Distances&) = default;
    };
    static Distances distancesFor(double screenHeight);

    // The shortcut grid inside its panel, for a screen of that size.
    struct Grid {
        QRectF henglb, shuLeftLb, shuRightLb;
        std::array<QRectF, 6> buttons;  // in the order of the tags
        std::array<QRectF, 6> captions;
    };
    static Grid gridGeometry(const QSizeF& panel, const QSizeF& screen);

    // What the income figure shows for the server's all_money.
    static QString incomeText(const QJsonValue& allMoney);

    struct Shortcut {
        const char* image;
        const char* caption;
        const char* segue; // empty: the order list is pushed by scene
    };
    static const std::array<Shortcut, 6>& shortcuts();

    explicit HmoeViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Actions.
    void BtnAction(int tag);
    void incomeTapped();         // performs "shouyi"
    void clickdingdannum();      // pushes the order list
    void clickzaishounum();      // the goods tab
    void lableClick2() { clickzaishounum(); }

    Label* shouyiLabel() const { return m_shouyi; }
    Label* zaishouNum() const { return m_zaishou; }
    Label* dingdanNum() const { return m_dingdan; }
    QWidget* topbackVIew() const { return m_top; }
    QWidget* midBackView() const { return m_mid; }
    QWidget* botomBackView() const { return m_bottom; }
    QPushButton* button(int tag) const;
    Label* caption(int tag) const;
    Distances distances() const { return m_distances; }
    double leftFenGetoLeft() const { return m_leftFenGe; }
    double rightFenGetoRight() const { return m_rightFenGe; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestStat();
    void requestAccountpool();
    void layoutPanels();
    void layoutGrid();
    void onTap(QWidget* widget, void (HmoeViewController::*action)());
    QSizeF screenSize() const;

    QWidget* m_top = nullptr;
    QWidget* m_mid = nullptr;
    QWidget* m_bottom = nullptr;
    Label* m_incomeCaption = nullptr;
    Label* m_shouyi = nullptr;
    Label* m_zaishou = nullptr;
    Label* m_dingdan = nullptr;
    Label* m_zaishouCaption = nullptr;
    Label* m_dingdanCaption = nullptr;
    Label* m_midFenGe = nullptr;
    Label* m_henglb = nullptr;
    Label* m_shuLeftLb = nullptr;
    Label* m_shuRightLb = nullptr;
    QList<QPushButton*> m_buttons;
    QList<Label*> m_captions;
    Distances m_distances;
    double m_leftFenGe = 0;
    double m_rightFenGe = 0;
    ReplyGeneration m_statGeneration;
    ReplyGeneration m_poolGeneration;
    ScreenHud m_hud{this};
    quint64 m_session = 0;
};

// An empty screen that nothing opens.
class ShouKuanController : public ViewController {
    Q_OBJECT
public:
    using ViewController::ViewController;
};
