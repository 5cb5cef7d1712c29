#pragma once
// The rows of a person-and-address form, as the customer form and an order's address
// completion both lay them out: a box for a pasted text over its analyse button, the name,
// mobile, province, city and district fields and the street in a text box, each beside its
// title; and the area picker that stands in for the keyboard of the three area fields. Return
// in either text box ends its editing instead of breaking the line.
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QStringList>

class PickCustomView;
class QVBoxLayout;

namespace AddressRows {

// What the forms word and size differently.
struct Look {
    int pasteHeight;
    QString pasteHint;
    int pasteHintWidth; // the hints wrap at these widths (0: on one line)
    int streetHintWidth;
    QString analyseTitle;
    QSize analyseSize;
    QString nameTitle;
    QStringList placeholders; // of name, mobile, province, city and district
    int rowPadding;           // white above and below each field
};

struct Fields {
    TextView* paste;
    Label* pasteHint;
    QPushButton* analyse;
    QLineEdit* name;
    QLineEdit* mobile;
    QLineEdit* province;
    QLineEdit* city;
    QLineEdit* district;
    TextView* street;
    Label* streetHint;
};

// Adds the paste box and the rows of fields to a form's column.
Fields addFields(QVBoxLayout* column, const Look& look);

// Puts the six values in their fields.
void fill(const Fields& fields, const QString& name, const QString& mobile, const QString& province,
          const QString& city, const QString& district, const QString& street);
// Shows each hint only while its box is empty.
void updateHints(const Fields& fields);

// A picker of areas made the input view of the three area fields.
PickCustomView* areaPicker(const Fields& fields);
// Sizes the picker and turns it to the area the fields hold; a pick fills them.
void loadArea(PickCustomView* picker, const Fields& fields, int width);

} // namespace AddressRows
