#include "platform/uikit/PickerPage.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace pickerpage {

QLabel* addTitle(QWidget* picker, const QString& text) {
    auto* layout = new QVBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel(text);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(44);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    return title;
}

void addDialog(QWidget* picker, QFileDialog* dialog, std::function<bool(const QStringList&)> take,
               std::function<void()> cancel) {
    QPointer<QFileDialog> guarded(dialog);
    QObject::connect(dialog, &QFileDialog::filesSelected, picker, [guarded, take](const QStringList& paths) {
        if (!take(paths) && guarded)
            guarded->show(); // accepting hid it; the seller chooses again or cancels
    });
    QObject::connect(dialog, &QFileDialog::rejected, picker, [cancel] { cancel(); });
    static_cast<QVBoxLayout*>(picker->layout())->addWidget(dialog, 1);
}

} // namespace pickerpage
