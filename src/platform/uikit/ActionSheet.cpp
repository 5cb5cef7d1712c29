/*
 * Presents a list of choices as a panel at the bottom of a ModalOverlay and reports which one was
 * picked. The constructor fixes the button order and the destructive and cancel indexes.
 * showInView records the sheet in a file-wide list and builds one button per title, each wired to
 * clickButton; a touch outside the panel is mapped to cancel. clickButton closes the sheet, marks
 * it answered, runs the handler, emits, and then schedules deletion.
 */
#include "platform/uikit/ActionSheet.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ModalOverlay.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<ActionSheet*>& sheetsOnScreen() {
    static QList<ActionSheet*> sheets;
    return sheets;
}
} // namespace

ActionSheet::ActionSheet(const QString& title, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle,
                         const QStringList& otherButtonTitles, QObject* parent)
    : QObject(parent), m_title(title) {
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_buttons.append(destructiveButtonTitle);
    }
    m_buttons.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        // The cancel index is the size before appending. For example, destructive "Delete", others
        // {"A", "B"} and cancel "Cancel" give [Delete, A, B, Cancel], with destructive 0 and
        // cancel 3.
        m_cancelIndex = int(m_buttons.size());
        m_buttons.append(cancelButtonTitle);
    }
}

ActionSheet::~ActionSheet() {
    // Leaving the list here keeps shown() free of deleted sheets; the QPointer is null if the
    // overlay is already gone.
    sheetsOnScreen().removeAll(this);
    delete m_overlay.data();
}

int ActionSheet::firstOtherButtonIndex() const {
    const int first = m_destructiveIndex == 0 ? 1 : 0;
    // With [Delete, Cancel] the candidate 1 is the cancel index, so the result is -1.
    return first < m_buttons.size() && first != m_cancelIndex ? first : -1;
}

void ActionSheet::showInView(QWidget* view) {
    if (m_visible || m_answered)
        return;
    m_visible = true;
    // The sheet is recorded before the host check, so a sheet with nowhere to draw still appears
    // in shown() and can still be answered through clickButton.
    sheetsOnScreen().append(this);
    QWidget* host = view ? view->window() : ModalOverlay::defaultHost();
    if (!host)
        return;

    auto* panel = new QFrame;
    panel->setObjectName("actionSheetPanel");
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    if (!m_title.isEmpty()) {
        auto* title = new Label(m_title, nullptr);
        title->setObjectName("actionSheetTitle");
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setMinimumHeight(44);
        layout->addWidget(title);
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto* button = new Button(m_buttons.at(i));
        button->setObjectName(i == m_cancelIndex        ? "actionSheetCancelButton"
                              : i == m_destructiveIndex ? "actionSheetDestructiveButton"
                                                        : "actionSheetButton");
        button->setFlat(true);
        button->setMinimumHeight(44);
        if (i == m_cancelIndex)
            layout->addSpacing(8);
        // i is captured by value, so each button reports its own index.
        connect(button, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        layout->addWidget(button);
    }
    m_overlay = new ModalOverlay(host, panel, ModalOverlay::Placement::Bottom);
    // Without a cancel button, an outside touch does nothing and the sheet stays up.
    connect(m_overlay, &ModalOverlay::outsideClicked, this, [this] {
        if (m_cancelIndex >= 0)
            clickButton(m_cancelIndex);
    });
}

void ActionSheet::clickButton(int index) {
    // m_visible is false after the first answer, so a second click or a late signal cannot answer
    // twice.
    if (!m_visible || index < 0 || index >= m_buttons.size())
        return;
    close();
    m_answered = true;
    if (m_handler)
        m_handler(this, index);
    emit clickedButtonAtIndex(index);
    // Deletion is deferred so the handler and the signal's receivers can still use the sheet.
    deleteLater();
}

void ActionSheet::close() {
    m_visible = false;
    sheetsOnScreen().removeAll(this);
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
    }
}

QList<ActionSheet*> ActionSheet::shown() { return sheetsOnScreen(); }

ActionSheet* ActionSheet::lastShown() { return sheetsOnScreen().isEmpty() ? nullptr : sheetsOnScreen().last(); }

void ActionSheet::clearShown() {
    // This is a copy, since close() removes each sheet from the list being walked.
    const auto sheets = sheetsOnScreen();
    for (ActionSheet* sheet : sheets) {
        sheet->close();
        sheet->deleteLater();
    }
}
