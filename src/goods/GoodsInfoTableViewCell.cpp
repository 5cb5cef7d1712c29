/*
 * Builds the form row for name, price, category, brand and description, and keeps the chosen
 * category and brand as Reason values beside the texts shown. setDataName refills everything and
 * builds the category picker, plus a brand picker when brands are given, installing each as its
 * field's input view. Choosing a category stores it and asks its brands. A reply still matching
 * the chosen category replaces the brand list, clears a brand the list lacks and rebuilds the
 * brand picker. handOver sends all values and the brand list to the block, except while
 * setDataName runs.
 */
#include "goods/GoodsInfoTableViewCell.h"

#include "core/Envelope.h"
#include "core/FormRows.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "goods/GoodsCellLook.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/TextView.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// Both read through ns::labelText, so categories and brands are compared by the text of their ids.
QString idOf(const Reason& r) { return ns::labelText(r.exchange_reason_id); }
QString nameOf(const Reason& r) { return ns::labelText(r.exchange_reason_name); }

// Used for the starting category and brand, and for a brand that a new brand list no longer holds.
Reason fresh() { return Reason(QJsonValue(QJsonValue::Undefined), QStringLiteral("")); }

// Each call makes a new 216-high picker at the cell's width; the caller loads it and installs it
// as a field's input view.
PickerSView* picker(int width) {
    auto* p = new PickerSView;
    p->resize(width, 216);
    p->setAttribute(Qt::WA_StyledBackground);
    p->setStyleSheet(QStringLiteral("background: rgb(255,253,240);"));
    return p;
}

} // namespace

GoodsInfoTableViewCell::GoodsInfoTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), m_fenLei(fresh()), m_pinPai(fresh()) {
    setSelectionHighlight(false);
    // Title order matters: layoutDefaultViews places titles 0 to 3 beside the four line fields and
    // title 4 beside the description.
    for (const char* t : {"商品名称", "价格", "分类", "品牌", "商品描述"}) {
        auto* l = new Label(QString::fromUtf8(t), this);
        l->setStyleSheet(QStringLiteral("font-size: 14px; color: rgb(51,51,51);"));
        m_titles << l;
    }
    m_name = GoodsCellLook::formField(this, QStringLiteral("请输入商品名称"));
    m_price = GoodsCellLook::formField(this, QStringLiteral("请输入价格"));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_lei = GoodsCellLook::formField(this, QStringLiteral("请选择分类"));
    m_pai = GoodsCellLook::formField(this, QStringLiteral("请选择品牌"));
    // Chosen on their pickers, never typed.
    m_lei->setReadOnly(true);
    m_pai->setReadOnly(true);
    // The brand field takes focus only once a brand list exists; setDataName and brandsArrived
    // switch this with the list.
    m_pai->setFocusPolicy(Qt::NoFocus);
    m_info = new TextView(this);
    m_info->setPlaceholderText(QStringLiteral("请输入商品描述"));
    m_info->setStyleSheet(QStringLiteral("font-size: 14px; border: 1px solid rgb(224,225,225);"
                                         " border-radius: 4px;"));
    // A TextView has no editingFinished, so the filter hands the values over when the description
    // loses focus.
    m_info->installEventFilter(this);
    FormRows::levelWithFirstLine(m_titles[4], m_info);
    for (QLineEdit* f : {m_name, m_price, m_lei, m_pai})
        connect(f, &QLineEdit::editingFinished, this, [this] { handOver(); });
}

// A field that has the focus when the row goes loses it while the row is being taken down: its
// end of editing must not reach a row whose members are gone.
GoodsInfoTableViewCell::~GoodsInfoTableViewCell() {
    for (QLineEdit* f : {m_name, m_price, m_lei, m_pai})
        disconnect(f, nullptr, this, nullptr);
    // Without this, the description losing focus during teardown would run handOver on a row being
    // destroyed.
    m_info->removeEventFilter(this);
}

bool GoodsInfoTableViewCell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_info && event->type() == QEvent::FocusOut)
        handOver();
    // Only watches; the base class still decides what becomes of the event.
    return TableViewCell::eventFilter(watched, event);
}

