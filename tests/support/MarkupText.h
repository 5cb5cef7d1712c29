#pragma once
// Texts from "the other side" that look like markup, for tests that they are shown as they
// stand: a struck amount, a red restyle, a local picture (a red square written to a temporary
// folder) and entities. Drawn as markup, the restyle and the picture put red on the screen;
// shown as text they put none, which redPixels() counts.
#include <QColor>
#include <QImage>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class MarkupText {
public:
    static constexpr const char* kStrike = "<s>198.00</s>";
    static constexpr const char* kRedFont = "<font color=#ff0000 size=7>大促</font>";
    static constexpr const char* kEntities = "A&amp;B &lt;s&gt;";

    MarkupText() {
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(m_dir.filePath(QStringLiteral("red.png")));
    }

    // An <img> of the red square, 60 × 40 on screen.
    QString picture() const {
        return QStringLiteral("<img src=\"%1\" width=60 height=40>").arg(m_dir.filePath(QStringLiteral("red.png")));
    }

    // Each kind of markup by its name.
    QList<std::pair<QString, QString>> cases() const {
        return {{QStringLiteral("struck amount"), QString::fromUtf8(kStrike)},
                {QStringLiteral("red restyle"), QString::fromUtf8(kRedFont)},
                {QStringLiteral("local picture"), picture()},
                {QStringLiteral("entities"), QString::fromUtf8(kEntities)}};
    }

    // The column "text" with one row per kind of markup.
    void addRows() const {
        QTest::addColumn<QString>("text");
        for (const auto& [kind, text] : cases())
            QTest::newRow(qPrintable(kind)) << text;
    }

    // Pixels of pure red in the widget as drawn.
    static int redPixels(QWidget* w) {
        const QImage image = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() >= 200 && c.green() <= 60 && c.blue() <= 60;
            }
        return n;
    }

private:
    QTemporaryDir m_dir;
};
