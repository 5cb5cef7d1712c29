/*
 * Feeds a PickerView either three cascading area lists from a ShopCar or one flat item list, and
 * turns the picker's selections into calls of the stored callback. The picker's row counts and
 * titles are read back from m_sheng, m_shi, m_qu and m_source through rowsIn and titleFor, so
 * those lists must change before any reload. A province pick refills the two lower lists, and a
 * city pick refills the lowest.
 */
#include "core/PickCustomView.h"

#include "core/ShopCar.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/Style.h"

namespace {

// Gives the index of the first element whose name equals name, or 0 when nothing matches or the
// list is empty; callers must still check 0 against the list's size.
template <class List, class Name>
int firstNamed(const List& list, const QString& name, Name nameOf) {
    for (int i = 0; i < list.size(); ++i)
        if (nameOf(list[i]) == name)
            return i;
    return 0;
}

// Out-of-range rows, including any row of an empty list, give an empty name.
QString areaName(const QList<SarnelAreaHolder>& list, int row) {
    return row >= 0 && row < list.size() ? list[row].areaName : QString();
}
} // namespace

PickCustomView::PickCustomView(QWidget* parent, const ShopCar* areas)
    : QWidget(parent), m_areas(areas) {
    resize(PickerView::keyWindowWidth(this), PickerView::kHeight);
}

const ShopCar& PickCustomView::areas() const {
    // Without a given ShopCar the look-ups go to the shared default one.
    return m_areas ? *m_areas : ShopCar::defaultShopCar();
}

int PickCustomView::rowsIn(int component) const {
    if (m_type != Area)
        return int(m_source.size());
    switch (component) {
    case 0: return int(m_sheng.size());
    case 1: return int(m_shi.size());
    default: return int(m_qu.size());
    }
}

QString PickCustomView::titleFor(int row, int component) const {
    if (m_type != Area)
        return row >= 0 && row < m_source.size() ? m_source[row].name : QString();
    switch (component) {
    case 0: return areaName(m_sheng, row);
    case 1: return areaName(m_shi, row);
    default: return areaName(m_qu, row);
    }
}

void PickCustomView::loadPickViewType(int type, const QString& str, const QString& str2,
                                      const QString& str3, const QList<Item>& source,
                                      Block block) {
    m_type = type;
    m_block = std::move(block);
    m_source = source;
    // The picker and its hooks are made on the first load only; later loads reuse them with the
    // new data.
    if (!m_picker) {
        m_picker = new PickerView(this);
        m_picker->setBackgroundColor(::Style::pickerBackground());
        m_picker->setRowCount([this](int c) { return rowsIn(c); });
        m_picker->setTitle([this](int row, int c) { return titleFor(row, c); });
        connect(m_picker, &PickerView::didSelectRow, this, &PickCustomView::userPicked);
    }
    m_picker->setNumberOfComponents(type == Area ? 3 : 1);
    m_picker->setGeometry(0, 0, width(), PickerView::kHeight);
    m_picker->show();

    if (type != Area) {
        m_picker->reloadAllComponents();
        m_picker->selectRow(0, 0, false);
        const int row = firstNamed(m_source, str, [](const Item& i) { return i.name; });
        m_picker->reloadAllComponents();
        m_picker->selectRow(row, 0, false);
        return;
    }

    // Provinces are kept only when the read returned rows, so an empty read is tried again on the
    // next load.
    if (!m_shengLoaded) {
        m_sheng = areas().getShengList();
        m_shengLoaded = !m_sheng.isEmpty();
    }
    auto byName = [](const SarnelAreaHolder& a) { return a.areaName; };
    // Empty lists (no database, a province without cities) leave the later columns empty.
    const int sheng = firstNamed(m_sheng, str, byName);
    // Example: str names no province, so sheng is 0 and the first province's cities are read; with
    // no provinces at all, 0 is not below size 0, m_shi stays empty, shi is 0 and m_qu is empty
    // too.
    m_shi = sheng < m_sheng.size() ? areas().getShiList(m_sheng[sheng].idd)
                                   : QList<SarnelAreaHolder>();
    const int shi = firstNamed(m_shi, str2, byName);
    m_qu = shi < m_shi.size() ? areas().getQuList(m_shi[shi].idd) : QList<SarnelAreaHolder>();
    const int qu = firstNamed(m_qu, str3, byName);
    m_picker->reloadAllComponents();
    m_picker->selectRow(sheng, 0, false);
    m_picker->selectRow(shi, 1, false);
    m_picker->selectRow(qu, 2, false);
}

void PickCustomView::userPicked(int row, int component) {
    if (m_type != Area) {
        if (row < 0 || row >= m_source.size())
            return;
        if (m_block)
            m_block(m_source[row].name, m_source[row].idd, QStringLiteral("0"), 0);
        return;
    }
    // A new province refills both lower lists from its first city, reports rows 0 of each, then
    // moves those columns to row 0.
    if (component == 0) {
        if (row < 0 || row >= m_sheng.size())
            return;
        m_shi = areas().getShiList(m_sheng[row].idd);
        m_qu = m_shi.isEmpty() ? QList<SarnelAreaHolder>() : areas().getQuList(m_shi[0].idd);
        m_picker->reloadComponent(1);
        m_picker->reloadComponent(2);
        makeJoinedArea(row, 0, 0);
        m_picker->selectRow(0, 1, true);
        m_picker->selectRow(0, 2, true);
    } else if (component == 1) {
        if (row < 0 || row >= m_shi.size())
            return;
        m_qu = areas().getQuList(m_shi[row].idd);
        m_picker->reloadComponent(2);
        // Only the city column changed, so the province comes from the picker's own selection.
        makeJoinedArea(m_picker->selectedRow(0), row, 0);
        m_picker->selectRow(0, 2, true);
    } else {
        if (row < 0 || row >= m_qu.size())
            return;
        makeJoinedArea(m_picker->selectedRow(0), m_picker->selectedRow(1), row);
    }
}

void PickCustomView::makeJoinedArea(int shengRow, int shiRow, int quRow) {
    if (m_block)
        m_block(areaName(m_sheng, shengRow), areaName(m_shi, shiRow), areaName(m_qu, quRow), 0);
}

void PickCustomView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_picker)
        m_picker->setGeometry(0, 0, width(), PickerView::kHeight);
}
