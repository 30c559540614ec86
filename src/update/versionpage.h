// The version page: how its reply is decoded and split, and the digest tests the update
// run makes with its fields.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole body as UTF-8 whatever the server declares; a byte-order mark is kept as the
// first character (it then belongs to the first field).
QString decodeVersionReply(const QByteArray &body);

// Fields separated by "|", CR or LF; the text ends at its first NUL; empty fields are
// dropped; a single or double quote opens a span up to the same character in which
// separators do not split (the quotes stay in the field). Nothing is trimmed.
QStringList splitVersionFields(const QString &text);

// What the update run reads from a reply with at least four fields.
struct VersionPage {
    QString version;       // field 1
    QString digest;        // field 2 with A-Z lowered
    int restartMode = 0;   // field 3 as a decimal integer, 0 when it is not one
    QString downloadUrl;   // field 4, plain (not percent-encoded)
    QString signature;     // field 5, base64 Ed25519 signature of the build; may be empty
    QString serverInfoFmt; // field 6; may be empty
};
inline constexpr int kMinVersionFields = 4;
// Precondition: fields.size() >= kMinVersionFields.
VersionPage versionPageFromFields(const QStringList &fields);

// Only the letters A to Z are lowered: the digest is compared as exact text.
QString lowerAsciiLetters(const QString &text);

// The page digest names the running executable. An empty own digest never matches.
bool isUpToDate(const QString &pageDigest, const QString &selfDigest);

// A build is accepted when its digest equals the page digest (checked first) and its
// bytes carry a valid signature from the given key.
enum class BuildVerdict { Accepted, DigestMismatch, NoPublicKey, BadSignature };
BuildVerdict verifyBuild(const QByteArray &build, const QString &buildDigest,
                         const VersionPage &page, const QString &publicKeyBase64);
