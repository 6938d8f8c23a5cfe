#include <CoreUtils/IfcDataAccess.h>

#include <gtest/gtest.h>

namespace Tav {

namespace {

class Recorder final : public IfcDataAccess
{
public:
    explicit Recorder(std::string& events) : m_events(events) {}
    ~Recorder() override { m_events += "deleted;"; }
    void Close() override { m_events += "closed;"; }

    uint64_t GetSize() override { return 0; }
    const char* GetName() override { return ""; }
    const char* GetType() override { return ""; }
    const char* GetAccessMode() override { return "rb"; }
    uint64_t Read(uint64_t, uint64_t, void*) override { return 0; }
    uint64_t Write(uint64_t, uint64_t, const void*) override { return 0; }
    Status SetSize(uint64_t) override { return {}; }
    void SetType(const char*) override {}

private:
    std::string& m_events;
};

} // namespace

TEST(DataAccessHandle, TheLastHandleClosesAndDeletesOnce)
{
    std::string events;
    DataAccessHandle first, other;
    ASSERT_TRUE(first.Attach(std::make_unique<Recorder>(events)));
    EXPECT_FALSE(first.Attach(nullptr));
    EXPECT_FALSE(other.Attach(first.Get()));
    EXPECT_EQ(first->EnableLogging().GetFunction(), "Tav::IfcDataAccess::EnableLogging");

    DataAccessHandle second = first;
    first.Reset();
    EXPECT_EQ(events, "");
    second = other;
    EXPECT_EQ(events, "closed;deleted;");
}

} // namespace Tav
