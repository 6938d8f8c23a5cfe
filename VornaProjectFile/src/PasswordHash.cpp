#include "PasswordHash.h"

#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

namespace Tav::OpxFile {
namespace {

// The format's version fixes the count: were it read from the file, an upload could tie a worker up for hours.
constexpr unsigned Iterations = 600'000;

auto Derive(std::string_view password, const decltype(PasswordHash::Salt)& salt)
{
    decltype(PasswordHash::Hash) hash{};
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256>().DeriveKey(hash.data(), hash.size(), 0,
                                                              reinterpret_cast<const uint8_t*>(password.data()),
                                                              password.size(), salt.data(), salt.size(), Iterations);
    return hash;
}

} // namespace

PasswordHash PasswordHash::Of(std::string_view password)
{
    PasswordHash made;
    CryptoPP::OS_GenerateRandomBlock(false, made.Salt.data(), made.Salt.size());
    made.Hash = Derive(password, made.Salt);
    return made;
}

bool PasswordHash::Matches(std::string_view password) const
{
    return CryptoPP::VerifyBufsEqual(Derive(password, Salt).data(), Hash.data(), Hash.size());
}

} // namespace Tav::OpxFile
