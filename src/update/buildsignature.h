// Ed25519 detached signatures of builds: a build is accepted only when its bytes carry a
// valid signature from the key the launcher was built with.
#pragma once

#include <QByteArray>
#include <QString>

enum class SignatureCheck { Valid, Invalid, NoKey };

// Both texts are base64. An empty or malformed key is NoKey; an empty or malformed
// signature is Invalid.
SignatureCheck checkBuildSignature(const QByteArray &build, const QString &signatureBase64,
                                   const QString &publicKeyBase64);