void GoodsInfoTableViewCell::setDataName(const QString& name, const QString& price,
                                         const Reason& fenLei, const Reason& pinPai,
                                         const QString& info, const QList<Reason>& leiMuArray,
                                         const QList<Reason>& pinPaiArray, bool edit, Block block) {
    // Stays raised until both pickers are built, so the pickers' reports while loading are
    // recorded instead of acted on.
    m_configuring = true;
    m_block = std::move(block);
    m_name->setText(name);
    m_price->setText(price);
    m_lei->setText(nameOf(fenLei));
    m_pai->setText(nameOf(pinPai));
    m_info->setPlainText(info);
    m_leiMuArray = leiMuArray;
    m_pinPaiArray = pinPaiArray;
    m_fenLei = fenLei;
    m_pinPai = pinPai;
    // Kept for brand pickers that brandsArrived builds later.
    m_edit = edit;

    // The picker reports row 0 and then the row named like the field; only the last report
    // counts, so one configuration chooses (and asks brands) once.
    m_leiPicker = picker(width());
    // -1 means no report came while loading. Reports after this method returns find m_configuring
    // down and call chooseCategory directly.
    int chosen = -1;
    m_leiPicker->loadPickViewStr(m_lei->text(), m_leiMuArray, edit,
                                 [this, &chosen](int row, bool) {
                                     if (m_configuring)
                                         chosen = row;
                                     else
                                         chooseCategory(row);
                                 });
    InputViewHost::instance().setInputView(m_lei, m_leiPicker);
    // With no brands there is nothing to pick, so no new brand picker is built and the brand field
    // takes no focus.
    if (!m_pinPaiArray.isEmpty())
        buildBrandPicker();
    m_pai->setFocusPolicy(m_pinPaiArray.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    m_configuring = false;
    // Runs after the flag is lowered so its brand request and hand-over go through. If the picker
    // reported 0 and then 3, only row 3 is chosen and one brand request goes out.
    if (chosen >= 0)
        chooseCategory(chosen);
}

void GoodsInfoTableViewCell::chooseCategory(int row) {
    // Out-of-range rows, including -1, change nothing.
    if (row < 0 || row >= m_leiMuArray.size())
        return;
    m_fenLei = m_leiMuArray.at(row);
    m_lei->setText(nameOf(m_fenLei));
    // updataPinpai skips the request when this category's brands are already held or already being
    // asked.
    updataPinpai(idOf(m_fenLei));
    handOver();
}

void GoodsInfoTableViewCell::chooseBrand(int row) {
    if (row < 0 || row >= m_pinPaiArray.size())
        return;
    m_pinPai = m_pinPaiArray.at(row);
    m_pai->setText(nameOf(m_pinPai));
    handOver();
}

void GoodsInfoTableViewCell::updataPinpai(const QString& cid) {
    // Skipped for an empty id, for a request already in flight for cid, and for a cid whose
    // non-empty brand list is held. A cid whose held list is empty is asked again.
    if (cid.isEmpty() || cid == m_askingCid || (cid == m_brandsCid && !m_pinPaiArray.isEmpty()))
        return;
    m_askingCid = cid;
    // The reply may come after the cell is gone; the QPointer lets the callback see that and
    // return.
    QPointer<GoodsInfoTableViewCell> self(this);
    NetApi::defaultNetApi().postCatstylebrands(
        {{QStringLiteral("cid"), cid}}, [self, cid](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            // The in-flight mark is cleared only if it still names this cid; a request made since
            // for another category keeps its own mark.
            if (self->m_askingCid == cid)
                self->m_askingCid.clear();
            // A category chosen since then has its own brands.
            if (cid != idOf(self->m_fenLei))
                return;
            // The reply is used only when acceptOrShowError lets it through; otherwise the held
            // brands stay as they were.
            if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            self->brandsArrived(cid, Reason::setDataSourcePinpai(reply));
        });
}

void GoodsInfoTableViewCell::brandsArrived(const QString& cid, const QList<Reason>& brands) {
    m_brandsCid = cid;
    m_pinPaiArray = brands;
    // The current brand is kept only if some new brand has the same id text. With brand id "12"
    // and new ids "7" and "12" it stays; with only "7" it is cleared.
    bool known = false;
    for (const Reason& b : brands)
        known = known || idOf(b) == idOf(m_pinPai);
    if (!known) {
        m_pinPai = fresh();
        m_pai->clear();
    }
    // Rebuilt even for an empty list; the focus policy then keeps the field from opening it.
    buildBrandPicker();
    m_pai->setFocusPolicy(brands.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    // The form hears the new list and, where it changed, the cleared brand.
    handOver();
}

void GoodsInfoTableViewCell::buildBrandPicker() {
    // A fresh picker each time, loaded with the field's current text so it settles on the brand
    // shown.
    m_paiPicker = picker(width());
    QPointer<GoodsInfoTableViewCell> self(this);
    // Unlike the category picker, reports are not deferred; chooseBrand runs at once, and its
    // hand-over is held back only while m_configuring is raised.
    m_paiPicker->loadPickViewStr(m_pai->text(), m_pinPaiArray, m_edit, [self](int row, bool) {
        if (self)
            self->chooseBrand(row);
    });
    InputViewHost::instance().setInputView(m_pai, m_paiPicker);
}

void GoodsInfoTableViewCell::handOver() {
    if (m_configuring || !m_block)
        return;
    // The brand list goes along so the form can keep it with the row it rebuilds the cell from.
    m_block(m_name->text(), m_price->text(), m_fenLei, m_pinPai, m_info->toPlainText(), m_pinPaiArray);
}

// The four line fields sit at y 6, 46, 86 and 126, each starting at x 90 and ending 15 px from the
// right edge (270 wide at a width of 375). The description box starts at y 170 and is 80 high.
void GoodsInfoTableViewCell::layoutDefaultViews() {
    const int w = width();
    const QList<QLineEdit*> fields{m_name, m_price, m_lei, m_pai};
    for (int i = 0; i < 4; ++i) {
        m_titles[i]->setGeometry(15, 6 + 40 * i, 70, 36);
        fields[i]->setGeometry(90, 6 + 40 * i, w - 105, 36);
    }
    m_titles[4]->setGeometry(15, 166, 70, 36);
    m_info->setGeometry(90, 170, w - 105, 80);
}
