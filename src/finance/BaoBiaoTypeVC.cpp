/*
 * Lists two fixed statistics kinds whose row index plus one is the kind code. cellForRow marks the
 * row matching selectType, and didSelectRow closes the picker before telling the delegate about a
 * change. The delegate is called only while its owner object lives, which a QPointer tracks. Cells
 * expose their two labels by tag number, which is how cellForRow reaches them.
 */
#include "finance/BaoBiaoTypeVC.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"

#include <QPixmap>

BaoBiaoTypeCell::BaoBiaoTypeCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), m_text(new Label(this)), m_check(new Label(this)) {
    setSelectionHighlight(false);
    QFont f = m_text->font();
    f.setPixelSize(16);
    m_text->setFont(f);
    m_check->setPixmap(QPixmap(QStringLiteral(":/images/duihao.png")));
    m_check->setScaledContents(true);
    m_check->hide();
}

// Only tags 101 and 102 are known; any other tag gives null, and cellForRow asks only for these
// two.
Label* BaoBiaoTypeCell::viewWithTag(int tag) const {
    return tag == 101 ? m_text : tag == 102 ? m_check : nullptr;
}

void BaoBiaoTypeCell::layoutDefaultViews() {
    m_text->setGeometry(15, 0, width() - 60, height());
    // The check mark is 22 px square, its right edge 15 px from the cell's right edge (width minus
    // 37 plus 22), centred vertically.
    m_check->setGeometry(width() - 37, (height() - 22) / 2, 22, 22);
}

BaoBiaoTypeVC::BaoBiaoTypeVC(QWidget* parent) : TableViewController(TableView::Style::Plain, parent) {
    tableView()->registerClass<BaoBiaoTypeCell>(QStringLiteral("Cell"));
}

void BaoBiaoTypeVC::setDelegate(BaoBiaoTypeDelegate* delegate, QObject* owner) {
    m_delegate = delegate;
    m_delegateOwner = owner;
}

void BaoBiaoTypeVC::viewDidLoad() {
    setTitle(QStringLiteral("统计分类"));
    auto* cancelItem = new BarButtonItem(QStringLiteral("取消"));
    connect(cancelItem, &BarButtonItem::triggered, this, &BaoBiaoTypeVC::cancel);
    setRightBarButtonItem(cancelItem);
    auto* footer = new QWidget;
    footer->resize(0, 0);
    tableView()->setTableFooterView(footer);
    m_dataArray = {QStringLiteral("自己"), QStringLiteral("代理")};
    tableView()->reloadData();
}

void BaoBiaoTypeVC::cancel() { dismissViewController(true); }

TableViewCell* BaoBiaoTypeVC::cellForRow(TableView* tv, const IndexPath& ip) {
    auto* cell = static_cast<BaoBiaoTypeCell*>(tv->dequeueReusableCell(QStringLiteral("Cell")));
    // Kind codes are one-based and rows zero-based: selectType "2" marks row 1, and a code outside
    // 1 to 2 marks no shown row.
    const bool selected = ip.row == ns::intValue(m_selectType) - 1;
    cell->viewWithTag(101)->setText(m_dataArray.value(ip.row));
    cell->viewWithTag(101)->setStyleSheet(selected ? QStringLiteral("color: red;")
                                                   : QStringLiteral("color: black;"));
    cell->viewWithTag(102)->setVisible(selected);
    return cell;
}

void BaoBiaoTypeVC::didSelectRow(TableView*, const IndexPath& ip) {
    // Row 0 gives "1", row 1 gives "2".
    const QString type = QString::number(ip.row + 1);
    // Dismiss first: the delegate may reload at once.
    BaoBiaoTypeDelegate* delegate = m_delegateOwner ? m_delegate : nullptr;
    const bool changed = type != m_selectType;
    dismissViewController(true);
    // Choosing the kind already shown only closes the picker.
    if (changed && delegate)
        delegate->changeTypeWithType(type);
}
