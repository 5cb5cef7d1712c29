#include "platform/uikit/PickerPage.h"
#include "platform/uikit/Label.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace pickerpage {

Label* addTitle(QWidget* picker, const QString& text) {
    auto* layout = new QVBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new Label(text);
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
    // The dialog reports the choice before its accept hides it, so a choice the picker did not
    // take shows the dialog again only once that accept is over: the seller chooses again or
    // cancels.
    auto refused = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, picker,
                     [take, refused](const QStringList& paths) { *refused = !take(paths); });
    QObject::connect(dialog, &QDialog::accepted, picker, [guarded, refused] {
        if (*refused && guarded)
            guarded->show();
        *refused = false;
    });
    QObject::connect(dialog, &QFileDialog::rejected, picker, [cancel] { cancel(); });
    static_cast<QVBoxLayout*>(picker->layout())->addWidget(dialog, 1);
}

} // namespace pickerpage
