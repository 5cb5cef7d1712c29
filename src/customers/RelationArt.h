#pragma once
// The relation screens' small pictures, drawn once per process at twice the point size:
// "user" (a person placeholder), "gongyingshang.png" (a supplier placeholder), "paihang"
// (the ranking button), "biaoqian" / "biaoqian2" (the count band's tag), "down_point" (the
// pick fields' arrow). An unknown name gives a null pixmap.
#include <QPixmap>
#include <QString>

namespace RelationArt {
QPixmap image(const QString& name);
}
