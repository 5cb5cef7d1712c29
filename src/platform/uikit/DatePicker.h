#pragma once
// The date picker in date mode: three wheels (year, month, day) over one date. A maximum date
// (usually today by Clock) keeps later days out of reach: a pick past it springs back to it,
// as the phone's picker does. date() is what the wheels show; setDate() is the program's
// choice and reports nothing; a date the user picks is reported by dateChanged.
//
//   auto* picker = new DatePicker(panel);
//   picker->setMaximumDate(Clock::instance().now().toLocalTime().date());
//   connect(picker, &DatePicker::dateChanged, ...);
//   picker->userSelectDate(QDate(2015, 5, 31)); // tests: what the user's turn of the wheels does
#include <QDate>
#include <QWidget>

class PickerView;

class DatePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstYear = 2000;

    // Shows today by Clock, with no maximum.
    explicit DatePicker(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate& date); // clamped to the maximum; reports nothing

    QDate maximumDate() const { return m_maximum; }
    // An invalid date removes the maximum. A date past the new maximum moves back to it.
    void setMaximumDate(const QDate& date);

    // What the user's turn of the wheels does: the date (clamped) is shown, then reported
    // when it changed.
    void userSelectDate(const QDate& date);

    PickerView* wheels() const { return m_wheels; }

signals:
    void dateChanged(const QDate& date);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QDate clamped(const QDate& date) const;
    int lastYear() const;
    void show(const QDate& date);
    void wheelPicked(int row, int component);

    PickerView* m_wheels;
    QDate m_date;
    QDate m_maximum;
};
