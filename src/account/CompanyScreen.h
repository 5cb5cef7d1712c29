#pragma once
// The base of the two company screens: what the sign-in screen hands them (kept in their
// registration), the "返回" and "提交" bar buttons, and the screen's own submit behind "提交".
#include "platform/uikit/ViewController.h"

#include <QVariantMap>

class CompanyRegistration;

class CompanyScreen : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantMap wxDict READ wxDict WRITE setWxDict)
    Q_PROPERTY(bool isWxresgister READ isWxresgister WRITE setIsWxresgister)
    Q_PROPERTY(QString userID READ userID WRITE setUserID)
    Q_PROPERTY(QString passWord READ passWord WRITE setPassWord)
public:
    QVariantMap wxDict() const;
    void setWxDict(const QVariantMap& dict);
    bool isWxresgister() const;
    void setIsWxresgister(bool on);
    QString userID() const;
    void setUserID(const QString& id);
    QString passWord() const;
    void setPassWord(const QString& password);

    CompanyRegistration* registration() const { return m_registration; }

    void clickBack();
    virtual void tijiao() = 0;

protected:
    explicit CompanyScreen(QWidget* parent = nullptr);

    CompanyRegistration* const m_registration;
};
