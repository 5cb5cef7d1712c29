/*
 * Shows a one-column PickerView over a list of Reason items and reports rows to a stored callback:
 * user picks as (row, false), and load-time selections follow loadPickViewStr's flags. The picker
 * is built on the first load, and each later load replaces the list and callback.
 */
#include "core/PickerSView.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/Style.h"

PickerSView::PickerSView(QWidget* parent) : QWidget(parent) {
    resize(PickerView::keyWindowWidth(this), PickerView::kHeight);
}

QString PickerSView::rowTitle(const Reason& item) {
    const QJsonValue& v = item.exchange_reason_name;
    // A missing or null name shows as an empty row.
    return v.isUndefined() || v.isNull() ? QString() : ns::text(v);
}

void PickerSView::loadPickViewStr(const QString& name, const QList<Reason>& source,
                                  bool autoReport, Block block) {
    // Returning here leaves the previous list, callback and picker untouched.
    if (source.isEmpty())
        return;
    m_block = std::move(block);
    m_sourceArray = source;
    if (!m_picker) {
        m_picker = new PickerView(this);
        m_picker->setBackgroundColor(::Style::pickerBackground());
        m_picker->setRowCount([this](int) { return int(m_sourceArray.size()); });
        m_picker->setTitle([this](int row, int) {
            return row >= 0 && row < m_sourceArray.size() ? rowTitle(m_sourceArray[row]) : QString();
        });
        m_picker->setNumberOfComponents(1);
        connect(m_picker, &PickerView::didSelectRow, this, [this](int row, int) {
            if (m_block)
                m_block(row, false);
        });
    }
    resize(PickerView::keyWindowWidth(this), PickerView::kHeight);
    m_picker->setGeometry(0, 0, width(), PickerView::kHeight);
    m_picker->reloadAllComponents();
    m_picker->selectRow(0, 0, false);
    m_picker->show();

    // With autoReport and a match at row i, the callback hears (0, false) and then (i, false); a
    // match at row 0 reports 0 twice. Only the first matching row counts.
    if (autoReport && m_block)
        m_block(0, false);
    for (int i = 0; i < m_sourceArray.size(); ++i) {
        if (ns::isEqualToString(m_sourceArray[i].exchange_reason_name, name)) {
            m_picker->reloadAllComponents();
            m_picker->selectRow(i, 0, false);
            if (m_block)
                m_block(i, false);
            break;
        }
    }
}

void PickerSView::done() {
    if (m_block)
        m_block(0, true);
    hiddfromView();
}

void PickerSView::hiddfromView() {
    hide();
    setParent(nullptr);
}

void PickerSView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_picker)
        m_picker->setGeometry(0, 0, width(), PickerView::kHeight);
}
