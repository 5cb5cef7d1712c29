#pragma once
// The product lines of a purchase order inside its detail: picture, name, size, unit price,
// quantity, profit and, where after-sales may be asked for, "换货" and "售后申请". Three or more
// lines first show two and "显示更多". The owner sizes the view (heightFor) and hears through
// the callback when it expanded (kind 1) or which line's after-sales (kind 2) or exchange
// (kind 3) button was tapped.
#include "core/ScreenHud.h"
#include "orders/SporderProduct.h"
#include "platform/uikit/Label.h"

#include <QList>
#include <QPushButton>
#include <QWidget>
#include <functional>

class Label;

class DingDanView : public QWidget {
    Q_OBJECT
public:
    enum Kind { Expanded = 1, AfterSales = 2, Exchange = 3 };
    using Block = std::function<void(int index, int kind)>;
    static constexpr int kLineHeight = 90;
    static constexpr int kButtonsLeft = 135; // a line's buttons start this far left of the right edge

    // screen: the one it is in, whose HUD says what was copied.
    explicit DingDanView(const ViewController* screen = nullptr, QWidget* parent = nullptr);

    void setListViewWithData(const QList<SporderProduct>& lines, Block block);
    // "显示更多": every kept line, then the callback with (1, Expanded).
    void zhankai();
    // An after-sales button: the callback with its line and AfterSales.
    void btnClick(int tag);
    // Copies a label's text and says so.
    void clickTap(const Label* label);

    // The height the owner gives the view: 89 a line up to two lines, 215 folded.
    static int heightFor(int lines, bool expanded);

    const QList<SporderProduct>& resultArray() const { return m_resultArray; }
    bool isExpanded() const { return m_expanded; }
    QPushButton* moreButton() const { return m_more; }
    // The after-sales and exchange buttons of line i (nullptr when that line is not laid out).
    QPushButton* afterSalesButton(int line) const;
    QPushButton* exchangeButton(int line) const;
    int linesShown() const { return m_shown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLines(int count);
    void clear();

    QList<SporderProduct> m_resultArray;
    Block m_block;
    QList<QPushButton*> m_afterSales;
    QList<QPushButton*> m_exchange;
    QPushButton* m_more = nullptr;
    int m_shown = 0;
    bool m_expanded = false;
    ScreenHud m_hud; // of the screen it is in
};
