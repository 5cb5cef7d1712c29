/*
 * Runs the feedback screen: a single text view that holds a gray hint while it is empty.
 * EditingWatcher turns focus changes into textViewDidBeginEditing and textViewDidEndEditing, which
 * swap the hint for an empty text and back. submit refuses the hint and empty text, blocks repeat
 * taps with m_submitting, and posts the text with feedback_type "1". On success it restores the
 * hint and pops the screen.
 */
#include "account/OpinionViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextView.h"

#include <QEvent>
#include <QPointer>

namespace {
// Tells the screen when the text view gains and loses the keyboard.
class EditingWatcher : public QObject {
public:
    EditingWatcher(OpinionViewController* screen, QObject* parent)
        : QObject(parent), m_screen(screen) {}
    // Returning false passes every event on, so the text view still handles its own focus and
    // typing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            m_screen->textViewDidBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            m_screen->textViewDidEndEditing();
        return false;
    }

private:
    OpinionViewController* m_screen;
};
} // namespace

OpinionViewController::OpinionViewController(QWidget* parent)
    : ViewBaseController(parent), m_textview(new TextView(this)) {
    // The scene's text view starts with the hint.
    setText(hint());
}

void OpinionViewController::viewDidLoad() {
    setTitle(QStringLiteral("意见反馈"));
    auto* send = new BarButtonItem(QStringLiteral("提交"), this);
    connect(send, &BarButtonItem::triggered, this, &OpinionViewController::submit);
    setRightBarButtonItem(send);

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Style::groupedBackground());
    setPalette(pal);
    QFont f = m_textview->font();
    f.setPixelSize(15);
    m_textview->setFont(f);
    m_textview->setFrameShape(QFrame::NoFrame);
    m_textview->setObjectName(QStringLiteral("opinionText"));
    m_textview->setStyleSheet(
        QStringLiteral("#opinionText { background: white; border: 1px solid rgb(220,220,220);"
                       " border-radius: 6px; padding: 6px; }"));
    // The watcher is parented to the text view, so it lives and dies with the view it filters.
    m_textview->installEventFilter(new EditingWatcher(this, m_textview));
    // The text view sits 12px in from the top and sides and is 200px tall. A 375-wide screen gives
    // a 351-wide text view. resizeEvent repeats this so the width follows the screen.
    m_textview->setGeometry(12, 12, width() - 24, 200);
}

void OpinionViewController::resizeEvent(QResizeEvent* event) {
    ViewBaseController::resizeEvent(event);
    m_textview->setGeometry(12, 12, width() - 24, 200);
}

void OpinionViewController::setText(const QString& text) {
    m_textview->setPlainText(text);
    // The hint reads as a hint, what the seller writes as text.
    QPalette pal = m_textview->palette();
    // The colour depends only on whether the text equals the hint, so text typed to match the hint
    // exactly is also shown in gray.
    pal.setColor(QPalette::Text, text == hint() ? QColor(170, 170, 170) : QColor(51, 51, 51));
    m_textview->setPalette(pal);
}

void OpinionViewController::textViewDidBeginEditing() {
    // Only the hint is cleared on focus, so text the seller already wrote stays.
    if (m_textview->toPlainText() == hint())
        setText(QString());
}

void OpinionViewController::textViewDidEndEditing() {
    if (m_textview->toPlainText().isEmpty())
        setText(hint());
}

void OpinionViewController::endEditing() {
    if (m_textview->hasFocus())
        m_textview->clearFocus(); // the focus-out runs textViewDidEndEditing
}

void OpinionViewController::mousePressEvent(QMouseEvent* event) {
    // The keyboard is dismissed before the base class sees the press.
    endEditing();
    ViewBaseController::mousePressEvent(event);
}

void OpinionViewController::submit() {
    if (m_submitting)
        return; // the text is on its way already
    const QString text = m_textview->toPlainText();
    // The hint counts as empty, so an untouched screen cannot send it.
    if (text.isEmpty() || text == hint()) {
        m_hud.showError(QStringLiteral("还是写点东西再提交吧"));
        return;
    }
    // The flag is set before the request goes out, so a second tap on "提交" returns at the top.
    m_submitting = true;
    m_hud.showWorking(QStringLiteral("提交中"));
    const QVariantMap params{{QStringLiteral("feedback_type"), QStringLiteral("1")},
                             {QStringLiteral("content"), text}};
    QPointer<OpinionViewController> self(this);
    NetApi::defaultNetApi().postFeedback(params, [self, hud = m_hud](bool ok, const QJsonObject& reply) {
        // The flag is cleared on failure as well, so the seller can try again.
        if (self)
            self->m_submitting = false;
        // The reply uses the captured hud rather than self, so a message can still be shown after
        // the screen is gone.
        if (!hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        hud.showSuccess(QStringLiteral("感谢您对Merivo的支持！"));
        if (!self)
            return;
        // The hint is restored before the pop, so the text view is already reset if the same
        // screen is shown again.
        self->setText(hint());
        if (NavigationController* nav = self->navigationController())
            nav->popViewController(true);
    });
}
