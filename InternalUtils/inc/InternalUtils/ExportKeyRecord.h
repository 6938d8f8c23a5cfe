#pragma once

#include <CoreUtils/Status.h>

#include <cryptopp/rsa.h>

#include <string>

namespace Tav::InternalUtils {

/// The key holder that travels with `ExportOptions`. The conversions leave it empty.
struct ExportKeyRecord
{
    struct Texts
    {
        std::string Text1;
        std::string Text2;
        std::string Text3;
        std::string Text4;
        std::string Text5;
    };

    CryptoPP::RSAFunction PublicKey;
    CryptoPP::InvertibleRSAFunction PrivateKey;
    std::string Text3;
    std::string Text4;
    std::string Text5;
    Texts Texts6;
    bool Flag7 = false;
    bool Flag8 = false;
    Status Status9;
};

} // namespace Tav::InternalUtils
