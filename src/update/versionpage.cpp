/*
 * Turns the version server's reply into a VersionPage and judges builds against it. The reply is
 * decoded as UTF-8, split into fields, and the fields are mapped by position. Digests are compared
 * as exact text after A–Z are lowered. A build must match the page digest before its signature is
 * checked.
 */
#include "versionpage.h"

#include "buildsignature.h"

#include <QRegularExpression>
#include <QStringDecoder>

QString decodeVersionReply(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(body);
}

QStringList splitVersionFields(const QString &text)
{
    QStringList fields;
    QString field;
    QChar openQuote;
    // Example: 'a|"b|c"||d' gives a, "b|c" and d. The quoted span keeps its bar and quotes, and
    // the empty field between the two bars is dropped.
    for (const QChar c : text) {
        if (c.isNull())
            break;
        // An unclosed quote runs to the end of the text, so the rest becomes one field.
        if (!openQuote.isNull()) {
            field += c;
            if (c == openQuote)
                openQuote = QChar();
            continue;
        }
        if (c == u'|' || c == u'\r' || c == u'\n') {
            if (!field.isEmpty())
                fields << field;
            field.clear();
            continue;
        }
        if (c == u'"' || c == u'\'')
            openQuote = c;
        field += c;
    }
    if (!field.isEmpty())
        fields << field;
    return fields;
}

static int decimalOrZero(const QString &text)
{
    // The whole text must be an optional sign followed by digits. For example, "12 " and "0x2"
    // give 0, and digits too large for int fail toInt and also give 0.
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!decimal.match(text).hasMatch())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

VersionPage versionPageFromFields(const QStringList &fields)
{
    VersionPage page;
    page.version = fields.at(0);
    page.digest = lowerAsciiLetters(fields.at(1));
    page.restartMode = decimalOrZero(fields.at(2));
    page.downloadUrl = fields.at(3);
    // Fields 5 and 6 may be absent; value() then returns an empty string.
    page.signature = fields.value(4);
    page.serverInfoFmt = fields.value(5);
    return page;
}

QString lowerAsciiLetters(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered) {
        // For example, "AbC9" becomes "abc9"; letters outside A–Z are left as they are.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

bool isUpToDate(const QString &pageDigest, const QString &selfDigest)
{
    return !selfDigest.isEmpty() && pageDigest == selfDigest;
}

BuildVerdict verifyBuild(const QByteArray &build, const QString &buildDigest,
                         const VersionPage &page, const QString &publicKeyBase64)
{
    // An empty build digest never passes, even when the page digest is empty too.
    if (buildDigest.isEmpty() || buildDigest != page.digest)
        return BuildVerdict::DigestMismatch;
    // Only a valid signature accepts the build; an invalid one gives BadSignature.
    switch (checkBuildSignature(build, page.signature, publicKeyBase64)) {
    case SignatureCheck::Valid:
        return BuildVerdict::Accepted;
    case SignatureCheck::NoKey:
        return BuildVerdict::NoPublicKey;
    case SignatureCheck::Invalid:
        break;
    }
    return BuildVerdict::BadSignature;
}
