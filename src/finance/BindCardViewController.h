#pragma once
// Binding a payout account ("绑定银行卡"): a new bank card or Alipay account, or a change of
// one (`bank` handed over by the account list, its kind then fixed). The bank comes from the
// bank list in a bottom picker. On success the user info is fetched again and the screen
// goes back a second later.
#include "core/Reason.h"
#include "core/ScreenHud.h"
#include "finance/BankInfo.h"
#include "finance/SubmitOnce.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <optional>

class BarButtonItem;
class PickerSView;
class SegmentedControl;

class BindCardViewController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariant bank READ bankValue WRITE setBankValue)
    Q_PROPERTY(QString bank_type READ bank_type WRITE setBank_type)
public:
    explicit BindCardViewController(QWidget* parent = nullptr);

    QVariant bankValue() const { return m_bank ? QVariant::fromValue(*m_bank) : QVariant(); }
    void setBankValue(const QVariant& v);
    QString bank_type() const { return m_bankType; }
    void setBank_type(const QString& v) { m_bankType = v; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Segment 0 bank card ("1"), any other Alipay account ("2").
    void changeKind(int index);
    void submit();

    // The parameters of "bindingcard" for what the form holds.
    QVariantMap bindingParameters() const;

    QLineEdit* card_host() const { return m_cardHost; }
    QLineEdit* card_from() const { return m_cardFrom; }
    QLineEdit* card_num() const { return m_cardNum; }
    Label* card_type() const { return m_cardType; }
    QWidget* yinhang_view() const { return m_yinhangView; }
    SegmentedControl* seg() const { return m_seg; }
    BarButtonItem* submitItem() const { return m_submit->item(); }
    PickerSView* bankPicker() const { return m_picker; }
    QString type() const { return m_type; }
    QString yingHangid() const { return m_yingHangid; }
    const QList<Reason>& yingHangArray() const { return m_yingHangArray; }

private:
    void banksReceived(bool ok, const QJsonObject& reply);
    void chooseBank(int row);

    std::optional<BankInfo> m_bank;
    QString m_bankType;
    QString m_type = QStringLiteral("1");
    QString m_yingHangid = QStringLiteral("0");
    QList<Reason> m_yingHangArray;

    QLineEdit* m_cardHost = nullptr;
    QLineEdit* m_cardFrom = nullptr;
    QLineEdit* m_cardNum = nullptr;
    Label* m_cardType = nullptr;
    QWidget* m_yinhangView = nullptr;
    QWidget* m_areaView = nullptr;
    SegmentedControl* m_seg = nullptr;
    SubmitOnce* m_submit = nullptr;
    PickerSView* m_picker = nullptr;
    ScreenHud m_hud{this};
};
