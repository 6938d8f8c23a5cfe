#pragma once

#include <cstdint>
#include <string_view>

namespace Tav {

/// The result of an operation that can fail: a code (0 is success), a message, and where it was made.
/// A plain value that owns no memory, but a large one: keep it out of per-pixel code.
class [[nodiscard]] Status
{
public:
    static constexpr int32_t FailureCode = -1;

    Status() : Status(0, nullptr, nullptr, nullptr, 0) {}

    /// `function` and `file` must be static texts; `function` is a qualified name or a whole signature.
    /// The message is cut to 2047 characters.
    Status(int32_t code, const char* message, const char* function, const char* file, int32_t line);
    Status(int32_t code, std::string_view message, const char* function, const char* file, int32_t line);

    bool IsOk() const { return m_code == 0; }
    int32_t GetCode() const { return m_code; }
    const char* GetMessage() const { return m_message; }
    /// The qualified name of the reporting operation, such as "Tav::Array::SetSize".
    std::string_view GetFunction() const;
    const char* GetFile() const { return m_file; }
    int32_t GetLine() const { return m_line; }

    /// Puts `text` in front of the message, unless the two together would not fit.
    void Prepend(const char* text);

    /// Says that a failure is passed over on purpose.
    void IgnoreFailure() const {}

private:
    int32_t m_code;
    char m_message[2048];
    char m_extra[512];
    const char* m_function;
    const char* m_file;
    int32_t m_line;
    char m_extraShort[16];
};

/// A status that callers may drop without saying so: that of filling a fresh property tree, or of reading an
/// optional entry into a variable that already holds its default.
struct IgnorableStatus : Status
{
    IgnorableStatus(const Status& status) : Status(status) {}
};

} // namespace Tav

/// A status reported by the enclosing function.
#define TAV_STATUS(code, message) ::Tav::Status(code, message, __PRETTY_FUNCTION__, __FILE__, __LINE__)
#define TAV_SUCCESS() TAV_STATUS(0, "")
#define TAV_FAILURE(message) TAV_STATUS(::Tav::Status::FailureCode, message)

/// A status reported under another operation's name, for code that several operations share.
#define TAV_SUCCESS_IN(function) ::Tav::Status(0, "", function, __FILE__, __LINE__)
#define TAV_FAILURE_IN(function, message)                                                                              \
    ::Tav::Status(::Tav::Status::FailureCode, message, function, __FILE__, __LINE__)

/// Returns the status of the expression, unchanged, if it is a failure.
#define TAV_TRY(...)                                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        if (const ::Tav::Status& tavTried = (__VA_ARGS__); !tavTried.IsOk())                                           \
            return ::Tav::Status(tavTried);                                                                            \
    } while (false)
