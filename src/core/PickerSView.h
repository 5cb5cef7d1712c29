#pragma once
// The bottom picker over one list of Reason items, set as a text field's input view. The
// callback gets the row and whether it came from the done action; a selection made by the
// program while loading is reported only as the loading rules say, never as the user's.
#include "core/Reason.h"

#include <QList>
#include <QWidget>
#include <functional>

class PickerView;

class PickerSView : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void(int row, bool done)>;

    explicit PickerSView(QWidget* parent = nullptr);

    // Builds the picker over `source` with row 0 selected; with autoReport the callback hears
    // (0, false) at once; a row named `name` is then selected and reported. An empty source
    // does nothing at all.
    void loadPickViewStr(const QString& name, const QList<Reason>& source, bool autoReport,
                         Block block);
    // Reports (0, true) and takes the view off the screen.
    void done();
    void hiddfromView();

    QList<Reason> sourceArray() const { return m_sourceArray; }
    PickerView* picker() const { return m_picker; }

    // What a row shows: the item's name as text.
    static QString rowTitle(const Reason& item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<Reason> m_sourceArray;
    Block m_block;
    PickerView* m_picker = nullptr;
};
