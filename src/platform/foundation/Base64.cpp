/*
 * Converts bytes to standard Base64 text and back. encode reads three input bytes at a time and
 * writes four alphabet characters, padding with "=" and optionally breaking lines. decode maps
 * each character through valueOf, gathers four 6-bit values per group and writes three bytes. It
 * finishes early at the first "=".
 */
#include "platform/foundation/Base64.h"

namespace Base64 {
namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

QString encode(const QByteArray& data, unsigned lineLength) {
    QByteArray out;
    // Only a capacity hint: out grows past it if the line feeds need more room.
    out.reserve((data.size() + 2) / 3 * 4 + (lineLength ? data.size() / lineLength + 1 : 0));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    unsigned onLine = 0;
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = i + 1 < n ? bytes[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? bytes[i + 2] : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        // A last group of one byte makes b1 and b2 zero and both closing characters "=". For
        // example "M" (0x4D) gives 19 and 16, so "TQ==".
        out += i + 1 < n ? kAlphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < n ? kAlphabet[b2 & 0x3f] : '=';
        if (lineLength) {
            onLine += 4;
            if (onLine >= lineLength) {
                out += '\n';
                onLine = 0;
            }
        }
    }
    return QString::fromLatin1(out);
}

QByteArray decode(const QString& text) {
    QByteArray out;
    for (QChar ch : text)
        if (ch.unicode() > 0x7f)
            return out;
    const QByteArray ascii = text.toLatin1();
    // group holds the 6-bit values seen since the last full group; pending counts them (0 to 3
    // between characters).
    int group[4];
    int pending = 0;
    for (char c : ascii) {
        if (c == '=') {
            // One or two pending values give one more byte, three give two.
            if (pending == 1 || pending == 2) {
                // Traced for "TQ=": pending is 2, group is {19, 16}, so (19 << 2) | (16 >> 4) =
                // 77, the byte "M". With pending 1, second is 0 and the lone value still gives one
                // byte.
                const int second = pending == 2 ? group[1] : 0;
                out += char((group[0] << 2) | (second >> 4));
            } else if (pending == 3) {
                out += char((group[0] << 2) | (group[1] >> 4));
                out += char(((group[1] & 0x0f) << 4) | (group[2] >> 2));
            }
            return out;
        }
        const int v = valueOf(c);
        // Line feeds from encode's wrapping land here too, so wrapped text decodes to the same
        // bytes.
        if (v < 0)
            continue;
        group[pending++] = v;
        if (pending == 4) {
            out += char((group[0] << 2) | (group[1] >> 4));
            out += char(((group[1] & 0x0f) << 4) | (group[2] >> 2));
            out += char(((group[2] & 0x03) << 6) | group[3]);
            pending = 0;
        }
    }
    return out;
}

} // namespace Base64
