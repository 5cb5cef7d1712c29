/*
 * Builds the person-and-address form in a scroll area with FormRows and AddressRows; m_fields
 * holds the widgets that the public reference members alias. loadPicker makes the area picker once
 * and reloads it from the fields, so both the constructor and setValues end with a picker that
 * matches the fields and with refreshed hints. zhinengfenxi sends the pasted text to ShopCar's
 * parser and feeds its result back through setValues.
 */
#include "customers/AddressFormView.h"

#include "core/FormRows.h"
#include "core/ShopCar.h"
#include "platform/uikit/InputViewHost.h"

#include <QPointer>
#include <QVBoxLayout>

AddressFormView::AddressFormView(const QString& saveTitle, QWidget* parent) : QScrollArea(parent) {
    QVBoxLayout* column = FormRows::makeScrollForm(this);
    m_fields = AddressRows::addFields(
        column, {.pasteHeight = 90,
                 .pasteHint = QStringLiteral("粘贴整段地址，自动识别姓名、电话和地址"),
                 .pasteHintWidth = 300,
                 .streetHintWidth = 300,
                 .analyseTitle = QStringLiteral("智能分析"),
                 .analyseSize = QSize(90, 32),
                 .nameTitle = QStringLiteral("姓名"),
                 .placeholders = {QStringLiteral("请输入姓名"), QStringLiteral("请输入手机号码"),
                                  QStringLiteral("请选择省份"), QStringLiteral("请选择城市"),
                                  QStringLiteral("请选择区县")},
                 .rowPadding = 0});
    // fenxi is usable here because it aliases m_fields.analyse, which addFields has just filled.
    fenxi->setCursor(Qt::PointingHandCursor);
    baocun = FormRows::addWideButton(column, saveTitle);
    baocun->setCursor(Qt::PointingHandCursor);

    // Hints are recomputed on every change of either text box, so a hint hides as soon as text
    // appears.
    for (QPlainTextEdit* box : {income_text, address})
        connect(box, &QPlainTextEdit::textChanged, this, &AddressFormView::updatePlaceholders);
    connect(fenxi, &QPushButton::clicked, this, &AddressFormView::zhinengfenxi);
    loadPicker();
    updatePlaceholders();
}

void AddressFormView::loadPicker() {
    // The picker is created once; later calls only reload its area from the fields.
    if (!m_picker)
        m_picker = AddressRows::areaPicker(m_fields);
    // The current width is used, which in the constructor may not yet be the final width.
    AddressRows::loadArea(m_picker, m_fields, width());
}

void AddressFormView::setValues(const QString& name, const QString& mobile, const QString& province,
                                const QString& city, const QString& district, const QString& street) {
    AddressRows::fill(m_fields, name, mobile, province, city, district, street);
    loadPicker();
    updatePlaceholders();
}

void AddressFormView::zhinengfenxi() {
    QPointer<AddressFormView> self(this);
    ShopCar::defaultShopCar().jiance(
        income_text->toPlainText(),
        [self](const std::optional<QString>& name, const std::optional<QString>& mobile, const QString& province,
               const QString& city, const QString& district, const QString& rest) {
            // A name or mobile the parser did not find becomes an empty string, so the field is
            // emptied rather than kept; the QPointer drops a result that arrives after the form is
            // gone.
            if (self)
                self->setValues(name.value_or(QString()), mobile.value_or(QString()), province, city, district, rest);
        });
}

void AddressFormView::updatePlaceholders() {
    AddressRows::updateHints(m_fields);
}

void AddressFormView::endEditing() {
    // Focus is cleared only when the focused widget is inside this form; the input view is hidden
    // in any case.
    if (QWidget* focus = window()->focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    InputViewHost::instance().hide();
}
