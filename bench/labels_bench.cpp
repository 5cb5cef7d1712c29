// Label benchmark, offscreen: a phone-sized table of 10,000 rows, each row four labels (a long
// name on one line, a shop name that shrinks to fit, a rich-text price line, a remark on two
// lines, every fifth one in Uyghur or Hebrew), scrolled down 40 px a frame and painted at each
// frame, then scrolled back up over the same rows. Prints the median and the worst frame of
// each run and the time of the whole scroll.
//   labels_bench [--frames N]
#include "BenchKit.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr double kRowHeight = 110;
constexpr double kStep = 40;

QString nameOf(int row) {
    return QStringLiteral("烟酰胺亮肤精华液%1号臻选升级版深层补水保湿修护肌底焕亮肤色温和不刺激敏感肌可用 Shenzhen Futian %1")
        .arg(row);
}

QString shopOf(int row) {
    return QStringLiteral("欧阳长名字的卖家小店铺旗舰店%1").arg(row % 97);
}

QString priceOf(int row) {
    return QStringLiteral("<span style=\"color:#ff2968\">¥%1.%2</span>&nbsp;&nbsp;<span style=\"color:#999999\">"
                          "规格:豪华礼盒装附赠精美手提袋与化妆棉二十片 数量:%3</span>")
        .arg(row * 7 % 1000)
        .arg(row % 100, 2, 10, QLatin1Char('0'))
        .arg(row % 50 + 1);
}

QString remarkOf(int row) {
    static const QString uyghur = QStringLiteral("ئۇيغۇرچە خېرىدار دۇكان ئۈرۈمچى مال يەتكۈزۈش ");
    static const QString hebrew = QStringLiteral("שלום עולם חנות בגדים ירושלים משלוח מהיר ");
    static const QString chinese = QStringLiteral("请在周末送货，送货前先打电话，放在门卫处，谢谢。地址是深圳市福田区华强北路一号");
    switch (row % 10) {
    case 3:
        return uyghur.repeated(20);
    case 7:
        return hebrew.repeated(20);
    default:
        return chinese.repeated(3) + QString::number(row);
    }
}

class RowCell : public TableViewCell {
public:
    explicit RowCell(const QString& id) : TableViewCell(id) {
        setSelectionHighlight(false);
        name = new Label(this);
        shop = new Label(this);
        shop->setShrinks(true);
        QFont big = shop->font();
        big.setPixelSize(17);
        shop->setFont(big);
        price = new Label(this);
        price->setTextFormat(Qt::RichText);
        remark = new Label(this);
        remark->setNumberOfLines(2);
        remark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    void fill(int row) {
        name->setText(nameOf(row));
        shop->setText(shopOf(row));
        price->setText(priceOf(row));
        remark->setText(remarkOf(row));
    }
    Label* name;
    Label* shop;
    Label* price;
    Label* remark;

protected:
    void layoutDefaultViews() override {
        name->setGeometry(15, 8, width() - 30, 20);
        shop->setGeometry(15, 30, 160, 22);
        price->setGeometry(15, 54, width() - 30, 18);
        remark->setGeometry(15, 74, width() - 30, 34);
    }
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRows(TableView*, int) override { return kRows; }
    TableViewCell* cellForRow(TableView* table, const IndexPath& ip) override {
        auto* cell = static_cast<RowCell*>(table->dequeueReusableCell(QStringLiteral("row")));
        cell->fill(ip.row);
        return cell;
    }
    double heightForRow(TableView*, const IndexPath&) override { return kRowHeight; }
};

struct Run {
    std::vector<double> frames;
    double total = 0;
};

// Scrolls `table` from `from` by `step` a frame for `frames` frames, painting each frame.
Run scroll(TableView& table, QImage& screen, double from, double step, int frames) {
    Run run;
    QElapsedTimer whole;
    whole.start();
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer t;
        t.start();
        table.setContentOffset(from + step * i);
        table.viewport()->render(&screen);
        run.frames.push_back(t.nsecsElapsed() / 1e6);
    }
    run.total = whole.nsecsElapsed() / 1e6;
    return run;
}

void print(const char* what, const Run& run) {
    std::printf("%s: %.2f ms a frame (median), %.2f ms the worst, %.0f ms for %zu frames\n", what,
                median(run.frames), *std::max_element(run.frames.begin(), run.frames.end()), run.total,
                run.frames.size());
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int frames = countOption(app.arguments(), QStringLiteral("--frames"), 400, 2);
    Rows rows;
    TableView table;
    table.registerClass<RowCell>(QStringLiteral("row"));
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.resize(375, 667);
    table.show();
    table.reloadData();
    QImage screen(table.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    table.viewport()->render(&screen); // the first screenful, laid out once before timing

    const double far = kStep * (frames - 1);
    std::printf("%d rows, %d frames of %.0f px each way\n", table.numberOfRows(0), frames, kStep);
    print("scroll down", scroll(table, screen, 0, kStep, frames));
    print("scroll up", scroll(table, screen, far, -kStep, frames));
    print("paint in place", scroll(table, screen, far / 2, 0, frames / 4));
    return 0;
}
