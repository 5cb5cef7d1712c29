#pragma once
// The form of a person and an address: a box for a pasted text with its analyse button, the
// name and mobile fields, province, city and district from the area picker (the picker stands
// in for the keyboard of those three fields), the detailed address and a save button. Return
// in either text box ends its editing instead of breaking the line.
#include "core/AddressRows.h"
#include "platform/uikit/Label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

class PickCustomView;

class AddressFormView : public QScrollArea {
    Q_OBJECT
public:
    explicit AddressFormView(const QString& saveTitle, QWidget* parent = nullptr);

    // Fills the form; the picker preselects the area given.
    void setValues(const QString& name, const QString& mobile, const QString& province, const QString& city,
                   const QString& district, const QString& street);
    // Splits the pasted text with the address parser into the six fields; a part not found
    // empties its field.
    void zhinengfenxi();
    void endEditing();
    void updatePlaceholders();

private:
    AddressRows::Fields m_fields{};

public:
    // The form's widgets by the names the screens use.
    TextView*& income_text = m_fields.paste;
    Label*& incomePlaceHoner = m_fields.pasteHint;
    QPushButton*& fenxi = m_fields.analyse;
    QLineEdit*& name_text = m_fields.name;
    QLineEdit*& tele_text = m_fields.mobile;
    QLineEdit*& sheng_label = m_fields.province;
    QLineEdit*& shi_label = m_fields.city;
    QLineEdit*& qu_label = m_fields.district;
    TextView*& address = m_fields.street;
    Label*& adressPlaceHoner = m_fields.streetHint;
    QPushButton* baocun = nullptr;
    PickCustomView* picker() const { return m_picker; }

private:
    void loadPicker();
    PickCustomView* m_picker = nullptr;
};
