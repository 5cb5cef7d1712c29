#pragma once
// Shop QR code pictures with a 3-module quiet zone (module side size / (width + 6)); the logo
// sits 10 px inside the frame picture "alipaylogo".
#include "account/QRCodeDrawing.h"

struct QRCodeGenerator : QRCodeDrawing::Operations<QRCodeGenerator> {
    static constexpr QRCodeDrawing::Look look{3, "alipaylogo", 10};
};
