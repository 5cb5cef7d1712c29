#pragma once
// The twin of the channel list where the seller types the channel's name and password.
#include "account/CompanyScreen.h"

#include <QVariantMap>

class QLineEdit;

class SelectCompanyController : public CompanyScreen {
    Q_OBJECT
public:
    explicit SelectCompanyController(QWidget* parent = nullptr);

    QLineEdit* companyname() const { return m_companyname; }
    QLineEdit* companycode() const { return m_companycode; }

    void tijiao() override;
    bool textFieldShouldReturn(QLineEdit* field);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QVariantMap registrationParams() const;

    QLineEdit* m_companyname;
    QLineEdit* m_companycode;
};
