#pragma once
// Completing or correcting the consignee of an order not yet shipped: typed, picked from the
// area picker, or split out of a pasted text. Saving sends "ordermodify" with the order's
// internal id.
#include "orders/SporderDetail.h"
#include "customers/SporderOperations.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

    // The first check that fails ("" when all pass): name, mobile (there, then a mobile
    // number), city, street.
    static QString checkFields(const QString& name, const QString& mobile, const QString& city,
                               const QString& street);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void fenxiClicked();
    void baocunClicked();

    QPlainTextEdit* incomeText = nullptr;
    QLabel* incomePlaceHoner = nullptr;
    QPushButton* fenxi = nullptr;
    QLineEdit* name_Text = nullptr;
    QLineEdit* tele_Text = nullptr;
    QLineEdit* sheng_label = nullptr;
    QLineEdit* shi_label = nullptr;
    QLineEdit* qu_label = nullptr;
    QPlainTextEdit* addres_Text = nullptr;
    QLabel* adressPlaceHoner = nullptr;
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
    PickCustomView* m_picker = nullptr;
    QScrollArea* m_scroll = nullptr;
};
