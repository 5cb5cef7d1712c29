#pragma once
// Shop QR code pictures with a 5-module quiet zone (module side size / (width + 10)); the logo
// sits 3 px inside the frame picture "psb.png".
#include "account/QRCodeDrawing.h"

struct QRCodeBuilder : QRCodeDrawing::Operations<QRCodeBuilder> {
    static constexpr QRCodeDrawing::Look look{5, "psb.png", 3};
};
