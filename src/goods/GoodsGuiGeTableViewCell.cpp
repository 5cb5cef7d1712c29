/*
 * Builds one spec row of the publishing form: three titled fields and a delete button, laid out in
 * fixed 40-pixel bands, that report to a block the form supplies. setDataSource fills the fields
 * and stores the block, and m_configuring keeps hand-overs quiet while it runs. Ending an edit in
 * any field calls handOver, which sends action 0 with all three current texts. The delete button
 * sends action 1 with empty texts. Without a block, neither call does anything.
 */
#include "goods/GoodsGuiGeTableViewCell.h"

#include "goods/FaBuForm.h"
#include "goods/GoodsCellLook.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

GoodsGuiGeTableViewCell::GoodsGuiGeTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    // The titles are kept in this order because layoutDefaultViews pairs m_titles[i] with the
    // field at the same index.
    for (const char* t : {"规格", "价格", "库存"}) {
        auto* l = new Label(QString::fromUtf8(t), this);
        l->setStyleSheet(QStringLiteral("font-size: 14px; color: rgb(51,51,51);"));
        m_titles << l;
    }
    m_guige = GoodsCellLook::formField(this, QStringLiteral("如:红色 XL"));
    m_price = GoodsCellLook::formField(this, QStringLiteral("请输入价格"));
    m_skunum = GoodsCellLook::formField(this, QStringLiteral("请输入库存"));
    // The hints only shape the on-screen keyboard; the block still gets whatever text the field
    // holds.
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_skunum->setInputMethodHints(Qt::ImhDigitsOnly);
    m_delete = new Button(QStringLiteral("删除"), this);
    m_delete->setIcon(QIcon(QStringLiteral(":/images/shanchu.png")));
    m_delete->setFlat(true);
    m_delete->setStyleSheet(QStringLiteral("color: rgb(255,41,104); border: none; font-size: 13px;"));
    // Each field hands over all three texts, not only its own, so the block always sees a whole
    // row.
    for (QLineEdit* f : {m_guige, m_price, m_skunum})
        connect(f, &QLineEdit::editingFinished, this, [this] { handOver(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { shanchu(); });
}

// A field that has the focus when the row goes loses it while the row is being taken down: its
// end of editing must not reach a row whose members are gone.
GoodsGuiGeTableViewCell::~GoodsGuiGeTableViewCell() {
    for (QLineEdit* f : {m_guige, m_price, m_skunum})
        disconnect(f, nullptr, this, nullptr);
}

void GoodsGuiGeTableViewCell::setDataSource(const AddStock& row, bool edit, Block block) {
    // Raised for the whole refill, so the block never hears a mix of the previous row's texts and
    // this row's.
    m_configuring = true;
    // The block is swapped before the texts, so any later hand-over reaches the owner of the row
    // now shown.
    m_block = std::move(block);
    m_guige->setText(FaBuForm::specText(row));
    m_price->setText(FaBuForm::valueText(row.price));
    m_skunum->setText(FaBuForm::valueText(row.usable_qty));
    // Only the spec field follows edit; price and stock stay editable either way.
    m_guige->setEnabled(edit);
    m_guige->setStyleSheet(edit ? QStringLiteral("font-size: 14px; color: black;")
                                : QStringLiteral("font-size: 14px; color: rgb(170,170,170);"));
    m_configuring = false;
}

void GoodsGuiGeTableViewCell::handOver() {
    if (!m_configuring && m_block)
        m_block(0, m_guige->text(), m_price->text(), m_skunum->text());
}

void GoodsGuiGeTableViewCell::shanchu() {
    if (m_block)
        m_block(1, QString(""), QString(""), QString(""));
}

// For a width of 375 the spec field spans x 70 to 295 (80 px kept on the right), leaving x 300 to
// 365 for the delete button. Price and stock, at y 48 and 88, run to 360.
void GoodsGuiGeTableViewCell::layoutDefaultViews() {
    const int w = width();
    const QList<QLineEdit*> fields{m_guige, m_price, m_skunum};
    for (int i = 0; i < 3; ++i) {
        m_titles[i]->setGeometry(15, 8 + 40 * i, 50, 36);
        fields[i]->setGeometry(70, 8 + 40 * i, w - 70 - (i == 0 ? 80 : 15), 36);
    }
    m_delete->setGeometry(w - 75, 8, 65, 36);
}
