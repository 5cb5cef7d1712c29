#pragma once
// The photo album picker that takes several pictures at once, presented modally by a screen:
// photos only, a multiple-selection file dialog over the Pictures folder drawn inside the
// picker, and at most maximumNumberOfSelection pictures. Choosing more shows an alert (no
// title, the strings table's text of "Exceed Maximum Number Of Selection", "OK") and leaves
// the picker open for another choice.
//
// It answers once, through its handlers: the pictures in the order chosen (read with their
// orientation applied), or a cancel. Like the phone's picker it does not dismiss itself; the
// screen that presented it does, in its handlers.
//
// Tests answer for the user: AssetPickerController::lastShown()->pickImages({...}) or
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

    static QString exceedMessage(); // the alert's text

    explicit AssetPickerController(QWidget* parent = nullptr);
    ~AssetPickerController() override;

    int maximumNumberOfSelection() const { return m_maximum; }
    void setMaximumNumberOfSelection(int maximum) { m_maximum = maximum; }
    // Folder the file dialog opens in; the Pictures folder when not set.
    void setDirectory(const QString& directory) { m_directory = directory; }

    void setFinishHandler(FinishHandler handler) { m_finish = std::move(handler); }
    void setCancelHandler(CancelHandler handler) { m_cancel = std::move(handler); }

    // --- the user's answers ----------------------------------------------------------------
    // Picks these pictures; more than the maximum shows the alert and picks nothing (false).
    // Null images are left out; nothing left means nothing happens.
    bool pickImages(const QList<QImage>& images);
    // Reads the files as the file dialog does; an unreadable file shows an error, picks
    // nothing and returns false.
    bool pickFiles(const QStringList& paths);
    void cancel();
    bool isAnswered() const { return m_answered; }

    static QList<AssetPickerController*> shown();
    static AssetPickerController* lastShown();

    void viewDidLoad() override;

private:
    void answered();

    int m_maximum = 0; // 0: no limit
    bool m_answered = false;
    QString m_directory;
    FinishHandler m_finish;
    CancelHandler m_cancel;
    QPointer<QFileDialog> m_dialog;
};
