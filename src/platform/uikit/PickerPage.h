#pragma once
// What the two photo pickers (ImagePickerController, AssetPickerController) share: their page,
// a bold title over the picture file dialog that fills the rest, where a choice the picker does
// not take shows the dialog again and closing the dialog cancels; and the lookup of the pickers
// of a kind (the cropper that follows them too) that are on screen and not yet answered.
#include "platform/uikit/Label.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class Label;
class QWidget;

namespace pickerpage {

// Lays `picker` out top to bottom and puts the title first.
Label* addTitle(QWidget* picker, const QString& text);

// Puts `dialog` below the title: `take` hears the paths chosen and says whether it took them;
// `cancel` hears the dialog closed.
void addDialog(QWidget* picker, QFileDialog* dialog, std::function<bool(const QStringList&)> take,
               std::function<void()> cancel);

// Of the pickers alive, oldest first, those presented and not yet answered.
template <class Picker>
QList<Picker*> shown(const QList<Picker*>& alive) {
    QList<Picker*> result;
    for (Picker* picker : alive)
        if (!picker->isAnswered() && picker->presentingViewController())
            result.append(picker);
    return result;
}

} // namespace pickerpage
