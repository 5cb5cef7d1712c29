#pragma once
// The placeholder a money list shows over its empty table: a picture and a line of text,
// centred a little above the middle. It lets touches through to the table (pull-to-refresh).
#include "core/PagedTable.h"
#include "platform/uikit/Label.h"

#include <QLabel>
#include <QWidget>

class EmptyListView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyListView(QWidget* parent = nullptr);

    // The picture (a resource image name such as "nodingdan") and the text.
    void setContent(const QString& text, const QString& imageName);
    // Becomes the list's placeholder: this text and picture (shown from now) for an empty
    // list, "请检查网络连接" when the network failed; noRows tells whether the list is empty.
    void serveAsEmptyView(PagedTable& list, const QString& text, const QString& imageName,
                          std::function<bool()> noRows);
    QString text() const { return label_bg->text(); }
    QString imageName() const { return m_imageName; }

    Label* label_bg;
    Label* view_bg;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_imageName;
};
