#pragma once
// The micro-merchant invitation ("微商邀请", scene "weishangYaoqing"): the seller picks one of
// their suppliers, a level of it, a validity and a number of uses; the server makes an invite
// code and a short link, which the seller copies or shares.
#include "core/ScreenHud.h"
#include "customers/InviteForm.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class PickerSView;
class QScrollArea;

class AddWeiShangController : public ViewController {
    Q_OBJECT
public:
    explicit AddWeiShangController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void upLevel();
    void shengCheng(); // generate
    void upLink();
    void clickMa();    // a touch on the code
    void yaoQing();    // share the link

    // The picker rows, as the pickers report them.
    void chooseSupplier(int row);
    void chooseLevel(int row);
    void chooseValidity(int row);
    // Every edit of the uses field.
    void numEdited();

    const InviteForm& form() const { return m_form; }
    bool isBusy() const { return m_levelsLoading || m_codeLoading || m_linkLoading; }
    const QList<Reason>& gongYingArray() const { return m_gongYingArray; }
    const QList<Reason>& levelArray() const { return m_levelArray; }

    QLineEdit* gongYingText = nullptr;
    QLineEdit* levelText = nullptr;
    QLineEdit* validityTextField = nullptr;
    QLineEdit* num = nullptr;
    Label* selectLabel = nullptr;
    Label* validityLabel = nullptr;
    Label* yaoQingMa = nullptr;
    QPushButton* shengChengButton = nullptr;
    QPushButton* yaoQingButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void suppliersReceived(bool ok, const QJsonObject& reply);
    void refreshLabels();
    void layoutForm();
    PickerSView* makePicker(QLineEdit* field, const QList<Reason>& options, void (AddWeiShangController::*choose)(int));

    InviteForm m_form;
    QList<Reason> m_gongYingArray, m_levelArray, m_validityArray;
    bool m_levelsLoading = false;
    bool m_codeLoading = false;
    bool m_linkLoading = false;
    QWidget* m_content = nullptr;
    QList<Label*> m_captions;
    ScreenHud m_hud{this};
};
