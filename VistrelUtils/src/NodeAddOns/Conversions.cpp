/*
 * Offers the conversions between project files, field packages and viewer folders to JavaScript.
 * Each exported function checks its arguments, then passes its callback and the call to `Start`
 * with the worker type for the job. The worker's constructor copies the texts it needs, `Run` does
 * the conversion with an adaptor made for that one job, and `Describe` fills the object that
 * reports success. The check must come first, because the constructors read the arguments as
 * strings without looking at their types.
 */
#include "Arguments.h"
#include "Functions.h"
#include "Worker.h"

#include <VistrelUtils/Brevo480VistrelAdaptor.h>
#include <VistrelUtils/VornaProjectFileVistrelAdaptor.h>

namespace Tav::NodeAddOns {

namespace {

// Shared by the two functions that read a project file; the other two take a folder as their
// source.
constexpr Parameter FirstIsFile{Parameter::Text, "First argument must be string source file path"};
constexpr Parameter FirstIsFolder{Parameter::Text, "First argument must be string source directory path"};
// The misspelling is part of the interface.
constexpr Parameter SecondIsDestination{Parameter::Text, "Second argument must be string destinaion directory path"};

/// A conversion of the first argument into the viewer folder that the second one names.
class ExtractWorker : public Worker
{
protected:
    // Copies both paths while `call` is at hand, since it is valid only during the JavaScript
    // call. `Run` then needs nothing but the members.
    ExtractWorker(const Napi::Value& callback, const Napi::CallbackInfo& call, const char* thrownText)
        : Worker(callback, thrownText), m_source(TextOf(call[0])), m_destinationFolder(TextOf(call[1]))
    {}

    const std::string m_source;
    const std::string m_destinationFolder;

private:
    // The keys are what JavaScript callers read, so renaming one breaks them. The paths are
    // returned as they were given.
    void Describe(Napi::Object& result) const override
    {
        result.Set("result", "success");
        result.Set("src", m_source);
        result.Set("dest", m_destinationFolder);
    }
};

class ExtractVistrelDataWorker final : public ExtractWorker
{
public:
    // Serves both exported variants; the one without a password passes an empty text.
    ExtractVistrelDataWorker(const Napi::Value& callback, const Napi::CallbackInfo& call, std::string password)
        : ExtractWorker(callback, call, "Failed to extract Vistrel data from OPX file!"),
          m_password(std::move(password))
    {}

private:
    Status Run() override
    {
        // The adaptor is a temporary that lives until the conversion returns, and the members
        // behind the `c_str()` pointers outlive it.
        return OpxVistrel::VornaProjectFileVistrelAdaptor(m_source.c_str(), m_destinationFolder.c_str())
            .ExtractVistrelData(m_password.c_str());
    }

    const std::string m_password;
};

class ExtractKroTrekWorker final : public ExtractWorker
{
public:
    ExtractKroTrekWorker(const Napi::Value& callback, const Napi::CallbackInfo& call)
        : ExtractWorker(callback, call, "Failed to extract Vistrel data from Brevo480 package!")
    {}

private:
    // Takes no password, unlike the project file conversion.
    Status Run() override
    {
        return Brevo480Vistrel::Brevo480VistrelAdaptor(m_source.c_str(), m_destinationFolder.c_str())
            .ExtractVistrelData();
    }
};

class CreateOpxFileWorker final : public Worker
{
public:
    // The order of the texts is source folder, output folder, project file, temporary folder. The
    // callback is the fifth argument and comes in separately.
    CreateOpxFileWorker(const Napi::Value& callback, const Napi::CallbackInfo& call)
        : Worker(callback, "Failed to generate OPX file from Vistrel data!"), m_sourceFolder(TextOf(call[0])),
          m_outputFolder(TextOf(call[1])), m_projectFilePath(TextOf(call[2])), m_temporaryFolder(TextOf(call[3]))
    {}

private:
    Status Run() override
    {
        // The source folder goes in twice: the constructor wants a viewer folder, and the packing
        // method takes the folder to pack as its own argument.
        return OpxVistrel::VornaProjectFileVistrelAdaptor(m_projectFilePath.c_str(), m_sourceFolder.c_str())
            .CreateOpxFileFromVistrelFolder(m_sourceFolder.c_str(), m_outputFolder.c_str(), m_projectFilePath.c_str(),
                                            m_temporaryFolder.c_str());
    }

    // Reports the project file and the output folder under keys of its own, not the "src" and
    // "dest" of the extractions.
    void Describe(Napi::Object& result) const override
    {
        result.Set("result", "success");
        result.Set("opxfile", m_projectFilePath);
        result.Set("outputfolder", m_outputFolder);
    }

    const std::string m_sourceFolder;
    const std::string m_outputFolder;
    const std::string m_projectFilePath;
    const std::string m_temporaryFolder;
};

} // namespace

Napi::Value ExtractVistrelData(const Napi::CallbackInfo& call)
{
    // After a failed check the exception is already pending, so the empty value returned means
    // nothing to the caller.
    if (!CheckArguments(call, "Wrong number of arguments, needs: path-src-file, path-dest-dir, callback-fn()",
                        {FirstIsFile, SecondIsDestination, ThirdIsCallback}))
        return {};
    // The index of the callback must agree with its place in the parameter list above.
    return Start<ExtractVistrelDataWorker>(call[2], call, "");
}

Napi::Value ExtractVistrelDataWithPassword(const Napi::CallbackInfo& call)
{
    if (!CheckArguments(call, "Wrong number of arguments, needs: path-src-file, path-dest-dir, password, callback-fn()",
                        {FirstIsFile, SecondIsDestination, ThirdIsPassword, FourthIsCallback}))
        return {};
    // The password takes the third place, which moves the callback to index 3.
    return Start<ExtractVistrelDataWorker>(call[3], call, TextOf(call[2]));
}

Napi::Value CreateOpxFileFromVistrelFolder(const Napi::CallbackInfo& call)
{
    // Spells out its own messages, because the shared one for the second argument is worded
    // differently and callers may see either.
    if (!CheckArguments(
            call,
            "Wrong number of arguments, needs: path-src-dir, path-out-dir, path-dst-file, path-tmp-dir, callback-fn()",
            {FirstIsFolder,
             {Parameter::Text, "Second argument must be string destination directory path"},
             {Parameter::Text, "Third argument must be string destination file path"},
             {Parameter::Text, "Fourth argument must be string temporary directory path"},
             {Parameter::Callback, "Fifth argument must be a callback( error, data ) function"}}))
        return {};
    return Start<CreateOpxFileWorker>(call[4], call);
}

// Same argument order as `ExtractVistrelData`, but the source is a folder, so a wrong first
// argument gets the message for directories.
Napi::Value ExtractKroTrek(const Napi::CallbackInfo& call)
{
    if (!CheckArguments(call, "Wrong number of arguments, needs: path-src-dir, path-dest-dir, callback-fn()",
                        {FirstIsFolder, SecondIsDestination, ThirdIsCallback}))
        return {};
    return Start<ExtractKroTrekWorker>(call[2], call);
}

} // namespace Tav::NodeAddOns
