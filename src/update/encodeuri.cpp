/*
 * Percent-encodes a string as encodeURI does. Letters, digits and the listed marks pass through,
 * every other character becomes its UTF-8 bytes as %XX escapes, and a lone surrogate throws.
 */
#include "encodeuri.h"

#include "launchererror.h"

namespace {

bool keptAsIs(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    // Unreserved marks, reserved characters and the number sign.
    static constexpr char16_t kept[] = u"-_.!~*'();/?:@&=+$,#";
    for (const char16_t k : kept)
        if (k != 0 && k == c)
            return true;
    return false;
}

void appendEscaped(QString &out, unsigned byte)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += QLatin1Char('%');
    out += QLatin1Char(hex[byte >> 4]);
    out += QLatin1Char(hex[byte & 0xF]);
}

void appendUtf8(QString &out, char32_t cp)
{
    // E.g. U+00E9 takes the two-byte branch, 0xC3 then 0xA9, and is written "%C3%A9".
    if (cp < 0x80) {
        appendEscaped(out, cp);
    } else if (cp < 0x800) {
        appendEscaped(out, 0xC0 | (cp >> 6));
        appendEscaped(out, 0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        appendEscaped(out, 0xE0 | (cp >> 12));
        appendEscaped(out, 0x80 | ((cp >> 6) & 0x3F));
        appendEscaped(out, 0x80 | (cp & 0x3F));
    } else {
        // Only code points built from surrogate pairs reach this branch; U+1F600 becomes F0 9F 98
        // 80.
        appendEscaped(out, 0xF0 | (cp >> 18));
        appendEscaped(out, 0x80 | ((cp >> 12) & 0x3F));
        appendEscaped(out, 0x80 | ((cp >> 6) & 0x3F));
        appendEscaped(out, 0x80 | (cp & 0x3F));
    }
}

[[noreturn]] void malformed()
{
    throw LauncherError(QStringLiteral("URIError: URI malformed"));
}

} // namespace

QString encodeURI(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (keptAsIs(c)) {
            out += QChar(c);
        } else if (QChar::isLowSurrogate(c)) {
            malformed();
        } else if (QChar::isHighSurrogate(c)) {
            // A high surrogate at the end of the text, or one followed by anything but a low
            // surrogate, is malformed; ++i consumes the low half.
            if (i + 1 >= n || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                malformed();
            appendUtf8(out, QChar::surrogateToUcs4(c, text.at(++i).unicode()));
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}
