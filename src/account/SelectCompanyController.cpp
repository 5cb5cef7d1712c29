/*
 * Builds the channel form and hands the submission to the registration helper. The two text fields
 * exist from construction, and viewDidLoad gives them labels, styles and return-key handling. The
 * appearance calls go straight to m_registration. tijiao passes the typed name plus a callback
 * that builds the request parameters when the helper asks for them. Those parameters join the
 * channel fields with either the WeChat identity or the mobile and password, depending on how the
 * user is registering.
 */
#include "account/SelectCompanyController.h"

#include "account/CompanyRegistration.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The fields are made here rather than in viewDidLoad, so companyname() and companycode() are
// valid before the view loads.
SelectCompanyController::SelectCompanyController(QWidget* parent)
    : CompanyScreen(parent), m_companyname(new TextField(this)),
      m_companycode(new TextField(this)) {}

void SelectCompanyController::viewDidLoad() {
    setTitle("填写渠道");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(242, 244, 247));
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 16);
    layout->setSpacing(12);
    const QString fieldCss = "QLineEdit { background: white; border: 1px solid rgb(220,224,230); "
                             "border-radius: 4px; padding: 0 10px; font-size: 16px; min-height: 44px; }";
    // The two form rows as data, so each label, placeholder, style and return handler is set up
    // the same way.
    const struct {
        QLineEdit* field;
        const char* label;
        const char* placeholder;
    } rows[] = {{m_companyname, "渠道名称", "请输入渠道名称"}, {m_companycode, "渠道密码", "请输入渠道密码"}};
    for (const auto& row : rows) {
        auto* label = new Label(row.label, this);
        label->setStyleSheet("color: rgb(94,100,110); font-size: 14px;");
        layout->addWidget(label);
        row.field->setPlaceholderText(row.placeholder);
        row.field->setStyleSheet(fieldCss);
        layout->addWidget(row.field);
        // The field pointer is captured by value, so each lambda reports its own field.
        connect(row.field, &QLineEdit::returnPressed, this, [this, f = row.field] { textFieldShouldReturn(f); });
    }
    m_companycode->setEchoMode(QLineEdit::Password);
    layout->addStretch(1);
    // The helper's viewDidLoad runs only after the form is laid out.
    m_registration->viewDidLoad();
}

void SelectCompanyController::viewWillAppear(bool animated) { m_registration->viewWillAppear(animated); }

void SelectCompanyController::viewWillDisappear(bool animated) {
    m_registration->viewWillDisappear(animated);
}

bool SelectCompanyController::textFieldShouldReturn(QLineEdit* field) {
    Q_UNUSED(field)
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    return true;
}

QVariantMap SelectCompanyController::registrationParams() const {
    QVariantMap params{{"channels_name", m_companyname->text()},
                       {"channels_password", m_companycode->text()}};
    // A WeChat registration sends the openid, nickname and avatar address from wxDict; otherwise
    // the mobile number and password are sent.
    if (m_registration->isWxresgister) {
        const QVariantMap& wx = m_registration->wxDict;
        params.insert("wxopenid", wx.value("openid"));
        params.insert("wxname", wx.value("nickname"));
        params.insert("wxheadimage", wx.value("headimgurl"));
    } else {
        params.insert("mobile", m_registration->userID);
        params.insert("password", m_registration->passWord);
    }
    return params;
}

void SelectCompanyController::tijiao() {
    // The callback can run after this screen is gone; the QPointer then yields an empty map
    // instead of reading freed fields.
    QPointer<SelectCompanyController> self(this);
    m_registration->tijiao(m_companyname->text(),
                           [self] { return self ? self->registrationParams() : QVariantMap(); });
}
