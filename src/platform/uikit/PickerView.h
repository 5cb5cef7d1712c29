#pragma once
// The spinning-wheel picker: one or more columns (components) of text rows with one row
// selected in each. Rows come from the providers; nothing is copied. selectRow() is the
// program's selection and reports nothing; a row the user picks is reported by didSelectRow.
#include <QColor>
#include <QWidget>
#include <functional>

class QListView;
class PickerColumnModel;

class PickerView : public QWidget {
    Q_OBJECT
public:
    using RowCount = std::function<int(int component)>;
    using Title = std::function<QString(int row, int component)>;

    static constexpr int kHeight = 216;
    static constexpr int kRowHeight = 36;
    // The width of a picker docked under the key window: the key window's, else its parent's.
    static int keyWindowWidth(const QWidget* picker);

    explicit PickerView(QWidget* parent = nullptr);
    ~PickerView() override;

    void setNumberOfComponents(int count);
    int numberOfComponents() const { return int(m_columns.size()); }
    void setRowCount(RowCount rows);
    void setTitle(Title title);
    void setRowFont(const QFont& font);
    void setBackgroundColor(const QColor& c);

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfRows(int component) const;
    QString titleForRow(int row, int component) const;

    // -1 when the column has no rows.
    int selectedRow(int component) const;
    void selectRow(int row, int component, bool animated = false);

    // What the user's pick does: select, then report. Rows outside the column do nothing.
    void userSelectRow(int row, int component);

    // The row the wheel shows in its middle band (what the user sees); -1 without rows.
    int rowInBand(int component) const;

signals:
    void didSelectRow(int row, int component);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Column {
        QListView* view;
        PickerColumnModel* model;
        int selected;
    };
    void layoutColumns();
    void scrollToSelected(int component, bool animated);

    std::vector<Column> m_columns;
    RowCount m_rows;
    Title m_title;
    QFont m_font;
    QColor m_background = Qt::white;
};
