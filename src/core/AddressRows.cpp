/*
 * Builds and drives the person-and-address rows. addFields lays the paste box with its analyse
 * button, then six titled rows, into a caller's column and returns their widgets; fill,
 * updateHints, areaPicker and loadArea then work only on that returned Fields. areaPicker must run
 * before loadArea, since loadArea needs the picker it made. loadArea reads the three area fields'
 * current texts to set where the picker starts, and a pick writes the chosen names back into those
 * same fields.
 */
#include "core/AddressRows.h"

#include "core/FormRows.h"
#include "core/PickCustomView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>
#include <QVBoxLayout>

namespace AddressRows {

Fields addFields(QVBoxLayout* column, const Look& look) {
    Fields f;
    f.paste = FormRows::textBox(look.pasteHeight);
    f.paste->setReturnEndsEditing(true);
    // The tag is a dynamic Qt property on the paste box, readable later with property("tag").
    f.paste->setProperty("tag", 101);
    f.pasteHint = FormRows::placeholder(f.paste->viewport(), look.pasteHint, look.pasteHintWidth);
    f.analyse = new Button(look.analyseTitle);
    f.analyse->setFixedSize(look.analyseSize);
    f.analyse->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(0,122,255);"
                                            " border-radius: 4px; font-size: 14px; }"));
    auto* pasteRow = new QWidget;
    ViewColors::setBackgroundColor(pasteRow, Qt::white);
    auto* pasteLayout = new QVBoxLayout(pasteRow);
    pasteLayout->setContentsMargins(10, 8, 10, 8);
    pasteLayout->addWidget(f.paste);
    pasteLayout->addWidget(f.analyse, 0, Qt::AlignRight);
    column->addWidget(pasteRow);
    column->addSpacing(10);

    // QStringList::value returns an empty string for a missing index, so a Look with only three
    // placeholders leaves the city and district fields without one.
    const QStringList& hints = look.placeholders;
    f.name = FormRows::field(hints.value(0));
    f.mobile = FormRows::field(hints.value(1));
    f.province = FormRows::field(hints.value(2));
    f.city = FormRows::field(hints.value(3));
    f.district = FormRows::field(hints.value(4));
    f.street = FormRows::textBox(70);
    f.street->setReturnEndsEditing(true);
    f.streetHint = FormRows::placeholder(f.street->viewport(), QStringLiteral("街道、门牌号等详细地址"),
                                         look.streetHintWidth);
    // The order here is the form's top-to-bottom order; each title is paired with its value
    // widget, and FormRows::row adds look.rowPadding around it.
    const std::pair<QString, QWidget*> rows[] = {
        {look.nameTitle, f.name},           {QStringLiteral("手机号码"), f.mobile},
        {QStringLiteral("省份"), f.province}, {QStringLiteral("城市"), f.city},
        {QStringLiteral("区县"), f.district}, {QStringLiteral("详细地址"), f.street},
    };
    for (const auto& [title, value] : rows)
        column->addWidget(FormRows::row(FormRows::titleLabel(title), value, look.rowPadding));
    column->addSpacing(30);
    return f;
}

void fill(const Fields& fields, const QString& name, const QString& mobile, const QString& province,
          const QString& city, const QString& district, const QString& street) {
    fields.name->setText(name);
    fields.mobile->setText(mobile);
    fields.province->setText(province);
    fields.city->setText(city);
    fields.district->setText(district);
    // The street is a text box, so it takes plain text rather than setText; an empty street makes
    // its hint visible again only after updateHints runs.
    fields.street->setPlainText(street);
}

void updateHints(const Fields& fields) {
    fields.pasteHint->setVisible(fields.paste->toPlainText().isEmpty());
    fields.streetHint->setVisible(fields.street->toPlainText().isEmpty());
}

PickCustomView* areaPicker(const Fields& fields) {
    auto* picker = new PickCustomView;
    ViewColors::setBackgroundColor(picker, Style::pickerBackground());
    // One picker serves all three area fields, so focusing the province, city or district shows
    // the same picker, not one each.
    for (QLineEdit* area : {fields.province, fields.city, fields.district})
        InputViewHost::instance().setInputView(area, picker);
    return picker;
}

void loadArea(PickCustomView* picker, const Fields& fields, int width) {
    // PickerView::kHeight fixes the height; only the width follows the caller's form.
    picker->resize(width, PickerView::kHeight);
    // The fields go with their form; the picker may outlive it for a moment.
    QPointer<QLineEdit> province(fields.province), city(fields.city), district(fields.district);
    picker->loadPickViewType(PickCustomView::Area, fields.province->text(), fields.city->text(),
                             fields.district->text(), {},
                             [province, city, district](const QString& sheng, const QString& shi, const QString& qu, int) {
        // If any of the three fields has been deleted, its QPointer is null and the whole pick is
        // dropped rather than filling only some of them.
        if (!province || !city || !district)
            return;
        province->setText(sheng);
        city->setText(shi);
        district->setText(qu);
    });
}

} // namespace AddressRows
