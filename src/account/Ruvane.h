#pragma once
// The shop QR code viewer: the picture viewer with a "保存" button at its lower right that
// saves the picture to the photo album. While the album writes, a white spinner turns at the
// viewer's centre; then a notice says whether the picture was saved and goes after a second.
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/ImageViewer.h"
#include "platform/uikit/Label.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

class Ruvane : public ImageViewer {
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 1000;

    explicit Ruvane(const ImageInfo& info, bool blurredBackground = true,
                    QWidget* parent = nullptr);

    QPushButton* baocunB() const { return m_baocunB; }
    // The spinner of the latest save while it runs.
    ActivityIndicatorView* indicatorView() const { return m_indicatorView; }
    // The notice on the key window while it shows.
    static Label* notice();

    // The save button's action.
    void baocuntupian();
    // What the album reports back: removes `spinner`, shows the notice at `centre` (key
    // window coordinates).
    static void imageDidFinishSaving(bool ok, ActivityIndicatorView* spinner, QPoint centre);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_baocunB;
    QPointer<ActivityIndicatorView> m_indicatorView;
};
