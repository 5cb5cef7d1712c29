#pragma once
// The bar at the top of a NavigationController: the top controller's title (or title view),
// a back button titled after the controller below, and the bar button items.
#include "platform/uikit/Label.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class BarButtonItem;
class QHBoxLayout;
class Label;
class QToolButton;
class ViewController;

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    // The property of a screen that names the back button of the screens pushed over it.
    static constexpr const char* kBackBarButtonTitle = "backBarButtonTitle";

    explicit NavigationBar(QWidget* parent = nullptr);

    // Rebuilds the bar for top, with previous the controller below it (nullptr at the root).
    void showItemsOf(ViewController* top, ViewController* previous);

    QString titleText() const;
    bool isBackButtonShown() const;
    QString backButtonTitle() const;
    QList<BarButtonItem*> leftItems() const;
    QList<BarButtonItem*> rightItems() const;
    // The user pressed back: emits backPressed() when the back button is shown.
    void pressBack();

    QSize sizeHint() const override { return {375, kHeight}; }

signals:
    void backPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* buttonFor(BarButtonItem* item);
    void clearButtons();
    void layoutTitle();
    QRect titleViewFrame() const;

    Label* m_title; // holds the title in full; it shows it shortened to fit
    QToolButton* m_back;
    QWidget* m_left;
    QWidget* m_right;
    QHBoxLayout* m_leftLayout;
    QHBoxLayout* m_rightLayout;
    QPointer<QWidget> m_titleView;
    QList<QPointer<BarButtonItem>> m_leftItems;
    QList<QPointer<BarButtonItem>> m_rightItems;
};
