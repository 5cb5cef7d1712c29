#pragma once
// The pictures row of the publishing form: a horizontal strip of 70 × 70 tiles, each with a
// delete button, and an add tile while there are fewer than ten. The block gets (0, 1) for
// the add tile and (1, index) for a picture's delete button.
#include "goods/FaBuForm.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QSet>
#include <functional>

class Label;
class QPushButton;
class QScrollArea;

class ImageTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "image";
    using Block = std::function<void(int action, int index)>;

    explicit ImageTableViewCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));

    // busy: addresses of stored pictures whose deletion is under way (their button waits).
    void setData(const QList<FaBuForm::Picture>& pictures, Block block,
                 const QSet<QString>& busy = {});
    void clickAdd();
    void clickdelete(int index);

    QScrollArea* scrollView() const { return m_scroll; }
    QList<Label*> tiles() const { return m_tiles; }
    QList<QPushButton*> deleteButtons() const { return m_deletes; }
    QPushButton* addTile() const { return m_add; } // nullptr with ten pictures

protected:
    void layoutDefaultViews() override;

private:
    Label* m_caption;
    QScrollArea* m_scroll = nullptr;
    QList<Label*> m_tiles;
    QList<QPushButton*> m_deletes;
    QPushButton* m_add = nullptr;
    Block m_block;
};
