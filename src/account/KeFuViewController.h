#pragma once
// Customer service ("联系客服"): the service numbers of "customer", asked again each time the
// screen appears; a tap calls the number after the system asks the seller to confirm.
#include "account/KeFuTele.h"
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewController.h"

#include <QLabel>
#include <QList>

class KeFuCell : public TableViewCell {
    Q_OBJECT
public:
    explicit KeFuCell(const QString& reuseIdentifier = QStringLiteral("kefutel"));
    void setTele(const KeFuTele& tele);

    Label* nameLabel;   // merchant_name
    Label* mobileLabel; // mobile

protected:
    void layoutDefaultViews() override;
};

class KeFuViewController : public TableViewController {
    Q_OBJECT
public:
    static QString noteText() {
        return QStringLiteral("    \"-\"后面为分机号,如果点击拨打失败,请到拨号界面手动拨打!");
    }

    explicit KeFuViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRows(TableView*, int) override { return int(m_telephoneArray.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 44; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    const QList<KeFuTele>& telephoneArray() const { return m_telephoneArray; }

    // A number the system may be asked to call: digits, "+", "-" and blanks, at least one
    // digit. Anything else is not handed on.
    static bool isCallableNumber(const QString& number);

private:
    void requestNumbers();

    QList<KeFuTele> m_telephoneArray;
    ScreenHud m_hud{this}; // what this screen last showed
};
