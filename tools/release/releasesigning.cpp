/*
 * Wraps libsodium's Ed25519 calls for the release tool: it makes key pairs, recovers a public key
 * from a stored secret key and makes detached build signatures, with all keys and signatures as
 * base64 text. Each public function first calls sodium_init, so they may be called in any order.
 */
#include "releasesigning.h"

#include <sodium.h>

#include <stdexcept>

namespace {

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytesOf(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

void initSodium()
{
    // sodium_init returns 1 when already initialised, so only negative results fail and repeated
    // calls are harmless.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

QByteArray decodeSecretKey(const QString &secretKey)
{
    // Trimming removes the newline writeFile appends; any other non-base64 byte or a length other
    // than 64 bytes is rejected.
    const auto decoded = QByteArray::fromBase64Encoding(secretKey.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_SECRETKEYBYTES)
        throw std::invalid_argument("the secret key is not 64 bytes of base64");
    return decoded.decoded;
}

QString base64(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

} // namespace

SigningKeyPair generateSigningKeyPair()
{
    initSodium();
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(bytesOf(publicKey), bytesOf(secretKey));
    SigningKeyPair pair{base64(publicKey), base64(secretKey)};
    // Only the raw bytes are wiped; the base64 copy in pair still holds the secret.
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    return pair;
}

QString publicKeyOf(const QString &secretKey)
{
    initSodium();
    const QByteArray secret = decodeSecretKey(secretKey);
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    // The public key is read from the secret key's second half, so no seed work is needed.
    crypto_sign_ed25519_sk_to_pk(bytesOf(publicKey), bytesOf(secret));
    return base64(publicKey);
}

QString signBuild(const QByteArray &build, const QString &secretKey)
{
    initSodium();
    const QByteArray secret = decodeSecretKey(secretKey);
    QByteArray signature(crypto_sign_BYTES, '\0');
    // A null length pointer is passed because a detached signature always has crypto_sign_BYTES
    // bytes.
    crypto_sign_detached(bytesOf(signature), nullptr, bytesOf(build),
                         static_cast<unsigned long long>(build.size()), bytesOf(secret));
    return base64(signature);
}
