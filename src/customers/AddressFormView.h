#pragma once
// The form of a person and an address: a box for a pasted text with its analyse button, the
// name and mobile fields, province, city and district from the area picker (the picker stands
// in for the keyboard of those three fields), the detailed address and a save button. Return
// in either text box ends its editing instead of breaking the line.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

    QPlainTextEdit* income_text = nullptr;
    QLabel* incomePlaceHoner = nullptr;
    QPushButton* fenxi = nullptr;
    QLineEdit* name_text = nullptr;
    QLineEdit* tele_text = nullptr;
    QLineEdit* sheng_label = nullptr;
    QLineEdit* shi_label = nullptr;
    QLineEdit* qu_label = nullptr;
    QPlainTextEdit* address = nullptr;
    QLabel* adressPlaceHoner = nullptr;
    QPushButton* baocun = nullptr;
    PickCustomView* picker() const { return m_picker; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadPicker();
    PickCustomView* m_picker = nullptr;
};
