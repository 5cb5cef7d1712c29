#pragma once
// Completing or correcting the consignee of an order not yet shipped: typed, picked from the
// area picker, or split out of a pasted text. Saving sends "ordermodify" with the order's
// internal id.
#include "core/ScreenHud.h"
#include "core/AddressRows.h"
#include "customers/SporderOperations.h"
#include "orders/SporderDetail.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class PickCustomView;
class QScrollArea;

class FixAddressController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(SporderDetail order_Detail READ order_Detail WRITE setOrder_Detail)
public:
    explicit FixAddressController(QWidget* parent = nullptr);

    SporderDetail order_Detail() const { return m_detail; }
    void setOrder_Detail(const SporderDetail& detail) { m_detail = detail; }

    // The first check that fails ("" when all pass): name, mobile, city, street. Any mobile
    // text goes: an order may carry a landline or a formatted number.
    static QString checkFields(const QString& name, const QString& mobile, const QString& city,
                               const QString& street);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void fenxiClicked();
    void baocunClicked();

private:
    AddressRows::Fields m_fields{};

public:
    // The form's widgets by the names the screen uses (none before viewDidLoad).
    TextView*& incomeText = m_fields.paste;
    Label*& incomePlaceHoner = m_fields.pasteHint;
    QPushButton*& fenxi = m_fields.analyse;
    QLineEdit*& name_Text = m_fields.name;
    QLineEdit*& tele_Text = m_fields.mobile;
    QLineEdit*& sheng_label = m_fields.province;
    QLineEdit*& shi_label = m_fields.city;
    QLineEdit*& qu_label = m_fields.district;
    TextView*& addres_Text = m_fields.street;
    Label*& adressPlaceHoner = m_fields.streetHint;
    QPushButton* baocun = nullptr;
    PickCustomView* picker() const { return m_picker; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updatePlaceholders();
    void endEditing();

    SporderDetail m_detail;
    SporderOperations m_operations{this};
    ScreenHud m_hud{this};
    PickCustomView* m_picker = nullptr;
    QScrollArea* m_scroll = nullptr;
};
