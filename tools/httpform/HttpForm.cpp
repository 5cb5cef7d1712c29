/*
 * Turns form-encoded and multipart request bodies into names, values and parts. The form path
 * splits the body on '&' and '=', unescapes each side in unescapedPairs, then decodes the bytes
 * with textOf; the strict variant first rejects any unescaped name or value that is not valid
 * UTF-8. parseMultipart walks the delimiters through the body, reads each part's header lines, and
 * takes the part's name and filename from Content-Disposition through headerParam. headerParam
 * splits a header on ';' outside quotes and strips the quotes from the value it finds.
 */
#include "httpform/HttpForm.h"

#include <QStringDecoder>

namespace {

QByteArray formUnescape(QByteArray bytes)
{
    // '+' is replaced before percent-decoding, so a bare '+' becomes a space while "%2B" still
    // decodes to a literal '+'; swapping the two steps would turn both into spaces.
    bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes);
}

// Name and value bytes of each piece; pieces without '=' have an empty value.
QList<QPair<QByteArray, QByteArray>> unescapedPairs(const QByteArray& data)
{
    QList<QPair<QByteArray, QByteArray>> out;
    for (const QByteArray& pair : data.split('&')) {
        // Empty pieces, as in "a=1&&b=2" or after a trailing '&', produce no pair.
        if (pair.isEmpty())
            continue;
        // Only the first '=' splits, so "a=b=c" gives name "a" and value "b=c".
        const qsizetype eq = pair.indexOf('=');
        out.append({formUnescape(eq < 0 ? pair : pair.left(eq)),
                    eq < 0 ? QByteArray() : formUnescape(pair.mid(eq + 1))});
    }
    return out;
}

QByteArray trimmed(const QByteArray& b) { return b.trimmed(); }

// Splits "a=1; b=\"x;y\"" style header values on ';' outside quotes.
QList<QByteArray> splitParams(const QByteArray& value)
{
    QList<QByteArray> out;
    QByteArray cur;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char ch = value.at(i);
        // Quotes stay in the piece for unquote to strip later; they only toggle whether ';'
        // splits.
        if (ch == '"') {
            quoted = !quoted;
            cur.append(ch);
        } else if (ch == '\\' && quoted && i + 1 < value.size()) {
            cur.append(ch);
            cur.append(value.at(++i));
        } else if (ch == ';' && !quoted) {
            out.append(trimmed(cur));
            cur.clear();
        } else {
            cur.append(ch);
        }
    }
    // The last piece is always appended, so a value with no ';' yields one element and an empty
    // value yields one empty element.
    out.append(trimmed(cur));
    return out;
}

QByteArray unquote(QByteArray v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) {
        QByteArray out;
        for (qsizetype i = 1; i + 1 < v.size(); ++i) {
            // The escape is honoured only when a byte other than the closing quote follows, so
            // "\"a\\\"b\"" unquotes to a"b.
            if (v.at(i) == '\\' && i + 2 < v.size())
                ++i;
            out.append(v.at(i));
        }
        return out;
    }
    return v;
}

} // namespace

namespace httpform {

QString textOf(QByteArrayView utf8)
{
    // With ConvertInitialBom a leading BOM is decoded to U+FEFF instead of being dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

QString Part::text() const { return textOf(data); }

QList<QPair<QString, QString>> parseFormEncoded(const QByteArray& data)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [name, value] : unescapedPairs(data))
        out.append({textOf(name), textOf(value)});
    return out;
}

bool parseFormEncodedStrict(const QByteArray& data, QList<QPair<QString, QString>>* out)
{
    out->clear();
    for (const auto& [name, value] : unescapedPairs(data)) {
        if (!QByteArrayView(name).isValidUtf8() || !QByteArrayView(value).isValidUtf8())
            return false;
        out->append({textOf(name), textOf(value)});
    }
    return true;
}

QByteArray headerParam(const QByteArray& headerValue, const QByteArray& name)
{
    const QList<QByteArray> params = splitParams(headerValue);
    // The search starts at the second piece, so the media type before the first ';' never matches;
    // names compare case-insensitively.
    for (qsizetype i = 1; i < params.size(); ++i) {
        const qsizetype eq = params[i].indexOf('=');
        if (eq < 0)
            continue;
        if (params[i].left(eq).trimmed().toLower() == name.toLower())
            return unquote(params[i].mid(eq + 1));
    }
    return {};
}

bool parseMultipart(const QByteArray& body, const QByteArray& boundary, QList<Part>* parts)
{
    parts->clear();
    // An empty boundary is rejected, because a delimiter of just "--" would match almost anywhere.
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    for (;;) {
        pos += delimiter.size();
        // A "--" right after a delimiter closes the body: the parts gathered so far are returned
        // and anything after it is ignored.
        if (body.mid(pos, 2) == "--")
            return true; // closing delimiter
        // Transport padding, then CRLF.
        while (pos < body.size() && (body.at(pos) == ' ' || body.at(pos) == '\t'))
            ++pos;
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        // A blank line right after the delimiter line means a part with no headers, and its data
        // starts straight after that blank line.
        const bool noHeaders = body.mid(pos, 2) == "\r\n";
        if (headerEnd < 0 && !noHeaders)
            return false;
        Part part;
        qsizetype dataStart;
        if (noHeaders) {
            dataStart = pos + 2;
        } else {
            for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
                const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
                const qsizetype colon = l.indexOf(':');
                // A header line without a colon, or with the colon first (an empty name), fails
                // the whole body.
                if (colon <= 0)
                    return false;
                part.headers.append({l.left(colon).trimmed().toLower(), l.mid(colon + 1).trimmed()});
            }
            dataStart = headerEnd + 4;
        }
        // The CRLF before the next delimiter belongs to the delimiter, so it is excluded from the
        // part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return false;
        part.data = body.mid(dataStart, next - dataStart);
        for (const auto& h : part.headers) {
            if (h.first == "content-disposition") {
                // If Content-Disposition appears more than once, the last one sets the name and
                // filename.
                part.name = textOf(headerParam(h.second, "name"));
                part.filename = textOf(headerParam(h.second, "filename"));
            } else if (h.first == "content-type") {
                part.contentType = h.second;
            }
        }
        parts->append(part);
        // Skipping only the CRLF leaves pos at the start of the delimiter, so the loop's first
        // step moves past it.
        pos = next + 2;
    }
}

} // namespace httpform
