#pragma once
// Told by the spec sheet after it put goods into the cart (and closed itself). The sheet is
// reached by scene identifier and gets its delegate as a QObject that implements this.
class XianShiDelegate {
public:
    virtual ~XianShiDelegate() = default;
    virtual void tongZhi() = 0;
};
