#pragma once
// The panel over an empty goods list: a picture and a grey text ("nogood.png" for nothing
// left, "nonet.png" for no network).
#include "core/PagedTable.h"
#include "platform/uikit/Label.h"

#include <QLabel>
#include <QWidget>

class GoodsEmptyView : public QWidget {
    Q_OBJECT
public:
    explicit GoodsEmptyView(QWidget* parent = nullptr);

    void showState(const QString& picture, const QString& text);
    // Becomes the list's placeholder, over the whole table: this picture and text for an empty
    // list or a refused request, "nonet.png" when the network failed; noRows tells whether the
    // list is empty.
    void serveAsEmptyView(PagedTable& list, const QString& picture, const QString& text,
                          std::function<bool()> noRows);
    // Fills its parent from `top` down, and keeps doing so as the parent is resized (a list
    // shown for the first time gets its real size only then).
    void placeFrom(int top);
    QString pictureName() const { return m_pictureName; }
    Label* view_bg() const { return m_picture; }
    Label* label_bg() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Label* m_picture;
    Label* m_label;
    QString m_pictureName;
    int m_top = 0;
};
