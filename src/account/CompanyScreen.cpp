/*
 * Keeps the four values the sign-in screen sets as properties in the CompanyRegistration rather
 * than in the screen, so the shared registration code reads them directly. The constructor makes
 * the registration, has it build the bar, and only then wires the bar's right button to the
 * subclass's tijiao.
 */
#include "account/CompanyScreen.h"

#include "account/CompanyRegistration.h"
#include "platform/uikit/BarButtonItem.h"

CompanyScreen::CompanyScreen(QWidget* parent)
    : ViewController(parent), m_registration(new CompanyRegistration(this)) {
    m_registration->createNavigationBar();
    // The lambda calls the pure virtual tijiao only at click time, once the subclass is fully
    // built; calling it from this constructor would not reach any subclass.
    connect(rightBarButtonItem(), &BarButtonItem::triggered, this, [this] { tijiao(); });
}

QVariantMap CompanyScreen::wxDict() const { return m_registration->wxDict; }
void CompanyScreen::setWxDict(const QVariantMap& dict) { m_registration->wxDict = dict; }
bool CompanyScreen::isWxresgister() const { return m_registration->isWxresgister; }
void CompanyScreen::setIsWxresgister(bool on) { m_registration->isWxresgister = on; }
QString CompanyScreen::userID() const { return m_registration->userID; }
void CompanyScreen::setUserID(const QString& id) { m_registration->userID = id; }
QString CompanyScreen::passWord() const { return m_registration->passWord; }
void CompanyScreen::setPassWord(const QString& p) { m_registration->passWord = p; }

void CompanyScreen::clickBack() { m_registration->clickBack(); }
