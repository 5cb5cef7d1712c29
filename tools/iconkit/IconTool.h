#pragma once
// What the icon generators share: their command line (one output folder, made when missing)
// and writing each drawn picture into it as NAME.png.
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace iconkit {

// A picture to write: its file name without ".png", and what draws it (called once the
// application exists, which drawing text needs).
struct Picture {
    QString name;
    std::function<QImage()> draw;
};

// The generator's main(): checks the command line and the folder, then writes every picture.
// 0 when all were written; 1, with a message naming the tool, when one was not; 2 on misuse.
int run(int argc, char* argv[], const char* tool, const std::vector<Picture>& pictures);

} // namespace iconkit
