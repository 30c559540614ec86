/*
 * Decodes the key and the signature from strict base64 and requires exact lengths. It then
 * verifies the detached Ed25519 signature over the whole build with libsodium.
 */
#include "buildsignature.h"

#include <sodium.h>

#include <optional>

static std::optional<QByteArray> decodeExact(const QString &base64, qsizetype size)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Any invalid base64 character, or a decoded length other than size (empty text included),
    // fails.
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

SignatureCheck checkBuildSignature(const QByteArray &build, const QString &signatureBase64,
                                   const QString &publicKeyBase64)
{
    // The key is checked first, so a bad key gives NoKey even when the signature is bad too.
    const auto key = decodeExact(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    if (!key)
        return SignatureCheck::NoKey;
    const auto signature = decodeExact(signatureBase64, crypto_sign_BYTES);
    // A failed library initialisation is reported as Invalid instead of an error of its own.
    if (!signature || sodium_init() < 0)
        return SignatureCheck::Invalid;
    const int rc = crypto_sign_verify_detached(
        reinterpret_cast<const unsigned char *>(signature->constData()),
        reinterpret_cast<const unsigned char *>(build.constData()),
        static_cast<unsigned long long>(build.size()),
        reinterpret_cast<const unsigned char *>(key->constData()));
    return rc == 0 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}
