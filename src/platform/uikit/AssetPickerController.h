#pragma once
// The photo picker that takes several photos at once, presented modally by a screen: the image
// files of the Pictures folder, several selectable. A screen sets how many it may take; choosing
// more shows the alert "Exceed Maximum Number Of Selection" ("OK") and leaves the picker open.
//
// The picker answers once, through its handlers: the chosen photos in order (each read at full
// resolution, turned the way it was taken) or a cancel. Like the single picker it does not
// dismiss itself; the screen does, in its handlers. Without any handler it dismisses itself.
//
// Tests answer for the user: AssetPickerController::lastShown()->pickImages({a, b}) or
// ->cancel(); pickFiles(paths) goes through the same reading as the file dialog.
#include "platform/uikit/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

class QFileDialog;

class AssetPickerController : public ViewController {
    Q_OBJECT
public:
    using FinishHandler =
        std::function<void(AssetPickerController* picker, const QList<QImage>& images)>;
    using CancelHandler = std::function<void(AssetPickerController* picker)>;

    explicit AssetPickerController(QWidget* parent = nullptr);
    ~AssetPickerController() override;

    // The message of the alert shown when more photos are chosen than allowed.
    static QString exceedMessage();

    int maximumNumberOfSelection() const { return m_maximum; }
    void setMaximumNumberOfSelection(int maximum) { m_maximum = maximum; }
    QString directory() const { return m_directory; }
    void setDirectory(const QString& directory) { m_directory = directory; }

    void setFinishHandler(FinishHandler handler) { m_finish = std::move(handler); }
    void setCancelHandler(CancelHandler handler) { m_cancel = std::move(handler); }

    // --- the user's answers ----------------------------------------------------------------
    // Picks these photos (null ones are left out). More than allowed shows the alert, keeps
    // the picker open and returns false; so does an empty choice, without the alert.
    bool pickImages(const QList<QImage>& images);
    // Reads the files as the file dialog does; an unreadable file shows an error instead.
    bool pickFiles(const QStringList& paths);
    void cancel();
    bool isAnswered() const { return m_answered; }

    static QList<AssetPickerController*> shown();
    static AssetPickerController* lastShown();

    void viewDidLoad() override;

private:
    void reopen();

    int m_maximum = 1;
    bool m_answered = false;
    QString m_directory;
    FinishHandler m_finish;
    CancelHandler m_cancel;
    QPointer<QFileDialog> m_dialog;
};
