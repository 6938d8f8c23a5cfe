#include "Arguments.h"
#include "Functions.h"
#include "Worker.h"

#include <VornaProjectFile/Reader.h>

namespace Tav::NodeAddOns {

namespace {

constexpr Parameter FirstIsHeader{Parameter::List, "First argument must be array header"};
constexpr Parameter SecondIsLength{Parameter::Number, "Second argument must be number header.length"};

class ValidateHeaderWorker final : public Worker
{
public:
    ValidateHeaderWorker(const Napi::Value& callback, Array header)
        : Worker(callback, "Failed to validate OPX file!"), m_header(std::move(header))
    {}

private:
    Status Run() override
    {
        m_isValid = OpxFile::Reader::ValidateHeader(m_header, m_hasPassword, m_hasExpiration);
        return TAV_SUCCESS();
    }

    void Describe(Napi::Object& result) const override
    {
        result.Set("isValid", m_isValid);
        result.Set("hasExpiration", m_hasExpiration);
        result.Set("hasPassword", m_hasPassword);
    }

    Array m_header;
    bool m_isValid = false;
    bool m_hasExpiration = false;
    bool m_hasPassword = false;
};

class AuthenticateHeaderWorker final : public Worker
{
public:
    AuthenticateHeaderWorker(const Napi::Value& callback, Array header, String password)
        : Worker(callback, "Failed to authenticate OPX file!"), m_header(std::move(header)),
          m_password(std::move(password))
    {}

private:
    Status Run() override { return OpxFile::Reader::AuthenticateHeader(m_header, m_password, m_passwordCorrect); }
    void Describe(Napi::Object& result) const override { result.Set("passwordCorrect", m_passwordCorrect); }

    Array m_header;
    String m_password;
    bool m_passwordCorrect = false;
};

class IsExpiredWorker final : public Worker
{
public:
    IsExpiredWorker(const Napi::Value& callback, Array header)
        : Worker(callback, "Failed to check OPX expiration!"), m_header(std::move(header))
    {}

private:
    Status Run() override { return OpxFile::Reader::IsExpired(m_header, m_expired); }
    void Describe(Napi::Object& result) const override { result.Set("expired", m_expired); }

    Array m_header;
    bool m_expired = true;
};

/// A function of a header, its length and a callback.
template <class Kind>
Napi::Value StartOnHeader(const Napi::CallbackInfo& call)
{
    Array header;
    if (!CheckArguments(call, "Expects args: header-string, header.length-number, callback-fn()",
                        {FirstIsHeader, SecondIsLength, ThirdIsCallback}) ||
        !ReadHeader(call, header))
        return {};
    return Start<Kind>(call[2], std::move(header));
}

} // namespace

Napi::Value ValidateHeader(const Napi::CallbackInfo& call)
{
    return StartOnHeader<ValidateHeaderWorker>(call);
}

Napi::Value AuthenticateHeader(const Napi::CallbackInfo& call)
{
    Array header;
    if (!CheckArguments(call, "Expects args: header-string, header.length-number, password-string, callback-fn()",
                        {FirstIsHeader, SecondIsLength, ThirdIsPassword, FourthIsCallback}) ||
        !ReadHeader(call, header))
        return {};
    return Start<AuthenticateHeaderWorker>(call[3], std::move(header), TextOf(call[2]));
}

Napi::Value IsExpired(const Napi::CallbackInfo& call)
{
    return StartOnHeader<IsExpiredWorker>(call);
}

} // namespace Tav::NodeAddOns
