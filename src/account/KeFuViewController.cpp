/*
 * Shows the service numbers in a plain table under a note header. viewWillAppear asks postCustomer
 * for them every time; the reply replaces m_telephoneArray and reloads the table. cellForRow fills
 * reused KeFuCells from that list. A tap opens a telprompt URL, but only for text that
 * isCallableNumber accepts. The cell lays out its own labels, giving the number its natural width
 * up to three quarters of the row.
 */
#include "account/KeFuViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {
const QString kKeFuCellId = QStringLiteral("kefutel");

// The note above the numbers and a hairline under it, following the table's width.
class NoteHeader : public QWidget {
public:
    // The header is 50 high: the note takes the first 49 and the hairline sits at 49.
    NoteHeader()
        : m_note(new Label(KeFuViewController::noteText(), this)),
          m_line(new ColorView(::Style::groupedBackground(), this)) {
        m_note->setWordWrap(true);
        QFont f = m_note->font();
        f.setPixelSize(14);
        m_note->setFont(f);
        m_note->setStyleSheet(QStringLiteral("color: grey;"));
    }

protected:
    // Geometry follows the width, so the wrapped note reflows when the table resizes.
    void resizeEvent(QResizeEvent*) override {
        m_note->setGeometry(10, 0, width() - 20, 49);
        m_line->setGeometry(0, 49, width(), 1);
    }

private:
    Label* m_note;
    ColorView* m_line;
};
} // namespace

KeFuCell::KeFuCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), nameLabel(new Label(this)), mobileLabel(new Label(this)) {
    for (Label* l : {nameLabel, mobileLabel}) {
        QFont f = l->font();
        f.setPixelSize(15);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(::Style::systemBlue().name()));
    }
    mobileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A number cut short dials another: it shrinks to show itself whole before it is cut.
    mobileLabel->setShrinks(true);
}

void KeFuCell::setTele(const KeFuTele& tele) {
    nameLabel->setText(ns::labelText(tele.merchant_name));
    mobileLabel->setText(ns::labelText(tele.mobile));
    // Layout runs right after the texts are set, so the number's sizeHint reflects the new text.
    layoutDefaultViews();
}

void KeFuCell::layoutDefaultViews() {
    constexpr int kMargin = 15;
    constexpr int kGap = 10;
    const int w = width();
    const int h = height();
    // For a width of 375: room = 375 - 30 - 10 = 335 and the cap is 251. A number wanting 120 gets
    // 120, leaving 215 for the name; one wanting 300 gets 251 and shrinks to fit.
    const int room = std::max(0, w - 2 * kMargin - kGap);
    // The number takes what it needs, up to three quarters of the row; the name has the rest.
    const int wanted = mobileLabel->sizeHint().width();
    const int numberWidth = std::min(wanted, room * 3 / 4);
    const int nameWidth = room - numberWidth;
    nameLabel->setGeometry(kMargin, 0, nameWidth, h);
    mobileLabel->setGeometry(w - kMargin - numberWidth, 0, numberWidth, h);
}

KeFuViewController::KeFuViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent) {}

void KeFuViewController::viewDidLoad() {
    setTitle(QStringLiteral("联系客服"));
    TableView* table = tableView();
    table->registerClass<KeFuCell>(kKeFuCellId);

    auto* header = new NoteHeader;
    // The header is sized to the screen's width at load; its own resizeEvent places the note and
    // the line.
    header->resize(width(), 50);
    table->setTableHeaderView(header);
    auto* footer = new QWidget;
    footer->resize(0, 0);
    table->setTableFooterView(footer);
}

void KeFuViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    requestNumbers();
}

void KeFuViewController::requestNumbers() {
    QPointer<KeFuViewController> self(this);
    NetApi::defaultNetApi().postCustomer({}, [self](bool ok, const QJsonObject& reply) {
        // A reply that arrives after the screen has gone is dropped.
        if (!self)
            return;
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        self->m_telephoneArray = KeFuTele::setDataSource(reply);
        self->tableView()->reloadData();
        // The hud is dismissed only on success; on failure the error shown by acceptOrShowError
        // stays up.
        self->m_hud.dismiss();
    });
}

TableViewCell* KeFuViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    // The cast relies on kKeFuCellId being registered to KeFuCell in viewDidLoad.
    auto* cell = static_cast<KeFuCell*>(tableView->dequeueReusableCell(kKeFuCellId));
    // at() is not bounds-checked here; numberOfRows reports this same list's size.
    cell->setTele(m_telephoneArray.at(ip.row));
    return cell;
}

bool KeFuViewController::isCallableNumber(const QString& number) {
    // For example, "400-123-4567" and "+86 10 1234" pass, "---" fails for having no digit, and
    // "123#4" fails on "#".
    static const QRegularExpression dial(QStringLiteral("^[0-9+\\- ]+$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return dial.match(number).hasMatch() && number.contains(digit);
}

void KeFuViewController::didSelectRow(TableView* tableView, const IndexPath& ip) {
    tableView->deselectRow(ip);
    // Rows outside the current list are ignored.
    if (ip.row < 0 || ip.row >= m_telephoneArray.size())
        return;
    const QString number = ns::labelText(m_telephoneArray.at(ip.row).mobile);
    // The number goes to the system unchanged (an extension after "-" too), but only when it
    // is a number: anything else could make the address mean something else.
    if (!isCallableNumber(number))
        return;
    Application::sharedApplication().openURL(QUrl(QStringLiteral("telprompt:") + number));
}
