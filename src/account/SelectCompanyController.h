#pragma once
// The twin of the channel list where the seller types the channel's name and password.
#include "platform/uikit/ViewController.h"

#include <QVariantMap>

class CompanyRegistration;
class QLineEdit;

class SelectCompanyController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantMap wxDict READ wxDict WRITE setWxDict)
    Q_PROPERTY(bool isWxresgister READ isWxresgister WRITE setIsWxresgister)
    Q_PROPERTY(QString userID READ userID WRITE setUserID)
    Q_PROPERTY(QString passWord READ passWord WRITE setPassWord)
public:
    explicit SelectCompanyController(QWidget* parent = nullptr);

    QVariantMap wxDict() const;
    void setWxDict(const QVariantMap& dict);
    bool isWxresgister() const;
    void setIsWxresgister(bool on);
    QString userID() const;
    void setUserID(const QString& id);
    QString passWord() const;
    void setPassWord(const QString& password);

    QLineEdit* companyname() const { return m_companyname; }
    QLineEdit* companycode() const { return m_companycode; }
    CompanyRegistration* registration() const { return m_registration; }

    void clickBack();
    void tijiao();
    bool textFieldShouldReturn(QLineEdit* field);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QVariantMap registrationParams() const;

    CompanyRegistration* m_registration;
    QLineEdit* m_companyname;
    QLineEdit* m_companycode;
};
