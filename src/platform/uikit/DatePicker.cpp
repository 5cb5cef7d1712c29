/*
 * Keeps one date, m_date, and mirrors it in a PickerView with three wheels: year, month and day.
 * Every change of date goes through show(), which clamps the date, reloads the wheels and selects
 * the matching rows. A wheel turn is rebuilt into a whole date by wheelPicked and handed to
 * userSelectDate. userSelectDate emits dateChanged only when the clamped date differs from the one
 * before, while setDate and setMaximumDate report nothing.
 */
#include "platform/uikit/DatePicker.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/PickerView.h"

namespace {
enum Component { Year, Month, Day };
} // namespace

DatePicker::DatePicker(QWidget* parent) : QWidget(parent), m_wheels(new PickerView(this)) {
    m_wheels->setNumberOfComponents(3);
    // Row counts are read again on each reload. The year wheel spans kFirstYear to lastYear(), and
    // the day wheel follows the shown month, e.g. 29 rows for February 2016.
    m_wheels->setRowCount([this](int component) {
        switch (component) {
        case Year: return lastYear() - kFirstYear + 1;
        case Month: return 12;
        default: return m_date.daysInMonth();
        }
    });
    m_wheels->setTitle([](int row, int component) {
        switch (component) {
        case Year: return QStringLiteral("%1年").arg(kFirstYear + row);
        case Month: return QStringLiteral("%1月").arg(row + 1);
        default: return QStringLiteral("%1日").arg(row + 1);
        }
    });
    connect(m_wheels, &PickerView::didSelectRow, this, &DatePicker::wheelPicked);
    resize(375, PickerView::kHeight);
    // The first show happens here, so date() already holds today (clamped) once the constructor
    // returns.
    show(Clock::instance().now().toLocalTime().date());
}

int DatePicker::lastYear() const {
    // Without a maximum the wheel reaches a few years past the date shown.
    const int shown = m_date.isValid() ? m_date.year() : kFirstYear;
    // For example, with no maximum and a shown year of 2015 the wheel ends at 2025; with a maximum
    // in 2023 it ends at 2023.
    return m_maximum.isValid() ? std::max(m_maximum.year(), kFirstYear) : std::max(shown, kFirstYear) + 10;
}

QDate DatePicker::clamped(const QDate& date) const {
    // An invalid date keeps the one shown now.
    QDate d = date.isValid() ? date : m_date;
    // An early date such as 1999-06-15 becomes 1 January of kFirstYear.
    if (d.year() < kFirstYear)
        d = QDate(kFirstYear, 1, 1);
    if (m_maximum.isValid() && d > m_maximum)
        d = m_maximum;
    return d;
}

void DatePicker::show(const QDate& date) {
    m_date = clamped(date);
    // The reload must come before selecting, because the year and day row counts depend on the new
    // m_date. For example, row 30 (day 31) does not exist while the wheel still holds a 30-day
    // month.
    m_wheels->reloadAllComponents();
    m_wheels->selectRow(m_date.year() - kFirstYear, Year);
    m_wheels->selectRow(m_date.month() - 1, Month);
    m_wheels->selectRow(m_date.day() - 1, Day);
}

void DatePicker::setDate(const QDate& date) { show(date); }

void DatePicker::setMaximumDate(const QDate& date) {
    m_maximum = date;
    show(m_date);
}

void DatePicker::userSelectDate(const QDate& date) {
    const QDate before = m_date;
    // show() clamps the date, so a pick past the maximum springs back and may equal the old date;
    // in that case nothing is emitted.
    show(date);
    if (m_date != before)
        emit dateChanged(m_date);
}

void DatePicker::wheelPicked(int row, int component) {
    int y = m_date.year();
    int m = m_date.month();
    int d = m_date.day();
    // Only the turned wheel's part changes; the other two parts come from the date shown.
    switch (component) {
    case Year: y = kFirstYear + row; break;
    case Month: m = row + 1; break;
    default: d = row + 1; break;
    }
    // A day the new month lacks (31 in April) becomes that month's last day.
    d = std::min(d, QDate(y, m, 1).daysInMonth());
    userSelectDate(QDate(y, m, d));
}

void DatePicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_wheels->setGeometry(rect());
}
