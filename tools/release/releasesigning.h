// Ed25519 keys and detached build signatures, all as base64 text.
#pragma once

#include <QByteArray>
#include <QString>

struct SigningKeyPair {
    QString publicKey; // 32 bytes
    QString secretKey; // 64 bytes (seed and public key)
};

SigningKeyPair generateSigningKeyPair();
// Throw std::invalid_argument for a secret key that is not 64 bytes of base64.
QString publicKeyOf(const QString &secretKey);
QString signBuild(const QByteArray &build, const QString &secretKey);
